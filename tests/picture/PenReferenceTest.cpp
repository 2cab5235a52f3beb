// Every pen against a per-pixel rule written from what the pen must draw, not from the rasterizer:
// at each step along the major axis, the pixel nearest the line on the minor axis (a tie goes one
// further from the start), the end left out; widths 2 and 3 add the pixel below (or right of) it
// and width 3 the one above (or left of) it too; a dotted pen paints every other step, counted from
// the last move; not-xor makes a pixel the inverse of pen xor pixel.
#include "Canvas.h"
#include "Drawn.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Width = 200, Height = 150;

// A path: each point is reached by a LineTo, or by a MoveTo where `move` is set.
struct Step {
    bool move;
    QPoint at;
};
Step M(int x, int y)
{
    return {true, {x, y}};
}
Step L(int x, int y)
{
    return {false, {x, y}};
}

struct Shape {
    const char *name;
    std::vector<Step> path;
};

void PrintTo(const Shape &s, std::ostream *os)
{
    *os << s.name;
}

QRgb PenRgb(TColor color) // $00BBGGRR
{
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void Apply(QImage &picture, long long x, long long y, const TPen &pen)
{
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return;
    const QRgb ink = PenRgb(pen.Color);
    const QRgb now = picture.pixel(int(x), int(y));
    picture.setPixel(int(x), int(y), pen.Mode == pmNotXor ? (0xFF000000u | (~(ink ^ now) & 0xFFFFFFu)) : ink);
}

// One line by the rule. Only the steps whose major coordinate lies on the picture are looked at, so
// that a line billions of pixels long costs no more than one across the picture.
void ReferenceLine(QImage &picture, QPoint from, QPoint to, const TPen &pen, long long &stepsSinceMove)
{
    const long long dx = (long long)to.x() - from.x(), dy = (long long)to.y() - from.y();
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long steps = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long rise = xMajor ? std::llabs(dy) : std::llabs(dx);
    const long long along = (xMajor ? dx : dy) < 0 ? -1 : 1, across = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long a0 = xMajor ? from.x() : from.y(), b0 = xMajor ? from.y() : from.x();
    const long long extent = xMajor ? picture.width() : picture.height();
    // The steps i with 0 <= a0 + along·i < extent.
    const long long first = std::max(0LL, along > 0 ? -a0 : a0 - (extent - 1));
    const long long last = std::min(steps - 1, along > 0 ? extent - 1 - a0 : a0);
    for (long long i = first; i <= last; ++i) {
        if (pen.Style == psDot && (stepsSinceMove + i) % 2 != 0)
            continue;
        // The exact minor offset is rise·i / steps; take the nearer integer, the farther one on a tie.
        const __int128 exact = __int128(rise) * i;
        const long long below = (long long)(exact / steps);
        const __int128 fraction2 = 2 * (exact % steps); // twice the fractional part, in steps
        const long long offset = fraction2 >= steps ? below + 1 : below;
        const long long a = a0 + along * i, b = b0 + across * offset;
        std::vector<int> spread{0};
        if (pen.Width >= 2)
            spread.push_back(1);
        if (pen.Width >= 3)
            spread.push_back(-1);
        for (int s : spread)
            xMajor ? Apply(picture, a, b + s, pen) : Apply(picture, b + s, a, pen);
    }
    stepsSinceMove += steps;
}

// What is under the lines: the fill still waiting to be written, or a picture of many colours,
// each pixel set by a fill of its own.
enum class Ground { PendingFill, Pattern };

QRgb PatternAt(int x, int y)
{
    return qRgb((x * 37 + y * 11) & 0xFF, (x * y + 3 * x) & 0xFF, (x * 5 + y * 29) & 0xFF);
}

const TCanvas &PatternCanvas()
{
    static const TCanvas canvas = [] {
        TCanvas c;
        c.SetSize(QSize(Width, Height));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const QRgb rgb = PatternAt(x, y);
                c.SetBrushColor(TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16)));
                c.FillRect(QRect(x, y, 1, 1));
            }
        return c;
    }();
    return canvas;
}

constexpr TColor PaleGreen = 0xF0FFF0;

} // namespace

class PenRule : public testing::TestWithParam<Shape> {};

TEST_P(PenRule, EveryPenDrawsWhatTheRuleSays)
{
    const TPen pens[] = {
        {0x3070D0, psSolid, 1, pmCopy},   {0x3070D0, psSolid, 1, pmNotXor}, {0x3070D0, psDot, 1, pmCopy},
        {0x3070D0, psDot, 1, pmNotXor},   {0x2090E0, psSolid, 2, pmCopy},   {0x2090E0, psSolid, 2, pmNotXor},
        {0x2090E0, psDot, 2, pmCopy},     {0x2090E0, psDot, 2, pmNotXor},   {0xC01050, psSolid, 3, pmCopy},
        {0xC01050, psSolid, 3, pmNotXor}, {0xC01050, psDot, 3, pmCopy},     {0xC01050, psDot, 3, pmNotXor},
    };
    for (const Ground ground : {Ground::PendingFill, Ground::Pattern}) {
        for (const TPen &pen : pens) {
            TCanvas canvas;
            QImage expected;
            if (ground == Ground::Pattern) {
                canvas = PatternCanvas();
                expected = Drawn(canvas).copy();
            } else {
                canvas.SetSize(QSize(Width, Height));
                canvas.SetBrushColor(PaleGreen);
                canvas.FillRect(canvas.ClipRect());
                expected = QImage(Width, Height, QImage::Format_RGB32);
                expected.fill(qRgb(0xF0, 0xFF, 0xF0));
            }
            canvas.SetPenColor(pen.Color);
            canvas.SetPenStyle(pen.Style);
            canvas.SetPenWidth(pen.Width);
            canvas.SetPenMode(pen.Mode);
            QPoint at;
            long long stepsSinceMove = 0;
            for (const Step &step : GetParam().path) {
                if (step.move) {
                    canvas.MoveTo(step.at.x(), step.at.y());
                    stepsSinceMove = 0;
                } else {
                    canvas.LineTo(step.at.x(), step.at.y());
                    ReferenceLine(expected, at, step.at, pen, stepsSinceMove);
                }
                at = step.at;
            }
            const QImage &got = Drawn(canvas);
            const std::string which = std::string(ground == Ground::Pattern ? "over the pattern" : "over a fill") +
                                      ", width " + std::to_string(pen.Width) + (pen.Style == psDot ? ", dotted" : "") +
                                      (pen.Mode == pmNotXor ? ", not-xor" : "");
            ASSERT_EQ(got.size(), expected.size());
            bool same = true;
            for (int y = 0; y < Height && same; ++y)
                for (int x = 0; x < Width && same; ++x)
                    if (got.pixel(x, y) != expected.pixel(x, y)) {
                        ADD_FAILURE() << which << ": pixel " << x << "," << y << " is " << std::hex << got.pixel(x, y)
                                      << ", the rule gives " << expected.pixel(x, y);
                        same = false;
                    }
            EXPECT_EQ(canvas.PenPos(), at) << which;
        }
    }
}

// Slopes with and without ties, all eight directions, lengths down to one step, paths whose dot
// pattern runs on across corners or starts again at a move, and lines the picture's edges clip.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Shapes, PenRule,
    testing::Values(
        Shape{"shallow_south_east", {M(10, 20), L(150, 67)}},
        Shape{"half_slope_ties_south_east", {M(20, 30), L(60, 50)}},
        Shape{"half_slope_ties_north_west", {M(150, 100), L(110, 80)}},
        Shape{"quarter_slope_ties_south_west_steep", {M(100, 10), L(90, 50)}},
        Shape{"steep_north", {M(40, 140), L(47, 5)}},
        Shape{"steep_north_east_ties", {M(60, 140), L(63, 134)}},
        Shape{"diagonal_north_east", {M(5, 140), L(140, 5)}},
        Shape{"diagonal_south_west", {M(190, 10), L(60, 140)}},
        Shape{"horizontal_west", {M(180, 75), L(20, 75)}},
        Shape{"vertical_south", {M(77, 3), L(77, 140)}},
        Shape{"vertical_north", {M(33, 140), L(33, 9)}},
        Shape{"one_step", {M(50, 50), L(51, 50)}},
        Shape{"two_steps_with_a_tie", {M(60, 60), L(62, 61)}},
        Shape{"odd_sides_carry_the_dots_round_a_triangle", {M(121, 20), L(70, 71), L(121, 71), L(121, 20)}},
        Shape{"a_line_of_no_length_keeps_the_dots", {M(10, 110), L(13, 110), L(13, 110), L(20, 110), L(20, 117)}},
        Shape{"a_move_restarts_the_dots", {M(10, 5), L(17, 5), M(10, 8), L(17, 8), L(24, 15), M(30, 15), L(37, 22)}},
        Shape{"enters_from_the_left", {M(-40, 10), L(60, 43)}},
        Shape{"leaves_at_the_bottom", {M(100, 100), L(130, 400)}},
        Shape{"crosses_the_whole_picture", {M(-300, -50), L(500, 231)}},
        Shape{"straight_lines_entering_from_outside", {M(-3, 40), L(210, 40), M(120, -6), L(120, 160), L(-1, 160)}},
        Shape{"one_row_above_the_top", {M(10, -1), L(190, -1)}},
        Shape{"one_column_left_of_the_picture", {M(-1, 140), L(-1, 10)}},
        Shape{"along_the_bottom_row", {M(0, 149), L(199, 149)}},
        Shape{"along_the_right_column", {M(199, 0), L(199, 149)}},
        Shape{"shallow_just_outside_the_bottom", {M(-5, 150), L(205, 152)}},
        Shape{"steep_just_outside_the_right", {M(200, -5), L(201, 160)}},
        Shape{"billions_long", {M(-2000000000, 70), L(2000000000, 81)}},
        Shape{"billions_long_steep_dots_from_far_away", {M(95, -2000000001), L(104, 2000000000)}},
        Shape{"wholly_outside", {M(-50, -50), L(-10, -3), L(250, -3)}}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on
