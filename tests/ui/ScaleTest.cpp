// The picture at the screen's own pixels. Run once for each scale factor (QT_SCALE_FACTOR), ratio 1
// among them, with the same expectations: the picture's device size, lines of one width along their
// whole length, dots at one period, curve vertices where the ratio puts their exact positions, the
// errors of every screen, a walk that leaves no marks, a new ratio at run time, and what the window
// itself shows.
#include "Drawn.h"
#include "FormFixture.h"

#include "Polynomial.h"
#include "RuntimeErrors.h"
#include "SlopeWalk.h"
#include "SurfaceFixture.h"

#include <QBackingStore>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <typeinfo>
#include <vector>

namespace {

constexpr QRgb PaleGreen = 0xfff0fff0u, Silver = 0xffc0c0c0u, Black = 0xff000000u;

// Device pixels of a pen of 1, 2 and 3 logical pixels, and of a dot, for each ratio tried: each
// width times the ratio, halves to even, at least 1.
struct TDeviceWidths {
    int One, Two, Three;
};
const std::map<qreal, TDeviceWidths> Widths{{1.0, {1, 2, 3}},
                                            {1.25, {1, 2, 4}},
                                            {1.5, {2, 3, 4}},
                                            {2.0, {2, 4, 6}},
                                            {3.0, {3, 6, 9}}};

// Maximal runs of consecutive indices for which `is` holds, as [first, last] pairs.
template <class Is>
std::vector<std::pair<int, int>> Runs(int count, Is &&is)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < count; ++i)
        if (is(i)) {
            if (!runs.empty() && runs.back().second == i - 1)
                runs.back().second = i;
            else
                runs.push_back({i, i});
        }
    return runs;
}

// The picture read along columns (or rows, transposed): pixel (along, across).
struct TAxisView {
    const QImage &Picture;
    bool Columns;
    int Across() const { return Columns ? Picture.width() : Picture.height(); }
    int Along() const { return Columns ? Picture.height() : Picture.width(); }
    QRgb At(int across, int along) const
    {
        return Columns ? Picture.pixel(across, along) : Picture.pixel(along, across);
    }
    int Count(int across, QRgb colour) const
    {
        int n = 0;
        for (int a = 0; a < Along(); ++a)
            n += At(across, a) == colour;
        return n;
    }
};

int CallsOfFn = 0;
double CountedCurve(double x)
{
    ++CallsOfFn;
    return 1e7 * x * x * x;
}
double CountedOverflow(double x)
{
    ++CallsOfFn;
    if (x > 1)
        throw EOverflow();
    return x;
}
// A 300 × 200 surface at `scale` pixels per unit, filled pale green, the pen in `colour`; its
// view's corners (world units) in tl and br.
Surface AloneOnTheFill(int scale, TColor colour, QPointF &tl, QPointF &br)
{
    Surface s = MakeSurface(300, 200);
    s.image->SetScale(scale);
    s.image->SetOrigin(151, 99);
    tl = s.image->PixelToWorld(0, 0);
    br = s.image->PixelToWorld(300, 200);
    s.image->FillBackground(0xF0FFF0);
    s.image->SetPenColor(colour);
    return s;
}

double Parabola(double x)
{
    return 0.37 * x * x - 1.1;
}

// What the window shows, at device pixels: its backing store.
QImage Shown(QWidget &window)
{
    return window.backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
}

// The device pixel where a control's top-left corner lies in its window: the ratio times its
// logical position, which may fall between two device pixels.
QPointF DevicePosition(const QWidget &control)
{
    return QPointF(control.mapTo(control.window(), QPoint(0, 0))) * control.devicePixelRatioF();
}

// The device pixels the window shows a control on: each edge of its rectangle in the window times the
// ratio, to the nearest device pixel, halves up, as the window's painter clips it.
QSize OnScreen(const QWidget &control, qreal ratio)
{
    const QPoint at = control.mapTo(control.window(), QPoint(0, 0));
    auto pixels = [&](int from, int length) { return qRound((from + length) * ratio) - qRound(from * ratio); };
    return {pixels(at.x(), control.width()), pixels(at.y(), control.height())};
}

// Which rows and columns of the picture the window does not show with the picture's pixel (0, 0)
// at its device pixel `at`; empty when it shows them all.
QString NotShown(const QImage &shown, const QImage &picture, QPoint at)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::set<int> rows, columns;
    for (int y = 0; y < rgb.height(); ++y) {
        const int sy = at.y() + y;
        const auto *p = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        const auto *s =
            sy >= 0 && sy < shown.height() ? reinterpret_cast<const QRgb *>(shown.constScanLine(sy)) : nullptr;
        for (int x = 0; x < rgb.width(); ++x) {
            const int sx = at.x() + x;
            if (!s || sx < 0 || sx >= shown.width() || (s[sx] | 0xff000000u) != (p[x] | 0xff000000u)) {
                rows.insert(y);
                columns.insert(x);
            }
        }
    }
    if (rows.empty())
        return {};
    return QStringLiteral(
               "picture at (%1, %2): %3 of its %4 rows (%5 to %6) and %7 of its %8 columns (%9 to %10) not shown")
        .arg(at.x())
        .arg(at.y())
        .arg(rows.size())
        .arg(rgb.height())
        .arg(*rows.begin())
        .arg(*rows.rbegin())
        .arg(columns.size())
        .arg(rgb.width())
        .arg(*columns.begin())
        .arg(*columns.rbegin());
}

// Where the window shows the whole picture of `graph`: at the device pixel of its position, or the
// next one where that falls between two. Missing says what is not shown when neither does.
struct TOnScreen {
    QPoint At;
    QString Missing;
};
TOnScreen FindOnScreen(QWidget &graph, const QImage &picture)
{
    const QImage shown = Shown(*graph.window());
    const QPointF device = DevicePosition(graph);
    TOnScreen result;
    for (const int y : std::set<int>{int(std::floor(device.y())), int(std::ceil(device.y()))})
        for (const int x : std::set<int>{int(std::floor(device.x())), int(std::ceil(device.x()))}) {
            const QString missing = NotShown(shown, picture, {x, y});
            if (missing.isEmpty())
                return {{x, y}, {}};
            result.Missing += missing + QStringLiteral("; ");
        }
    return result;
}

// The offscreen platform's screens, changed through its configuration as a desktop changes: a second
// screen beside the first, or the first one's scale. A screen's scale is its logical DPI against
// 96, which Qt scales its windows by on top of QT_SCALE_FACTOR, whichever way the Qt version works the
// ratio out. The configuration is back as it was when this goes.
class TScreens {
public:
    TScreens()
    {
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        Get = reinterpret_cast<TGet>(native->nativeResourceForIntegration("configuration"));
        Set = reinterpret_cast<TSet>(native->nativeResourceForIntegration("setConfiguration"));
        if (Get && Set)
            Before = Get(native);
    }
    ~TScreens()
    {
        if (!Before.isEmpty())
            Set(Before, QGuiApplication::platformNativeInterface());
    }
    TScreens(const TScreens &) = delete;
    TScreens &operator=(const TScreens &) = delete;

    // A screen of `scale` to the right of the first, or null where the platform takes none.
    QScreen *AddOther(qreal scale)
    {
        if (Before.isEmpty())
            return nullptr;
        QJsonArray screens = Current()[QStringLiteral("screens")].toArray();
        QJsonObject other = screens.first().toObject();
        other[QStringLiteral("name")] = QStringLiteral("other");
        other[QStringLiteral("x")] = other[QStringLiteral("width")].toInt(800);
        other[QStringLiteral("logicalDpi")] = qRound(96 * scale);
        screens.append(other);
        Apply(screens);
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->name() == QStringLiteral("other"))
                return screen;
        return nullptr;
    }
    // The first screen at `scale`; false where the platform cannot say so.
    bool RescaleFirst(qreal scale)
    {
        if (Before.isEmpty())
            return false;
        QJsonArray screens = Current()[QStringLiteral("screens")].toArray();
        QJsonObject first = screens.first().toObject();
        first[QStringLiteral("logicalDpi")] = qRound(96 * scale);
        screens[0] = first;
        Apply(screens);
        return true;
    }

private:
    using TGet = QJsonObject (*)(QPlatformNativeInterface *);
    using TSet = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    QJsonObject Current() const { return Get(QGuiApplication::platformNativeInterface()); }
    void Apply(const QJsonArray &screens)
    {
        QJsonObject config = Current();
        config[QStringLiteral("screens")] = screens;
        Set(config, QGuiApplication::platformNativeInterface());
    }
    TGet Get = nullptr;
    TSet Set = nullptr;
    QJsonObject Before;
};

// Keeps from the widget it filters what would tell it of a new ratio: the news of a new screen or
// ratio, or a repaint (which checks the ratio too), so that a test can leave one way alone.
class TUnheard : public QObject {
public:
    TUnheard(QWidget &widget, bool news, bool paints)
        : News(news)
        , Paints(paints)
    {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            return Paints;
        return News && (event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                        || event->type() == QEvent::DevicePixelRatioChange
#endif
                       );
    }

private:
    bool News, Paints;
};

// Moves `widget`'s window to `screen`, making the window first where it has none (a widget never
// shown).
void MoveToScreen(QWidget &widget, QScreen *screen)
{
    widget.winId();
    widget.windowHandle()->setScreen(screen);
}

} // namespace

class TestScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallFontSubstitutions();
        Ratio = qApp->devicePixelRatio();
        QVERIFY2(Widths.count(Ratio), "a scale factor of the table");
        Device = Widths.at(Ratio);
    }
    void cleanup() { FormFixture::closeErrorBoxes(); }

    void thePictureHasTheScreensPixels();
    void gridLinesAreUniformAndEvenlyDotted();
    void axesAndTicksAreUniform();
    void curveVerticesLieAtTheExactPositions();
    void failuresAreThoseOfEveryScreen_data();
    void failuresAreThoseOfEveryScreen();
    void aWalkPausedZoomedOrEndedLeavesNoMarks();
    void aNewRatioRedrawsThePicture_data();
    void aNewRatioRedrawsThePicture();
    void everyPixelOfThePictureReachesTheScreen_data();
    void everyPixelOfThePictureReachesTheScreen();
    void theWindowShowsEveryChangeOfThePicture();
    void marksOfAnotherRatioAreNotErasedOnTheNewPicture();
    void theWindowShowsTheWalkedStretchWhereItsPiecesAreStraight_data();
    void theWindowShowsTheWalkedStretchWhereItsPiecesAreStraight();

private:
    qreal Ratio = 1;
    TDeviceWidths Device{};
};

void TestScale::thePictureHasTheScreensPixels()
{
    FormFixture f(757, 391);
    QVERIFY(f.active());
    TMyImage *graph = f.graph();
    QCOMPARE(graph->size(), QSize(757, 391));
    QCOMPARE(graph->devicePixelRatioF(), Ratio);
    const QImage &picture = f.picture();
    QCOMPARE(picture.devicePixelRatio(), Ratio);
    // Where an edge falls between two device pixels (the top, logical 97, at 150 %), the window may
    // show one fewer than the size times the ratio, rounded up: the picture has no pixel it would
    // not show.
    QCOMPARE(graph->mapTo(&f.form(), QPoint(0, 0)), QPoint(34, 97));
    QCOMPARE(picture.size(), OnScreen(*graph, Ratio));
    // The view is that of every screen: 757 × 391 logical pixels at 80 per unit.
    QCOMPARE(f.form().View().ViewRight - f.form().View().ViewLeft, 757.0 / 80);
    QCOMPARE(graph->Scale(), 80);
    QVERIFY(FormFixture::onlySceneColours(picture));
}

// A dotted grid alone: every line is as many device pixels wide as a logical pixel takes, painted
// across its whole width wherever it is painted, and dotted in runs of one length between the lines
// that cross it.
void TestScale::gridLinesAreUniformAndEvenlyDotted()
{
    QPointF tl, br;
    Surface s = AloneOnTheFill(16, clSilver, tl, br);
    s.image->SetPenStyle(psDot);
    s.image->DrawGrid(tl.x(), br.x(), br.y(), tl.y());
    const QImage &picture = Drawn(s.image->Canvas());

    for (const bool columns : {true, false}) {
        const TAxisView view{picture, columns};
        const auto lines = Runs(view.Across(), [&](int a) { return view.Count(a, Silver) * 4 > view.Along(); });
        const auto crossing = Runs(view.Along(), [&](int a) {
            return TAxisView{picture, !columns}.Count(a, Silver) * 4 > view.Across();
        });
        const int expected = columns ? int(std::trunc(br.x()) - std::trunc(tl.x())) + 1
                                     : int(std::trunc(tl.y()) - std::trunc(br.y())) + 1;
        QCOMPARE(int(lines.size()), expected);
        for (const auto &[first, last] : lines) {
            QCOMPARE(last - first + 1, Device.One);
            // Across the line every pixel alike, away from the lines that cross it; along it dots
            // and gaps of one length between them (the partial ones next to them left out).
            auto crossed = [&](int along) {
                for (const auto &[lo, hi] : crossing)
                    if (along >= lo && along <= hi)
                        return true;
                return false;
            };
            for (int along = 0; along < view.Along(); ++along)
                for (int a = first; a <= last && !crossed(along); ++a)
                    QCOMPARE(view.At(a, along), view.At(first, along));
            for (std::size_t k = 0; k + 1 < crossing.size(); ++k) {
                std::vector<int> runs;
                QRgb colour = view.At(first, crossing[k].second + 1);
                int length = 0;
                for (int along = crossing[k].second + 1; along < crossing[k + 1].first; ++along) {
                    if (view.At(first, along) != colour) {
                        runs.push_back(length);
                        colour = view.At(first, along);
                        length = 0;
                    }
                    ++length;
                }
                for (std::size_t r = 1; r + 1 < runs.size(); ++r)
                    QCOMPARE(runs[r], Device.One);
            }
        }
        // The lines one unit apart, to the device pixel.
        for (std::size_t k = 0; k + 1 < lines.size(); ++k)
            QVERIFY(std::abs(lines[k + 1].first - lines[k].first - 16 * Ratio) <= 1);
    }
}

// The axes alone, and their ticks: the same width everywhere, every tick of one length.
void TestScale::axesAndTicksAreUniform()
{
    QPointF tl, br;
    Surface s = AloneOnTheFill(80, clBlack, tl, br);
    s.image->DrawAxes(tl.x(), br.x(), br.y(), tl.y());
    const QImage &picture = Drawn(s.image->Canvas());

    for (const bool columns : {true, false}) {
        const TAxisView view{picture, columns};
        const TAxisView other{picture, !columns};
        // The axis along this direction, and the other one across it.
        const auto axis = Runs(view.Across(), [&](int a) { return view.Count(a, Black) * 2 > view.Along(); });
        const auto otherAxis = Runs(other.Across(), [&](int a) { return other.Count(a, Black) * 2 > other.Along(); });
        QCOMPARE(int(axis.size()), 1);
        QCOMPARE(int(otherAxis.size()), 1);
        QCOMPARE(axis[0].second - axis[0].first + 1, Device.One);
        // Ticks of the other axis: lines along this direction, away from this axis and from the
        // ticks across it (8 logical pixels long), black beside the other axis.
        const int clear = int(std::ceil(8 * Ratio)) + 2;
        const auto ticks = Runs(view.Across(), [&](int a) {
            if (a >= axis[0].first - clear && a <= axis[0].second + clear)
                return false;
            int black = 0;
            for (int along = 0; along < view.Along(); ++along)
                black += view.At(a, along) == Black && (along < otherAxis[0].first || along > otherAxis[0].second);
            return black > 0;
        });
        const int expected = columns ? int(std::trunc(br.x()) - std::trunc(tl.x())) + 1
                                     : int(std::trunc(tl.y()) - std::trunc(br.y())) + 1;
        QCOMPARE(int(ticks.size()), expected - 1); // the tick on the axis itself lies within it
        std::pair<int, int> span{-1, -1};
        for (const auto &[first, last] : ticks) {
            QCOMPARE(last - first + 1, Device.One);
            for (int a = first; a <= last; ++a) {
                const auto painted = Runs(view.Along(), [&](int along) { return view.At(a, along) == Black; });
                QCOMPARE(int(painted.size()), 1);
                if (span.first < 0)
                    span = painted[0];
                QCOMPARE(painted[0], span);
            }
        }
        // A tick is 0.1 units long: 8 logical pixels at this scale.
        QVERIFY(std::abs(span.second - span.first + 1 - 8 * Ratio) <= 1);
    }
}

// Each vertex lands within half a device pixel of the ratio times its exact logical position,
// worked out here from the origin, the scale and the point.
void TestScale::curveVerticesLieAtTheExactPositions()
{
    Surface s = MakeSurface(320, 240);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> xs(-3, 3);
    std::uniform_int_distribution<int> origins(100, 140), scales(2, 126);
    s.image->SetPenColor(clBlue);
    for (int n = 0; n < 400; ++n) {
        const int ox = origins(random), oy = origins(random), scale = scales(random);
        s.image->SetOrigin(ox, oy);
        s.image->SetScale(scale);
        s.image->ClearWhite();
        const double from = xs(random), to = xs(random);
        s.image->PlotSteps(Parabola, 1, from, to);
        const double last = double(static_cast<long double>(from) + double(static_cast<long double>(to) - from));
        auto exact = [&](double x, double y) {
            return QPointF(double(Ratio * (ox + static_cast<long double>(scale) * x)),
                           double(Ratio * (oy - static_cast<long double>(scale) * y)));
        };
        const QPointF end = exact(last, Parabola(last)), start = exact(from, Parabola(from));
        const TDevicePoint at = s.image->Canvas().PenPos();
        QVERIFY2(std::abs(at.X - end.x()) <= 0.5 && std::abs(at.Y - end.y()) <= 0.5, qPrintable(QString::number(n)));
        // The first vertex is the first pixel the segment paints, when it has any length.
        const QPoint first(int(std::lround(start.x())), int(std::lround(start.y())));
        const QImage picture = Drawn(s.image->Canvas());
        if (TDevicePoint(first) != at && picture.rect().contains(first)) {
            bool near = false; // a tie may fall on either side
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint p = first + QPoint(dx, dy);
                    near |= std::abs(p.x() - start.x()) <= 0.5 && std::abs(p.y() - start.y()) <= 0.5 &&
                            picture.rect().contains(p) && picture.pixel(p) == 0xff0000ffu;
                }
            QVERIFY2(near, qPrintable(QString::number(n)));
        }
    }
}

void TestScale::failuresAreThoseOfEveryScreen_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<int>("calls");
    QTest::newRow("interval_too_wide") << 0 << QByteArray(typeid(ERangeError).name()) << 0;
    QTest::newRow("curve_leaves_the_grid") << 1 << QByteArray(typeid(ERangeError).name()) << 128;
    QTest::newRow("fn_overflows") << 2 << QByteArray(typeid(EOverflow).name()) << 82;
    QTest::newRow("pan_off_the_grid") << 3 << QByteArray(typeid(ERangeError).name()) << 0;
    // On the 32-bit logical grid, though twice as far in device pixels: no error on any screen.
    QTest::newRow("far_but_on_the_grid") << 4 << QByteArray() << 0;
}

// The same view fails with the same error after the same calls of fn at every ratio.
void TestScale::failuresAreThoseOfEveryScreen()
{
    QFETCH(int, which);
    QFETCH(QByteArray, error);
    QFETCH(int, calls);
    Surface s = MakeSurface(320, 240);
    s.image->SetOrigin(160, 120);
    s.image->SetScale(80);
    CallsOfFn = 0;
    QByteArray raised;
    try {
        switch (which) {
        case 0:
            s.image->SetScale(2);
            s.image->PlotFunction(CountedCurve, -20000, 20000);
            break;
        case 1:
            s.image->PlotFunction(CountedCurve, 0, 3);
            break;
        case 2:
            s.image->PlotFunction(CountedOverflow, 0, 3);
            break;
        case 3:
            s.image->DrawLine(0, 0, 0, -3e7);
            break;
        case 4:
            s.image->DrawLine(0, 0, 0, 2.5e7);
            break;
        }
    } catch (const std::exception &e) {
        raised = typeid(e).name();
    }
    QCOMPARE(raised, error);
    QCOMPARE(CallsOfFn, calls);
    if (which == 4)
        QCOMPARE(s.image->Canvas().PenPos(),
                 TDevicePoint(std::llround(160 * Ratio), std::llround((120 - 2e9) * Ratio)));
}

// Marks drawn in not-xor at device pixels are erased at device pixels: after a pause, a zoom, a
// resize or the end of the walk only the scene's colours are left.
void TestScale::aWalkPausedZoomedOrEndedLeavesNoMarks()
{
    FormFixture f(640, 400);
    QVERIFY(f.active());
    f.form().SetFrameWait([](int) {});
    auto *run = f.find<QPushButton>("ButtonBegin");
    auto *stop = f.find<QPushButton>("ButtonStop");
    auto *timer = f.find<QTimer>("Timer");
    QTest::mouseClick(run, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.form().Cursor().CursorX >= -1.5, 20000);
    QTest::mouseClick(stop, Qt::LeftButton); // paused, its marks on the picture
    QVERIFY(!FormFixture::onlySceneColours(f.picture()));
    QTest::mouseClick(stop, Qt::LeftButton); // continued: the next tick erases them
    QTRY_VERIFY_WITH_TIMEOUT(f.form().Cursor().CursorX >= -0.5, 20000);
    QTest::mouseClick(stop, Qt::LeftButton);
    f.find<QSlider>("TrackBarUnit")->setValue(38); // zoomed while paused
    QVERIFY(FormFixture::onlySceneColours(f.picture()));
    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.form().Cursor().CursorX >= 0.5, 20000);
    QTest::mouseClick(stop, Qt::LeftButton);
    f.form().resize(ClientForSurface(600, 380)); // resized while paused
    QTRY_COMPARE(f.graph()->size(), QSize(600, 380));
    QVERIFY(FormFixture::onlySceneColours(f.picture()));
    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 60000); // ended at the right edge
    QVERIFY(FormFixture::onlySceneColours(f.picture()));
    QVERIFY(FormFixture::count(f.picture(), qRgb(255, 0, 0)) > 0); // the trace of f
}

void TestScale::aNewRatioRedrawsThePicture_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("noticedBy");
    QTest::newRow("moved, told by the screen") << "move"
                                               << "news";
    QTest::newRow("moved, found by a drawing") << "move"
                                               << "drawing"; // a walk's tick, say, before any event
    QTest::newRow("moved, found by a repaint") << "move"
                                               << "repaint";
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Only since Qt 6.6 is a window told that its screen's scale changed under it.
    QTest::newRow("its screen rescaled, told by the screen") << "rescale"
                                                             << "news";
#endif
    QTest::newRow("its screen rescaled, found by a drawing") << "rescale"
                                                             << "drawing";
}

// The window's ratio changes under it and then back, as when it is moved to a screen of another
// scale or its screen is given another scale: each time the picture is made again at the new ratio
// and drawn as after a resize, with the same view, whichever of the ways that notice a new ratio is
// the only one to.
void TestScale::aNewRatioRedrawsThePicture()
{
    QFETCH(QString, change);
    QFETCH(QString, noticedBy);
    FormFixture f(400, 300);
    QVERIFY(f.active());
    const TViewState before = f.form().View();
    TScreens screens;
    QScreen *home = f.form().screen(), *other = nullptr;
    if (change == "move") {
        other = screens.AddOther(1.5);
        QVERIFY2(other, "the offscreen platform takes a second screen");
    }
    for (const bool there : {true, false}) {
        {
            const TUnheard unheard(*f.graph(), noticedBy != "news", noticedBy != "repaint");
            if (other)
                MoveToScreen(f.form(), there ? other : home);
            else
                QVERIFY(screens.RescaleFirst(there ? 1.5 : 1));
            QWindowSystemInterface::flushWindowSystemEvents(); // Qt knows the new ratio from here on
            if (noticedBy == "drawing")
                f.graph()->SetPenColor(clRed);
            else if (noticedBy == "repaint")
                f.graph()->update();
            QTest::qWait(50); // the redraw goes through the event loop
        }
        const qreal ratio = Ratio * (there ? 1.5 : 1);
        QCOMPARE(f.form().windowHandle()->devicePixelRatio(), ratio);
        QCOMPARE(f.graph()->devicePixelRatioF(), ratio);
        QCOMPARE(f.picture().size(), OnScreen(*f.graph(), ratio));
        QCOMPARE(f.form().View().CenterX, before.CenterX);
        QCOMPARE(f.form().View().CenterY, before.CenterY);
        QVERIFY2(f.picture() == f.freshRedraw(), qPrintable(QStringLiteral("redrawn at %1").arg(ratio)));
    }
}

void TestScale::everyPixelOfThePictureReachesTheScreen_data()
{
    QTest::addColumn<QSize>("surface");
    QTest::newRow("designed 757 x 391") << QSize(757, 391);
    QTest::newRow("odd 401 x 301") << QSize(401, 301);
    QTest::newRow("tall 800 x 593") << QSize(800, 593);
}

// The window shows every device pixel of the picture, each on a device pixel of its own, though the
// graph's edges may fall between two (its top, logical 97, is device 145.5 at 150 %); and the graph's
// whole area on the screen is the picture: a fill of a colour found nowhere else covers exactly it.
void TestScale::everyPixelOfThePictureReachesTheScreen()
{
    QFETCH(QSize, surface);
    FormFixture f(surface.width(), surface.height());
    QVERIFY(f.active());
    TOnScreen on;
    QTRY_VERIFY2((on = FindOnScreen(*f.graph(), f.picture())).Missing.isEmpty(), qPrintable(on.Missing));

    constexpr QRgb Marker = 0xff123456u;
    f.graph()->FillBackground(0x563412); // $00BBGGRR
    QTRY_COMPARE(FormFixture::count(Shown(f.form()), Marker), f.picture().width() * f.picture().height());
    const QImage shown = Shown(f.form());
    QRect area;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == Marker)
                area |= QRect(x, y, 1, 1);
    QCOMPARE(area, QRect(on.At, f.picture().size()));
}

// After each drawing the window shows the picture: a step's marks, every frame of a slide, a drag
// and a zoom repaint each device pixel they changed, whatever the ratio, and no sliver of what was
// there before stays on the screen.
void TestScale::theWindowShowsEveryChangeOfThePicture()
{
    FormFixture f(401, 301);
    QVERIFY(f.active());
    TFormMain &form = f.form();
    TOnScreen on;
    QTRY_VERIFY2((on = FindOnScreen(*f.graph(), f.picture())).Missing.isEmpty(), qPrintable(on.Missing));
    auto stale = [&] { return NotShown(Shown(form), f.picture(), on.At); };

    // At each frame's wait but a slide's first, the window shows the picture as the last frame's
    // repaint found it.
    QImage repainted;
    double slideAt = std::nan("");
    int frames = 0;
    QString slide;
    form.SetFrameWait([&](int) {
        if (form.Cursor().CursorX == slideAt && slide.isEmpty()) {
            slide = NotShown(Shown(form), repainted, on.At);
            ++frames;
        }
        repainted = f.picture().copy();
        slideAt = form.Cursor().CursorX;
    });

    auto *run = f.find<QPushButton>("ButtonBegin");
    auto *stop = f.find<QPushButton>("ButtonStop");
    QTest::mouseClick(run, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form.Cursor().CursorX >= -1.2, 20000);
    QTest::mouseClick(stop, Qt::LeftButton); // the last step's marks, shown through the event loop
    QVERIFY2(slide.isEmpty(), qPrintable(slide));
    QTRY_VERIFY2(stale().isEmpty(), qPrintable(stale()));
    f.mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::ControlModifier);
    f.mouse(QEvent::MouseMove, {93, 104}, Qt::LeftButton, Qt::ControlModifier);
    f.mouse(QEvent::MouseButtonRelease, {93, 104}, Qt::LeftButton, Qt::NoModifier);
    QTRY_VERIFY2(stale().isEmpty(), qPrintable(stale()));
    f.find<QSlider>("TrackBarUnit")->setValue(43);
    QTRY_VERIFY2(stale().isEmpty(), qPrintable(stale()));
    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form.Cursor().CursorX >= 0.3, 20000);
    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_VERIFY2(stale().isEmpty(), qPrintable(stale()));
    QVERIFY2(slide.isEmpty(), qPrintable(slide));
    QVERIFY(frames > 100);
}

// A walk's marks lie at the picture's device pixels. When the picture is made anew at another ratio
// (the window moved to a screen of another scale) and a tick comes before the redraw that answers
// it, the old ratio's marks are not where the stretched picture holds them: the erase pass must not
// draw them there. Beside a walk whose marks were erased before the change, the picture differs, at
// every frame and after the next step and its erase, only where the old marks were stretched.
void TestScale::marksOfAnotherRatioAreNotErasedOnTheNewPicture()
{
    SetCoefficients(u"0", u"0.5", u"0", u"0", u"0", u"1"); // F = 0.5x³, f = 1.5x², a slide at every step
    const TViewBand view{-3.75, 3.75, -2.5, 2.5};
    TScreens screens;
    QScreen *other = screens.AddOther(1.5);
    QVERIFY2(other, "the offscreen platform takes a second screen");
    struct TWalker {
        Surface s = MakeSurface(300, 200);
        TSlopeWalk walk{*s.image};
        TAnimationCursor c;
        std::vector<QImage> frames;
        // As the next drawing finds it: fitted to the control, at the ratio of the moment.
        QImage picture() const
        {
            s.image->FitPicture();
            return Drawn(s.image->Canvas());
        }
    };
    auto make = [] {
        auto w = std::make_unique<TWalker>();
        w->s.image->SetOrigin(150, 100);
        w->s.image->SetScale(40);
        w->s.image->FillBackground(0xF0FFF0);
        w->walk.SetFrameWait([w = w.get()](int) { w->frames.push_back(w->picture()); });
        w->c.CursorX = 0.9;
        w->c.CursorF = EvalF(0.9);
        w->c.PrevSlope = EvalSlope(0.9);
        return w;
    };
    // `witness` walks as `kept` does; read first, it shows the picture `kept` is made anew as when the
    // erase pass itself is the first to draw at the new ratio.
    const auto kept = make(), erased = make(), witness = make();
    QCOMPARE(kept->walk.Step(kept->c, view), TStepEnd::Rested);
    QCOMPARE(witness->walk.Step(witness->c, view), TStepEnd::Rested);
    QCOMPARE(erased->walk.Step(erased->c, view), TStepEnd::Rested);
    erased->walk.EraseMarks(erased->c);

    const qreal next = Ratio * 1.5;
    for (TWalker *w : {kept.get(), erased.get(), witness.get()})
        MoveToScreen(*w->s.owner, other); // what it tells the control waits for the event loop
    const QImage keptStretched = witness->picture(), erasedStretched = erased->picture(); // made anew
    QCOMPARE(keptStretched.devicePixelRatio(), next);
    auto besideTheOldMarks = [&](const QImage &k, const QImage &e) -> QString {
        for (int y = 0; y < k.height(); ++y)
            for (int x = 0; x < k.width(); ++x)
                if (keptStretched.pixel(x, y) == erasedStretched.pixel(x, y) && k.pixel(x, y) != e.pixel(x, y))
                    return QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
        return {};
    };

    kept->walk.EraseMarks(kept->c);
    QCOMPARE(kept->picture(), keptStretched);
    QVERIFY(!kept->walk.MarksShown());
    erased->walk.EraseMarks(erased->c); // nothing left to erase; the cursor moves on alike
    kept->frames.clear();
    erased->frames.clear();
    QCOMPARE(kept->walk.Step(kept->c, view), TStepEnd::Rested);
    QCOMPARE(erased->walk.Step(erased->c, view), TStepEnd::Rested);
    QCOMPARE(kept->c.CursorX, erased->c.CursorX);
    QCOMPARE(kept->frames.size(), std::size_t(39));
    QCOMPARE(erased->frames.size(), kept->frames.size());
    for (std::size_t i = 0; i < kept->frames.size(); ++i) {
        const QString differs = besideTheOldMarks(kept->frames[i], erased->frames[i]);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(differs)));
    }
    QVERIFY2(besideTheOldMarks(kept->picture(), erased->picture()).isEmpty(), "after the step");
    kept->walk.EraseMarks(kept->c);
    erased->walk.EraseMarks(erased->c);
    QVERIFY2(besideTheOldMarks(kept->picture(), erased->picture()).isEmpty(), "after its erase");
}

void TestScale::theWindowShowsTheWalkedStretchWhereItsPiecesAreStraight_data()
{
    QTest::addColumn<QStringList>("coefficients");
    // Every piece of the walked stretch is straight.
    QTest::newRow("constant F = 1") << QStringList{"0", "0", "0", "0", "1", "1"};
    // Straight pieces about the minimum only.
    QTest::newRow("across the minimum of F = 0.5x²") << QStringList{"0", "0", "0.5", "0", "0", "1"};
}

// The canvas keeps straight copy-mode lines back until something reads the picture; the window must
// write them out before it shows the picture. At every frame of every slide the window shows what the
// picture held at the frame before, read from a copy of the canvas so that the test itself writes
// nothing out; and so it does once the walk has ended. (A fresh redraw is no oracle here: it draws the
// walked stretch as a curve 2 pixels wide, the walk as chords 3 wide.)
void TestScale::theWindowShowsTheWalkedStretchWhereItsPiecesAreStraight()
{
    QFETCH(QStringList, coefficients);
    FormFixture f(401, 301);
    QVERIFY(f.active());
    TFormMain &form = f.form();
    const char *boxes[] = {"EditF4", "EditF3", "EditF2", "EditF1", "EditF0", "EditFBai"};
    for (int i = 0; i < 6; ++i)
        f.find<QLineEdit>(boxes[i])->setText(coefficients[i]);
    TOnScreen on;
    QTRY_VERIFY2((on = FindOnScreen(*f.graph(), f.picture())).Missing.isEmpty(), qPrintable(on.Missing));
    auto written = [&] { return Drawn(f.graph()->Canvas()); };
    QImage previous;
    double slideAt = std::nan("");
    int frames = 0;
    QString stale;
    form.SetFrameWait([&](int) {
        if (form.Cursor().CursorX == slideAt && stale.isEmpty()) {
            ++frames;
            if (const QString missing = NotShown(Shown(form), previous, on.At); !missing.isEmpty())
                stale = QStringLiteral("x = %1: %2").arg(form.Cursor().CursorX).arg(missing);
        }
        previous = written();
        slideAt = form.Cursor().CursorX;
    });
    QTest::mouseClick(f.find<QPushButton>("ButtonBegin"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.find<QTimer>("Timer")->isActive(), 60000); // ended at the right edge
    QVERIFY2(stale.isEmpty(), qPrintable(stale));
    QVERIFY(frames > 1000);
    const QImage expected = written();
    QTRY_VERIFY2(NotShown(Shown(form), expected, on.At).isEmpty(), qPrintable(NotShown(Shown(form), expected, on.At)));
}

QTEST_MAIN(TestScale)
#include "ScaleTest.moc"
