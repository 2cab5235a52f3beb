#pragma once
// The drawing surface of an image control: a 32-bit picture with a pen, a brush and a current
// position. Positions, rectangles and the picture's size are device pixels (y down, (0, 0)
// top-left); the pen's width is set in logical pixels, as the program names it, and drawn at the
// picture's device pixel ratio.

#include "Color.h"
#include "DevicePoint.h"
#include "StraightRows.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <functional>

class TCanvas {
public:
    // The picture is created (white) or re-created for `size` logical pixels at `ratio` device
    // pixels to each, rounded up, and marked with the ratio; what fits of the old one is kept.
    void SetSize(QSize size, qreal ratio = 1);
    // The same, `device` pixels in size: those a screen shows the picture on.
    void SetSize(QSize size, qreal ratio, QSize device);
    // Device pixels.
    QSize Size() const { return FPicture.size(); }
    QSize LogicalSize() const { return FLogicalSize; }
    qreal Ratio() const { return FRatio; }
    // The picture as written so far: what is kept back (see Flush) is not in it yet.
    const QImage &Picture() const { return FPicture; }
    // Writes the kept-back fill and straight lines into the picture; afterwards Picture() holds
    // everything drawn. Whatever reads the picture (a paint, a copy) flushes first.
    void Flush();

    // The pen as the program set it; its width in logical pixels.
    const TPen &Pen() const { return FPen; }
    void SetPenColor(TColor color) { FPen.Color = color; }
    void SetPenStyle(TPenStyle style) { FPen.Style = style; }
    void SetPenWidth(int width);
    void SetPenMode(TPenMode mode) { FPen.Mode = mode; }

    const TBrush &Brush() const { return FBrush; }
    void SetBrushColor(TColor color) { FBrush.Color = color; }
    void SetBrushStyle(TBrushStyle style) { FBrush.Style = style; }

    // The drawable area in device pixels: on a picture, the whole picture.
    QRect ClipRect() const { return FPicture.rect(); }
    // Fills the rectangle (device pixels) with the brush; a clear brush fills nothing.
    void FillRect(const QRect &rect);

    TDevicePoint PenPos() const { return FPenPos; }
    // Moves the current position without drawing; a dotted pen starts its pattern afresh.
    void MoveTo(TDevicePoint p);
    void MoveTo(std::int64_t x, std::int64_t y) { MoveTo(TDevicePoint(x, y)); }
    // A line with the pen from the current position up to, not including, `p`, which becomes the
    // current position.
    void LineTo(TDevicePoint p);
    void LineTo(std::int64_t x, std::int64_t y) { LineTo(TDevicePoint(x, y)); }
    // LineTo through each of the points in turn: the same pixels, position and dot phase, with the
    // per-line upkeep (clipping, dirty rectangle) done once for the whole path.
    void PolylineTo(const TDevicePoint *points, std::size_t count);
    // For each of the `count` columns (rows when not `vertical`) in `fixed`, a MoveTo to `from` and a
    // LineTo to `to` along it: the same pixels, position and dot phase, with the work that all these
    // lines share (their span along, the dirty rectangle) done once.
    void StraightsTo(bool vertical, const std::int64_t *fixed, std::size_t count, std::int64_t from, std::int64_t to);

    // What changed since the last call, in device pixels, and nothing afterwards.
    QRect TakeDirty();
    // Told once whenever the first change after a TakeDirty is made.
    void SetOnDirty(std::function<void()> onDirty) { OnDirty = std::move(onDirty); }

private:
    // A fill of the whole picture and the copy-mode straight lines that follow it (a grid, the axes
    // and their ticks) are kept back and written in one pass, a row at a time (TStraightRows). A line
    // wider than a pixel is kept as one straight for each column (or row) across it.
    bool DeferStraight(TDevicePoint from, TDevicePoint to);
    bool KeepsStraights() const;
    // The pixels along a picture `along` pixels long that a straight line from `start` to `end`
    // paints, dot phase `phase`, as First, Last and the pattern of `line`; false when none.
    bool Span(std::int64_t start, std::int64_t end, int along, std::uint64_t phase, TStraight &line) const;
    // Keeps back `line` at each column (row) the pen covers across it from `fixed`; widens [lo, hi]
    // to the columns (rows) kept.
    void KeepStraight(bool vertical, std::int64_t fixed, TStraight line, int &lo, int &hi);
    // The pen as it is drawn: a width of w logical pixels is max(1, w × ratio) device pixels and a
    // dot (and a gap) max(1, ratio), each rounded half to even.
    TPen DrawnPen() const;
    void UpdateDevicePen();
    void MarkDirty(const QRect &rect);

    QImage FPicture;
    QSize FLogicalSize;
    qreal FRatio = 1;
    TPen FPen;
    int DeviceWidth = 1, DeviceDash = 1;
    TBrush FBrush;
    TDevicePoint FPenPos;
    std::uint64_t DotPhase = 0;
    QRect Dirty;
    std::function<void()> OnDirty;
    bool FillPending = false;
    std::uint32_t FillPixel = 0;
    TStraightRows Kept;
};
