// The mapping as a value, with no widget and no application: rounding half to even, both ways, the
// 32-bit grid and its errors, and the device pixels at every ratio against exact rational arithmetic.
#include "RuntimeErrors.h"
#include "WorldMapping.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>

#include <climits>
#include <cmath>
#include <random>
#include <string>

namespace {

using Rational = boost::multiprecision::cpp_rational;
using BigInt = boost::multiprecision::cpp_int;

TWorldMapping Identity(int originX, int originY, int scale, qreal ratio = 1)
{
    return {TMatrix(), originX, originY, scale, ratio};
}

// The integer nearest to r, halves to the even one.
BigInt NearestHalfToEven(const Rational &r)
{
    const BigInt n = numerator(r), d = denominator(r); // d > 0
    BigInt floor = n / d;
    if (n % d != 0 && n < 0)
        --floor;
    const Rational rest = r - Rational(floor);
    if (rest > Rational(1, 2) || (rest == Rational(1, 2) && floor % 2 != 0))
        return floor + 1;
    return floor;
}

struct RoundCase {
    const char *name;
    int originX;
    double x;
    int px;
};

class PixelRounding : public testing::TestWithParam<RoundCase> {};

TEST_P(PixelRounding, HalvesGoToTheEvenPixel)
{
    EXPECT_EQ(Identity(GetParam().originX, 50, 2).WorldToPixel(GetParam().x, 0).x(), GetParam().px);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PixelRounding,
                         testing::Values(RoundCase{"hundred_and_half_down", 100, 0.25, 100},
                                         RoundCase{"hundred_one_and_half_up", 101, 0.25, 102},
                                         RoundCase{"ninety_nine_and_half_up", 100, -0.25, 100}),
                         [](const auto &info) { return std::string(info.param.name); });
// clang-format on

TEST(Mapping, WorldAndPixelsBothWays)
{
    const TWorldMapping m = Identity(379, 196, 60);
    EXPECT_EQ(m.WorldToPixel(0, 0), QPoint(379, 196));
    EXPECT_EQ(m.WorldToPixel(1, 1), QPoint(439, 136));
    const QPointF corner = m.PixelToWorld(0, 0);
    EXPECT_EQ(corner.x(), -379.0 / 60);
    EXPECT_EQ(corner.y(), 196.0 / 60);
}

TEST(Mapping, APixelMapsBackWithinHalfAPixel)
{
    const TWorldMapping m = Identity(-12345, 6789, 126);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> world(-1000, 1000);
    for (int n = 0; n < 1000; ++n) {
        const double x = world(random), y = world(random);
        const QPoint p = m.WorldToPixel(x, y);
        const QPointF back = m.PixelToWorld(p.x(), p.y());
        ASSERT_LE(std::abs(back.x() - x), 1.0 / (2 * 126) + 1e-12);
        ASSERT_LE(std::abs(back.y() - y), 1.0 / (2 * 126) + 1e-12);
    }
}

TEST(Mapping, OffTheGridIsRaisedAtEveryRatio)
{
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const TWorldMapping m = Identity(100, 50, 60, ratio);
        EXPECT_THROW(m.WorldToPixel(0, -1e8), ERangeError) << ratio;
        EXPECT_THROW(m.WorldToDevice(0, -1e8), ERangeError) << ratio;
        EXPECT_THROW(m.WorldToDevice(1e300, 0), EInvalidOp) << ratio;
        // Twice as far in device pixels as the grid allows in logical ones: no error on any screen.
        EXPECT_NO_THROW(m.WorldToDevice(0, -2.5e7)) << ratio;
    }
}

TEST(Mapping, PixelDifferencesOutsideThirtyTwoBitsOverflow)
{
    const TWorldMapping m = Identity(10, -10, 20);
    EXPECT_THROW(m.PixelToWorld(INT_MIN, 0), EIntOverflow);
    EXPECT_THROW(m.PixelToWorld(0, INT_MAX), EIntOverflow);
}

class DevicePixels : public testing::TestWithParam<qreal> {};

// World points whose logical position and its product with the ratio are exact in extended
// precision (multiples of 1/64, half of them on a tie after the ratio): each device pixel is the
// rational ratio × (origin ± scale × coordinate) rounded half to even.
TEST_P(DevicePixels, AreTheExactProductRoundedHalfToEven)
{
    const qreal ratio = GetParam();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sixtyFourths(-64 * 400, 64 * 400), origins(-100000, 100000), scales(2, 126);
    const Rational exactRatio(BigInt(std::lround(ratio * 4)), BigInt(4));
    int ties = 0;
    for (int n = 0; n < 20000; ++n) {
        const int ox = origins(random), oy = origins(random), scale = scales(random);
        const int xi = sixtyFourths(random), yi = sixtyFourths(random);
        const TWorldMapping m = Identity(ox, oy, scale, ratio);
        const TDevicePoint p = m.WorldToDevice(xi / 64.0, yi / 64.0);
        const Rational column = exactRatio * (Rational(ox) + Rational(scale) * Rational(xi, 64));
        const Rational row = exactRatio * (Rational(oy) - Rational(scale) * Rational(yi, 64));
        ASSERT_EQ(BigInt(p.X), NearestHalfToEven(column)) << ox << " " << scale << " " << xi;
        ASSERT_EQ(BigInt(p.Y), NearestHalfToEven(row)) << oy << " " << scale << " " << yi;
        ties += denominator(column) == 2;
    }
    if (ratio != 2)
        EXPECT_GT(ties, 100); // the rule for halves was tried
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ratios, DevicePixels, testing::Values(1.0, 1.25, 1.5, 2.0, 3.0),
                         [](const auto &info) { return "ratio_" + std::to_string(int(info.param * 100)); });
// clang-format on

} // namespace
