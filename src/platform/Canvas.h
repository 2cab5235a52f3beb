#pragma once
// The drawing surface of an image control: a 32-bit picture with a pen, a brush and a current
// position, in pixel coordinates (y down, (0, 0) top-left).

#include "Color.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class TCanvas {
public:
    // The picture is created (white) or re-created at this size, keeping what fits of the old one.
    void SetSize(QSize size);
    QSize Size() const { return Picture_.size(); }
    // The picture with everything drawn so far.
    const QImage &Picture() const
    {
        Flush();
        return Picture_;
    }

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
    // LineTo through each of the points in turn: the same pixels, position and dot phase, with the
    // per-line upkeep (clipping, dirty rectangle) done once for the whole path.
    void PolylineTo(const QPoint *points, std::size_t count);
    // For each of the `count` columns (rows when not `vertical`) in `fixed`, a MoveTo to `from` and a
    // LineTo to `to` along it: the same pixels, position and dot phase, with the work that all these
    // lines share (their span along, the dirty rectangle) done once.
    void StraightsTo(bool vertical, const std::int32_t *fixed, std::size_t count, int from, int to);

    // What changed since the last call, in pixels, and nothing afterwards.
    QRect TakeDirty();
    // Told once whenever the first change after a TakeDirty is made.
    void SetOnDirty(std::function<void()> onDirty) { OnDirty_ = std::move(onDirty); }

private:
    // A fill of the whole picture and the thin copy-mode straight lines that follow it (a grid, the
    // axes and their ticks) are kept back and then written in one pass, a row at a time: drawn one
    // by one, a vertical line costs a cache miss per pixel and every line walks memory the fill just
    // left. Lines are kept in runs of one colour; in each row the runs are written in drawing order,
    // so where lines of two colours cross the later still wins.
    struct TStraight {
        int Run;         // the run of one colour it belongs to
        int Fixed;       // the column of a vertical line, the row of a horizontal one
        int First, Last; // the rows (or columns) it covers, every Step-th of them
        int Step;
    };
    bool DeferStraight(QPoint from, QPoint to);
    bool KeepsStraights() const;
    // The first and last of the pixels a straight line from `start` to `end` writes along a picture
    // `along` pixels long, dotted from `phase` or solid; false when none.
    static bool Span(std::int64_t start, std::int64_t end, int along, std::uint64_t phase, bool dotted, int &first,
                     int &last);
    int RunOfPen();
    void Flush() const;
    void MarkDirty(const QRect &rect);

    QImage Picture_;
    TPen Pen_;
    TBrush Brush_;
    QPoint PenPos_;
    std::uint64_t DotPhase_ = 0;
    QRect Dirty_;
    std::function<void()> OnDirty_;
    mutable bool FillPending_ = false;
    std::uint32_t FillPixel_ = 0;
    mutable std::vector<TStraight> Columns_, Rows_;
    mutable std::vector<std::uint32_t> RunPixels_; // the colour of each run of kept-back lines
};
