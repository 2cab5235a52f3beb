#pragma once
// The line rasterizer behind the canvas's LineTo, writing straight into a 32-bit picture.

#include "Color.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>

// Pixels from `from` towards `to`, Bresenham's nearest pixel on the minor axis at every step of the
// major axis (ties go one further from the start), the end pixel left out, so a zero-length line
// draws nothing. Only the steps inside `clip` cost anything. Widths 2 and 3 add the pixels below
// (or right of) each step, and one above (left) for 3. Dotted pens paint every other step; `phase`
// counts the steps drawn since the last move and is advanced by the line's whole length. Returns the
// bounding box of the pixels written (empty when none).
QRect RasterLine(QImage &picture, const QRect &clip, QPoint from, QPoint to, const TPen &pen, std::uint64_t &phase);

// RasterLine from `from` through each of the points in turn, with the whole picture as the clip.
// Segments that lie inside the picture, nearly all of a curve's, are walked without any clipping
// arithmetic. Returns the bounding box of all the pixels written.
QRect RasterPolyline(QImage &picture, QPoint from, const QPoint *points, std::size_t count, const TPen &pen,
                     std::uint64_t &phase);
