// A restless user on the real main window: a seeded random sequence of typing, focus moves, keys,
// drags, scroll-bar and track-bar moves, resizes, Run, Stop and Continue, timer ticks and error
// boxes, with what must always hold checked after every action.
//   VELKARI_SOAK_ACTIONS (default 20000) and VELKARI_SOAK_SEED (default 1) set the run.
#include "FormFixture.h"

#include "Polynomial.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <random>

namespace {

const char *const CoefficientBoxes[] = {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai"};
const char *const DerivativeBoxes[] = {"EditG3", "EditG2", "EditG1", "EditG0", "EditGBai"};
const char *const Focusable[] = {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai", "EditG3", "EditG2",
                                 "EditG1", "EditG0", "EditGBai", "ButtonBegin", "ButtonStop", "ScrollBarYoko",
                                 "ScrollBarTate", "TrackBarUnit"};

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
    void act();
    void check();
    void typeInto(int box);
    void scroll();

    Random R;
    std::unique_ptr<FormFixture> F;
    QString Typed[6] = {"1", "1", "-9", "-9", "0", "0.1"};
    bool FullRedraw = false; // the action redraws the whole graph when it succeeds
    QStringList Recent;      // the last actions, to tell what led to a failure
    bool WhiteAllowed = false;
    int Errors = 0, Runs = 0;
};

QString TestSoak::randomText()
{
    static const char *const samples[] = {"", " ", "0", "-0", "1", "-9", "0.1", "2.5", "+.5", ".", "-", "1e", "1E+2",
                                          "2e-3", "1e400", "-1e308", "1e308", "1e5000", "1e-400", "5e-324", "abc",
                                          "1,5", "0x10", "--1", "1.2.3", "１", "\t1", "4.75", "1e300", "123456789012345678901"};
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
    const bool keyable = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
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
    const QPoint from(pick(bar->width()), pick(bar->height()));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = pick(3); i > 0; --i)
        QTest::mouseMove(bar, QPoint(pick(bar->width() + 40) - 20, pick(bar->height() + 40) - 20));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(pick(bar->width()), pick(bar->height())));
}

void TestSoak::act()
{
    FullRedraw = false;
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
    const int kind = pick(14);
    auto *stop = F->find<TButton>("ButtonStop");
    Recent << QStringLiteral("kind %1 (tag %2, stop %3, focus %4, cursor %5)")
                  .arg(kind)
                  .arg(stop->Tag())
                  .arg(stop->isEnabled())
                  .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString())
                  .arg(F->form().Cursor().CursorX);
    if (Recent.size() > 12)
        Recent.removeFirst();
    switch (kind) {
    case 0:
    case 1:
        typeInto(pick(6));
        break;
    case 2:
        F->focus(Focusable[pick(int(std::size(Focusable)))]);
        break;
    case 3: {
        const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_Delete, Qt::Key_F5};
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &F->form();
        const int key = keys[pick(int(std::size(keys)))];
        const Qt::KeyboardModifiers mod = mods[pick(4)];
        Recent.last() += QStringLiteral(" key %1 mods %2 on %3").arg(key, 0, 16).arg(int(mod), 0, 16).arg(target->objectName());
        QTest::keyClick(target, Qt::Key(key), mod);
        FullRedraw = key <= Qt::Key_Down && key >= Qt::Key_Left && !qobject_cast<QPushButton *>(target);
        break;
    }
    case 4: {
        const int w = F->graph()->width(), h = F->graph()->height();
        const Qt::MouseButton button = pick(2) ? Qt::LeftButton : Qt::RightButton;
        const bool ctrl = pick(3) != 0;
        F->mouse(QEvent::MouseButtonPress, {pick(w + 1), pick(h + 1)}, button, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        for (int i = 1 + pick(4); i > 0; --i)
            F->mouse(QEvent::MouseMove, {pick(3 * w) - w, pick(3 * h) - h}, button, Qt::NoModifier);
        F->mouse(QEvent::MouseButtonRelease, {pick(w + 1), pick(h + 1)}, button, Qt::NoModifier);
        break;
    }
    case 5:
        scroll();
        break;
    case 6:
        F->find<QSlider>("TrackBarUnit")->setValue(1 + pick(63));
        break;
    case 7: {
        const QSize before = F->form().size();
        F->form().resize(ClientForSurface(1 + pick(700), 1 + pick(500)));
        FullRedraw = F->form().size() != before;
        break;
    }
    case 8:
        if (F->find<QPushButton>("ButtonBegin")->isEnabled()) {
            QTest::mouseClick(F->find<QPushButton>("ButtonBegin"), Qt::LeftButton);
            ++Runs;
        }
        break;
    case 9:
    case 10:
        if (F->find<QPushButton>("ButtonStop")->isEnabled())
            QTest::mouseClick(F->find<QPushButton>("ButtonStop"), Qt::LeftButton);
        break;
    default:
        QTest::qWait(pick(4)); // timer ticks
        break;
    }
}

void TestSoak::check()
{
    const auto boxes = FormFixture::errorBoxes();
    QVERIFY(boxes.size() <= 1);
    const bool failed = !boxes.isEmpty();
    Recent.last() += QStringLiteral(" -> centre (%1, %2) scale %3 error %4 full %5")
                         .arg(F->form().View().CenterX)
                         .arg(F->form().View().CenterY)
                         .arg(F->graph()->Scale())
                         .arg(failed ? boxes[0]->text() : QString())
                         .arg(FullRedraw);
    Errors += failed;
    FormFixture::closeErrorBoxes();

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

    // No marks where none belong: after a whole redraw, and whenever no step's marks are shown.
    if (failed)
        WhiteAllowed = true;
    else if (FullRedraw)
        WhiteAllowed = false;
    // While the timer runs, a tick may have come within the action and drawn its step's marks.
    const bool noMarksExpected = !ticking && (stop->Tag() == 0 || !stop->isEnabled() || (FullRedraw && !failed));
    if (noMarksExpected)
        QVERIFY2(FormFixture::onlySceneColours(F->picture(), WhiteAllowed), "a stray mark on the picture");
}

void TestSoak::randomUse()
{
    const int actions = EnvInt("VELKARI_SOAK_ACTIONS", 20000);
    R.seed(std::uint32_t(EnvInt("VELKARI_SOAK_SEED", 1)));
    F = std::make_unique<FormFixture>(640, 400);
    QVERIFY(F->active());
    F->form().SetFrameWait([](int) {});
    for (int i = 0; i < actions; ++i) {
        act();
        check();
        if ((i + 1) % 100000 == 0)
            qInfo("soak: %d actions, %d error boxes so far", i + 1, Errors);
        if (QTest::currentTestFailed()) {
            F->picture().save(QStringLiteral("soak-failure.png"));
            QFAIL(qPrintable(QStringLiteral("after action %1; the last ones:\n  %2").arg(i).arg(Recent.join("\n  "))));
        }
    }
    qInfo("soak: %d actions, %d error boxes shown and answered, %d runs started", actions, Errors, Runs);
    F.reset();
}

QTEST_MAIN(TestSoak)
#include "SoakTest.moc"
