#include "WorldMapping.h"

#include "CheckedMath.h"

TWorldMapping::TWorldMapping(const TMatrix &matrix, std::int32_t originX, std::int32_t originY, std::int32_t scale,
                             qreal ratio)
    : Matrix_(matrix)
    , OriginX_(originX)
    , OriginY_(originY)
    , Scale_(scale)
    , Ratio_(ratio)
{
}

long double TWorldMapping::ExactColumn(double x, double y) const
{
    const double u = Matrix_.m11 * x + Matrix_.m12 * y + Matrix_.m13;
    return static_cast<long double>(OriginX_) + static_cast<long double>(Scale_) * u;
}

long double TWorldMapping::ExactRow(double x, double y) const
{
    const double v = Matrix_.m21 * x + Matrix_.m22 * y + Matrix_.m23;
    return static_cast<long double>(OriginY_) - static_cast<long double>(Scale_) * v;
}

// The logical pixel must lie on the 32-bit grid at every ratio; then the device pixel nearest to the
// ratio times the exact position, halves to even.
std::int64_t TWorldMapping::DevicePixel(long double exact) const
{
    const std::int32_t logical = checked::RoundToInt32(exact);
    if (Ratio_ == 1)
        return logical;
    return checked::RoundToInt64(exact * static_cast<long double>(Ratio_));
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
    const TMatrix &m = Matrix_;
    const std::int32_t dx = checked::Subtract(px, OriginX_);
    const std::int32_t dy = checked::Subtract(OriginY_, py);
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    const double a = checked::ToDouble(checked::Divide(dx, Scale_) - m.m13);
    const double b = checked::ToDouble(checked::Divide(dy, Scale_) - m.m23);
    const double x = checked::ToDouble(checked::Divide(static_cast<long double>(m.m22) * a - static_cast<long double>(m.m12) * b, det));
    const double y = checked::ToDouble(checked::Divide(static_cast<long double>(m.m11) * b - static_cast<long double>(m.m21) * a, det));
    return {x, y};
}
