#pragma once
// The plot surface's mapping as a value: world coordinates (doubles, y up) through an affine matrix,
// an integer scale (pixels per unit, both axes) and an integer origin to logical pixels (integers,
// y down), and on to the device pixels of a picture at a device pixel ratio.

#include "DevicePoint.h"

#include <QPoint>
#include <QPointF>
#include <QtGlobal>

#include <cstdint>

// World (x, y) to the scaled space: u = m11·x + m12·y + m13, v = m21·x + m22·y + m23.
struct TMatrix {
    double m11 = 1, m12 = 0, m13 = 0;
    double m21 = 0, m22 = 1, m23 = 0;
};

class TWorldMapping {
public:
    TWorldMapping(const TMatrix &matrix, std::int32_t originX, std::int32_t originY, std::int32_t scale,
                  qreal ratio = 1);

    // World point (y up) to the logical pixel it lands on (y down), rounded half to even; ERangeError
    // off the 32-bit grid, EInvalidOp off even the 64-bit one.
    QPoint WorldToPixel(double x, double y) const;
    // World point (y up) to the device pixel nearest to the ratio times its exact, unrounded logical
    // position, rounded half to even; raises what WorldToPixel raises, whatever the ratio, so every
    // screen fails alike. At a ratio of 1 it is WorldToPixel's pixel.
    TDevicePoint WorldToDevice(double x, double y) const;
    // Logical pixel (y down) to the world point (y up), the unrounded inverse; EIntOverflow when a
    // pixel difference leaves the 32-bit range.
    QPointF PixelToWorld(int px, int py) const;

    // The two halves of the mapping before rounding, logical pixels: u (or v) summed in doubles, then
    // scaled and offset in extended precision, never passing through double.
    long double ExactColumn(double x, double y) const;
    long double ExactRow(double x, double y) const;
    // The device pixel of an exact logical position (see WorldToDevice).
    std::int64_t DevicePixel(long double exact) const;

    const TMatrix &Matrix() const { return FMatrix; }
    std::int32_t OriginX() const { return FOriginX; }
    std::int32_t OriginY() const { return FOriginY; }
    std::int32_t Scale() const { return FScale; }
    qreal Ratio() const { return FRatio; }

private:
    TMatrix FMatrix;
    std::int32_t FOriginX, FOriginY, FScale;
    qreal FRatio;
};
