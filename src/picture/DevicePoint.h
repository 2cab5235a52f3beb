#pragma once
// A pixel of a picture in device pixels (y down). 64 bits wide: on a scaled screen a point of the
// 32-bit logical grid may lie beyond the 32-bit range once multiplied by the ratio.

#include <QPoint>

#include <cstdint>
#include <ostream>

struct TDevicePoint {
    std::int64_t X = 0, Y = 0;

    constexpr TDevicePoint() = default;
    constexpr TDevicePoint(std::int64_t x, std::int64_t y)
        : X(x)
        , Y(y)
    {
    }
    // At a ratio of 1 a logical pixel is a device pixel.
    constexpr TDevicePoint(QPoint p)
        : X(p.x())
        , Y(p.y())
    {
    }
    bool operator==(const TDevicePoint &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const TDevicePoint &p)
{
    return out << "(" << p.X << ", " << p.Y << ")";
}
