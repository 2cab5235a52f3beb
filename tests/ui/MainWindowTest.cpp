/*
 * Drives the real main window with synthetic mouse, key, focus and accessibility events, then
 * compares what the form shows, its view state, its drawn picture and the polynomial model with
 * exact expected values. A fresh FormFixture is built before every test function and data row and
 * destroyed after it, so each one starts from the default formula at 80 pixels per unit on an 800
 * by 600 surface. Most checks follow one path: an event reaches a control, the view or the model
 * changes, and the picture, the bars and the boxes must then agree. Helpers near the scroll bar
 * and zoom tests ask the widget style where arrows and thumbs lie, so that clicks hit them in
 * whatever style is running.
 */
#include "Drawn.h"
#include "FormFixture.h"
#include "LayoutGeometry.h"

#include "Polynomial.h"

#include <QAccessible>
#include <QClipboard>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QPushButton>

#include <cmath>
#include <memory>

// Qt Test finds the private slots by name and runs them in the order they are declared. A slot
// named like a test with _data added fills the table for that test, which then runs once for each
// row. Renaming one of the two without the other leaves its QFETCH calls without data.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the substitutions are in place before any form asks
    // for its fonts.
    void initTestCase() { InstallFontSubstitutions(); }
    // Runs before every test function and again before each data row, so no row sees the edits or
    // panning of an earlier one.
    void init()
    {
        F = std::make_unique<FormFixture>();
        // A failure here makes Qt Test skip the test function, which is wanted because the
        // keyboard tests depend on the window holding the focus.
        QVERIFY(F->active());
    }
    // Runs even when a test stopped early at a failed QCOMPARE, so an error box left open by it
    // cannot be counted by the next test. The boxes are closed while the form still exists, and
    // only then is the form destroyed.
    void cleanup()
    {
        FormFixture::closeErrorBoxes();
        F.reset();
    }

    void startsMaximisedWithTheDefaultPolynomial();
    void layoutFontsAreTheNamedFamiliesAsTheToolkitFindsThem_data();
    void layoutFontsAreTheNamedFamiliesAsTheToolkitFindsThem();
    void viewOfAnEightHundredBySixHundredSurface();
    void typingEmptiesTheDerivativeBoxesOnly();
    void leavingABoxApplies_data();
    void leavingABoxApplies();
    void zoomKeepsTheCentreToTheNearestPixel();
    void resizingKeepsTheCentreExactly();
    void arrowKeysPan_data();
    void arrowKeysPan();
    void arrowKeysOnAButtonMoveTheFocus();
    void ctrlDragFollowsThePointer();
    void aPressWithoutCtrlDoesNotPan();
    void scrollBarsActAtTheEndOfAnAction();
    void scrollBarsRoundAHalfToEven_data();
    void scrollBarsRoundAHalfToEven();
    void anOverflowingCoefficientShowsOneErrorAndChangesNothing();
    void tabVisitsTheControlsInOrder();
    void layoutComesBackAfterAnySize_data();
    void layoutComesBackAfterAnySize();
    void keysOnAFocusedButtonDoNothing_data();
    void keysOnAFocusedButtonDoNothing();
    void typedCharactersStillReachTheBoxes();
    void boxesRefuseTheInputMethod_data();
    void boxesRefuseTheInputMethod();
    void pastedFullWidthTextIsReadAsBefore();
    void theZoomBarRunsDownFromItsMinimum_data();
    void theZoomBarRunsDownFromItsMinimum();
    void aReaderSetsTheZoomHalfToEven_data();
    void aReaderSetsTheZoomHalfToEven();
    void theFormulaIsNamedAsTyped_data();
    void theFormulaIsNamedAsTyped();

private:
    // Owns the window under test. It is set for the whole of each test except
    // startsMaximisedWithTheDefaultPolynomial, which empties it first; the reset in cleanup() does
    // nothing on an empty pointer.
    std::unique_ptr<FormFixture> F;
};

void TestMainWindow::startsMaximisedWithTheDefaultPolynomial()
{
    // The fixture's window has to go first: this test starts a form of its own through Start(),
    // and two windows would compete for activation and focus.
    F.reset();
    TFormMain form;
    form.Start();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.isMaximized());
    QCOMPARE(form.windowTitle(), QStringLiteral("　Velkari"));
    auto *graph = form.findChild<TMyImage *>("Graph");
    // QVERIFY and QCOMPARE return from the function on failure, so this check also protects every
    // later use of the pointer.
    QVERIFY(graph);
    QCOMPARE(graph->Scale(), 80);
    // The track bar holds half the scale: position 40 stands for 80 pixels per unit.
    QCOMPARE(form.findChild<QSlider *>("TrackBarUnit")->value(), 40);
    QCOMPARE(form.View().CenterX, 0.0);
    QCOMPARE(form.View().CenterY, 0.0);
    QCOMPARE(form.findChild<QScrollBar *>("ScrollBarYoko")->value(), 0);
    QCOMPARE(form.findChild<QScrollBar *>("ScrollBarTate")->value(), 0);
    // Derived from the default coefficients 1, 1, -9 and -9 by the power rule: 4 times 1, 3 times
    // 1, 2 times -9 and 1 times -9. The common factor 0.1 is carried over unchanged.
    const QStringList derivative{"4", "3", "-18", "-9", "0.1"};
    const char *boxes[] = {"EditG3", "EditG2", "EditG1", "EditG0", "EditGBai"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(form.findChild<QLineEdit *>(boxes[i])->text(), derivative[i]);
    // The cursor waits at the left edge of the view until a run moves it.
    QCOMPARE(form.Cursor().CursorX, form.View().ViewLeft);
    QCOMPARE(FormFixture::count(Drawn(graph->Canvas()), qRgb(255, 0, 0)), 0);
    QVERIFY(FormFixture::count(Drawn(graph->Canvas()), qRgb(0, 0, 255)) > 100); // the curve of F
    QCOMPARE(Drawn(graph->Canvas()).size(), graph->size());
    QCOMPARE(QApplication::focusWidget(), form.findChild<QWidget *>("ButtonBegin"));

    QCOMPARE(form.normalGeometry().size(), QSize(893, 427)); // restored: the designed client area
}

// One row for each distinct combination of family, size and weight to be checked. The sizes are in
// pixels, so the expected values don't depend on the screen's resolution.
void TestMainWindow::layoutFontsAreTheNamedFamiliesAsTheToolkitFindsThem_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family"); // as the layout names it
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    const QString pGothic = QStringLiteral("ＭＳ Ｐゴシック"), gothic = QStringLiteral("ＭＳ ゴシック"),
                  mincho = QStringLiteral("ＭＳ 明朝");
    QTest::newRow("window") << "FormMain" << pGothic << 27 << false;
    QTest::newRow("formula panel") << "PanelF" << mincho << 21 << true;
    QTest::newRow("colour mark") << "LabelFLine" << gothic << 21 << true;
    QTest::newRow("bracket of F") << "LabelFLP" << gothic << 27 << true;
    QTest::newRow("bracket of f") << "LabelGLP" << mincho << 27 << true;
    QTest::newRow("coefficient box") << "EditF4" << mincho << 16 << true;
    QTest::newRow("constant box") << "EditF0" << gothic << 16 << true;
    QTest::newRow("exponent of F") << "LabelFBeki4" << gothic << 13 << true;
    QTest::newRow("exponent of f") << "LabelGBeki3" << mincho << 13 << true;
    QTest::newRow("button column") << "ButtonBegin" << gothic << 16 << true;
}

// The window asks for each font by an installed family; it must be the one the toolkit itself finds
// for the family the layout names, through the substitutions.
void TestMainWindow::layoutFontsAreTheNamedFamiliesAsTheToolkitFindsThem()
{
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    // The window itself is taken from form(); the other rows are looked up by object name.
    const QWidget *widget = control == u"FormMain" ? &F->form() : F->find<QWidget>(control.toLatin1().constData());
    QVERIFY(widget);
    QFont named(family);
    named.setPixelSize(pixels);
    named.setBold(bold);
    // QFontInfo reports the font really in use, not the one requested. Comparing two of them lets
    // the test pass on machines with different fonts, as long as both requests end at the same
    // family.
    const QFontInfo expected(named), shown(widget->font());
    QCOMPARE(shown.family(), expected.family());
    QCOMPARE(shown.pixelSize(), pixels);
    QCOMPARE(shown.bold(), bold);
}

// Fixes the arithmetic between pixels and units: 400 pixels on each side of the centre at 80 per
// unit give 5, and 300 give 3.75. ViewTop is the larger value because y grows upwards while pixel
// rows grow downwards.
void TestMainWindow::viewOfAnEightHundredBySixHundredSurface()
{
    QCOMPARE(F->graph()->size(), QSize(800, 600));
    const TViewState &v = F->form().View();
    QCOMPARE(v.ViewLeft, -5.0);
    QCOMPARE(v.ViewRight, 5.0);
    QCOMPARE(v.ViewTop, 3.75);
    QCOMPARE(v.ViewBottom, -3.75);
    QCOMPARE(v.CenterX, 0.0);
    QCOMPARE(v.CenterY, 0.0);
    QCOMPARE(v.ImageCenterX, 400);
    QCOMPARE(v.ImageCenterY, 300);
    // The axes cross on the centre pixel.
    QCOMPARE(F->picture().pixel(10, 300), qRgb(0, 0, 0));
    QCOMPARE(F->picture().pixel(400, 10), qRgb(0, 0, 0));
}

void TestMainWindow::typingEmptiesTheDerivativeBoxesOnly()
{
    F->focus("EditF3");
    // copy() gives the snapshot pixels of its own, so nothing painted later can change what it is
    // compared with.
    const QImage before = F->picture().copy();
    const double a3 = Polynomial().a3;
    QTest::keyClick(F->find<QLineEdit>("EditF3"), Qt::Key_5);
    // The typed 5 lands behind the default 1, which shows that giving the box the focus left its
    // text unselected and the caret at the end.
    QCOMPARE(F->text("EditF3"), QStringLiteral("15"));
    for (const char *box : {"EditG3", "EditG2", "EditG1", "EditG0", "EditGBai"})
        QCOMPARE(F->text(box), QString());
    // Typing alone must reach neither the picture nor the model; both wait until the box is left.
    QCOMPARE(F->picture(), before);
    QCOMPARE(Polynomial().a3, a3);
    QTest::keyClick(F->find<QLineEdit>("EditF3"), Qt::Key_Backspace);
    QCOMPARE(F->text("EditF3"), QStringLiteral("1"));
}

void TestMainWindow::leavingABoxApplies_data()
{
    QTest::addColumn<QString>("box");
    for (const char *box : {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai", "EditG3", "EditG2", "EditG1",
                            "EditG0", "EditGBai"})
        QTest::newRow(box) << QString::fromLatin1(box);
}

// Whichever box loses the focus, the whole formula is applied and not just that box. The change is
// made in EditF4 in every row, so in the other rows the edited box is never the one being left.
// The derivative boxes trigger it too.
void TestMainWindow::leavingABoxApplies()
{
    QFETCH(QString, box);
    F->focus(box.toLatin1().constData());
    F->find<QLineEdit>("EditF4")->setText(QStringLiteral("2.5")); // no exit: nothing applied yet
    QCOMPARE(F->text("EditG3"), QString());
    F->focus("TrackBarUnit");
    // 4 times 2.5: the box emptied by the edit is filled again from the newly applied model.
    QCOMPARE(F->text("EditG3"), QStringLiteral("10"));
    QCOMPARE(Polynomial().a4, 2.5);
    // Applying a formula puts the cursor back at the left edge.
    QCOMPARE(F->form().Cursor().CursorX, F->form().View().ViewLeft);
}

// Zooming keeps the centre as a whole number of pixels at the new scale, so a coarse scale loses
// precision for good. At 2 pixels per unit 0.3 lies 0.6 pixels from the origin, which rounds to 1
// pixel, or 0.5 units. Zooming back to 80 keeps 0.5, since that is exactly 40 pixels, and does not
// bring 0.3 back.
void TestMainWindow::zoomKeepsTheCentreToTheNearestPixel()
{
    // Drag the centre to x = 0.3 (24 pixels at 80 per unit).
    F->mouse(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::ControlModifier);
    F->mouse(QEvent::MouseMove, {376, 300}, Qt::LeftButton, Qt::ControlModifier);
    F->mouse(QEvent::MouseButtonRelease, {376, 300}, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(F->form().View().CenterX, 0.3);
    auto *zoom = F->find<QSlider>("TrackBarUnit");
    zoom->setValue(1);
    QCOMPARE(F->graph()->Scale(), 2);
    QCOMPARE(F->form().View().CenterX, 0.5); // Round(0.6) = 1 pixel
    zoom->setValue(40);
    QCOMPARE(F->graph()->Scale(), 80);
    QCOMPARE(F->form().View().CenterX, 0.5);
    zoom->setValue(63);
    QCOMPARE(F->graph()->Scale(), 126);
}

// Unlike zooming, resizing must not round the centre. The keys and the drag first bring it to a
// fractional place: 2 + 7/80 = 2.0875 across and 20 + 11/80 = 20.1375 up. The drag uses the right
// button, so panning isn't tied to the left one.
void TestMainWindow::resizingKeepsTheCentreExactly()
{
    F->focus("EditF4");
    QTest::keyClick(F->find<QWidget>("EditF4"), Qt::Key_Right);
    QTest::keyClick(F->find<QWidget>("EditF4"), Qt::Key_Up, Qt::ShiftModifier);
    F->mouse(QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::ControlModifier);
    F->mouse(QEvent::MouseMove, {393, 311}, Qt::RightButton, Qt::NoModifier);
    F->mouse(QEvent::MouseButtonRelease, {393, 311}, Qt::RightButton, Qt::NoModifier);
    const double cx = F->form().View().CenterX, cy = F->form().View().CenterY;
    // The odd sizes matter: the centre pixel comes from an integer division, so 1001 gives 500 and
    // 3 gives 1, while the centre in units must stay exactly equal.
    for (QSize surface : {QSize(640, 401), QSize(1001, 777), QSize(3, 2)}) {
        // The form is resized, not the surface, so ClientForSurface has to supply the client size
        // whose layout leaves a surface of this size; the next comparison checks that it did.
        F->form().resize(ClientForSurface(surface.width(), surface.height()));
        QCOMPARE(F->graph()->size(), surface);
        QCOMPARE(F->picture().size(), surface);
        QCOMPARE(F->form().View().CenterX, cx);
        QCOMPARE(F->form().View().CenterY, cy);
        QCOMPARE(F->form().View().ImageCenterX, surface.width() / 2);
    }
}

// A plain press pans by 2 units and one with Shift by 20; Ctrl and Alt change nothing. The row
// with three presses therefore expects 2 + 2 + 20 = 24. Home, End and Delete pan nothing but must
// still be kept from the box.
void TestMainWindow::arrowKeysPan_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("mods");
    QTest::addColumn<QPointF>("centre");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    QTest::newRow("up") << QList<int>{Qt::Key_Up} << QList<int>{none} << QPointF(0, 2);
    QTest::newRow("up-up-shift-up") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << QList<int>{none, none, shift}
                                    << QPointF(0, 24);
    QTest::newRow("down") << QList<int>{Qt::Key_Down} << QList<int>{none} << QPointF(0, -2);
    QTest::newRow("shift-left") << QList<int>{Qt::Key_Left} << QList<int>{shift} << QPointF(-20, 0);
    QTest::newRow("ctrl-right") << QList<int>{Qt::Key_Right} << QList<int>{ctrl} << QPointF(2, 0);
    QTest::newRow("alt-down") << QList<int>{Qt::Key_Down} << QList<int>{alt} << QPointF(0, -2);
    QTest::newRow("left-right") << QList<int>{Qt::Key_Left, Qt::Key_Right} << QList<int>{none, none} << QPointF(0, 0);
    QTest::newRow("home-end-delete") << QList<int>{Qt::Key_Home, Qt::Key_End, Qt::Key_Delete}
                                     << QList<int>{none, none, none} << QPointF(0, 0);
}

void TestMainWindow::arrowKeysPan()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, mods);
    QFETCH(QPointF, centre);
    F->focus("EditF2");
    auto *edit = F->find<QLineEdit>("EditF2");
    // The caret stands between the two characters of "-9", so a key that slipped through would
    // show: Home or Left would move it to 0, End or Right to 2, and Delete would remove the 9.
    edit->setCursorPosition(1);
    const int originY = F->graph()->OriginY();
    for (int i = 0; i < keys.size(); ++i)
        QTest::keyClick(edit, Qt::Key(keys[i]), Qt::KeyboardModifiers(mods[i]));
    QCOMPARE(F->form().View().CenterX, centre.x());
    QCOMPARE(F->form().View().CenterY, centre.y());
    // The view moving up pushes the origin down the surface, so OriginY grows together with the
    // centre's y.
    QCOMPARE(F->graph()->OriginY(), originY + int(centre.y() * 80)); // 160 pixels per plain press
    // The box itself saw none of these keys.
    QCOMPARE(edit->text(), QStringLiteral("-9"));
    QCOMPARE(edit->cursorPosition(), 1);
    QCOMPARE(F->find<QScrollBar>("ScrollBarYoko")->value(), qRound(centre.x()));
}

// Arrow keys pan from boxes and bars but not from a button, where Down goes to the next control as
// in any Qt dialog. Once the focus is on the horizontal bar, Up pans by 2 units and leaves the
// bar's own value alone, because that bar follows x only.
void TestMainWindow::arrowKeysOnAButtonMoveTheFocus()
{
    QCOMPARE(QApplication::focusWidget(), F->find<QWidget>("ButtonBegin"));
    QTest::keyClick(F->find<QWidget>("ButtonBegin"), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), F->find<QWidget>("ScrollBarYoko"));
    QCOMPARE(F->form().View().CenterY, 0.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); // on the scroll bar: pans
    QCOMPARE(F->form().View().CenterY, 2.0);
    QCOMPARE(F->find<QScrollBar>("ScrollBarYoko")->value(), 0);
}

void TestMainWindow::ctrlDragFollowsThePointer()
{
    TMyImage *g = F->graph();
    const int ox = g->OriginX(), oy = g->OriginY();
    F->mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::ControlModifier);
    // Each point is measured from the press at (100, 100), not from the previous move. The
    // repeated point must add nothing, and (-50, 700), outside the surface, must still be
    // followed.
    const QPoint path[] = {{137, 81}, {90, 120}, {90, 120}, {-50, 700}, {413, 2}};
    for (QPoint p : path) {
        F->mouse(QEvent::MouseMove, p, Qt::LeftButton, Qt::NoModifier); // Ctrl let go: still dragging
        QCOMPARE(g->OriginX(), ox + p.x() - 100);
        QCOMPARE(g->OriginY(), oy + p.y() - 100);
        // The plane moves with the pointer, so the centre moves the opposite way in x. For (137,
        // 81) the centre is -37/80 = -0.4625 across and -19/80 = -0.2375 up.
        QCOMPARE(F->form().View().CenterX, (p.x() - 100) / -80.0);
        QCOMPARE(F->form().View().CenterY, (p.y() - 100) / 80.0);
        // The y axis is drawn on the column of the new origin.
        if (g->OriginX() >= 0 && g->OriginX() < 800)
            QCOMPARE(F->picture().pixel(g->OriginX(), 5), qRgb(0, 0, 0));
    }
    // Releasing a button other than the one pressed still ends the drag. The move after it, even
    // with Ctrl held, must leave the origin where (413, 2) put it: 413 - 100 = 313 to the right of
    // the start.
    F->mouse(QEvent::MouseButtonRelease, {413, 2}, Qt::MiddleButton, Qt::NoModifier);
    F->mouse(QEvent::MouseMove, {300, 300}, Qt::NoButton, Qt::ControlModifier);
    QCOMPARE(g->OriginX(), ox + 313);
}

// Whether a drag starts is decided by Ctrl at the press alone. Holding it only from the first move
// on starts nothing.
void TestMainWindow::aPressWithoutCtrlDoesNotPan()
{
    const QImage before = F->picture().copy();
    F->mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::ShiftModifier);
    F->mouse(QEvent::MouseMove, {200, 150}, Qt::LeftButton, Qt::ControlModifier);
    F->mouse(QEvent::MouseButtonRelease, {200, 150}, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(F->form().View().CenterX, 0.0);
    QCOMPARE(F->picture(), before);
}

namespace {
// The option a bar makes for its own painting, from what the bar says of itself.
QStyleOptionSlider BarOption(QAbstractSlider *bar, bool upsideDown)
{
    // The bars' own initStyleOption() is protected, so the option is put together from public
    // getters. upsideDown is left to the caller because scroll bars and sliders derive it from
    // invertedAppearance() in different ways.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = upsideDown;
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

// The result is in the bar's own coordinates, ready to be passed to QTest::mousePress on that bar.
QPoint SubControlCentre(QScrollBar *bar, QStyle::SubControl control)
{
    const QStyleOptionSlider option = BarOption(bar, bar->invertedAppearance());
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar).center();
}
} // namespace

// A scroll bar works in whole units and the view follows it only when the action ends. The test
// starts from a fractional x so that it can tell apart a view that stayed, at 0.0375, from one
// that took the bar's value, at 1.0.
void TestMainWindow::scrollBarsActAtTheEndOfAnAction()
{
    auto *yoko = F->find<QScrollBar>("ScrollBarYoko");
    auto *tate = F->find<QScrollBar>("ScrollBarTate");
    F->focus("EditF4");
    QTest::keyClick(F->find<QWidget>("EditF4"), Qt::Key_Up); // centre (0, 2)
    QTest::keyClick(F->find<QWidget>("EditF4"), Qt::Key_Right);
    QTest::keyClick(F->find<QWidget>("EditF4"), Qt::Key_Left);
    F->mouse(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::ControlModifier);
    F->mouse(QEvent::MouseMove, {397, 300}, Qt::LeftButton, Qt::ControlModifier); // centre x = 0.0375
    F->mouse(QEvent::MouseButtonRelease, {397, 300}, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(F->form().View().CenterX, 0.0375);

    // The right arrow of the horizontal bar: the bar moves at once, the view when the button is let go.
    const QPoint right = SubControlCentre(yoko, QStyle::SC_ScrollBarAddLine);
    // Press and release are sent apart so that the state between them can be checked. The bar
    // stood at 0, the rounded 0.0375, and one step takes it to 1.
    QTest::mousePress(yoko, Qt::LeftButton, Qt::NoModifier, right);
    QCOMPARE(yoko->value(), 1);
    QCOMPARE(F->form().View().CenterX, 0.0375);
    QTest::mouseRelease(yoko, Qt::LeftButton, Qt::NoModifier, right);
    QCOMPARE(F->form().View().CenterX, 1.0); // the moved bar, in whole units
    QCOMPARE(F->form().View().CenterY, 2.0); // the other axis keeps its exact centre

    // The vertical bar's upper arrow moves the view up.
    const QPoint up = SubControlCentre(tate, QStyle::SC_ScrollBarSubLine);
    QVERIFY(up.y() < tate->height() / 2);
    QTest::mousePress(tate, Qt::LeftButton, Qt::NoModifier, up);
    QTest::mouseRelease(tate, Qt::LeftButton, Qt::NoModifier, up);
    // The vertical bar stood at 2 after the Up key. Its upper arrow raises the value to 3, so the
    // bar counts in the direction of y and not down the screen.
    QCOMPARE(tate->value(), 3);
    QCOMPARE(F->form().View().CenterY, 3.0);
    QCOMPARE(F->form().View().CenterX, 1.0);
}

// Drags that leave the centre exactly halfway between two bar positions. Dragging by (-200, -200)
// gives 200/80 = 2.5 across and -2.5 up; rounding halves away from zero would give 3 and -3 where
// 2 and -2 are expected.
void TestMainWindow::scrollBarsRoundAHalfToEven_data()
{
    QTest::addColumn<QPoint>("drag"); // pixels, at 80 per unit
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<QPoint>("bars");
    QTest::newRow("2.5 and -2.5 go to 2 and -2") << QPoint(-200, -200) << QPointF(2.5, -2.5) << QPoint(2, -2);
    QTest::newRow("3.5 and -3.5 go to 4 and -4") << QPoint(-280, -280) << QPointF(3.5, -3.5) << QPoint(4, -4);
    QTest::newRow("-0.5 and 0.5 go to 0") << QPoint(40, 40) << QPointF(-0.5, 0.5) << QPoint(0, 0);
    QTest::newRow("-1.5 and 1.5 go to -2 and 2") << QPoint(120, 120) << QPointF(-1.5, 1.5) << QPoint(-2, 2);
}

void TestMainWindow::scrollBarsRoundAHalfToEven()
{
    QFETCH(QPoint, drag);
    QFETCH(QPointF, centre);
    QFETCH(QPoint, bars);
    const QPoint from(400, 300), to = from + drag;
    F->mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
    F->mouse(QEvent::MouseMove, to, Qt::LeftButton, Qt::ControlModifier);
    F->mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(F->form().View().CenterX, centre.x());
    QCOMPARE(F->form().View().CenterY, centre.y());
    QCOMPARE(F->find<QScrollBar>("ScrollBarYoko")->value(), bars.x());
    QCOMPARE(F->find<QScrollBar>("ScrollBarTate")->value(), bars.y());
}

// 1e400 is beyond the range of a double. Leaving the box must then apply nothing at all: the model
// and the picture keep their old state, the derivative boxes stay empty from the edit, and the
// text remains for the user to correct.
void TestMainWindow::anOverflowingCoefficientShowsOneErrorAndChangesNothing()
{
    F->focus("EditF3");
    F->find<QLineEdit>("EditF3")->setText(QStringLiteral("1e400"));
    const QImage before = F->picture().copy();
    // A copy by value, so it still holds the old coefficients after the attempt to apply.
    const TPolynomial model = Polynomial();
    F->focus("EditF2");
    const auto boxes = FormFixture::errorBoxes();
    // Checked before boxes[0] is read, as an empty list would make the index invalid.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->text(), QStringLiteral("浮動小数点数のオーバーフロー"));
    QCOMPARE(boxes[0]->windowTitle(), QStringLiteral("Velkari"));
    QCOMPARE(F->picture(), before);
    QCOMPARE(F->text("EditG3"), QString());
    QCOMPARE(F->text("EditF3"), QStringLiteral("1e400"));
    QCOMPARE(Polynomial().a3, model.a3);
    QCOMPARE(Polynomial().a2, model.a2);
    FormFixture::closeErrorBoxes();
    // The program carries on.
    QTest::keyClick(F->find<QWidget>("EditF2"), Qt::Key_Down);
    QCOMPARE(F->form().View().CenterY, -2.0);
}

// The list starts after ButtonBegin and ends with it, so the loop goes exactly once round the
// ring. ButtonStop isn't in it while nothing runs. On the way each box is left and so applied,
// which is why the absence of error boxes is checked at the end.
void TestMainWindow::tabVisitsTheControlsInOrder()
{
    const QStringList cycle{"ScrollBarYoko", "EditF4",   "EditF3",        "EditF2",       "EditF1",
                            "EditF0",        "EditFBai", "ScrollBarTate", "TrackBarUnit", "EditG3",
                            "EditG2",        "EditG1",   "EditG0",        "EditGBai",     "ButtonBegin"};
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ButtonBegin"));
    for (const QString &next : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    QCOMPARE(FormFixture::errorBoxes().size(), 0);
}

void TestMainWindow::layoutComesBackAfterAnySize_data()
{
    QTest::addColumn<QSize>("size");
    for (QSize s : {QSize(1, 1), QSize(150, 100), QSize(134, 427), QSize(300, 120), QSize(893, 427), QSize(1920, 1080),
                    QSize(3840, 2160)})
        QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()))) << s;
}

// Goes to an extreme size and then back to the designed one. A layout that worked from the
// controls' current positions instead of the designed ones would gather rounding or clamping
// errors and fail the second check.
void TestMainWindow::layoutComesBackAfterAnySize()
{
    QFETCH(QSize, size);
    F->form().resize(size);
    // Even 1 by 1 must be accepted, so this also fails if a minimum size creeps into the window.
    QCOMPARE(F->form().size(), size);
    QCOMPARE(MisplacedControl(F->form()), QString());
    F->form().resize(893, 427); // the designed client area
    QCOMPARE(MisplacedControl(F->form()), QString());
    QCOMPARE(F->picture().size(), F->graph()->size());
    QCOMPARE(F->form().View().ImageCenterX, F->graph()->width() / 2);
    QCOMPARE(F->form().View().ImageCenterY, F->graph()->height() / 2);
}

void TestMainWindow::keysOnAFocusedButtonDoNothing_data()
{
    // Space and Select are the keys a button presses itself on; Enter and Return press it only when
    // it is auto-default, so those rows make it so: the key filter must keep them from it even then.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("autoDefault");
    QTest::newRow("space on run") << "ButtonBegin" << int(Qt::Key_Space) << false << false << false;
    QTest::newRow("held space on run") << "ButtonBegin" << int(Qt::Key_Space) << true << false << false;
    QTest::newRow("select on run") << "ButtonBegin" << int(Qt::Key_Select) << false << false << false;
    QTest::newRow("enter on an auto-default run") << "ButtonBegin" << int(Qt::Key_Enter) << false << false << true;
    QTest::newRow("return on an auto-default run") << "ButtonBegin" << int(Qt::Key_Return) << false << false << true;
    QTest::newRow("space on stop") << "ButtonStop" << int(Qt::Key_Space) << false << true << false;
    QTest::newRow("held space on stop") << "ButtonStop" << int(Qt::Key_Space) << true << true << false;
    QTest::newRow("return on an auto-default stop") << "ButtonStop" << int(Qt::Key_Return) << false << true << true;
}

void TestMainWindow::keysOnAFocusedButtonDoNothing()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, repeated);
    QFETCH(bool, running);
    QFETCH(bool, autoDefault);
    // Replaces the wait between frames with a function that does nothing, before the click that
    // may start a run, so that the run doesn't hold up the test.
    F->form().SetFrameWait([](int) {});
    auto *stop = F->find<TButton>("ButtonStop");
    auto *timer = F->find<QTimer>("Timer");
    // The rows on ButtonStop need a run in progress, started by mouse because keys on the button
    // are just what must not work.
    if (running)
        QTest::mouseClick(F->find<QPushButton>("ButtonBegin"), Qt::LeftButton);
    auto *target = F->find<QPushButton>(button.toLatin1().constData());
    target->setAutoDefault(autoDefault);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    // Taken after the run has started and the focus has moved, so any difference later comes from
    // the keys. The events below are sent directly without returning to the event loop, so the
    // timer has no chance to move the cursor in between.
    const int tag = stop->Tag();
    const QString caption = stop->text();
    const bool ticking = timer->isActive();
    const double cursor = F->form().Cursor().CursorX;
    // The text a real key event would carry: a space, nothing for Select and a carriage return for
    // Enter and Return.
    const QString text = key == Qt::Key_Space    ? QStringLiteral(" ")
                         : key == Qt::Key_Select ? QString()
                                                 : QStringLiteral("\r");
    // A held key is imitated as five presses, the last four flagged as auto-repeat, with a flagged
    // release after each of the first four. The unflagged release after the loop is the real
    // letting go, which is when a button normally reports its click.
    for (int i = 0; i < (repeated ? 5 : 1); ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, i > 0);
        QApplication::sendEvent(target, &press);
        if (repeated && i < 4) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
            QApplication::sendEvent(target, &release);
        }
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
    QCOMPARE(stop->Tag(), tag);
    QCOMPARE(stop->text(), caption);
    QCOMPARE(timer->isActive(), ticking);
    QCOMPARE(F->form().Cursor().CursorX, cursor);
    QCOMPARE(QApplication::focusWidget(), target);
    // Tab still moves the focus on.
    QTest::keyClick(target, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != target);
}

// The keys kept from the buttons must still reach a box. After end(false) the caret is behind the
// default "0" with nothing selected, so the typed characters are appended just as they are,
// including ones that form no valid number.
void TestMainWindow::typedCharactersStillReachTheBoxes()
{
    F->focus("EditF0");
    auto *edit = F->find<QLineEdit>("EditF0");
    edit->end(false);
    QTest::keyClicks(edit, " 5-.e");
    QCOMPARE(edit->text(), QStringLiteral("0 5-.e"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("0 5-."));
    QCOMPARE(F->text("EditG3"), QString()); // typing empties the derivative boxes
}

void TestMainWindow::boxesRefuseTheInputMethod_data()
{
    QTest::addColumn<QString>("box");
    for (const char *box : {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai"})
        QTest::newRow(box) << QString::fromLatin1(box);
}

void TestMainWindow::boxesRefuseTheInputMethod()
{
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    F->focus(name.constData());
    auto *edit = F->find<QLineEdit>(name.constData());
    // What a platform's input context asks of the focus before it composes, and QInputMethod's query.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(edit, &query);
    QCOMPARE(query.value(Qt::ImEnabled), QVariant(false));
    QCOMPARE(QInputMethod::queryFocusObject(Qt::ImEnabled, QVariant()), QVariant(false));
    const QString before = edit->text();
    // Both kinds of event are sent in spite of the refusal above: first text still being composed,
    // then text committed. Neither may change the box.
    QInputMethodEvent composing(QStringLiteral("１．"), {});
    QApplication::sendEvent(edit, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("１．５"));
    QApplication::sendEvent(edit, &committed);
    QCOMPARE(edit->text(), before);
    edit->selectAll();
    QTest::keyClicks(edit, "1.5"); // the keys themselves, as typed
    QCOMPARE(edit->text(), QStringLiteral("1.5"));
}

// A box takes pasted text unchanged, and its value is judged only when the box is left. Text that
// is no number counts as 0 and is applied, so the derivative shows 4 times 0; a number too large,
// as in the 1e400 test, is refused instead.
void TestMainWindow::pastedFullWidthTextIsReadAsBefore()
{
    F->focus("EditF4");
    auto *edit = F->find<QLineEdit>("EditF4");
    QApplication::clipboard()->setText(QStringLiteral("１．５"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("１．５"));
    F->focus("EditF3");
    QCOMPARE(Polynomial().a4, 0.0); // malformed: full-width digits are no number
    QCOMPARE(F->text("EditG3"), QStringLiteral("0"));
}

namespace {
// Where the style draws the thumb of a slider, as the slider makes the option for its own painting.
QRect ThumbRect(QSlider *bar)
{
    // A vertical slider has its minimum at the bottom unless its appearance is inverted.
    QStyleOptionSlider option =
        BarOption(bar, bar->orientation() == Qt::Horizontal ? bar->invertedAppearance() : !bar->invertedAppearance());
    // Tick marks take up room beside the groove, so the style may place the thumb differently when
    // they are left out.
    option.tickPosition = bar->tickPosition();
    option.tickInterval = bar->tickInterval();
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
}
} // namespace

// The end positions are dragged in one direction only, since the thumb can't go further the other
// way.
void TestMainWindow::theZoomBarRunsDownFromItsMinimum_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("drag"); // pixels, down when positive
    QTest::newRow("minimum at the top, dragged down") << 1 << 40;
    QTest::newRow("start, dragged down") << 40 << 40;
    QTest::newRow("start, dragged up") << 40 << -40;
    QTest::newRow("maximum at the bottom, dragged up") << 63 << -40;
}

// The zoom's track bar is vertical with its minimum at the top: the thumb is drawn as far down the bar
// as its position lies along the range, and dragging it down with the mouse zooms in.
void TestMainWindow::theZoomBarRunsDownFromItsMinimum()
{
    QFETCH(int, position);
    QFETCH(int, drag);
    auto *bar = F->find<QSlider>("TrackBarUnit");
    QCOMPARE(bar->orientation(), Qt::Vertical);
    bar->setValue(position);
    const QRect thumb = ThumbRect(bar);
    // The thumb's top can travel only the bar's height less its own, so that is the divisor.
    // Position 40 should lie at 39/62, about 0.63; the tolerance of 0.03 allows for whole pixels
    // and the style's margins.
    const double down = double(thumb.top()) / (bar->height() - thumb.height()); // 0 at the top, 1 at the bottom
    QVERIFY2(std::abs(down - (position - 1) / 62.0) < 0.03, qPrintable(QString::number(down)));

    const int scale = F->graph()->Scale();
    auto send = [bar](QEvent::Type type, QPoint at) {
        // Qt's convention for mouse events: a move names no button but lists those held, while a
        // release names its button and no longer lists it as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, bar->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    const QPoint from = thumb.center(), to = from + QPoint(0, drag);
    send(QEvent::MouseButtonPress, from);
    QVERIFY(bar->isSliderDown()); // the press took the thumb where the style draws it
    send(QEvent::MouseMove, to);
    send(QEvent::MouseButtonRelease, to);
    // Only the direction is checked, because how many positions 40 pixels cover depends on the
    // bar's height and the style.
    QVERIFY(drag > 0 ? bar->value() > position : bar->value() < position);
    QCOMPARE(F->graph()->Scale(), 2 * bar->value());
    QVERIFY(drag > 0 ? F->graph()->Scale() > scale : F->graph()->Scale() < scale); // down zooms in
}

// A position is half the requested scale, rounded and then held within 1 to 63. 81 gives 40.5 and
// goes to 40, 83 gives 41.5 and goes to 42, and 81.2 gives 40.6 and goes to 41. 1 ends at the
// lowest position and 200, which would be 100, at 63.
void TestMainWindow::aReaderSetsTheZoomHalfToEven_data()
{
    QTest::addColumn<double>("requested"); // pixels per unit
    QTest::addColumn<int>("position");
    QTest::newRow("81, halfway: down to 80") << 81.0 << 40;
    QTest::newRow("83, halfway: up to 84") << 83.0 << 42;
    QTest::newRow("5, halfway: down to 4") << 5.0 << 2;
    QTest::newRow("82, a position") << 82.0 << 41;
    QTest::newRow("81.2, nearer 82") << 81.2 << 41;
    QTest::newRow("1, below the range") << 1.0 << 1;
    QTest::newRow("200, above the range") << 200.0 << 63;
}

// A screen reader sets the zoom in pixels per unit through the track bar: a request between two
// positions takes the nearer, one halfway the even one, as every rounding of the program does.
void TestMainWindow::aReaderSetsTheZoomHalfToEven()
{
    QFETCH(double, requested);
    QFETCH(int, position);
    auto *bar = F->find<QSlider>("TrackBarUnit");
    QAccessibleValueInterface *value = QAccessible::queryAccessibleInterface(bar)->valueInterface();
    QVERIFY(value);
    value->setCurrentValue(requested);
    QCOMPARE(bar->value(), position);
    // The accessible value is read back in pixels per unit, so a reader that asked for 81 hears
    // 80, the scale really in force.
    QCOMPARE(value->currentValue().toInt(), 2 * position);
    QCOMPARE(F->graph()->Scale(), 2 * position);
}

// The sign of a coefficient is spoken as the operator before it, and text that gives no number
// gets a phrase for its kind: blank, unreadable with the text quoted, or out of range. Qt Test
// turns the plain literals into QString as UTF-8.
void TestMainWindow::theFormulaIsNamedAsTyped_data()
{
    QTest::addColumn<QString>("typed"); // into the box of x⁴
    QTest::addColumn<QString>("said");
    QTest::newRow("a number") << "2.5"
                              << "元の関数 F は (ニー点ゴ x の 4 乗 プラス 1 x の 3 乗";
    QTest::newRow("negative: the operator") << "-2"
                                            << "元の関数 F は (マイナス 2 x の 4 乗 プラス 1 x の 3 乗";
    QTest::newRow("empty") << ""
                           << "元の関数 F は (空欄 x の 4 乗 プラス";
    QTest::newRow("unreadable: the slip heard") << "1..2"
                                                << "元の関数 F は (読めない値「1..2」 x の 4 乗 プラス";
    QTest::newRow("beyond the double range") << "1e999"
                                             << "元の関数 F は (範囲外 x の 4 乗 プラス";
}

// The formula panel's name follows the boxes as they are typed, before anything is applied.
void TestMainWindow::theFormulaIsNamedAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    // Set without moving the focus, so nothing is applied and the name can only come from the text
    // of the boxes.
    F->find<QLineEdit>("EditF4")->setText(typed);
    const QString name = F->find<QWidget>("PanelF")->accessibleName();
    QVERIFY2(name.startsWith(said), qPrintable(name));
    // The end of the name comes from boxes nobody touched, the constant 0 and the factor 0.1. It
    // must survive even when the first coefficient can't be read.
    QVERIFY2(name.endsWith(QStringLiteral(" プラス 0) かける レー点イチ")), qPrintable(name));
}

// Makes the application object and runs the slots. As the Q_OBJECT class is declared in a source
// file and not in a header, the generated moc code has to be included after it for the slots to be
// found.
QTEST_MAIN(TestMainWindow)
#include "MainWindowTest.moc"
