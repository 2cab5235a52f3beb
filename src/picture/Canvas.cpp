#include "Canvas.h"

#include "LineRaster.h"
#include "PictureMemory.h"
#include "Pixels.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Device pixels for a length in logical ones: rounded half to even (the current rounding mode,
// which this program never changes), at least 1.
int DevicePixels(double logical, qreal ratio)
{
    const long rounded = std::lrint(logical * ratio);
    return int(std::clamp<long>(rounded, 1, INT_MAX));
}

// Device pixels covering a logical length: rounded up, but a product a hair above a whole number
// from the ratio's binary fraction stays that number.
int DeviceExtent(int logical, qreal ratio)
{
    return std::max(1, int(std::ceil(logical * ratio - 1e-6)));
}

// Widest pen whose straight lines are kept back: beyond it, a column per pixel across costs more
// than it saves.
constexpr int MaxKeptWidth = 8;

} // namespace

void TCanvas::SetSize(QSize size, qreal ratio)
{
    size = size.expandedTo(QSize(1, 1));
    SetSize(size, ratio, QSize(DeviceExtent(size.width(), ratio), DeviceExtent(size.height(), ratio)));
}

void TCanvas::SetSize(QSize size, qreal ratio, QSize device)
{
    size = size.expandedTo(QSize(1, 1));
    device = device.expandedTo(QSize(1, 1));
    if (FPicture.size() == device && FLogicalSize == size && FRatio == ratio)
        return;
    Flush();
    QImage picture = NewPicture(device);
    picture.setDevicePixelRatio(ratio);
    if (!FPicture.isNull()) {
        QPainter painter(&picture); // at the same ratio, pixel for pixel
        painter.drawImage(0, 0, FPicture);
    }
    FPicture = std::move(picture);
    FLogicalSize = size;
    FRatio = ratio;
    UpdateDevicePen();
    MarkDirty(FPicture.rect());
}

void TCanvas::SetPenWidth(int width)
{
    FPen.Width = width;
    UpdateDevicePen();
}

void TCanvas::UpdateDevicePen()
{
    DeviceWidth = DevicePixels(FPen.Width, FRatio);
    DeviceDash = DevicePixels(1, FRatio);
}

TPen TCanvas::DrawnPen() const
{
    TPen pen = FPen;
    pen.Width = DeviceWidth;
    pen.Dash = DeviceDash;
    return pen;
}

void TCanvas::FillRect(const QRect &rect)
{
    const QRect area = rect.normalized() & FPicture.rect();
    if (FBrush.Style == bsClear || area.isEmpty())
        return;
    const std::uint32_t pixel = ColorToPixel(FBrush.Color);
    if (area == FPicture.rect() && FPicture.depth() == 32) {
        Kept.Clear(); // painted over anyway
        FillPending = true;
        FillPixel = pixel;
    } else {
        Flush();
        for (int y = area.top(); y <= area.bottom(); ++y)
            FillPixels(reinterpret_cast<std::uint32_t *>(FPicture.scanLine(y)) + area.left(), area.width(), pixel);
    }
    MarkDirty(area);
}

void TCanvas::MoveTo(TDevicePoint p)
{
    FPenPos = p;
    DotPhase = 0;
}

void TCanvas::LineTo(TDevicePoint p)
{
    // A line of no length draws nothing and leaves the dot phase as it was; nothing need be written
    // out for it.
    if (!FPicture.isNull() && p != FPenPos && !DeferStraight(FPenPos, p)) {
        Flush();
        MarkDirty(RasterLine(FPicture, ClipRect(), FPenPos, p, DrawnPen(), DotPhase));
    }
    FPenPos = p;
}

void TCanvas::PolylineTo(const TDevicePoint *points, std::size_t count)
{
    if (count == 0)
        return;
    if (!FPicture.isNull()) {
        // Drawn at once rather than kept back: after the flush nothing is pending, so the pixels are
        // the same either way.
        Flush();
        MarkDirty(RasterPolyline(FPicture, FPenPos, points, count, DrawnPen(), DotPhase));
    }
    FPenPos = points[count - 1];
}

bool TCanvas::KeepsStraights() const
{
    return DeviceWidth <= MaxKeptWidth && FPen.Mode == pmCopy && FPicture.depth() == 32;
}

namespace {

// Steps along a straight line, as the rasterizer counts them: step i (from 0) is the pixel
// start + i going forwards, start - i going backwards. Empty when First > Last.
struct TSteps {
    std::int64_t First, Last;
};

// The steps of a line from `start` towards `end`, the end itself left out, that land on the
// pixels 0 .. along - 1 of the picture.
TSteps StepsOnPicture(std::int64_t start, std::int64_t end, int along)
{
    const std::int64_t last = std::abs(end - start) - 1;
    if (end > start) // 0 <= start + i <= along - 1
        return {std::max<std::int64_t>(-start, 0), std::min<std::int64_t>(along - 1 - start, last)};
    // 0 <= start - i <= along - 1
    return {std::max<std::int64_t>(start - (along - 1), 0), std::min<std::int64_t>(start, last)};
}

// A dotted line paints step i when ((phase + i) mod 2·dash) < dash; `phase` is below 2·dash. Moves
// each end of `steps` inwards onto a painted step: the first to where the next dot starts, the last
// to where the dot before it ends.
void TrimToDots(TSteps &steps, std::int64_t phase, std::int64_t dash)
{
    const std::int64_t period = 2 * dash;
    const std::int64_t atFirst = FloorMod(phase + steps.First, period);
    const std::int64_t atLast = FloorMod(phase + steps.Last, period);
    if (atFirst >= dash)
        steps.First += period - atFirst;
    if (atLast >= dash)
        steps.Last -= atLast - (dash - 1);
}

// The same dots read along the picture instead of along the line: pixel q is painted when
// ((q - origin) mod 2·dash) < dash, for the origin given here in [0, 2·dash).
// - Forwards, q = start + i, so phase + i = q - (start - phase): origin = start - phase.
// - Backwards, q = start - i, so phase + i = (start + phase) - q: the dot is read in the opposite
//   sense. With origin = start + phase - (dash - 1), q - origin = (dash - 1) - (phase + i), which
//   lies in 0 .. dash - 1 (mod 2·dash) exactly when phase + i does.
std::int64_t DotOrigin(bool forwards, std::int64_t start, std::int64_t phase, std::int64_t dash)
{
    return FloorMod(forwards ? start - phase : start + phase - (dash - 1), 2 * dash);
}

} // namespace

bool TCanvas::Span(std::int64_t start, std::int64_t end, int along, std::uint64_t phase, TStraight &line) const
{
    const bool forwards = end > start;
    TSteps steps = StepsOnPicture(start, end, along);
    line.Period = line.On = 1;
    line.Origin = 0;
    if (FPen.Style == psDot) {
        const std::int64_t dash = DeviceDash, period = 2 * dash;
        const std::int64_t p = std::int64_t(phase % std::uint64_t(period));
        TrimToDots(steps, p, dash);
        line.Period = int(period);
        line.On = int(dash);
        line.Origin = int(DotOrigin(forwards, start, p, dash));
    }
    if (steps.First > steps.Last)
        return false;
    // Back from steps to pixels, lowest first.
    const std::int64_t a = forwards ? start + steps.First : start - steps.First;
    const std::int64_t b = forwards ? start + steps.Last : start - steps.Last;
    line.First = int(std::min(a, b));
    line.Last = int(std::max(a, b));
    return true;
}

void TCanvas::KeepStraight(bool vertical, std::int64_t fixed, TStraight line, int &lo, int &hi)
{
    // The rasterizer's span across a line of width w: (w - 1) / 2 before the step, w / 2 after it.
    const int across = vertical ? FPicture.width() : FPicture.height();
    for (std::int64_t f = fixed - (DeviceWidth - 1) / 2; f <= fixed + DeviceWidth / 2; ++f) {
        if (f < 0 || f >= across)
            continue;
        line.Fixed = int(f);
        Kept.Keep(vertical, line);
        lo = std::min(lo, int(f));
        hi = std::max(hi, int(f));
    }
}

bool TCanvas::DeferStraight(TDevicePoint from, TDevicePoint to)
{
    const bool vertical = from.X == to.X;
    if ((!vertical && from.Y != to.Y) || from == to || !KeepsStraights())
        return false;
    TStraight line{Kept.RunOf(ColorToPixel(FPen.Color)), 0, 0, 0};
    const std::int64_t fixed = vertical ? from.X : from.Y;
    const std::int64_t start = vertical ? from.Y : from.X, end = vertical ? to.Y : to.X;
    const std::uint64_t phase = DotPhase;
    DotPhase += static_cast<std::uint64_t>(std::abs(end - start));
    const int along = vertical ? FPicture.height() : FPicture.width();
    int lo = INT_MAX, hi = -1;
    if (Span(start, end, along, phase, line))
        KeepStraight(vertical, fixed, line, lo, hi);
    if (lo <= hi)
        MarkDirty(vertical ? QRect(QPoint(lo, line.First), QPoint(hi, line.Last))
                           : QRect(QPoint(line.First, lo), QPoint(line.Last, hi)));
    return true;
}

void TCanvas::StraightsTo(bool vertical, const std::int64_t *fixed, std::size_t count, std::int64_t from,
                          std::int64_t to)
{
    if (count == 0)
        return;
    if (FPicture.isNull() || from == to || !KeepsStraights()) {
        for (std::size_t k = 0; k < count; ++k) {
            vertical ? MoveTo(fixed[k], from) : MoveTo(from, fixed[k]);
            vertical ? LineTo(fixed[k], to) : LineTo(to, fixed[k]);
        }
        return;
    }
    // Each line starts afresh from its MoveTo, so all of them cover the same span along.
    TStraight line{Kept.RunOf(ColorToPixel(FPen.Color)), 0, 0, 0};
    const int along = vertical ? FPicture.height() : FPicture.width();
    int lo = INT_MAX, hi = -1;
    if (Span(from, to, along, 0, line))
        for (std::size_t k = 0; k < count; ++k)
            KeepStraight(vertical, fixed[k], line, lo, hi);
    if (lo <= hi)
        MarkDirty(vertical ? QRect(QPoint(lo, line.First), QPoint(hi, line.Last))
                           : QRect(QPoint(line.First, lo), QPoint(line.Last, hi)));
    const std::int64_t f = fixed[count - 1];
    FPenPos = vertical ? TDevicePoint(f, to) : TDevicePoint(to, f);
    DotPhase = static_cast<std::uint64_t>(std::abs(to - from));
}

void TCanvas::Flush()
{
    if (!FillPending && Kept.Empty())
        return;
    Kept.Write(FPicture, FillPending, FillPixel);
    FillPending = false;
}

QRect TCanvas::TakeDirty()
{
    return std::exchange(Dirty, QRect());
}

void TCanvas::MarkDirty(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    const bool first = Dirty.isEmpty();
    Dirty |= rect;
    if (first && OnDirty)
        OnDirty();
}
