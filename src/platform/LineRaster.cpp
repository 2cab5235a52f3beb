#include "LineRaster.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Wide = __int128; // products of two 33-bit magnitudes

Wide FloorDiv(Wide a, Wide b) // b > 0
{
    Wide q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

Wide CeilDiv(Wide a, Wide b) // b > 0
{
    return -FloorDiv(-a, b);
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
    qsizetype stride;      // in pixels
    bool xMajor;
    std::int64_t a0, sa;   // major axis: start and direction
    std::int64_t b0, sb;   // minor axis
    std::int64_t off, rem, twoMin, twoMaj;
    std::int64_t iLo, iHi; // visible steps
    std::uint64_t phase;   // dot phase at step 0
    int spanLo, spanHi;    // minor offsets of a wide pen
    std::int64_t minorLo, minorHi; // clip on the minor axis
};

template <bool NotXor, bool Dotted, bool Thin>
void Run(Walk w, std::uint32_t pen)
{
    for (std::int64_t i = w.iLo; i <= w.iHi; ++i) {
        if (!Dotted || ((w.phase + static_cast<std::uint64_t>(i)) & 1u) == 0) {
            const std::int64_t a = w.a0 + w.sa * i;
            const std::int64_t b = w.b0 + w.sb * w.off;
            if constexpr (Thin) {
                const std::int64_t x = w.xMajor ? a : b, y = w.xMajor ? b : a;
                Put<NotXor>(w.bits + y * w.stride + x, pen);
            } else {
                for (int s = w.spanLo; s <= w.spanHi; ++s) {
                    const std::int64_t m = b + s;
                    if (m < w.minorLo || m > w.minorHi)
                        continue;
                    const std::int64_t x = w.xMajor ? a : m, y = w.xMajor ? m : a;
                    Put<NotXor>(w.bits + y * w.stride + x, pen);
                }
            }
        }
        w.rem += w.twoMin;
        if (w.rem >= w.twoMaj) {
            w.rem -= w.twoMaj;
            ++w.off;
        }
    }
}

// Horizontal and vertical thin lines, the grid's and the axes': a plain strided loop.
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
    if (thin && w.twoMin == 0)
        RunStraight<NotXor>(w, pen, dotted);
    else if (thin)
        dotted ? Run<NotXor, true, true>(w, pen) : Run<NotXor, false, true>(w, pen);
    else
        dotted ? Run<NotXor, true, false>(w, pen) : Run<NotXor, false, false>(w, pen);
}

} // namespace

QRect RasterLine(QImage &picture, const QRect &clipRect, QPoint from, QPoint to, const TPen &pen, std::uint64_t &phase)
{
    const std::int64_t dx = std::int64_t(to.x()) - from.x();
    const std::int64_t dy = std::int64_t(to.y()) - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t dMaj = xMajor ? std::abs(dx) : std::abs(dy);
    const std::int64_t dMin = xMajor ? std::abs(dy) : std::abs(dx);

    const std::uint64_t startPhase = phase;
    phase += static_cast<std::uint64_t>(dMaj);

    const QRect clip = clipRect & picture.rect();
    if (dMaj == 0 || clip.isEmpty() || picture.depth() != 32)
        return {};

    const int width = std::max(pen.Width, 1);
    Walk w{};
    w.xMajor = xMajor;
    w.spanLo = -((width - 1) / 2);
    w.spanHi = width / 2;
    w.a0 = xMajor ? from.x() : from.y();
    w.sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
    w.b0 = xMajor ? from.y() : from.x();
    w.sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    w.minorLo = xMajor ? clip.top() : clip.left();
    w.minorHi = xMajor ? clip.bottom() : clip.right();
    const std::int64_t majorLo = xMajor ? clip.left() : clip.top();
    const std::int64_t majorHi = xMajor ? clip.right() : clip.bottom();

    // Steps whose major coordinate is inside the clip.
    std::int64_t iLo = w.sa > 0 ? majorLo - w.a0 : w.a0 - majorHi;
    std::int64_t iHi = w.sa > 0 ? majorHi - w.a0 : w.a0 - majorLo;
    iLo = std::max<std::int64_t>(iLo, 0);
    iHi = std::min<std::int64_t>(iHi, dMaj - 1);
    if (iLo > iHi)
        return {};

    // Steps whose minor offset, floor((2·dMin·i + dMaj) / (2·dMaj)), puts some pixel of the pen's
    // span inside the clip. The offset never decreases, so this is one more interval.
    const std::int64_t centreLo = w.minorLo - w.spanHi, centreHi = w.minorHi - w.spanLo;
    const std::int64_t mLo = w.sb > 0 ? centreLo - w.b0 : w.b0 - centreHi;
    const std::int64_t mHi = w.sb > 0 ? centreHi - w.b0 : w.b0 - centreLo;
    const Wide twoMaj = Wide(2) * dMaj, twoMin = Wide(2) * dMin;
    if (dMin == 0) {
        if (mLo > 0 || mHi < 0)
            return {};
    } else {
        if (mLo > 0)
            iLo = std::max<std::int64_t>(iLo, static_cast<std::int64_t>(std::min<Wide>(CeilDiv(twoMaj * mLo - dMaj, twoMin), dMaj)));
        if (mHi < 0)
            return {};
        iHi = std::min<std::int64_t>(iHi, static_cast<std::int64_t>(std::min<Wide>(FloorDiv(twoMaj * (Wide(mHi) + 1) - dMaj - 1, twoMin), dMaj)));
        if (iLo > iHi)
            return {};
    }

    const Wide num = twoMin * iLo + dMaj;
    w.off = static_cast<std::int64_t>(num / twoMaj);
    w.rem = static_cast<std::int64_t>(num % twoMaj);
    w.twoMin = static_cast<std::int64_t>(twoMin);
    w.twoMaj = static_cast<std::int64_t>(twoMaj);
    w.iLo = iLo;
    w.iHi = iHi;
    w.phase = startPhase;
    w.bits = reinterpret_cast<std::uint32_t *>(picture.bits());
    w.stride = picture.bytesPerLine() / 4;

    const std::uint32_t penPixel = ColorToPixel(pen.Color);
    const bool dotted = pen.Style == psDot;
    if (pen.Mode == pmNotXor)
        Dispatch<true>(w, penPixel, dotted);
    else
        Dispatch<false>(w, penPixel, dotted);

    // The visible steps run monotonically on both axes, so their ends bound what was written.
    const std::int64_t lastOff = static_cast<std::int64_t>((twoMin * iHi + dMaj) / twoMaj);
    const std::int64_t aFirst = w.a0 + w.sa * iLo, aLast = w.a0 + w.sa * iHi;
    const std::int64_t bFirst = w.b0 + w.sb * static_cast<std::int64_t>(num / twoMaj), bLast = w.b0 + w.sb * lastOff;
    const std::int64_t aMin = std::min(aFirst, aLast), aMax = std::max(aFirst, aLast);
    const std::int64_t bMin = std::max(std::min(bFirst, bLast) + w.spanLo, w.minorLo);
    const std::int64_t bMax = std::min(std::max(bFirst, bLast) + w.spanHi, w.minorHi);
    const QRect box = xMajor ? QRect(QPoint(int(aMin), int(bMin)), QPoint(int(aMax), int(bMax)))
                             : QRect(QPoint(int(bMin), int(aMin)), QPoint(int(bMax), int(aMax)));
    return box;
}
