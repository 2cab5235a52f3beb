#include "Canvas.h"
#include "Drawn.h"
#include "LineRaster.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr QRgb White = 0xFFFFFFFF;

TCanvas MakeCanvas(int w = 40, int h = 30)
{
    TCanvas canvas;
    canvas.SetSize(QSize(w, h));
    return canvas;
}

std::set<std::pair<int, int>> Painted(const QImage &image, QRgb background = White)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                pixels.insert({x, y});
    return pixels;
}

// The pixels a thin solid line is made of, by its defining formula, kept where they fall in `area`.
std::set<std::pair<int, int>> Reference(QPoint from, QPoint to, QRect area)
{
    const long long dx = (long long)to.x() - from.x(), dy = (long long)to.y() - from.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long dMaj = xMajor ? std::llabs(dx) : std::llabs(dy), dMin = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int sa = (xMajor ? dx : dy) < 0 ? -1 : 1, sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    std::set<std::pair<int, int>> pixels;
    for (long long i = 0; i < dMaj; ++i) {
        const long long off = (2 * dMin * i + dMaj) / (2 * dMaj);
        const long long a = (xMajor ? from.x() : from.y()) + sa * i;
        const long long b = (xMajor ? from.y() : from.x()) + sb * off;
        const long long x = xMajor ? a : b, y = xMajor ? b : a;
        if (area.contains(int(x), int(y)) && x == int(x) && y == int(y))
            pixels.insert({int(x), int(y)});
    }
    return pixels;
}

} // namespace

struct Direction {
    const char *name;
    int dx, dy;
};

class EndPixel : public testing::TestWithParam<Direction> {};

TEST_P(EndPixel, IsLeftOutAndTheStartIsDrawn)
{
    TCanvas canvas = MakeCanvas();
    const QPoint from(20, 15), to(20 + 7 * GetParam().dx, 15 + 5 * GetParam().dy);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    const auto painted = Painted(Drawn(canvas));
    EXPECT_TRUE(painted.count({from.x(), from.y()}));
    EXPECT_FALSE(painted.count({to.x(), to.y()}));
    EXPECT_EQ(painted, Reference(from, to, canvas.ClipRect()));
    EXPECT_EQ(canvas.PenPos(), to);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EightWays, EndPixel,
                         testing::Values(Direction{"east", 1, 0}, Direction{"west", -1, 0}, Direction{"south", 0, 1},
                                         Direction{"north", 0, -1}, Direction{"south_east", 1, 1},
                                         Direction{"north_west", -1, -1}, Direction{"north_east", 1, -1},
                                         Direction{"south_west", -1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Lines, BresenhamStepsOnTheMinorAxis)
{
    TCanvas canvas = MakeCanvas();
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 2);
    const std::set<std::pair<int, int>> expected{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
    EXPECT_EQ(Painted(Drawn(canvas)), expected);
}

TEST(Lines, ZeroLengthDrawsNothing)
{
    TCanvas canvas = MakeCanvas();
    canvas.TakeDirty();
    for (int width = 1; width <= 3; ++width) {
        canvas.SetPenWidth(width);
        canvas.MoveTo(5, 5);
        canvas.LineTo(5, 5);
    }
    EXPECT_TRUE(Painted(Drawn(canvas)).empty());
    EXPECT_TRUE(canvas.TakeDirty().isEmpty());
}

TEST(Lines, ClippedLinesMatchTheUnclippedOnesInsideThePicture)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-300, 300);
    for (int n = 0; n < 400; ++n) {
        TCanvas canvas = MakeCanvas(37, 23);
        const QPoint from(coordinate(random), coordinate(random)), to(coordinate(random), coordinate(random));
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
        ASSERT_EQ(Painted(Drawn(canvas)), Reference(from, to, canvas.ClipRect()))
            << "from " << from.x() << "," << from.y() << " to " << to.x() << "," << to.y();
    }
}

TEST(Lines, AVeryLongLineDrawsExactlyItsVisiblePixels)
{
    // Two billion steps long; only the few inside the picture are walked.
    TCanvas canvas = MakeCanvas(50, 40);
    const QPoint from(-1000000000, -999999990), to(1000000000, 1000000030);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    const auto painted = Painted(Drawn(canvas));
    ASSERT_FALSE(painted.empty());
    // Step i lands on x = from.x + i; its row follows the line's defining formula.
    std::set<std::pair<int, int>> expected;
    const long long dx = 2000000000LL, dy = 2000000020LL; // y is the major axis
    for (long long y = 0; y < 40; ++y) {
        const long long i = y - from.y();
        const long long x = from.x() + (2 * dx * i + dy) / (2 * dy);
        if (x >= 0 && x < 50)
            expected.insert({int(x), int(y)});
    }
    EXPECT_EQ(painted, expected);
}

TEST(Lines, WidePensAddPixelsAcrossTheMinorAxis)
{
    TCanvas canvas = MakeCanvas();
    canvas.SetPenWidth(3);
    canvas.MoveTo(2, 10);
    canvas.LineTo(6, 10);
    std::set<std::pair<int, int>> expected;
    for (int x = 2; x < 6; ++x)
        for (int y = 9; y <= 11; ++y)
            expected.insert({x, y});
    EXPECT_EQ(Painted(Drawn(canvas)), expected);

    TCanvas thin = MakeCanvas();
    thin.SetPenWidth(2);
    thin.MoveTo(4, 3);
    thin.LineTo(4, 6);
    const std::set<std::pair<int, int>> two{{4, 3}, {5, 3}, {4, 4}, {5, 4}, {4, 5}, {5, 5}};
    EXPECT_EQ(Painted(Drawn(thin)), two);
}

TEST(Lines, DotsAlternateAndCarryTheirPhaseAlongAPolyline)
{
    TCanvas canvas = MakeCanvas();
    canvas.SetPenStyle(psDot);
    canvas.MoveTo(0, 0);
    canvas.LineTo(3, 0); // steps 0, 1, 2
    canvas.LineTo(9, 0); // steps 3 to 8 of the same pattern
    canvas.MoveTo(0, 2); // a move starts the pattern afresh
    canvas.LineTo(3, 2);
    const std::set<std::pair<int, int>> expected{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {0, 2}, {2, 2}};
    EXPECT_EQ(Painted(Drawn(canvas)), expected);
}

TEST(Lines, TheyTakeThePenColourWithOpaqueAlpha)
{
    TCanvas canvas = MakeCanvas();
    canvas.SetPenColor(clRed);
    canvas.MoveTo(1, 1);
    canvas.LineTo(3, 1);
    EXPECT_EQ(Drawn(canvas).pixel(1, 1), qRgb(255, 0, 0));
    canvas.SetPenColor(0x00C08040); // $00BBGGRR
    canvas.MoveTo(1, 2);
    canvas.LineTo(3, 2);
    EXPECT_EQ(Drawn(canvas).pixel(1, 2), qRgb(0x40, 0x80, 0xC0));
}

class NotXor : public testing::TestWithParam<int> {};

TEST_P(NotXor, DrawingTheSameLinesTwiceRestoresThePicture)
{
    TCanvas canvas = MakeCanvas(60, 50);
    // A picture with something on it: a gradient of colours.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            const_cast<QImage &>(Drawn(canvas)).setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
    const QImage before = Drawn(canvas).copy();
    canvas.SetPenMode(pmNotXor);
    canvas.SetPenWidth(GetParam());
    auto draw = [&] {
        canvas.SetPenColor(clGray);
        canvas.MoveTo(30, -5);
        canvas.LineTo(30, 70); // the cursor line, through the picture
        canvas.SetPenColor(clRed);
        canvas.MoveTo(45, 10); // a triangle: hypotenuse, run, rise
        canvas.LineTo(20, 35);
        canvas.LineTo(45, 35);
        canvas.LineTo(45, 10);
    };
    draw();
    EXPECT_NE(Drawn(canvas), before);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(qAlpha(Drawn(canvas).pixel(x, y)), 255);
    draw();
    EXPECT_EQ(Drawn(canvas), before);
}

INSTANTIATE_TEST_SUITE_P(Widths, NotXor, testing::Values(1, 2, 3));

TEST(NotXor, InvertsPenXorPixel)
{
    TCanvas canvas = MakeCanvas();
    canvas.SetPenMode(pmNotXor);
    canvas.SetPenColor(clRed); // on white: ~(ff0000 ^ ffffff) = ff0000
    canvas.MoveTo(0, 0);
    canvas.LineTo(1, 0);
    EXPECT_EQ(Drawn(canvas).pixel(0, 0), qRgb(255, 0, 0));
    canvas.SetPenColor(clGray); // on red: ~(808080 ^ ff0000) = 807f7f
    canvas.MoveTo(0, 0);
    canvas.LineTo(1, 0);
    EXPECT_EQ(Drawn(canvas).pixel(0, 0), qRgb(0x80, 0x7F, 0x7F));
}

TEST(Fill, PaintsTheRectangleWithTheBrushAndReportsItDirty)
{
    TCanvas canvas = MakeCanvas();
    canvas.TakeDirty();
    canvas.SetBrushColor(0xF0FFF0);
    canvas.FillRect(QRect(2, 3, 4, 5));
    EXPECT_EQ(Drawn(canvas).pixel(2, 3), qRgb(240, 255, 240));
    EXPECT_EQ(Drawn(canvas).pixel(5, 7), qRgb(240, 255, 240));
    EXPECT_EQ(Drawn(canvas).pixel(6, 7), White);
    EXPECT_EQ(canvas.TakeDirty(), QRect(2, 3, 4, 5));
    canvas.MoveTo(0, 0);
    canvas.LineTo(3, 0);
    EXPECT_EQ(canvas.TakeDirty(), QRect(0, 0, 3, 1));
}

TEST(Order, TheLaterOfTwoCrossingLinesWins)
{
    // Straight thin lines and fills may be written later, together; the picture must not show it.
    TCanvas canvas = MakeCanvas(20, 20);
    canvas.SetBrushColor(0xF0FFF0);
    canvas.FillRect(canvas.ClipRect());
    auto line = [&](TColor colour, TPenStyle style, QPoint from, QPoint to) {
        canvas.SetPenColor(colour);
        canvas.SetPenStyle(style);
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
    };
    line(clSilver, psDot, {5, 0}, {5, 20});    // a grid column
    line(clSilver, psDot, {0, 6}, {20, 6});    // a grid row
    line(clBlack, psSolid, {0, 10}, {20, 10}); // an axis over the grid
    line(clRed, psSolid, {5, 19}, {5, 2});     // over the axis, upwards
    line(clBlue, psSolid, {3, 3}, {9, 9});     // a diagonal over all of them
    const QImage &p = Drawn(canvas);
    EXPECT_EQ(p.pixel(5, 0), qRgb(192, 192, 192));
    EXPECT_EQ(p.pixel(5, 1), qRgb(240, 255, 240)); // a dot's gap
    EXPECT_EQ(p.pixel(5, 10), qRgb(255, 0, 0));    // red over black
    EXPECT_EQ(p.pixel(4, 10), qRgb(0, 0, 0));
    EXPECT_EQ(p.pixel(5, 2), qRgb(192, 192, 192)); // the red line leaves out its end: the grid dot shows
    EXPECT_EQ(p.pixel(5, 5), qRgb(0, 0, 255));     // blue over red
    EXPECT_EQ(p.pixel(6, 6), qRgb(0, 0, 255));     // blue over the grid row

    // A fill over the whole picture covers what came before it; a smaller one too.
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(QRect(0, 0, 6, 6));
    EXPECT_EQ(Drawn(canvas).pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(Drawn(canvas).pixel(6, 6), qRgb(0, 0, 255));
    line(clBlack, psSolid, {0, 15}, {20, 15});
    canvas.FillRect(canvas.ClipRect());
    EXPECT_EQ(Drawn(canvas).pixel(3, 15), qRgb(255, 255, 255));
}

TEST(Resize, KeepsWhatFitsAndWhitensTheRest)
{
    TCanvas canvas = MakeCanvas(10, 10);
    canvas.SetBrushColor(clBlack);
    canvas.FillRect(canvas.ClipRect());
    canvas.SetSize(QSize(20, 5));
    EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 20, 5));
    EXPECT_EQ(Drawn(canvas).pixel(9, 4), qRgb(0, 0, 0));
    EXPECT_EQ(Drawn(canvas).pixel(10, 4), White);
}

// A path drawn at once against the same points drawn with the clipping rasterizer one line at a
// time: pixels, the box reported dirty, the position and the dot phase carried into the next line.
// A pen as the program sets it, the ratio of the picture, and the pen the rasterizer must then be
// given (its width and dash in device pixels); without a ratio, the same pen at 1.
struct PathPen {
    const char *name;
    TPen pen;
    qreal ratio = 1;
    TPen device = pen;
};

class Path : public testing::TestWithParam<PathPen> {};

TEST_P(Path, DrawsWhatLineAfterLineDraws)
{
    std::mt19937 random(11);
    for (int n = 0; n < 300; ++n) {
        const int w = 1 + n % 41, h = 1 + n % 23;
        std::uniform_int_distribution<int> near(-8, 48), far(-2000000000, 2000000000), kind(0, 9);
        std::vector<TDevicePoint> points;
        for (int k = 0; k < 1 + n % 17; ++k) {
            const bool straight = kind(random) < 2, wild = kind(random) == 0;
            TDevicePoint p = wild ? TDevicePoint(far(random), far(random)) : TDevicePoint(near(random), near(random));
            if (straight && !points.empty())
                (kind(random) & 1 ? p.X : p.Y) = (kind(random) & 1 ? points.back().X : points.back().Y);
            points.push_back(p);
        }
        const QPoint start(near(random), near(random));

        TCanvas canvas = MakeCanvas(w, h);
        canvas.SetSize(QSize(w, h), GetParam().ratio);
        canvas.SetPenColor(GetParam().pen.Color);
        canvas.SetPenStyle(GetParam().pen.Style);
        canvas.SetPenWidth(GetParam().pen.Width);
        canvas.SetPenMode(GetParam().pen.Mode);
        canvas.MoveTo(start.x(), start.y());
        canvas.TakeDirty();
        canvas.PolylineTo(points.data(), points.size());
        canvas.LineTo(start.x(), start.y()); // continues the dot phase
        const QRect dirty = canvas.TakeDirty();

        QImage plain(canvas.Size(), QImage::Format_RGB32);
        plain.fill(Qt::white);
        std::uint64_t phase = 0;
        QRect written;
        TDevicePoint at = start;
        for (const TDevicePoint &p : points)
            written |= RasterLine(plain, plain.rect(), std::exchange(at, p), p, GetParam().device, phase);
        written |= RasterLine(plain, plain.rect(), at, start, GetParam().device, phase);

        QImage drawn = Drawn(canvas).copy();
        drawn.setDevicePixelRatio(1);
        ASSERT_EQ(drawn, plain) << "path " << n;
        ASSERT_EQ(canvas.PenPos(), start);
        // Every pixel changed is reported; for a solid pen exactly the box the lines wrote (a dotted
        // line kept back reports only the dots it paints).
        for (const auto &[x, y] : Painted(plain))
            ASSERT_TRUE(dirty.contains(x, y)) << "path " << n << " pixel " << x << "," << y;
        if (GetParam().pen.Style == psSolid) {
            ASSERT_EQ(dirty, written) << "path " << n;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pens, Path,
                         testing::Values(PathPen{"thin", {clBlue, psSolid, 1, pmCopy}},
                                         PathPen{"wide", {clBlue, psSolid, 2, pmCopy}},
                                         PathPen{"wider", {clRed, psSolid, 3, pmCopy}},
                                         PathPen{"dotted", {clSilver, psDot, 1, pmCopy}},
                                         PathPen{"dotted_wide", {clSilver, psDot, 3, pmCopy}},
                                         PathPen{"not_xor", {clRed, psSolid, 2, pmNotXor}},
                                         PathPen{"not_xor_dotted", {clBlack, psDot, 1, pmNotXor}},
                                         // Widths and dashes times the ratio, halves to even.
                                         PathPen{"wide_at_1_5", {clBlue, psSolid, 2, pmCopy}, 1.5, {clBlue, psSolid, 3, pmCopy, 2}},
                                         PathPen{"wider_at_2", {clRed, psSolid, 3, pmCopy}, 2, {clRed, psSolid, 6, pmCopy, 2}},
                                         PathPen{"dotted_at_1_5", {clSilver, psDot, 1, pmCopy}, 1.5, {clSilver, psDot, 2, pmCopy, 2}},
                                         PathPen{"dotted_wide_at_1_25", {clSilver, psDot, 3, pmCopy}, 1.25, {clSilver, psDot, 4, pmCopy, 1}},
                                         PathPen{"dotted_at_3", {clSilver, psDot, 1, pmCopy}, 3, {clSilver, psDot, 3, pmCopy, 3}},
                                         PathPen{"not_xor_at_2", {clRed, psSolid, 2, pmNotXor}, 2, {clRed, psSolid, 4, pmNotXor, 2}}),
                         [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// Families of parallel lines handed over together against each line drawn by the clipping rasterizer
// from its own move: pixels over a fill and over earlier lines, the position and the dot phase
// carried into the next line.
class Straights : public testing::TestWithParam<PathPen> {};

TEST_P(Straights, DrawWhatMoveAndLineDrawForEachLine)
{
    std::mt19937 random(23);
    for (int n = 0; n < 300; ++n) {
        const int w = 1 + n % 37, h = 1 + n % 19;
        std::uniform_int_distribution<int> near(-6, 44), far(-2000000000, 2000000000), kind(0, 9);
        const bool vertical = n % 2 == 0;
        const int from = kind(random) == 0 ? far(random) : near(random);
        const int to = kind(random) == 0 ? from : kind(random) == 0 ? far(random) : near(random);
        std::vector<std::int64_t> fixed;
        for (int k = 0; k < n % 13; ++k)
            fixed.push_back(kind(random) == 0 ? far(random) : near(random));
        const QPoint next(near(random), near(random));
        const bool filled = n % 3 != 0;

        TCanvas canvas = MakeCanvas(w, h);
        canvas.SetSize(QSize(w, h), GetParam().ratio);
        canvas.SetPenColor(clBlack);
        canvas.MoveTo(-1, h / 2);
        canvas.LineTo(w, h / 2); // an earlier line, the other colour, under the family
        canvas.SetPenColor(GetParam().pen.Color);
        canvas.SetPenStyle(GetParam().pen.Style);
        canvas.SetPenWidth(GetParam().pen.Width);
        canvas.SetPenMode(GetParam().pen.Mode);
        if (filled) {
            canvas.SetBrushColor(0xF0FFF0);
            canvas.FillRect(canvas.ClipRect());
        }
        canvas.StraightsTo(vertical, fixed.data(), fixed.size(), from, to);
        const TDevicePoint after = canvas.PenPos();
        canvas.LineTo(next.x(), next.y()); // continues the dot phase

        QImage plain(canvas.Size(), QImage::Format_RGB32);
        plain.fill(Qt::white);
        std::uint64_t phase = 0;
        const int thin = GetParam().device.Dash; // a pen of 1 at the ratio
        RasterLine(plain, plain.rect(), QPoint(-1, h / 2), QPoint(w, h / 2), {clBlack, psSolid, thin, pmCopy}, phase);
        if (filled)
            plain.fill(QColor(0xF0, 0xFF, 0xF0));
        TDevicePoint at(w, h / 2);
        for (const std::int64_t f : fixed) {
            phase = 0;
            at = vertical ? TDevicePoint(f, to) : TDevicePoint(to, f);
            RasterLine(plain, plain.rect(), vertical ? TDevicePoint(f, from) : TDevicePoint(from, f), at,
                       GetParam().device, phase);
        }
        RasterLine(plain, plain.rect(), at, next, GetParam().device, phase);

        QImage drawn = Drawn(canvas).copy();
        drawn.setDevicePixelRatio(1);
        ASSERT_EQ(drawn, plain) << "family " << n;
        if (!fixed.empty()) {
            ASSERT_EQ(after, at) << "family " << n;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pens, Straights,
                         testing::Values(PathPen{"thin", {clBlue, psSolid, 1, pmCopy}},
                                         PathPen{"wide", {clBlue, psSolid, 2, pmCopy}},
                                         PathPen{"dotted", {clSilver, psDot, 1, pmCopy}},
                                         PathPen{"dotted_wide", {clSilver, psDot, 3, pmCopy}},
                                         PathPen{"not_xor_dotted", {clBlack, psDot, 1, pmNotXor}},
                                         PathPen{"dotted_at_1_5", {clSilver, psDot, 1, pmCopy}, 1.5, {clSilver, psDot, 2, pmCopy, 2}},
                                         PathPen{"wide_at_2", {clBlue, psSolid, 2, pmCopy}, 2, {clBlue, psSolid, 4, pmCopy, 2}},
                                         PathPen{"dotted_at_3", {clSilver, psDot, 1, pmCopy}, 3, {clSilver, psDot, 3, pmCopy, 3}}),
                         [](const auto &info) { return std::string(info.param.name); });
// clang-format on

// Over a fill, a row is copied from a row already written when the same lines cross both. Two dotted
// row lines with the same first and last pixel but dots in other places are not the same: at 150 %
// (dots of 2 device pixels) one painting 0 1 . . 4 5 . . 8 and one painting 0 . . 3 4 . . 7 8.
TEST(RowPass, CopiesARowOnlyFromARowOfTheSameDots)
{
    TCanvas canvas;
    canvas.SetSize(QSize(6, 4), 1.5); // 9 × 6 device pixels
    canvas.SetBrushColor(0xF0FFF0);
    canvas.FillRect(canvas.ClipRect());
    canvas.SetPenColor(clBlack);
    canvas.SetPenStyle(psDot);
    const std::int64_t rows[] = {0, 3};
    canvas.MoveTo(0, rows[0]);
    canvas.LineTo(9, rows[0]);
    canvas.MoveTo(-1, rows[1]);
    canvas.LineTo(9, rows[1]);

    QImage plain(canvas.Size(), QImage::Format_RGB32);
    plain.fill(QColor(0xF0, 0xFF, 0xF0));
    const TPen device{clBlack, psDot, 2, pmCopy, 2};
    std::uint64_t phase = 0;
    RasterLine(plain, plain.rect(), TDevicePoint(0, rows[0]), TDevicePoint(9, rows[0]), device, phase);
    phase = 0;
    RasterLine(plain, plain.rect(), TDevicePoint(-1, rows[1]), TDevicePoint(9, rows[1]), device, phase);

    QImage drawn = Drawn(canvas).copy();
    drawn.setDevicePixelRatio(1);
    EXPECT_EQ(drawn, plain);
    EXPECT_EQ(drawn.pixel(3, rows[1]), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(1, rows[1]), qRgb(0xF0, 0xFF, 0xF0));
}
