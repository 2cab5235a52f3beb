#include "FormFixture.h"

#include "Announcer.h"
#include "Polynomial.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <memory>

class TestRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void init()
    {
        F = std::make_unique<FormFixture>();
        QVERIFY(F->active());
        F->form().SetFrameWait([](int) {});
    }
    void cleanup()
    {
        FormFixture::closeErrorBoxes();
        F.reset();
    }

    void statesFollowTheButtons();
    void runLetsGoOfItsFocusAndArrowsStillPan_data();
    void runLetsGoOfItsFocusAndArrowsStillPan();
    void theEndLetsGoOfStopsFocus();
    void clickingStopLeavesTheBoxButFocusesNothing();
    void continuingLetsGoOfRunsFocus();
    void continueAtTheRightEdgeDisablesStopAtOnce_data();
    void continueAtTheRightEdgeDisablesStopAtOnce();
    void runRestartsAtTheLeftEdge();
    void aStepAdvancesAtLeastOnce();
    void aCurveOutsideTheBandEndsTheWalkAtOnce();
    void aWholeWalkEndsWithoutMarks();
    void fullRedrawsBetweenTicksLeaveNoStrayMarks_data();
    void fullRedrawsBetweenTicksLeaveNoStrayMarks();
    void aFailingStepPausesWithOneErrorBox();
    void aFailedApplyWhilePausedLeavesOnlyTheOldMarksToErase();
    void aReaderHearsTheWalkFromWhereItJoined_data();
    void aReaderHearsTheWalkFromWhereItJoined();

private:
    void setPolynomial(const QStringList &texts)
    {
        const char *boxes[] = {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai"};
        for (int i = 0; i < 6; ++i)
            F->find<QLineEdit>(boxes[i])->setText(texts[i]);
    }
    QPushButton *run() const { return F->find<QPushButton>("ButtonBegin"); }
    QPushButton *stop() const { return F->find<QPushButton>("ButtonStop"); }
    TButton *stopTagged() const { return F->find<TButton>("ButtonStop"); }
    QTimer *timer() const { return F->find<QTimer>("Timer"); }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void verifyState(const QString &caption, int tag, bool stopEnabled, bool runEnabled, bool ticking)
    {
        QCOMPARE(stop()->text(), caption);
        QCOMPARE(stopTagged()->Tag(), tag);
        QCOMPARE(stop()->isEnabled(), stopEnabled);
        QCOMPARE(run()->isEnabled(), runEnabled);
        QCOMPARE(timer()->isActive(), ticking);
        QVERIFY(!F->find<QPushButton>("ButtonContinue")->isEnabled());
    }
    // What a screen reader hears of the graph.
    QString heard() const { return QAccessible::queryAccessibleInterface(F->graph())->text(QAccessible::Description); }
    void walkTo(double x) { QTRY_VERIFY_WITH_TIMEOUT(F->form().Cursor().CursorX >= x || !timer()->isActive(), 20000); }
    void walkToTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!timer()->isActive(), 60000); }

    std::unique_ptr<FormFixture> F;
};

void TestRun::statesFollowTheButtons()
{
    verifyState("停　止", 0, false, true, false); // before the first Run
    QVERIFY2(heard().endsWith(QStringLiteral(" 実行 ボタンで歩みが始まります")), qPrintable(heard()));
    click(run());
    verifyState("停　止", 1, true, false, true);
    QVERIFY2(heard().endsWith(QStringLiteral(" 歩みは実行中です")), qPrintable(heard()));
    walkTo(-3);
    click(stop());
    verifyState("続　行", 2, true, true, false);
    QVERIFY2(heard().endsWith(QStringLiteral(" 歩みは一時停止中です")), qPrintable(heard()));
    const double pausedAt = F->form().Cursor().CursorX;
    QTest::qWait(20);
    QCOMPARE(F->form().Cursor().CursorX, pausedAt);
    click(stop()); // Continue
    verifyState("停　止", 1, true, false, true);
    walkToTheEnd();
    verifyState("続　行", 2, false, true, false); // ended at the right edge
    QVERIFY(F->form().Cursor().CursorX >= F->form().View().ViewRight);
    QVERIFY2(heard().endsWith(QStringLiteral(" 歩みは右端で終わりました")), qPrintable(heard()));
    click(F->find<QPushButton>("ButtonContinue"));
    verifyState("続　行", 2, false, true, false);
}

// Run disables itself: a focus it held is let go, not passed on to the next control (whose long name a
// screen reader would say first); the arrows pan through the window's own handler, as from any control
// but a button, and Tab goes on from the first control. A focus elsewhere stays where it is.
void TestRun::runLetsGoOfItsFocusAndArrowsStillPan_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("byMouse"); // or by its press action, as a screen reader presses, the focus left alone
    QTest::addColumn<bool>("letGo");
    QTest::newRow("clicked") << "EditF2" << true << true;
    QTest::newRow("pressed while it has the focus") << "ButtonBegin" << false << true;
    QTest::newRow("pressed while a box has the focus") << "EditF2" << false << false;
}

void TestRun::runLetsGoOfItsFocusAndArrowsStillPan()
{
    QFETCH(QString, focused);
    QFETCH(bool, byMouse);
    QFETCH(bool, letGo);
    F->focus(focused.toLatin1());
    if (byMouse)
        QTest::mouseClick(run(), Qt::LeftButton); // takes the focus from the box, gives it to no control
    else
        run()->click();
    QVERIFY(F->form().isActiveWindow());
    if (!letGo) {
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        return;
    }
    QCOMPARE(QApplication::focusWidget(), nullptr);
    const double centreX = F->form().View().CenterX;
    QTest::keyClick(&F->form(), Qt::Key_Right);
    QCOMPARE(F->form().View().CenterX, centreX + 2);
    QTest::keyClick(&F->form(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), stop()); // the first control that can take it
}

// The walk ends with Stop (続行) disabled: a focus it held (reached with Tab) is let go too.
void TestRun::theEndLetsGoOfStopsFocus()
{
    setPolynomial({"0", "0", "0", "0", "1", "1"});
    click(run());
    QTest::keyClick(&F->form(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), stop());
    walkToTheEnd();
    QVERIFY(!stop()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

// Paused, Run is a tab stop again; continuing turns it off and lets a focus it held go too.
void TestRun::continuingLetsGoOfRunsFocus()
{
    click(run());
    click(stop()); // pauses
    F->focus("ButtonBegin");
    QCOMPARE(QApplication::focusWidget(), run());
    stop()->click(); // continues, as a screen reader's press action does, the focus left alone
    QVERIFY(!run()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

// A click on Stop takes the focus from a box, which applies what was typed as on leaving it (the walk
// starts again from the left edge), and gives it to no control: a screen reader says no button's name
// before the pause.
void TestRun::clickingStopLeavesTheBoxButFocusesNothing()
{
    click(run());
    walkTo(-2);
    F->focus("EditF0");
    F->find<QLineEdit>("EditF0")->setText(QStringLiteral("1"));
    click(stop());
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QCOMPARE(Polynomial().a0, 1.0);
    QCOMPARE(F->form().Cursor().CursorX, F->form().View().ViewLeft);
    verifyState("続　行", 2, true, true, false);
}

void TestRun::continueAtTheRightEdgeDisablesStopAtOnce_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"pan", "drag", "zoom"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestRun::continueAtTheRightEdgeDisablesStopAtOnce()
{
    QFETCH(QString, action);
    setPolynomial({"0", "0", "0", "0", "1", "1"}); // F = 1 rests at every advance
    click(run());
    walkTo(action == "zoom" ? 3.5 : -3);
    click(stop());
    verifyState("続　行", 2, true, true, false);
    // Paused, the view moves so that the cursor lies past its right edge.
    if (action == "pan") {
        F->focus("ScrollBarYoko"); // leaving it applies nothing
        QTest::keyClick(F->find<QWidget>("ScrollBarYoko"), Qt::Key_Left, Qt::ShiftModifier); // view -25 to -15
    } else if (action == "drag") {
        F->mouse(QEvent::MouseButtonPress, {20, 300}, Qt::LeftButton, Qt::ControlModifier);
        F->mouse(QEvent::MouseMove, {760, 300}, Qt::LeftButton, Qt::ControlModifier); // view -14.25 to -4.25
        F->mouse(QEvent::MouseButtonRelease, {760, 300}, Qt::LeftButton, Qt::NoModifier);
    } else {
        F->find<QSlider>("TrackBarUnit")->setValue(63); // view about -3.17 to 3.17
    }
    const double cursor = F->form().Cursor().CursorX;
    QVERIFY(cursor >= F->form().View().ViewRight);
    click(stop()); // Continue
    // Running again, yet with nothing left to walk the Stop button is off before any tick.
    verifyState("停　止", 1, false, false, true);
    QCOMPARE(F->form().Cursor().CursorX, cursor);
    walkToTheEnd(); // the first tick advances once and ends the walk
    verifyState("続　行", 2, false, true, false);
    QCOMPARE(F->form().Cursor().CursorX, cursor + 0.1);
}

void TestRun::runRestartsAtTheLeftEdge()
{
    setPolynomial({"0", "0", "0", "0", "1", "1"}); // F = 1 rests at every advance
    click(run());
    walkTo(0);
    click(stop());
    for (int round = 0; round < 2; ++round) { // from paused, then from ended
        click(run());
        const TAnimationCursor &c = F->form().Cursor();
        const double left = F->form().View().ViewLeft;
        QCOMPARE(c.PrevX, left);
        QCOMPARE(c.CursorX, left + 0.1);
        click(stop());
        if (round == 0) {
            click(stop());
            walkToTheEnd();
        }
    }
    click(stop());
    walkToTheEnd();
    QVERIFY(FormFixture::onlySceneColours(F->picture()));
}

void TestRun::aStepAdvancesAtLeastOnce()
{
    setPolynomial({"0", "0", "0", "0", "0", "1"}); // F = 0 lies in the band already at the left edge
    click(run());
    QCOMPARE(F->form().Cursor().CursorX, F->form().View().ViewLeft + 0.1);
}

void TestRun::aCurveOutsideTheBandEndsTheWalkAtOnce()
{
    // ViewTop is 3.75: a constant 4.75 is on the band's edge, which counts as outside.
    setPolynomial({"0", "0", "0", "0", "4.75", "1"});
    const QImage before = F->picture().copy();
    click(run());
    verifyState("続　行", 2, false, true, false);
    QVERIFY(F->form().Cursor().CursorX >= F->form().View().ViewRight);
    QVERIFY(FormFixture::onlySceneColours(F->picture()));
    QVERIFY(F->picture() != before); // the walked axis is drawn thick
}

void TestRun::aWholeWalkEndsWithoutMarks()
{
    click(run());
    walkToTheEnd();
    verifyState("続　行", 2, false, true, false);
    QVERIFY(FormFixture::onlySceneColours(F->picture()));
    QVERIFY(FormFixture::count(F->picture(), qRgb(255, 0, 0)) > 500); // the red trace
}

void TestRun::fullRedrawsBetweenTicksLeaveNoStrayMarks_data()
{
    QTest::addColumn<QString>("action");
    for (const char *action : {"pan", "zoom", "resize", "leave a box", "drag"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestRun::fullRedrawsBetweenTicksLeaveNoStrayMarks()
{
    QFETCH(QString, action);
    setPolynomial({"0", "0.1", "0", "-1", "0", "1"}); // F = 0.1x³ - x, f = 0.3x² - 1, in view
    click(run());
    walkTo(-1);
    click(stop()); // paused with the marks of the last step on the picture
    QVERIFY(!FormFixture::onlySceneColours(F->picture()));
    const double cursorSlope = F->form().Cursor().CursorSlope;
    if (action == "pan") {
        F->focus("EditF4");
        QTest::keyClick(F->find<QWidget>("EditF4"), Qt::Key_Right);
    } else if (action == "zoom") {
        F->find<QSlider>("TrackBarUnit")->setValue(39);
    } else if (action == "resize") {
        F->form().resize(F->form().size() + QSize(40, 20));
    } else if (action == "leave a box") {
        F->focus("EditG3");
        F->focus("EditF4");
        QCOMPARE(F->form().Cursor().CursorSlope, cursorSlope); // kept, yet not used for the next piece
    } else {
        F->mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::ControlModifier);
        F->mouse(QEvent::MouseMove, {14, 13}, Qt::LeftButton, Qt::ControlModifier);
        F->mouse(QEvent::MouseButtonRelease, {14, 13}, Qt::LeftButton, Qt::NoModifier);
    }
    QVERIFY(FormFixture::onlySceneColours(F->picture()));
    click(stop()); // Continue
    walkToTheEnd();
    QVERIFY(FormFixture::onlySceneColours(F->picture()));
}

void TestRun::aFailingStepPausesWithOneErrorBox()
{
    // 804 pixels wide: the view runs from -5.025 to 5.025, and the walk's last advance, at 5.075,
    // takes F = 41000·x⁴ just past the 32-bit pixel grid, where no point of the drawn curve lies.
    F = std::make_unique<FormFixture>(804, 600);
    QVERIFY(F->active());
    F->form().SetFrameWait([](int) {});
    setPolynomial({"1", "0", "0", "0", "0", "41000"});
    click(run());
    QCOMPARE(FormFixture::errorBoxes().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(FormFixture::errorBoxes().size(), 1, 20000);
    QCOMPARE(FormFixture::errorBoxes()[0]->text(), QStringLiteral("範囲チェックエラー"));
    verifyState("続　行", 2, false, true, false); // paused as a Stop click would; the cursor is past the edge
    QTest::qWait(30);
    QCOMPARE(FormFixture::errorBoxes().size(), 1);
    FormFixture::closeErrorBoxes();
    QVERIFY(FormFixture::onlySceneColours(F->picture()));
    click(run()); // a new walk fails the same way, once
    QTRY_COMPARE_WITH_TIMEOUT(FormFixture::errorBoxes().size(), 1, 20000);
    QVERIFY(!timer()->isActive());
}

void TestRun::aFailedApplyWhilePausedLeavesOnlyTheOldMarksToErase()
{
    click(run()); // the default polynomial
    walkTo(-1);
    click(stop());
    const QImage paused = F->picture().copy();
    QVERIFY(!FormFixture::onlySceneColours(paused)); // the last step's marks
    // With a multiplier of 1e307, F at the left edge is beyond the double range: applying puts the
    // cursor at the left edge and fails there, the picture untouched.
    F->focus("EditFBai");
    F->find<QLineEdit>("EditFBai")->setText(QStringLiteral("1e307"));
    F->focus("EditF4");
    QCOMPARE(FormFixture::errorBoxes().size(), 1);
    QCOMPARE(FormFixture::errorBoxes()[0]->text(), QStringLiteral("浮動小数点数のオーバーフロー"));
    FormFixture::closeErrorBoxes();
    QCOMPARE(F->form().Cursor().CursorX, F->form().View().ViewLeft);
    QCOMPARE(F->picture(), paused);

    click(stop()); // Continue: the tick erases the marks, then fails on the same overflow
    QTRY_COMPARE_WITH_TIMEOUT(FormFixture::errorBoxes().size(), 1, 5000);
    FormFixture::closeErrorBoxes();
    QCOMPARE(F->graph()->Canvas().Pen().Mode, pmCopy);
    const QImage after = F->picture();
    // The marks are gone, and nothing else changed: no second set of marks, no new trace piece.
    QVERIFY(FormFixture::onlySceneColours(after));
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (FormFixture::isSceneColour(paused.pixel(x, y)))
                QVERIFY2(after.pixel(x, y) == paused.pixel(x, y),
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
}

void TestRun::aReaderHearsTheWalkFromWhereItJoined_data()
{
    QTest::addColumn<double>("joinAt");
    QTest::addColumn<bool>("hearsTheStart");
    QTest::newRow("listening from the start") << -1e9 << true;
    // Past the minimum of the default F near x = -2.29.
    QTest::newRow("joined mid-walk") << -1.5 << false;
}

namespace {
// Assistive technology switched on or off, as the platform's bridge does when a reader comes or goes.
void SetAccessibilityActive(bool active)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
}

// Every text the announcer sends, as a reader's bridge would see it go out.
QStringList Heard;
const TAnnouncer *Speaker = nullptr;
void Overhear(QAccessibleEvent *)
{
    if (Speaker && !Speaker->Text().isEmpty() && (Heard.isEmpty() || Heard.last() != Speaker->Text()))
        Heard << Speaker->Text();
}
} // namespace

// Assistive technology switched on in the middle of a walk: the reader is told the walk from where the
// cursor stands, not its start again nor the turning point it walked past before it listened.
void TestRun::aReaderHearsTheWalkFromWhereItJoined()
{
    QFETCH(double, joinAt);
    QFETCH(bool, hearsTheStart);
    Heard.clear();
    Speaker = F->form().findChild<TAnnouncer *>("Announcer");
    QVERIFY(Speaker);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(Overhear);
    const auto restore = qScopeGuard([previous] {
        SetAccessibilityActive(false);
        QAccessible::installUpdateHandler(previous);
        Speaker = nullptr;
    });
    SetAccessibilityActive(joinAt < -1e8);
    click(run());
    walkTo(joinAt);
    SetAccessibilityActive(true);
    walkTo(0.5);

    click(stop());
    QVERIFY(!Heard.isEmpty());
    const auto said = [](const QString &words) {
        return std::any_of(Heard.begin(), Heard.end(), [&](const QString &text) { return text.contains(words); });
    };
    QCOMPARE(said(QStringLiteral("から始めます")), hearsTheStart);
    QCOMPARE(said(QStringLiteral("マイナス ニー点ニーキュー で極小")), hearsTheStart); // -2.29
}

QTEST_MAIN(TestRun)
#include "RunTest.moc"
