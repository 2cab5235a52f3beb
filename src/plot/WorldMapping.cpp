/*
 * Converts world points to pixels and back. The forward way keeps each axis unrounded until its
 * last step; the inverse undoes origin, scale and matrix, in that order. Conversions leave the
 * mapping unchanged.
 */
#include "WorldMapping.h"

#include "CheckedMath.h"

TWorldMapping::TWorldMapping(const TMatrix &matrix, std::int32_t originX, std::int32_t originY, std::int32_t scale,
                             qreal ratio)
    : FMatrix(matrix)
    , FOriginX(originX)
    , FOriginY(originY)
    , FScale(scale)
    , FRatio(ratio)
{
}

long double TWorldMapping::ExactColumn(double x, double y) const
{
    const double u = FMatrix.m11 * x + FMatrix.m12 * y + FMatrix.m13;
    return static_cast<long double>(FOriginX) + static_cast<long double>(FScale) * u;
}

long double TWorldMapping::ExactRow(double x, double y) const
{
    const double v = FMatrix.m21 * x + FMatrix.m22 * y + FMatrix.m23;
    // Subtracted, because v grows upwards and rows downwards.
    return static_cast<long double>(FOriginY) - static_cast<long double>(FScale) * v;
}

// The logical pixel must lie on the 32-bit grid at every ratio; then the device pixel nearest to the
// ratio times the exact position, halves to even.
std::int64_t TWorldMapping::DevicePixel(long double exact) const
{
    const std::int32_t logical = checked::RoundToInt32(exact);
    if (FRatio == 1)
        return logical;
    // Scales the exact position, not the rounded one: 10.4 at a ratio of 1.5 gives 15.6 and so 16,
    // where 10 would give 15.
    return checked::RoundToInt64(exact * static_cast<long double>(FRatio));
}

QPoint TWorldMapping::WorldToPixel(double x, double y) const
{
    return {checked::RoundToInt32(ExactColumn(x, y)), checked::RoundToInt32(ExactRow(x, y))};
}

TDevicePoint TWorldMapping::WorldToDevice(double x, double y) const
{
    return {DevicePixel(ExactColumn(x, y)), DevicePixel(ExactRow(x, y))};
}

QPointF TWorldMapping::PixelToWorld(int px, int py) const
{
    const TMatrix &m = FMatrix;
    const std::int32_t dx = checked::Subtract(px, FOriginX);
    const std::int32_t dy = checked::Subtract(FOriginY, py);
    // Zero for a matrix that has no inverse; the checked divisions below then raise, as they do
    // for a scale of 0.
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    // u and v less the matrix's offsets. With the identity, origin (100, 50) and scale 60, pixel
    // (160, 20) gives a = 1 and b = 0.5, already the world point.
    const double a = checked::ToDouble(checked::Divide(dx, FScale) - m.m13);
    const double b = checked::ToDouble(checked::Divide(dy, FScale) - m.m23);
    const double x = checked::ToDouble(
        checked::Divide(static_cast<long double>(m.m22) * a - static_cast<long double>(m.m12) * b, det));
    const double y = checked::ToDouble(
        checked::Divide(static_cast<long double>(m.m11) * b - static_cast<long double>(m.m21) * a, det));
    return {x, y};
}
