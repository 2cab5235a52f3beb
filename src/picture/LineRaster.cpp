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

// One major-axis step per iteration; the minor offset advances by Bresenham's error term.
struct Walk {
    std::uint32_t *bits;
    qsizetype stride; // in pixels
    bool xMajor;
    std::int64_t a0, sa; // major axis: start and direction
    std::int64_t b0, sb; // minor axis
    std::int64_t off, rem, twoMin, twoMaj;
    std::int64_t lastOff;          // the offset at the last visible step
    std::int64_t iLo, iHi;         // visible steps
    std::uint64_t phase;           // dot phase at step 0
    int dash;                      // steps per dot and per gap
    int spanLo, spanHi;            // minor offsets of a wide pen
    std::int64_t minorLo, minorHi; // clip on the minor axis
};

template <bool NotXor, bool Dotted, bool Thin>
void Run(Walk w, std::uint32_t pen)
{
    // Offsets into the picture, stepped along with the walk rather than recomputed.
    const qsizetype majorStep = (w.xMajor ? 1 : w.stride) * w.sa;
    const qsizetype minorStep = (w.xMajor ? w.stride : 1) * w.sb;
    const qsizetype spanStep = w.xMajor ? w.stride : 1; // one pixel down, or right
    std::int64_t b = w.b0 + w.sb * w.off;
    const std::int64_t a = w.a0 + w.sa * w.iLo;
    qsizetype at = w.xMajor ? b * w.stride + a : a * w.stride + b;
    for (std::int64_t i = w.iLo; i <= w.iHi; ++i) {
        if (!Dotted || DotPainted(w.phase, static_cast<std::uint64_t>(i), w.dash)) {
            if constexpr (Thin) {
                Put<NotXor>(w.bits + at, pen);
            } else if (b + w.spanLo >= w.minorLo && b + w.spanHi <= w.minorHi) {
                for (int s = w.spanLo; s <= w.spanHi; ++s)
                    Put<NotXor>(w.bits + at + s * spanStep, pen);
            } else {
                for (int s = w.spanLo; s <= w.spanHi; ++s)
                    if (b + s >= w.minorLo && b + s <= w.minorHi)
                        Put<NotXor>(w.bits + at + s * spanStep, pen);
            }
        }
        at += majorStep;
        w.rem += w.twoMin;
        if (w.rem >= w.twoMaj) {
            w.rem -= w.twoMaj;
            at += minorStep;
            b += w.sb;
        }
    }
}

// Horizontal and vertical thin lines, solid or dotted a step at a time: a plain strided loop.
template <bool NotXor>
void RunStraight(const Walk &w, std::uint32_t pen, bool dotted)
{
    const qsizetype majorStep = w.xMajor ? 1 : w.stride;
    std::int64_t first = w.iLo;
    if (dotted && ((w.phase + static_cast<std::uint64_t>(first)) & 1u) != 0)
        ++first;
    const std::int64_t stepI = dotted ? 2 : 1;
    const std::int64_t a = w.a0 + w.sa * first;
    std::uint32_t *p = w.xMajor ? w.bits + w.b0 * w.stride + a : w.bits + a * w.stride + w.b0;
    const qsizetype advance = majorStep * w.sa * stepI;
    for (std::int64_t i = first; i <= w.iHi; i += stepI, p += advance)
        Put<NotXor>(p, pen);
}

template <bool NotXor>
void Dispatch(const Walk &w, std::uint32_t pen, bool dotted)
{
    const bool thin = w.spanLo == 0 && w.spanHi == 0;
    if (thin && w.twoMin == 0 && (!dotted || w.dash <= 1))
        RunStraight<NotXor>(w, pen, dotted);
    else if (thin)
        dotted ? Run<NotXor, true, true>(w, pen) : Run<NotXor, false, true>(w, pen);
    else
        dotted ? Run<NotXor, true, false>(w, pen) : Run<NotXor, false, false>(w, pen);
}

// Narrows [iLo, iHi] to the steps whose minor offset, floor((2·dMin·i + dMaj) / (2·dMaj)), lies in
// [mLo, mHi], and sets the walk's offset and error term at the first of them. The offset never
// decreases, so this is one more interval. False when no step is left.
template <class Int>
bool StepRange(std::int64_t dMaj, std::int64_t dMin, std::int64_t mLo, std::int64_t mHi, std::int64_t &iLo,
               std::int64_t &iHi, Walk &w)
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
    w.off = static_cast<std::int64_t>(num / twoMaj);
    w.rem = static_cast<std::int64_t>(num % twoMaj);
    w.lastOff = static_cast<std::int64_t>((twoMin * iHi + dMaj) / twoMaj);
    w.twoMin = static_cast<std::int64_t>(twoMin);
    w.twoMaj = static_cast<std::int64_t>(twoMaj);
    return true;
}

// A segment's shape: which axis is major, its lengths along both axes and its directions.
struct Axes {
    std::int64_t dx, dy;
    bool xMajor;
    std::int64_t dMaj, dMin;
    std::int64_t sx, sy;
};

inline Axes AxesOf(TDevicePoint from, TDevicePoint to)
{
    Axes a;
    a.dx = to.X - from.X;
    a.dy = to.Y - from.Y;
    a.xMajor = std::abs(a.dx) >= std::abs(a.dy);
    a.dMaj = a.xMajor ? std::abs(a.dx) : std::abs(a.dy);
    a.dMin = a.xMajor ? std::abs(a.dy) : std::abs(a.dx);
    a.sx = a.dx < 0 ? -1 : 1;
    a.sy = a.dy < 0 ? -1 : 1;
    return a;
}

// The walk of a segment from `from`, its pen's span clipped on the minor axis to `clip`: everything
// but the steps to walk, the offset and the error term at the first of them.
inline Walk StartWalk(std::uint32_t *bits, qsizetype stride, const QRect &clip, TDevicePoint from, const Axes &a,
                      const TPen &pen, std::uint64_t phase)
{
    const int width = std::max(pen.Width, 1);
    Walk w{};
    w.bits = bits;
    w.stride = stride;
    w.xMajor = a.xMajor;
    w.spanLo = -((width - 1) / 2);
    w.spanHi = width / 2;
    w.a0 = a.xMajor ? from.X : from.Y;
    w.sa = a.xMajor ? a.sx : a.sy;
    w.b0 = a.xMajor ? from.Y : from.X;
    w.sb = a.xMajor ? a.sy : a.sx;
    w.minorLo = a.xMajor ? clip.top() : clip.left();
    w.minorHi = a.xMajor ? clip.bottom() : clip.right();
    w.phase = phase;
    w.dash = pen.Dash;
    return w;
}

// Every step of the segment, none clipped: offset 0 and the error term Bresenham starts with.
inline void WalkEveryStep(Walk &w, const Axes &a)
{
    w.iLo = 0;
    w.iHi = a.dMaj - 1;
    w.off = 0;
    w.rem = a.dMaj;
    w.twoMin = 2 * a.dMin;
    w.twoMaj = 2 * a.dMaj;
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

// Narrows the walk to the steps inside the clip: first those whose major coordinate is inside it,
// then those whose minor offset puts some pixel of the pen's span inside it. False when none is left.
bool ClipSteps(Walk &w, const Axes &a, const QRect &clip)
{
    const std::int64_t majorLo = a.xMajor ? clip.left() : clip.top();
    const std::int64_t majorHi = a.xMajor ? clip.right() : clip.bottom();
    std::int64_t iLo = std::max<std::int64_t>(w.sa > 0 ? majorLo - w.a0 : w.a0 - majorHi, 0);
    std::int64_t iHi = std::min<std::int64_t>(w.sa > 0 ? majorHi - w.a0 : w.a0 - majorLo, a.dMaj - 1);
    if (iLo > iHi)
        return false;
    const std::int64_t centreLo = w.minorLo - w.spanHi, centreHi = w.minorHi - w.spanLo;
    const std::int64_t mLo = w.sb > 0 ? centreLo - w.b0 : w.b0 - centreHi;
    const std::int64_t mHi = w.sb > 0 ? centreHi - w.b0 : w.b0 - centreLo;
    // Short lines near the picture, nearly all of them, need no 128-bit arithmetic.
    constexpr std::int64_t Small = std::int64_t(1) << 30;
    const bool small = a.dMaj < Small && std::abs(mLo) < Small && std::abs(mHi) < Small;
    const bool visible = small ? StepRange<std::int64_t>(a.dMaj, a.dMin, mLo, mHi, iLo, iHi, w)
                               : StepRange<Wide>(a.dMaj, a.dMin, mLo, mHi, iLo, iHi, w);
    w.iLo = iLo;
    w.iHi = iHi;
    return visible;
}

// The box of what a walk wrote: its visible steps run monotonically on both axes, so their ends
// bound it.
QRect WrittenBox(const Walk &w, std::int64_t firstOff)
{
    const std::int64_t aFirst = w.a0 + w.sa * w.iLo, aLast = w.a0 + w.sa * w.iHi;
    const std::int64_t bFirst = w.b0 + w.sb * firstOff, bLast = w.b0 + w.sb * w.lastOff;
    const std::int64_t aMin = std::min(aFirst, aLast), aMax = std::max(aFirst, aLast);
    const std::int64_t bMin = std::max(std::min(bFirst, bLast) + w.spanLo, w.minorLo);
    const std::int64_t bMax = std::min(std::max(bFirst, bLast) + w.spanHi, w.minorHi);
    return w.xMajor ? QRect(QPoint(int(aMin), int(bMin)), QPoint(int(aMax), int(bMax)))
                    : QRect(QPoint(int(bMin), int(aMin)), QPoint(int(bMax), int(aMax)));
}

inline void WalkWithPen(const Walk &w, const TPen &pen)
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
    const Axes a = AxesOf(from, to);
    const std::uint64_t startPhase = phase;
    phase += static_cast<std::uint64_t>(a.dMaj);

    const QRect clip = clipRect & picture.rect();
    if (a.dMaj == 0 || clip.isEmpty() || picture.depth() != 32 || MissesClip(from, to, clip, std::max(pen.Width, 1)))
        return {};
    Walk w = StartWalk(reinterpret_cast<std::uint32_t *>(picture.bits()), picture.bytesPerLine() / 4, clip, from, a,
                       pen, startPhase);
    if (!ClipSteps(w, a, clip))
        return {};
    const std::int64_t firstOff = w.off;
    WalkWithPen(w, pen);
    return WrittenBox(w, firstOff);
}

namespace {

// One segment of a solid copy-mode pen of width Width, every pixel of it known to be inside the
// picture: Bresenham's walk with nothing else to test.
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
// 200 %), walked by LeanSegment; 0 for any other pen, walked by the general Run.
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
        const Axes a = AxesOf(from, to);
        const std::int64_t x0 = from.X, y0 = from.Y, x1 = to.X, y1 = to.Y;
        // Every step lies between the two ends, so ends inside (the pen's span on the minor axis
        // included) mean a walk with no clipping at all.
        const std::int64_t xLo = std::min(x0, x1) + (a.xMajor ? 0 : spanLo),
                           xHi = std::max(x0, x1) + (a.xMajor ? 0 : spanHi);
        const std::int64_t yLo = std::min(y0, y1) + (a.xMajor ? spanLo : 0),
                           yHi = std::max(y0, y1) + (a.xMajor ? spanHi : 0);
        if (xLo < 0 || yLo < 0 || xHi > right || yHi > bottom) {
            clipped |= RasterLine(picture, whole, from, to, pen, phase);
            continue;
        }
        if (a.dMaj == 0)
            continue;
        if constexpr (Lean > 0) {
            const qsizetype rowStep = stride * a.sy;
            LeanSegment<Lean>(bits + y0 * stride + x0, a.xMajor ? a.sx : rowStep, a.xMajor ? rowStep : a.sx,
                              a.xMajor ? stride : 1, a.dMaj, a.dMin, penPixel);
        } else {
            Walk w = StartWalk(bits, stride, whole, from, a, pen, phase);
            WalkEveryStep(w, a);
            WalkWithPen(w, pen);
        }
        phase += static_cast<std::uint64_t>(a.dMaj);

        // The last step is dMaj − 1 along the major axis and floor((2·dMin·(dMaj − 1) + dMaj) /
        // (2·dMaj)) along the minor one, which is dMin or one less.
        const std::int64_t minorEnd = a.dMin - (2 * a.dMin > a.dMaj ? 1 : 0);
        const std::int64_t xEnd = x0 + a.sx * (a.xMajor ? a.dMaj - 1 : minorEnd);
        const std::int64_t yEnd = y0 + a.sy * (a.xMajor ? minorEnd : a.dMaj - 1);
        left = std::min(left, std::min(x0, xEnd) + (a.xMajor ? 0 : spanLo));
        rightmost = std::max(rightmost, std::max(x0, xEnd) + (a.xMajor ? 0 : spanHi));
        top = std::min(top, std::min(y0, yEnd) + (a.xMajor ? spanLo : 0));
        lowest = std::max(lowest, std::max(y0, yEnd) + (a.xMajor ? spanHi : 0));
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
