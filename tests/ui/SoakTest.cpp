// A restless user on the real main window: a seeded random sequence of typing, focus moves, keys
// (on buttons too, held down or not), drags and scroll-bar drags with the timer ticking inside them,
// track-bar moves, window sizes from 1 × 1 to 4K, maximising and restoring, Run, Stop and Continue,
// timer ticks and error boxes answered with OK, Enter or Escape, with what must always hold checked
// after every action: the run state, the texts, the model against the boxes, every control where
// the layout puts it, and the picture against a fresh full redraw whenever nothing but full redraws
// has drawn on it since.
//   VELKARI_SOAK_ACTIONS (default 20000) and VELKARI_SOAK_SEED (default 1) set the run.
#include "FormFixture.h"
#include "LayoutGeometry.h"

#include "Polynomial.h"

#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

const char *const CoefficientBoxes[] = {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai"};
const char *const DerivativeBoxes[] = {"EditG3", "EditG2", "EditG1", "EditG0", "EditGBai"};
const char *const Focusable[] = {
    "EditF4", "EditF3", "EditF2",   "EditF1",      "EditF0",     "EditFBai",      "EditG3",        "EditG2",
    "EditG1", "EditG0", "EditGBai", "ButtonBegin", "ButtonStop", "ScrollBarYoko", "ScrollBarTate", "TrackBarUnit"};

int EnvInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void randomUse();

private:
    using Random = std::mt19937;
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(R); }
    QString randomText();
    QString randomTextWithPoint();
    void act();
    void check();
    void typeInto(int box);
    void scroll();
    void pressKey();
    void resize();
    void answerErrorBox(QMessageBox *box);
    void checkModel();
    void checkPicture();
    // Lets timer ticks through while the walk runs, as a slow hand would.
    void ticksInside()
    {
        if (F->find<QTimer>("Timer")->isActive() && pick(2))
            QTest::qWait(1 + pick(3));
    }

    Random R;
    std::unique_ptr<FormFixture> F;
    QString Typed[6] = {"1", "1", "-9", "-9", "0", "0.1"};
    bool FullRedraw = false; // the action redraws the whole graph when it succeeds
    QStringList Recent;      // the last actions, to tell what led to a failure
    bool WhiteAllowed = false;
    bool Redrawn = false; // the action ended in a full redraw or an apply, if it raised nothing
    bool Clean = true;    // nothing but full redraws and applies has drawn since the last of them
    bool TimerSeen = false;
    int Errors = 0, Runs = 0, Compared = 0;
};

QString TestSoak::randomText()
{
    QString text = randomTextWithPoint();
    if (pick(2))
        text.replace(u'.', LocaleDecimalSeparator());
    return text;
}

QString TestSoak::randomTextWithPoint()
{
    static const char *const samples[] = {
        "",    " ",   "0",    "-0",   "1",     "-9",     "0.1",   "2.5",    "+.5",    ".",
        "-",   "1e",  "1E+2", "2e-3", "1e400", "-1e308", "1e308", "1e5000", "1e-400", "5e-324",
        "abc", "1,5", "0x10", "--1",  "1.2.3", "１",     "\t1",   "4.75",   "1e300",  "123456789012345678901"};
    switch (pick(4)) {
    case 0:
        return QString::fromUtf8(samples[pick(int(std::size(samples)))]);
    case 1: {
        QString digits;
        const int length = 1 + pick(pick(10) == 0 ? 3000 : 20);
        for (int i = 0; i < length; ++i)
            digits += QChar(u'0' + pick(10));
        if (pick(2))
            digits.insert(pick(int(digits.size())), u'.');
        return (pick(2) ? QStringLiteral("-") : QString()) + digits;
    }
    default:
        return QString::number(std::uniform_real_distribution<double>(-12, 12)(R), 'g', 1 + pick(8));
    }
}

void TestSoak::typeInto(int box)
{
    auto *edit = F->find<QLineEdit>(CoefficientBoxes[box]);
    F->focus(CoefficientBoxes[box]);
    const QString text = randomText();
    const bool keyable =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (text.size() > 40 || !keyable || pick(2)) {
        edit->setText(text); // a paste
    } else {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    Typed[box] = text;
    if (pick(2))
        F->focus(Focusable[pick(int(std::size(Focusable)))]);
}

void TestSoak::scroll()
{
    auto *bar = F->find<QScrollBar>(pick(2) ? "ScrollBarYoko" : "ScrollBarTate");
    if (pick(4) == 0) {
        QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, pick(2) ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        return;
    }
    const QPoint from(pick(std::max(bar->width(), 1)), pick(std::max(bar->height(), 1)));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = pick(3); i > 0; --i) {
        ticksInside();
        QTest::mouseMove(bar, QPoint(pick(bar->width() + 40) - 20, pick(bar->height() + 40) - 20));
    }
    ticksInside();
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier,
                        QPoint(pick(std::max(bar->width(), 1)), pick(std::max(bar->height(), 1))));
}

// Real key events on whatever has the focus: arrows pan unless a button has the focus, Tab moves it,
// Space and Enter on a button do nothing, other keys do nothing either; some are held down.
void TestSoak::pressKey()
{
    const int keys[] = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Home,
                        Qt::Key_Delete, Qt::Key_F5,      Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter,
                        Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Escape};
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &F->form();
    const int key = keys[pick(int(std::size(keys)))];
    const Qt::KeyboardModifiers mod = key == Qt::Key_Tab || key == Qt::Key_Backtab ? Qt::NoModifier : mods[pick(4)];
    const int repeats = pick(4) == 0 ? 2 + pick(4) : 1;
    Recent.last() += QStringLiteral(" key %1 mods %2 ×%3 on %4")
                         .arg(key, 0, 16)
                         .arg(int(mod), 0, 16)
                         .arg(repeats)
                         .arg(target->objectName());
    auto *button = qobject_cast<QPushButton *>(target);
    auto *stop = F->find<TButton>("ButtonStop");
    const int tag = stop->Tag();
    const bool ticking = F->find<QTimer>("Timer")->isActive();
    const QString text = key == Qt::Key_Space                            ? QStringLiteral(" ")
                         : key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                         : key == Qt::Key_Escape                         ? QStringLiteral("\x1b")
                         : key == Qt::Key_Tab                            ? QStringLiteral("\t")
                                                                         : QString();
    QPointer<QWidget> receiver = target;
    for (int i = 0; i < repeats && receiver; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, mod, text, i > 0);
        QApplication::sendEvent(receiver, &press);
        if (i + 1 < repeats && receiver) {
            QKeyEvent release(QEvent::KeyRelease, key, mod, text, true);
            QApplication::sendEvent(receiver, &release);
        }
    }
    if (receiver) {
        QKeyEvent release(QEvent::KeyRelease, key, mod, text);
        QApplication::sendEvent(receiver, &release);
    }
    const bool arrow = key >= Qt::Key_Left && key <= Qt::Key_Down;
    Redrawn = Redrawn || (arrow && !button);
    // Space is the one key here that types: into a coefficient box it puts spaces and nothing else.
    for (int i = 0; i < 6; ++i) {
        const QString now = F->text(CoefficientBoxes[i]);
        if (now != Typed[i]) {
            QVERIFY2(key == Qt::Key_Space && QString(now).remove(u' ') == QString(Typed[i]).remove(u' '),
                     qPrintable(QStringLiteral("%1 became '%2'").arg(CoefficientBoxes[i], now)));
            Typed[i] = now;
        }
    }
    if (button && !arrow && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        // Nothing happened: no event loop ran, so no tick either.
        QCOMPARE(stop->Tag(), tag);
        QCOMPARE(F->find<QTimer>("Timer")->isActive(), ticking);
        QCOMPARE(QApplication::focusWidget(), target);
    }
}

// Sizes from 1 × 1 to 4K, and maximising and restoring.
void TestSoak::resize()
{
    TFormMain &form = F->form();
    const QSize before = form.size();
    switch (pick(20)) {
    case 0:
        form.showMaximized();
        break;
    case 1:
        form.showNormal();
        break;
    case 2:
        form.resize(1 + pick(3840), 1 + pick(2160));
        break;
    case 3:
    case 4:
    case 5:
        form.resize(1 + pick(250), 1 + pick(200));
        break;
    default:
        form.resize(ClientForSurface(1 + pick(700), 1 + pick(500)));
        break;
    }
    QApplication::processEvents(); // maximising and restoring arrive as events
    Redrawn = form.size() != before;
}

void TestSoak::act()
{
    FullRedraw = false;
    Redrawn = false;
    const int kind = pick(14);
    auto *stop = F->find<TButton>("ButtonStop");
    auto *timer = F->find<QTimer>("Timer");
    TimerSeen = timer->isActive();
    Recent << QStringLiteral("kind %1 (tag %2, stop %3, focus %4, cursor %5)")
                  .arg(kind)
                  .arg(stop->Tag())
                  .arg(stop->isEnabled())
                  .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString())
                  .arg(F->form().Cursor().CursorX);
    if (Recent.size() > 12)
        Recent.removeFirst();
    // Leaving any of the eleven boxes applies the coefficients; the end of a scroll action and a move of
    // the track bar redraw the view.
    QList<QMetaObject::Connection> watches;
    for (TEdit *edit : F->form().findChildren<TEdit *>())
        watches << connect(edit, &TEdit::Exit, this, [this] { Redrawn = true; });
    for (TScrollBar *bar : F->form().findChildren<TScrollBar *>())
        watches << connect(bar, &TScrollBar::EndScroll, this, [this] { Redrawn = true; });
    watches << connect(F->find<QSlider>("TrackBarUnit"), &QSlider::valueChanged, this, [this] { Redrawn = true; });
    switch (kind) {
    case 0:
    case 1:
        typeInto(pick(6));
        break;
    case 2:
        F->focus(Focusable[pick(int(std::size(Focusable)))]);
        break;
    case 3:
        pressKey();
        FullRedraw = Redrawn;
        break;
    case 4: {
        const int w = std::max(F->graph()->width(), 1), h = std::max(F->graph()->height(), 1);
        const Qt::MouseButton button = pick(2) ? Qt::LeftButton : Qt::RightButton;
        const bool ctrl = pick(3) != 0;
        F->mouse(QEvent::MouseButtonPress, {pick(w + 1), pick(h + 1)}, button,
                 ctrl ? Qt::ControlModifier : Qt::NoModifier);
        const int moves = pick(5);
        for (int i = moves; i > 0; --i) {
            ticksInside();
            F->mouse(QEvent::MouseMove, {pick(3 * w) - w, pick(3 * h) - h}, button, Qt::NoModifier);
        }
        ticksInside();
        F->mouse(QEvent::MouseButtonRelease, {pick(w + 1), pick(h + 1)}, button, Qt::NoModifier);
        Redrawn = Redrawn || (ctrl && moves > 0);
        break;
    }
    case 5:
        scroll();
        break;
    case 6:
        F->find<QSlider>("TrackBarUnit")->setValue(1 + pick(63));
        break;
    case 7:
        resize();
        FullRedraw = Redrawn;
        break;
    case 8:
        if (F->find<QPushButton>("ButtonBegin")->isEnabled()) {
            QTest::mouseClick(F->find<QPushButton>("ButtonBegin"), Qt::LeftButton);
            ++Runs;
            TimerSeen = true; // its first step draws at once
        }
        break;
    case 9:
    case 10:
        if (F->find<QPushButton>("ButtonStop")->isEnabled()) {
            QTest::mouseClick(F->find<QPushButton>("ButtonStop"), Qt::LeftButton);
            TimerSeen = true;
        }
        break;
    default:
        QTest::qWait(pick(4)); // timer ticks
        break;
    }
    for (const QMetaObject::Connection &watch : watches)
        disconnect(watch);
    TimerSeen = TimerSeen || timer->isActive();
}

void TestSoak::answerErrorBox(QMessageBox *box)
{
    switch (pick(4)) {
    case 0:
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        break;
    case 1:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case 2:
        QTest::keyClick(box, Qt::Key_Enter);
        break;
    default:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    }
    const QPointer<QMessageBox> answered = box;
    QApplication::processEvents(); // a tick may raise the next error here: that is a box of its own
    QVERIFY2(!answered || !answered->isVisible(), "the error box stayed open");
}

// With the derivative boxes filled, the last apply got past the model: the model is what the six
// boxes read.
void TestSoak::checkModel()
{
    if (F->text(DerivativeBoxes[0]).isEmpty())
        return;
    double read[6];
    for (int i = 0; i < 6; ++i)
        read[i] = ParseNumber(F->text(CoefficientBoxes[i]));
    const double k = read[5] == 0 ? 1 : read[5];
    const TPolynomial &p = Polynomial();
    const double want[] = {read[0],
                           read[1],
                           read[2],
                           read[3],
                           read[4],
                           k,
                           double(4.0L * read[0]),
                           double(3.0L * read[1]),
                           double(2.0L * read[2]),
                           read[3]};
    const double have[] = {p.a4, p.a3, p.a2, p.a1, p.a0, p.k, p.g3, p.g2, p.g1, p.g0};
    for (int i = 0; i < 10; ++i)
        QVERIFY2(
            std::memcmp(&want[i], &have[i], sizeof(double)) == 0,
            qPrintable(QStringLiteral("model field %1 is %2, the boxes read %3").arg(i).arg(have[i]).arg(want[i])));
}

void TestSoak::checkPicture()
{
    if (!Clean)
        return;
    QImage fresh;
    try {
        fresh = F->freshRedraw();
    } catch (const std::exception &error) {
        QFAIL(qPrintable(
            QStringLiteral("the window drew without an error what a fresh redraw cannot: %1").arg(error.what())));
    }
    ++Compared;
    if (F->picture() != fresh) {
        fresh.save(QStringLiteral("soak-expected.png"));
        QFAIL("the picture is not what a fresh full redraw of the same state draws");
    }
}

void TestSoak::check()
{
    const auto boxes = FormFixture::errorBoxes();
    QVERIFY(boxes.size() <= 1);
    const bool failed = !boxes.isEmpty();
    Recent.last() += QStringLiteral(" -> size %1×%2 centre (%3, %4) scale %5 error %6 redrawn %7")
                         .arg(F->form().width())
                         .arg(F->form().height())
                         .arg(F->form().View().CenterX)
                         .arg(F->form().View().CenterY)
                         .arg(F->graph()->Scale())
                         .arg(failed ? boxes[0]->text() : QString())
                         .arg(Redrawn);
    Errors += failed;
    if (failed)
        answerErrorBox(boxes[0]);

    // The run state is one row of the table.
    auto *stop = F->find<TButton>("ButtonStop");
    const bool runEnabled = F->find<QPushButton>("ButtonBegin")->isEnabled();
    const bool ticking = F->find<QTimer>("Timer")->isActive();
    QVERIFY(!F->find<QPushButton>("ButtonContinue")->isEnabled());
    switch (stop->Tag()) {
    case 0:
        QVERIFY(stop->text() == "停　止" && !stop->isEnabled() && runEnabled && !ticking);
        break;
    case 1: // Continue with the cursor past the right edge: Stop is disabled until the first tick ends the walk
        QVERIFY(stop->text() == "停　止" && !runEnabled && ticking);
        break;
    case 2:
        QVERIFY(stop->text() == "続　行" && runEnabled && !ticking);
        break;
    default:
        QFAIL("unknown Tag");
    }

    for (int i = 0; i < 6; ++i)
        QCOMPARE(F->text(CoefficientBoxes[i]), Typed[i]);
    const TPolynomial &p = Polynomial();
    const QString derived[] = {FormatNumber(p.g3), FormatNumber(p.g2), FormatNumber(p.g1), FormatNumber(p.g0),
                               FormatNumber(p.k)};
    const bool empty = F->text(DerivativeBoxes[0]).isEmpty();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(F->text(DerivativeBoxes[i]), empty ? QString() : derived[i]);
    checkModel();
    const QString misplaced = MisplacedControl(F->form());
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

    // No marks where none belong: after a whole redraw, and whenever no step's marks are shown.
    if (failed)
        WhiteAllowed = true;
    else if (FullRedraw)
        WhiteAllowed = false;
    // While the timer runs, a tick may have come within the action and drawn its step's marks.
    const bool noMarksExpected = !ticking && (stop->Tag() == 0 || !stop->isEnabled() || (FullRedraw && !failed));
    if (noMarksExpected)
        QVERIFY2(FormFixture::onlySceneColours(F->picture(), WhiteAllowed), "a stray mark on the picture");

    // Only full redraws and applies since the last of them: the picture is a fresh redraw's.
    if (failed || TimerSeen)
        Clean = false;
    else if (Redrawn)
        Clean = true;
    checkPicture();
}

void TestSoak::randomUse()
{
    const int actions = EnvInt("VELKARI_SOAK_ACTIONS", 20000);
    R.seed(std::uint32_t(EnvInt("VELKARI_SOAK_SEED", 1)));
    Typed[5] = FormatNumber(0.1); // the multiplier's first text, with the locale's separator
    F = std::make_unique<FormFixture>(640, 400);
    QVERIFY(F->active());
    F->form().SetFrameWait([](int) {});
    for (int i = 0; i < actions; ++i) {
        act();
        if (!QTest::currentTestFailed())
            check();
        if ((i + 1) % 100000 == 0)
            qInfo("soak: %d actions, %d error boxes so far", i + 1, Errors);
        if (QTest::currentTestFailed()) {
            F->picture().save(QStringLiteral("soak-failure.png"));
            QFAIL(qPrintable(QStringLiteral("after action %1; the last ones:\n  %2").arg(i).arg(Recent.join("\n  "))));
        }
    }
    qInfo("soak: %d actions, %d error boxes shown and answered, %d runs started, %d pictures compared with a fresh "
          "redraw, separator '%s'",
          actions, Errors, Runs, Compared, qPrintable(QString(LocaleDecimalSeparator())));
    F.reset();
}

QTEST_MAIN(TestSoak)
#include "SoakTest.moc"
