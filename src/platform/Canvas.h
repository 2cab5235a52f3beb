#pragma once
// The drawing surface of an image control: a 32-bit picture with a pen, a brush and a current
// position, in pixel coordinates (y down, (0, 0) top-left).

#include "Color.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>

class TCanvas {
public:
    // The picture is created (white) or re-created at this size, keeping what fits of the old one.
    void SetSize(QSize size);
    const QImage &Picture() const { return Picture_; }

    const TPen &Pen() const { return Pen_; }
    void SetPenColor(TColor color) { Pen_.Color = color; }
    void SetPenStyle(TPenStyle style) { Pen_.Style = style; }
    void SetPenWidth(int width) { Pen_.Width = width; }
    void SetPenMode(TPenMode mode) { Pen_.Mode = mode; }

    const TBrush &Brush() const { return Brush_; }
    void SetBrushColor(TColor color) { Brush_.Color = color; }
    void SetBrushStyle(TBrushStyle style) { Brush_.Style = style; }

    // The drawable area in pixels: on a picture, the whole picture.
    QRect ClipRect() const { return Picture_.rect(); }
    // Fills the rectangle (pixels) with the brush; a clear brush fills nothing.
    void FillRect(const QRect &rect);

    QPoint PenPos() const { return PenPos_; }
    // Moves the current position (pixels) without drawing; a dotted pen starts its pattern afresh.
    void MoveTo(int x, int y);
    // A line with the pen from the current position up to, not including, (x, y) in pixels,
    // which becomes the current position.
    void LineTo(int x, int y);

    // What changed since the last call, in pixels, and nothing afterwards.
    QRect TakeDirty();
    // Told once whenever the first change after a TakeDirty is made.
    void SetOnDirty(std::function<void()> onDirty) { OnDirty_ = std::move(onDirty); }

private:
    void MarkDirty(const QRect &rect);

    QImage Picture_;
    TPen Pen_;
    TBrush Brush_;
    QPoint PenPos_;
    std::uint64_t DotPhase_ = 0;
    QRect Dirty_;
    std::function<void()> OnDirty_;
};
