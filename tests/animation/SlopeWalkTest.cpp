#include "Delay.h"
#include "Drawn.h"
#include "MyImageU.h"
#include "Polynomial.h"
#include "RuntimeErrors.h"
#include "SlopeWalk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// 400 × 300 pixels at 40 per unit, the world origin in the middle: x from -5 to 5, y from -3.75 to 3.75.
struct Rig {
    std::unique_ptr<TPanel> owner;
    TMyImage *graph;
    TViewBand view{-5, 5, -3.75, 3.75};

    Rig()
        : owner(std::make_unique<TPanel>(nullptr))
    {
        owner->SetBevel(false);
        owner->resize(400, 300);
        graph = new TMyImage(owner.get());
        graph->SetScale(40);
        graph->FillBackground(0xF0FFF0);
    }
    QImage picture() const { return Drawn(graph->Canvas()); }
};

// The cursor as applying the coefficients leaves it at x.
TAnimationCursor CursorAt(double x)
{
    TAnimationCursor c;
    c.CursorX = x;
    c.CursorF = EvalF(x);
    c.PrevSlope = EvalSlope(x);
    return c;
}

// What a step leaves for good: the thick axis and F pieces and the trace piece, in copy mode, drawn
// on a fresh rig, whose picture is the one the step began on.
QImage Lasting(const QImage &before, double x0, double x1)
{
    Rig r;
    EXPECT_EQ(r.picture(), before) << "the step began on another picture than a fresh rig's";
    TMyImage &g = *r.graph;
    g.SetPenWidth(3);
    g.SetPenColor(clBlack);
    g.DrawLine(x0, 0, x1, 0);
    g.SetPenColor(clBlue);
    g.DrawLine(x0, EvalF(x0), x1, EvalF(x1));
    g.SetPenColor(clRed);
    g.DrawLine(x0, EvalSlope(x0), x1, EvalSlope(x1));
    return r.picture();
}

} // namespace

TEST(Step, AdvancesOnceInTheBandAndErasingLeavesOnlyTheLastingPieces)
{
    // A steep trace (f = 1.5x², 12 pixels per step at x = 1) crosses the marks where it ends.
    for (const char16_t *a3 : {u"0", u"0.5"}) {
        const bool steep = a3[1] != 0;
        SetCoefficients(u"0", a3, u"0", steep ? u"0" : u"1", u"0", u"1"); // F = x, or F = 0.5x³
        Rig r;
        r.graph->SetOrigin(200, 150);
        TSlopeWalk walk(*r.graph);
        int frames = 0;
        walk.SetFrameWait([&](int ms) {
            EXPECT_EQ(ms, 10);
            ++frames;
        });
        TAnimationCursor c = CursorAt(0.9);
        const QImage before = r.picture();
        ASSERT_EQ(walk.Step(c, r.view), TStepEnd::Rested);
        EXPECT_DOUBLE_EQ(c.CursorX, 1.0);
        EXPECT_EQ(c.PrevX, 0.9);
        EXPECT_EQ(frames, 39);
        EXPECT_TRUE(walk.MarksShown());
        const QImage expected = Lasting(before, 0.9, c.CursorX);
        EXPECT_NE(r.picture(), expected); // the marks are there
        walk.EraseMarks(c);
        EXPECT_EQ(r.picture(), expected);
        EXPECT_EQ(c.PrevX, c.CursorX);
        EXPECT_EQ(c.PrevSlope, EvalSlope(c.CursorX));
    }
}

TEST(Step, EachSlideFrameIsRemovedByTheNext)
{
    SetCoefficients(u"0", u"0", u"0.5", u"0", u"-2", u"1"); // F = 0.5x² - 2 below the axis, f = x
    Rig r;
    TSlopeWalk walk(*r.graph);
    TAnimationCursor c = CursorAt(0.9);
    std::vector<double> slideX;
    QImage last;
    walk.SetFrameWait([&](int) {
        const QImage now = r.picture();
        if (!last.isNull()) {
            // Between two frames only the columns of the two rises (width 2) change.
            const int previous = r.graph->WorldToPixel(slideX.back(), 0).x();
            const int current = r.graph->WorldToPixel(c.SlideX, 0).x();
            for (int y = 0; y < now.height(); ++y) {
                for (int x = 0; x < now.width(); ++x) {
                    if (now.pixel(x, y) != last.pixel(x, y)) {
                        ASSERT_TRUE((x >= previous - 1 && x <= previous + 1) || (x >= current - 1 && x <= current + 1))
                            << "frame " << slideX.size() << " column " << x;
                    }
                }
            }
        }
        last = now;
        slideX.push_back(c.SlideX);
    });
    ASSERT_EQ(walk.Step(c, r.view), TStepEnd::Rested);
    ASSERT_EQ(slideX.size(), 39u);
    for (int n = 39; n >= 1; --n)
        EXPECT_EQ(slideX[39 - n], double(n) / 40 + c.CursorX);
}

TEST(Step, NoSlideOutsideItsBand)
{
    SetCoefficients(u"0", u"0", u"0", u"0", u"-4.5", u"1"); // in the band, but at or below the bottom
    Rig r;
    TSlopeWalk walk(*r.graph);
    int frames = 0;
    walk.SetFrameWait([&](int) { ++frames; });
    TAnimationCursor c = CursorAt(0);
    ASSERT_EQ(walk.Step(c, r.view), TStepEnd::Rested);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(walk.MarksShown());
}

// Where F at the resting cursor lies between the view's bottom and the band's top, ViewTop + 1, both
// strict, the slide plays; the strip above the view's top belongs to it.
struct SlideCase {
    const char *name;
    const char16_t *f; // F, a constant (f = 0), in a view from -3.75 to 3.75
    int frames;
};

void PrintTo(const SlideCase &c, std::ostream *os)
{
    *os << c.name;
}

class SlideBand : public testing::TestWithParam<SlideCase> {};

TEST_P(SlideBand, PlaysStrictlyBetweenTheViewsBottomAndTheBandsTop)
{
    SetCoefficients(u"0", u"0", u"0", u"0", GetParam().f, u"1");
    Rig r;
    TSlopeWalk walk(*r.graph);
    int frames = 0;
    walk.SetFrameWait([&](int) { ++frames; });
    TAnimationCursor c = CursorAt(0);
    ASSERT_EQ(walk.Step(c, r.view), TStepEnd::Rested);
    EXPECT_EQ(c.CursorX, 0.1);
    EXPECT_EQ(frames, GetParam().frames);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bounds, SlideBand,
                         testing::Values(SlideCase{"JustAboveTheTop", u"3.7500001", 39},
                                         SlideCase{"InTheStripAboveTheTop", u"4.25", 39},
                                         SlideCase{"JustBelowTheBandsTop", u"4.7499999", 39},
                                         SlideCase{"AtTheTop", u"3.75", 39},
                                         SlideCase{"JustAboveTheBottom", u"-3.7499999", 39},
                                         SlideCase{"AtTheBottom", u"-3.75", 0}),
                         [](const testing::TestParamInfo<SlideCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(Step, CrossesWhatLiesOutsideTheStrictBandInOneStep)
{
    // |F| = ViewTop + 1 exactly counts as outside: the step runs to the right edge.
    SetCoefficients(u"0", u"0", u"0", u"0", u"4.75", u"1");
    Rig r;
    TSlopeWalk walk(*r.graph);
    TAnimationCursor c = CursorAt(-5);
    EXPECT_EQ(walk.Step(c, r.view), TStepEnd::ReachedRight);
    EXPECT_GE(c.CursorX, 5.0);
    EXPECT_FALSE(walk.MarksShown());

    // Just inside: it rests after one advance.
    SetCoefficients(u"0", u"0", u"0", u"0", u"4.7499999", u"1");
    TAnimationCursor d = CursorAt(-5);
    EXPECT_EQ(walk.Step(d, r.view), TStepEnd::Rested);
    EXPECT_EQ(d.CursorX, -5 + 0.1);
}

TEST(Step, AFailureLeavesThePenInCopyModeAndNoMarks)
{
    SetCoefficients(u"1e300", u"0", u"0", u"0", u"0", u"1");
    Rig r;
    TSlopeWalk walk(*r.graph);
    TAnimationCursor c = CursorAt(-5);
    EXPECT_ANY_THROW(walk.Step(c, r.view));
    EXPECT_EQ(r.graph->Canvas().Pen().Mode, pmCopy);
    EXPECT_FALSE(walk.MarksShown());
}

// Between the step and its erase pass the cursor is put back at the left edge and the model changes
// (a failed apply): the marks still go from where they were drawn, and a failure of the pass itself
// leaves the pen in copy mode.
TEST(Erase, RemovesTheMarksFromWhereTheyWereDrawnWhateverTheCursorSaysSince)
{
    SetCoefficients(u"0", u"0.5", u"0", u"0", u"0", u"1"); // F = 0.5x³
    Rig r;
    r.graph->SetOrigin(200, 150);
    TSlopeWalk walk(*r.graph);
    walk.SetFrameWait([](int) {});
    TAnimationCursor c = CursorAt(0.9);
    const QImage before = r.picture();
    ASSERT_EQ(walk.Step(c, r.view), TStepEnd::Rested);
    const QImage expected = Lasting(before, 0.9, c.CursorX);

    SetCoefficients(u"1", u"1", u"-9", u"-9", u"0", u"1e307"); // f at -5 is beyond the double range
    c.CursorX = -5;
    c.CursorF = 12345;
    EXPECT_THROW(walk.EraseMarks(c), EOverflow);
    EXPECT_EQ(r.graph->Canvas().Pen().Mode, pmCopy);
    EXPECT_FALSE(walk.MarksShown());
    EXPECT_EQ(r.picture(), expected);
}

TEST(Delay, WaitsItsMillisecondsOnAMonotonicClock)
{
    const auto start = std::chrono::steady_clock::now();
    Delay(10);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
    Delay(0);
    Delay(-5); // nothing to wait for
}
