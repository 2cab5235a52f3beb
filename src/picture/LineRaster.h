#pragma once
// The line rasterizer behind the canvas's LineTo, writing straight into a 32-bit picture.

#include "Color.h"
#include "DevicePoint.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>

// Everything here is in device pixels, the pen's width and dash included.
//
// Pixels from `from` towards `to`, Bresenham's nearest pixel on the minor axis at every step of the
// major axis (ties go one further from the start), the end pixel left out, so a zero-length line
// draws nothing. Only the steps inside `clip` cost anything. A pen of width w paints, at each step,
// the pixels from (w - 1) / 2 above (left of) it to w / 2 below (right of) it across the line: widths
// 2 and 3 add the pixel below, 3 one above as well. Dotted pens paint `Dash` steps, skip `Dash`
// steps, and so on; `phase` counts the steps drawn since the last move and is advanced by the line's
// whole length. Returns the bounding box of the pixels written (empty when none).
QRect RasterLine(QImage &picture, const QRect &clip, TDevicePoint from, TDevicePoint to, const TPen &pen,
                 std::uint64_t &phase);

// RasterLine from `from` through each of the points in turn, with the whole picture as the clip.
// Segments that lie inside the picture, nearly all of a curve's, are drawn without any clipping
// arithmetic. Returns the bounding box of all the pixels written.
QRect RasterPolyline(QImage &picture, TDevicePoint from, const TDevicePoint *points, std::size_t count, const TPen &pen,
                     std::uint64_t &phase);

// Whether step i of a dotted line, counted from its last move on, is painted.
inline bool DotPainted(std::uint64_t phase, std::uint64_t i, int dash)
{
    const std::uint64_t d = static_cast<std::uint64_t>(dash > 1 ? dash : 1);
    return d == 1 ? ((phase + i) & 1u) == 0 : (phase + i) % (2 * d) < d;
}
