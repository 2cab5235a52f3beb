#include "Drawn.h"
#include "MyImageU.h"
#include "SurfaceFixture.h"
#include "Polynomial.h"
#include "RuntimeErrors.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <memory>
#include <vector>

namespace {

// 400 × 300 pixels, 40 pixels per unit, the world origin at the centre.
Surface MakeSurface()
{
    Surface s = ::MakeSurface(400, 300);
    s.image->SetScale(40);
    s.image->ClearWhite();
    return s;
}

using Segment = std::array<double, 4>;

// The picture the given lines make, drawn one by one with DrawLine.
QImage Expected(const std::vector<Segment> &lines)
{
    Surface s = MakeSurface();
    for (const Segment &l : lines)
        s.image->DrawLine(l[0], l[1], l[2], l[3]);
    return Drawn(s.image->Canvas());
}

std::vector<Segment> Ticks(Segment axis, int from, int to, bool onX)
{
    std::vector<Segment> lines{axis};
    for (int i = from; i <= to; ++i)
        lines.push_back(onX ? Segment{double(i), -0.05, double(i), 0.05} : Segment{-0.05, double(i), 0.05, double(i)});
    return lines;
}

std::vector<Segment> Join(std::vector<Segment> a, const std::vector<Segment> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<double> Calls;
double Recorded(double x)
{
    Calls.push_back(x);
    return x / 2;
}
double Zero(double x)
{
    Calls.push_back(x);
    return 0;
}

} // namespace

TEST(Axes, TickEveryIntegerTheTruncatedBoundsHold)
{
    struct Case {
        Segment extent;
        std::vector<Segment> lines;
    };
    const Case cases[] = {
        {{-3.7, 5.2, -2.5, 1.5}, Join(Ticks({-3.7, 0, 5.2, 0}, -3, 5, true), Ticks({0, -2.5, 0, 1.5}, -2, 1, false))},
        {{0.5, 4, -1, 1}, Ticks({0.5, 0, 4, 0}, 0, 4, true)}, // no y axis; the tick at 0 lies left of the extent
        {{-2, 2, 0, 3}, Join(Ticks({-2, 0, 2, 0}, -2, 2, true), Ticks({0, 0, 0, 3}, 0, 3, false))},
        {{3, -3, -1, 1}, {{3, 0, -3, 0}}}, // bounds 3 and -3: no ticks
    };
    for (const Case &c : cases) {
        Surface s = MakeSurface();
        s.image->DrawAxes(c.extent[0], c.extent[1], c.extent[2], c.extent[3]);
        EXPECT_EQ(Drawn(s.image->Canvas()), Expected(c.lines)) << c.extent[0] << " " << c.extent[1];
    }
}

TEST(Grid, LineAtEveryIntegerAcrossTheExtent)
{
    Surface s = MakeSurface();
    s.image->DrawGrid(-1.5, 1.5, -1.5, 1.5);
    EXPECT_EQ(Drawn(s.image->Canvas()), Expected({{-1, -1.5, -1, 1.5},
                                                  {0, -1.5, 0, 1.5},
                                                  {1, -1.5, 1, 1.5},
                                                  {-1.5, -1, 1.5, -1},
                                                  {-1.5, 0, 1.5, 0},
                                                  {-1.5, 1, 1.5, 1}}));
    Surface t = MakeSurface();
    t.image->DrawGrid(2.5, 4.2, 0.5, 0.7);
    EXPECT_EQ(Drawn(t.image->Canvas()),
              Expected({{2, 0.5, 2, 0.7}, {3, 0.5, 3, 0.7}, {4, 0.5, 4, 0.7}, {2.5, 0, 4.2, 0}}));
}

TEST(Grid, BoundsBeyondThirtyTwoBitsAreRaisedWhereTheyAreConverted)
{
    Surface s = MakeSurface();
    const QImage blank = Drawn(s.image->Canvas());
    EXPECT_THROW(s.image->DrawGrid(-3e9, 1, -1, 1), ERangeError); // before any line
    EXPECT_EQ(Drawn(s.image->Canvas()), blank);

    // One pixel per unit with the origin at the bottom of the 32-bit grid: y = 3e9 still maps to a
    // pixel, but not to a 32-bit bound. The vertical lines are all drawn first.
    s.image->SetScale(1);
    s.image->SetOrigin(200, INT_MAX);
    EXPECT_THROW(s.image->DrawGrid(-1, 1, 0, 3e9), ERangeError);
    EXPECT_EQ(s.image->Canvas().PenPos(), s.image->WorldToPixel(1, 3e9));
    EXPECT_THROW(s.image->DrawAxes(-1e30, 1, -1, 1), EInvalidOp);
}

TEST(Axes, TickBoundsAreConvertedAfterTheLineAndOnlyForADrawnAxis)
{
    Surface s = MakeSurface();
    s.image->DrawAxes(-3e9, 3, 1, 2); // the x axis is out of the extent: its bounds are never converted
    EXPECT_EQ(Drawn(s.image->Canvas()), Expected(Ticks({0, 1, 0, 2}, 1, 2, false)));

    s.image->SetScale(1);
    s.image->SetOrigin(INT_MAX - 3, 150);
    EXPECT_THROW(s.image->DrawAxes(-2.2e9, 3, -1, 1), ERangeError);
    EXPECT_EQ(s.image->Canvas().PenPos(), s.image->WorldToPixel(3, 0)); // the axis line was drawn
}

TEST(Steps, AbscissasAccumulateTheStep)
{
    Surface s = MakeSurface();
    Calls.clear();
    s.image->PlotSteps(Recorded, 10, 0, 1);
    const std::vector<double> expected{0,
                                       0.1,
                                       0.2,
                                       0.30000000000000004,
                                       0.4,
                                       0.5,
                                       0.6,
                                       0.7,
                                       0.7999999999999999,
                                       0.8999999999999999,
                                       0.9999999999999999};
    EXPECT_EQ(Calls, expected);
}

// The step 2^-53 + 2^-64 on 1: the exact sum is a tie at 64 bits, which goes to 1 + 2^-53, and that is
// a tie at 53 bits, which goes to 1. A plain double sum rounds once, up to 1 + 2^-52.
TEST(Steps, EachAbscissaIsTheExtendedSumStoredAsADouble)
{
    Surface s = MakeSurface();
    Calls.clear();
    const double to = 1 + 2049 * 0x1p-52; // (to - 1) / 4096 = 2^-53 + 2^-64 exactly
    s.image->PlotSteps(Zero, 4096, 1, to);
    ASSERT_EQ(Calls.size(), 4097u);
    EXPECT_EQ(Calls[1], 1.0);
    EXPECT_EQ(Calls.back(), 1.0);
}

// DBL_MAX / 3 is rounded up to a double: the third sum lies beyond the double range. At a scale of 0
// every finite point maps to the origin, so nothing but the sum can fail.
TEST(Steps, ASumBeyondTheDoubleRangeIsAnOverflowThatEndsTheCurve)
{
    Surface s = MakeSurface();
    s.image->SetScale(0);
    Calls.clear();
    EXPECT_THROW(s.image->PlotSteps(Zero, 3, 0, DBL_MAX), EOverflow);
    EXPECT_EQ(Calls.size(), 3u);
}

TEST(Steps, ACountOfZeroDividesByZeroBeforeDrawing)
{
    Surface s = MakeSurface();
    Calls.clear();
    EXPECT_THROW(s.image->PlotSteps(Recorded, 0, 0, 1), EZeroDivide);
    EXPECT_THROW(s.image->PlotSteps(Recorded, 0, 1, 1), EInvalidOp);
    EXPECT_TRUE(Calls.empty());
}

TEST(Function, OneSegmentPerPixelColumnAndOneMore)
{
    struct Case {
        double from, to;
        int scale;
        size_t calls;
        double last;
    };
    const Case cases[] = {
        {-1, 1, 80, 162, 1},               // n = 161
        {1, 1, 80, 2, 1},                  // n = 1, a step of 0
        {2, -2, 80, 322, -2},              // n = 321, right to left
        {0, 32767.25, 2, 65536, 32767.25}, // 65534.5 goes to 65534: n = 65535, the largest accepted
    };
    for (const Case &c : cases) {
        Surface s = MakeSurface();
        s.image->SetScale(c.scale);
        Calls.clear();
        s.image->PlotFunction(Zero, c.from, c.to);
        ASSERT_EQ(Calls.size(), c.calls);
        EXPECT_EQ(Calls.front(), c.from);
        EXPECT_NEAR(Calls.back(), c.last, 1e-9);
    }
}

TEST(Function, TooManySegmentsAreARangeErrorBeforeDrawing)
{
    Surface s = MakeSurface();
    s.image->SetScale(2);
    Calls.clear();
    EXPECT_THROW(s.image->PlotFunction(Zero, -20000, 20000), ERangeError);
    EXPECT_THROW(s.image->PlotFunction(Zero, 0, 32767.26), ERangeError);
    // A width of 2^63 - 1/2 pixels, held exactly in extended precision, rounds to 2^63: beyond even
    // 64 bits.
    s.image->SetScale(1);
    EXPECT_THROW(s.image->PlotFunction(Zero, 0.5, 9223372036854775808.0), EInvalidOp);
    EXPECT_TRUE(Calls.empty());
}

TEST(Function, ACurveEndsAtThePointBeforeAFailure)
{
    SetCoefficients(u"1", u"0", u"0", u"0", u"0", u"1"); // x⁴
    Surface s = MakeSurface();
    s.image->SetScale(1);
    // Far from the view x⁴ leaves the 32-bit pixel range: the curve stops there.
    EXPECT_THROW(s.image->PlotFunction(EvalF, -300, 300), ERangeError);
    const QImage &picture = Drawn(s.image->Canvas());
    bool anyDrawn = false;
    for (int x = 0; x < picture.width() && !anyDrawn; ++x)
        for (int y = 0; y < picture.height() && !anyDrawn; ++y)
            anyDrawn = picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_FALSE(anyDrawn); // nothing before the first point could be mapped
}
