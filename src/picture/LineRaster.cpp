#include "LineRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using Wide = __int128; // products of two 33-bit magnitudes

template <class Int>
Int FloorDiv(Int a, Int b) // b > 0
{
    Int q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

template <class Int>
Int CeilDiv(Int a, Int b) // b > 0
{
    return -FloorDiv<Int>(-a, b);
}

template <bool NotXor>
inline void Put(std::uint32_t *pixel, std::uint32_t pen)
{
    // Alpha stays 0xff: it is 0xff in both, so the xor clears it and the complement sets it again.
    if constexpr (NotXor)
        *pixel = ~(pen ^ *pixel);
    else
        *pixel = pen;
}

// A line's steps: one major-axis step per iteration; the minor offset advances by Bresenham's error term.
struct TLineSteps {
    std::uint32_t *Bits;
    qsizetype Stride; // in pixels
    bool XMajor;
    std::int64_t A0, SA; // major axis: start and direction
    std::int64_t B0, SB; // minor axis
    std::int64_t Off, Rem, TwoMin, TwoMaj;
    std::int64_t LastOff;          // the offset at the last visible step
    std::int64_t ILo, IHi;         // visible steps
    std::uint64_t Phase;           // dot phase at step 0
    int Dash;                      // steps per dot and per gap
    int SpanLo, SpanHi;            // minor offsets of a wide pen
    std::int64_t MinorLo, MinorHi; // clip on the minor axis
};

template <bool NotXor, bool Dotted, bool Thin>
void Run(TLineSteps w, std::uint32_t pen)
{
    // Offsets into the picture, stepped along with the line rather than recomputed.
    const qsizetype majorStep = (w.XMajor ? 1 : w.Stride) * w.SA;
    const qsizetype minorStep = (w.XMajor ? w.Stride : 1) * w.SB;
    const qsizetype spanStep = w.XMajor ? w.Stride : 1; // one pixel down, or right
    std::int64_t b = w.B0 + w.SB * w.Off;
    const std::int64_t a = w.A0 + w.SA * w.ILo;
    qsizetype at = w.XMajor ? b * w.Stride + a : a * w.Stride + b;
    for (std::int64_t i = w.ILo; i <= w.IHi; ++i) {
        if (!Dotted || DotPainted(w.Phase, static_cast<std::uint64_t>(i), w.Dash)) {
            if constexpr (Thin) {
                Put<NotXor>(w.Bits + at, pen);
            } else if (b + w.SpanLo >= w.MinorLo && b + w.SpanHi <= w.MinorHi) {
                for (int s = w.SpanLo; s <= w.SpanHi; ++s)
                    Put<NotXor>(w.Bits + at + s * spanStep, pen);
            } else {
                for (int s = w.SpanLo; s <= w.SpanHi; ++s)
                    if (b + s >= w.MinorLo && b + s <= w.MinorHi)
                        Put<NotXor>(w.Bits + at + s * spanStep, pen);
            }
        }
        at += majorStep;
        w.Rem += w.TwoMin;
        if (w.Rem >= w.TwoMaj) {
            w.Rem -= w.TwoMaj;
            at += minorStep;
            b += w.SB;
        }
    }
}

// Horizontal and vertical thin lines, solid or dotted a step at a time: a plain strided loop.
template <bool NotXor>
void RunStraight(const TLineSteps &w, std::uint32_t pen, bool dotted)
{
    const qsizetype majorStep = w.XMajor ? 1 : w.Stride;
    std::int64_t first = w.ILo;
    if (dotted && ((w.Phase + static_cast<std::uint64_t>(first)) & 1u) != 0)
        ++first;
    const std::int64_t stepI = dotted ? 2 : 1;
    const std::int64_t a = w.A0 + w.SA * first;
    std::uint32_t *p = w.XMajor ? w.Bits + w.B0 * w.Stride + a : w.Bits + a * w.Stride + w.B0;
    const qsizetype advance = majorStep * w.SA * stepI;
    for (std::int64_t i = first; i <= w.IHi; i += stepI, p += advance)
        Put<NotXor>(p, pen);
}

template <bool NotXor>
void Dispatch(const TLineSteps &w, std::uint32_t pen, bool dotted)
{
    const bool thin = w.SpanLo == 0 && w.SpanHi == 0;
    if (thin && w.TwoMin == 0 && (!dotted || w.Dash <= 1))
        RunStraight<NotXor>(w, pen, dotted);
    else if (thin)
        dotted ? Run<NotXor, true, true>(w, pen) : Run<NotXor, false, true>(w, pen);
    else
        dotted ? Run<NotXor, true, false>(w, pen) : Run<NotXor, false, false>(w, pen);
}

// Narrows [iLo, iHi] to the steps whose minor offset, floor((2·dMin·i + dMaj) / (2·dMaj)), lies in
// [mLo, mHi], and sets the steps' offset and error term at the first of them. The offset never
// decreases, so this is one more interval. False when no step is left.
template <class Int>
bool StepRange(std::int64_t dMaj, std::int64_t dMin, std::int64_t mLo, std::int64_t mHi, std::int64_t &iLo,
               std::int64_t &iHi, TLineSteps &w)
{
    const Int twoMaj = Int(2) * dMaj, twoMin = Int(2) * dMin;
    if (dMin == 0) {
        if (mLo > 0 || mHi < 0)
            return false;
    } else {
        if (mHi < 0)
            return false;
        if (mLo > 0)
            iLo = std::max<std::int64_t>(
                iLo, static_cast<std::int64_t>(std::min<Int>(CeilDiv<Int>(twoMaj * mLo - dMaj, twoMin), dMaj)));
        iHi = std::min<std::int64_t>(iHi, static_cast<std::int64_t>(std::min<Int>(
                                              FloorDiv<Int>(twoMaj * (Int(mHi) + 1) - dMaj - 1, twoMin), dMaj)));
        if (iLo > iHi)
            return false;
    }
    const Int num = twoMin * iLo + dMaj;
    w.Off = static_cast<std::int64_t>(num / twoMaj);
    w.Rem = static_cast<std::int64_t>(num % twoMaj);
    w.LastOff = static_cast<std::int64_t>((twoMin * iHi + dMaj) / twoMaj);
    w.TwoMin = static_cast<std::int64_t>(twoMin);
    w.TwoMaj = static_cast<std::int64_t>(twoMaj);
    return true;
}

// A segment's shape: which axis is major, its lengths along both axes and its directions.
struct TAxes {
    std::int64_t DX, DY;
    bool XMajor;
    std::int64_t DMaj, DMin;
    std::int64_t SX, SY;
};

inline TAxes AxesOf(TDevicePoint from, TDevicePoint to)
{
    TAxes a;
    a.DX = to.X - from.X;
    a.DY = to.Y - from.Y;
    a.XMajor = std::abs(a.DX) >= std::abs(a.DY);
    a.DMaj = a.XMajor ? std::abs(a.DX) : std::abs(a.DY);
    a.DMin = a.XMajor ? std::abs(a.DY) : std::abs(a.DX);
    a.SX = a.DX < 0 ? -1 : 1;
    a.SY = a.DY < 0 ? -1 : 1;
    return a;
}

// The steps of a segment from `from`, its pen's span clipped on the minor axis to `clip`: everything
// but which steps to take, the offset and the error term at the first of them.
inline TLineSteps StartSteps(std::uint32_t *bits, qsizetype stride, const QRect &clip, TDevicePoint from,
                             const TAxes &a, const TPen &pen, std::uint64_t phase)
{
    const int width = std::max(pen.Width, 1);
    TLineSteps w{};
    w.Bits = bits;
    w.Stride = stride;
    w.XMajor = a.XMajor;
    w.SpanLo = -((width - 1) / 2);
    w.SpanHi = width / 2;
    w.A0 = a.XMajor ? from.X : from.Y;
    w.SA = a.XMajor ? a.SX : a.SY;
    w.B0 = a.XMajor ? from.Y : from.X;
    w.SB = a.XMajor ? a.SY : a.SX;
    w.MinorLo = a.XMajor ? clip.top() : clip.left();
    w.MinorHi = a.XMajor ? clip.bottom() : clip.right();
    w.Phase = phase;
    w.Dash = pen.Dash;
    return w;
}

// Every step of the segment, none clipped: offset 0 and the error term Bresenham starts with.
inline void TakeEveryStep(TLineSteps &w, const TAxes &a)
{
    w.ILo = 0;
    w.IHi = a.DMaj - 1;
    w.Off = 0;
    w.Rem = a.DMaj;
    w.TwoMin = 2 * a.DMin;
    w.TwoMaj = 2 * a.DMaj;
}

// Whether the segment's box, widened by the pen, misses the clip altogether.
bool MissesClip(TDevicePoint from, TDevicePoint to, const QRect &clip, int width)
{
    const int reach = width / 2 + 1;
    return std::max(from.X, to.X) < std::int64_t(clip.left()) - reach ||
           std::min(from.X, to.X) > std::int64_t(clip.right()) + reach ||
           std::max(from.Y, to.Y) < std::int64_t(clip.top()) - reach ||
           std::min(from.Y, to.Y) > std::int64_t(clip.bottom()) + reach;
}

// Narrows the steps to those inside the clip: first those whose major coordinate is inside it,
// then those whose minor offset puts some pixel of the pen's span inside it. False when none is left.
bool ClipSteps(TLineSteps &w, const TAxes &a, const QRect &clip)
{
    const std::int64_t majorLo = a.XMajor ? clip.left() : clip.top();
    const std::int64_t majorHi = a.XMajor ? clip.right() : clip.bottom();
    std::int64_t iLo = std::max<std::int64_t>(w.SA > 0 ? majorLo - w.A0 : w.A0 - majorHi, 0);
    std::int64_t iHi = std::min<std::int64_t>(w.SA > 0 ? majorHi - w.A0 : w.A0 - majorLo, a.DMaj - 1);
    if (iLo > iHi)
        return false;
    const std::int64_t centreLo = w.MinorLo - w.SpanHi, centreHi = w.MinorHi - w.SpanLo;
    const std::int64_t mLo = w.SB > 0 ? centreLo - w.B0 : w.B0 - centreHi;
    const std::int64_t mHi = w.SB > 0 ? centreHi - w.B0 : w.B0 - centreLo;
    // Short lines near the picture, nearly all of them, need no 128-bit arithmetic.
    constexpr std::int64_t Small = std::int64_t(1) << 30;
    const bool small = a.DMaj < Small && std::abs(mLo) < Small && std::abs(mHi) < Small;
    const bool visible = small ? StepRange<std::int64_t>(a.DMaj, a.DMin, mLo, mHi, iLo, iHi, w)
                               : StepRange<Wide>(a.DMaj, a.DMin, mLo, mHi, iLo, iHi, w);
    w.ILo = iLo;
    w.IHi = iHi;
    return visible;
}

// The box of what a line's steps wrote: its visible steps run monotonically on both axes, so their ends
// bound it.
QRect WrittenBox(const TLineSteps &w, std::int64_t firstOff)
{
    const std::int64_t aFirst = w.A0 + w.SA * w.ILo, aLast = w.A0 + w.SA * w.IHi;
    const std::int64_t bFirst = w.B0 + w.SB * firstOff, bLast = w.B0 + w.SB * w.LastOff;
    const std::int64_t aMin = std::min(aFirst, aLast), aMax = std::max(aFirst, aLast);
    const std::int64_t bMin = std::max(std::min(bFirst, bLast) + w.SpanLo, w.MinorLo);
    const std::int64_t bMax = std::min(std::max(bFirst, bLast) + w.SpanHi, w.MinorHi);
    return w.XMajor ? QRect(QPoint(int(aMin), int(bMin)), QPoint(int(aMax), int(bMax)))
                    : QRect(QPoint(int(bMin), int(aMin)), QPoint(int(bMax), int(aMax)));
}

inline void StepsWithPen(const TLineSteps &w, const TPen &pen)
{
    const std::uint32_t penPixel = ColorToPixel(pen.Color);
    const bool dotted = pen.Style == psDot;
    if (pen.Mode == pmNotXor)
        Dispatch<true>(w, penPixel, dotted);
    else
        Dispatch<false>(w, penPixel, dotted);
}

} // namespace

QRect RasterLine(QImage &picture, const QRect &clipRect, TDevicePoint from, TDevicePoint to, const TPen &pen,
                 std::uint64_t &phase)
{
    const TAxes a = AxesOf(from, to);
    const std::uint64_t startPhase = phase;
    phase += static_cast<std::uint64_t>(a.DMaj);

    const QRect clip = clipRect & picture.rect();
    if (a.DMaj == 0 || clip.isEmpty() || picture.depth() != 32 || MissesClip(from, to, clip, std::max(pen.Width, 1)))
        return {};
    TLineSteps w = StartSteps(reinterpret_cast<std::uint32_t *>(picture.bits()), picture.bytesPerLine() / 4, clip, from,
                              a, pen, startPhase);
    if (!ClipSteps(w, a, clip))
        return {};
    const std::int64_t firstOff = w.Off;
    StepsWithPen(w, pen);
    return WrittenBox(w, firstOff);
}

namespace {

// One segment of a solid copy-mode pen of width Width, every pixel of it known to be inside the
// picture: Bresenham's steps with nothing else to test.
template <int Width>
inline void LeanSegment(std::uint32_t *p, qsizetype majorStep, qsizetype minorStep, qsizetype spanStep,
                        std::int64_t dMaj, std::int64_t dMin, std::uint32_t pen)
{
    constexpr int SpanLo = -((Width - 1) / 2), SpanHi = Width / 2;
    const std::int64_t twoMaj = 2 * dMaj, twoMin = 2 * dMin;
    std::int64_t rem = dMaj;
    for (std::int64_t i = 0; i < dMaj; ++i) {
        for (int s = SpanLo; s <= SpanHi; ++s)
            p[s * spanStep] = pen;
        p += majorStep;
        rem += twoMin;
        if (rem >= twoMaj) {
            rem -= twoMaj;
            p += minorStep;
        }
    }
}

// Lean: the width of a solid copy-mode pen (1 to 6, the program's widths on screens scaled up to
// 200 %), drawn by LeanSegment; 0 for any other pen, drawn by the general Run.
template <int Lean>
QRect Polyline(QImage &picture, TDevicePoint from, const TDevicePoint *points, std::size_t count, const TPen &pen,
               std::uint64_t &phase)
{
    const QRect whole = picture.rect();
    const int width = std::max(pen.Width, 1);
    const int spanLo = -((width - 1) / 2), spanHi = width / 2;
    const std::int64_t right = whole.right(), bottom = whole.bottom();
    const std::uint32_t penPixel = ColorToPixel(pen.Color);
    std::uint32_t *const bits = reinterpret_cast<std::uint32_t *>(picture.bits());
    const qsizetype stride = picture.bytesPerLine() / 4;
    std::int64_t left = INT64_MAX, top = INT64_MAX, rightmost = INT64_MIN, lowest = INT64_MIN;
    QRect clipped; // what the clipping rasterizer wrote

    for (std::size_t k = 0; k < count; from = points[k++]) {
        const TDevicePoint to = points[k];
        const TAxes a = AxesOf(from, to);
        const std::int64_t x0 = from.X, y0 = from.Y, x1 = to.X, y1 = to.Y;
        // Every step lies between the two ends, so ends inside (the pen's span on the minor axis
        // included) mean steps with no clipping at all.
        const std::int64_t xLo = std::min(x0, x1) + (a.XMajor ? 0 : spanLo),
                           xHi = std::max(x0, x1) + (a.XMajor ? 0 : spanHi);
        const std::int64_t yLo = std::min(y0, y1) + (a.XMajor ? spanLo : 0),
                           yHi = std::max(y0, y1) + (a.XMajor ? spanHi : 0);
        if (xLo < 0 || yLo < 0 || xHi > right || yHi > bottom) {
            clipped |= RasterLine(picture, whole, from, to, pen, phase);
            continue;
        }
        if (a.DMaj == 0)
            continue;
        if constexpr (Lean > 0) {
            const qsizetype rowStep = stride * a.SY;
            LeanSegment<Lean>(bits + y0 * stride + x0, a.XMajor ? a.SX : rowStep, a.XMajor ? rowStep : a.SX,
                              a.XMajor ? stride : 1, a.DMaj, a.DMin, penPixel);
        } else {
            TLineSteps w = StartSteps(bits, stride, whole, from, a, pen, phase);
            TakeEveryStep(w, a);
            StepsWithPen(w, pen);
        }
        phase += static_cast<std::uint64_t>(a.DMaj);

        // The last step is dMaj − 1 along the major axis and floor((2·dMin·(dMaj − 1) + dMaj) /
        // (2·dMaj)) along the minor one, which is dMin or one less.
        const std::int64_t minorEnd = a.DMin - (2 * a.DMin > a.DMaj ? 1 : 0);
        const std::int64_t xEnd = x0 + a.SX * (a.XMajor ? a.DMaj - 1 : minorEnd);
        const std::int64_t yEnd = y0 + a.SY * (a.XMajor ? minorEnd : a.DMaj - 1);
        left = std::min(left, std::min(x0, xEnd) + (a.XMajor ? 0 : spanLo));
        rightmost = std::max(rightmost, std::max(x0, xEnd) + (a.XMajor ? 0 : spanHi));
        top = std::min(top, std::min(y0, yEnd) + (a.XMajor ? spanLo : 0));
        lowest = std::max(lowest, std::max(y0, yEnd) + (a.XMajor ? spanHi : 0));
    }
    if (left > rightmost)
        return clipped;
    return clipped | QRect(QPoint(int(left), int(top)), QPoint(int(rightmost), int(lowest)));
}

} // namespace

QRect RasterPolyline(QImage &picture, TDevicePoint from, const TDevicePoint *points, std::size_t count, const TPen &pen,
                     std::uint64_t &phase)
{
    if (picture.depth() != 32 || picture.isNull()) {
        for (std::size_t k = 0; k < count; from = points[k++])
            RasterLine(picture, picture.rect(), from, points[k], pen, phase);
        return {};
    }
    if (pen.Style == psSolid && pen.Mode == pmCopy) {
        switch (std::max(pen.Width, 1)) {
        case 1:
            return Polyline<1>(picture, from, points, count, pen, phase);
        case 2:
            return Polyline<2>(picture, from, points, count, pen, phase);
        case 3:
            return Polyline<3>(picture, from, points, count, pen, phase);
        case 4:
            return Polyline<4>(picture, from, points, count, pen, phase);
        case 5:
            return Polyline<5>(picture, from, points, count, pen, phase);
        case 6:
            return Polyline<6>(picture, from, points, count, pen, phase);
        default:
            break;
        }
    }
    return Polyline<0>(picture, from, points, count, pen, phase);
}
