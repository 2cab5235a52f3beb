#include "Canvas.h"

#include "LineRaster.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {
// wchar_t is 32 bits here, and the C library's wmemset is its fastest 32-bit fill.
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
void FillRow(std::uint32_t *row, int count, std::uint32_t pixel)
{
    std::wmemset(reinterpret_cast<wchar_t *>(row), static_cast<wchar_t>(pixel), size_t(count));
}
} // namespace

void TCanvas::SetSize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (Picture_.size() == size)
        return;
    Flush();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (!Picture_.isNull()) {
        QPainter painter(&picture);
        painter.drawImage(0, 0, Picture_);
    }
    Picture_ = std::move(picture);
    MarkDirty(Picture_.rect());
}

void TCanvas::FillRect(const QRect &rect)
{
    const QRect area = rect.normalized() & Picture_.rect();
    if (Brush_.Style == bsClear || area.isEmpty())
        return;
    const std::uint32_t pixel = ColorToPixel(Brush_.Color);
    if (area == Picture_.rect() && Picture_.depth() == 32) {
        Columns_.clear(); // painted over anyway
        Rows_.clear();
        RunPixels_.clear();
        FillPending_ = true;
        FillPixel_ = pixel;
    } else {
        Flush();
        for (int y = area.top(); y <= area.bottom(); ++y)
            FillRow(reinterpret_cast<std::uint32_t *>(Picture_.scanLine(y)) + area.left(), area.width(), pixel);
    }
    MarkDirty(area);
}

void TCanvas::MoveTo(int x, int y)
{
    PenPos_ = QPoint(x, y);
    DotPhase_ = 0;
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    // A line of no length draws nothing and leaves the dot phase as it was; nothing need be written
    // out for it.
    if (!Picture_.isNull() && to != PenPos_ && !DeferStraight(PenPos_, to)) {
        Flush();
        MarkDirty(RasterLine(Picture_, ClipRect(), PenPos_, to, Pen_, DotPhase_));
    }
    PenPos_ = to;
}

void TCanvas::PolylineTo(const QPoint *points, std::size_t count)
{
    if (count == 0)
        return;
    if (!Picture_.isNull()) {
        // Drawn at once rather than kept back: after the flush nothing is pending, so the pixels are
        // the same either way.
        Flush();
        MarkDirty(RasterPolyline(Picture_, PenPos_, points, count, Pen_, DotPhase_));
    }
    PenPos_ = points[count - 1];
}

bool TCanvas::KeepsStraights() const
{
    return Pen_.Width <= 1 && Pen_.Mode == pmCopy && Picture_.depth() == 32;
}

int TCanvas::RunOfPen()
{
    const std::uint32_t pixel = ColorToPixel(Pen_.Color);
    if (RunPixels_.empty() || RunPixels_.back() != pixel)
        RunPixels_.push_back(pixel);
    return int(RunPixels_.size()) - 1;
}

bool TCanvas::Span(std::int64_t start, std::int64_t end, int along, std::uint64_t phase, bool dotted, int &first,
                   int &last)
{
    // The rasterizer's pixels: steps from + s·i for i = 0 .. length - 1 along the line, every other
    // one from the dot phase when dotted.
    const std::int64_t length = std::abs(end - start);
    const std::int64_t s = end > start ? 1 : -1;
    std::int64_t iLo = s > 0 ? -start : start - (along - 1);
    std::int64_t iHi = s > 0 ? (along - 1) - start : start;
    iLo = std::max<std::int64_t>(iLo, 0);
    iHi = std::min<std::int64_t>(iHi, length - 1);
    if (dotted && ((phase + static_cast<std::uint64_t>(iLo)) & 1u))
        ++iLo;
    if (dotted && ((phase + static_cast<std::uint64_t>(iHi)) & 1u))
        --iHi;
    if (iLo > iHi)
        return false;
    const int a = int(start + s * iLo), b = int(start + s * iHi);
    first = std::min(a, b);
    last = std::max(a, b);
    return true;
}

bool TCanvas::DeferStraight(QPoint from, QPoint to)
{
    const bool vertical = from.x() == to.x();
    if ((!vertical && from.y() != to.y()) || from == to || !KeepsStraights())
        return false;
    const int run = RunOfPen();
    const int fixed = vertical ? from.x() : from.y();
    const std::int64_t start = vertical ? from.y() : from.x(), end = vertical ? to.y() : to.x();
    const std::uint64_t phase = DotPhase_;
    DotPhase_ += static_cast<std::uint64_t>(std::abs(end - start));
    const int across = vertical ? Picture_.width() : Picture_.height();
    const int along = vertical ? Picture_.height() : Picture_.width();
    const bool dotted = Pen_.Style == psDot;
    int first = 0, last = 0;
    if (fixed < 0 || fixed >= across || !Span(start, end, along, phase, dotted, first, last))
        return true;
    const TStraight line{run, fixed, first, last, dotted ? 2 : 1};
    (vertical ? Columns_ : Rows_).push_back(line);
    MarkDirty(vertical ? QRect(QPoint(fixed, line.First), QPoint(fixed, line.Last))
                       : QRect(QPoint(line.First, fixed), QPoint(line.Last, fixed)));
    return true;
}

void TCanvas::StraightsTo(bool vertical, const std::int32_t *fixed, std::size_t count, int from, int to)
{
    if (count == 0)
        return;
    if (Picture_.isNull() || from == to || !KeepsStraights()) {
        for (std::size_t k = 0; k < count; ++k) {
            vertical ? MoveTo(fixed[k], from) : MoveTo(from, fixed[k]);
            vertical ? LineTo(fixed[k], to) : LineTo(to, fixed[k]);
        }
        return;
    }
    // Each line starts afresh from its MoveTo, so all of them cover the same span along.
    const int run = RunOfPen();
    const std::uint64_t length = static_cast<std::uint64_t>(std::abs(std::int64_t(to) - from));
    const int across = vertical ? Picture_.width() : Picture_.height();
    const int along = vertical ? Picture_.height() : Picture_.width();
    const bool dotted = Pen_.Style == psDot;
    int first = 0, last = 0;
    if (Span(from, to, along, 0, dotted, first, last)) {
        std::vector<TStraight> &lines = vertical ? Columns_ : Rows_;
        int lo = across, hi = -1;
        for (std::size_t k = 0; k < count; ++k) {
            const std::int32_t f = fixed[k];
            if (f < 0 || f >= across)
                continue;
            lines.push_back({run, f, first, last, dotted ? 2 : 1});
            lo = std::min(lo, f);
            hi = std::max(hi, f);
        }
        if (lo <= hi)
            MarkDirty(vertical ? QRect(QPoint(lo, first), QPoint(hi, last)) : QRect(QPoint(first, lo), QPoint(last, hi)));
    }
    const std::int32_t f = fixed[count - 1];
    PenPos_ = vertical ? QPoint(f, to) : QPoint(to, f);
    DotPhase_ = length;
}

void TCanvas::Flush() const
{
    if (!FillPending_ && Columns_.empty() && Rows_.empty())
        return;
    // Vertical lines of one run and one shape are written together, a row at a time, left to right;
    // the shapes in the order of their runs.
    std::sort(Columns_.begin(), Columns_.end(), [](const TStraight &a, const TStraight &b) {
        return std::tie(a.Run, a.Step, a.First, a.Last, a.Fixed) < std::tie(b.Run, b.Step, b.First, b.Last, b.Fixed);
    });
    struct TShape {
        size_t Begin, End;
        int Run, First, Last, Step;
        bool Crosses(int y) const { return y >= First && y <= Last && (y - First) % Step == 0; }
    };
    std::vector<TShape> shapes;
    for (size_t begin = 0; begin < Columns_.size();) {
        const TStraight &c = Columns_[begin];
        size_t end = begin + 1;
        while (end < Columns_.size() && Columns_[end].Run == c.Run && Columns_[end].Step == c.Step &&
               Columns_[end].First == c.First && Columns_[end].Last == c.Last)
            ++end;
        shapes.push_back({begin, end, c.Run, c.First, c.Last, c.Step});
        begin = end;
    }
    std::sort(Rows_.begin(), Rows_.end(),
              [](const TStraight &a, const TStraight &b) { return std::tie(a.Fixed, a.Run) < std::tie(b.Fixed, b.Run); });

    int top = Picture_.height(), bottom = -1;
    if (FillPending_) {
        top = 0;
        bottom = Picture_.height() - 1;
    }
    for (const TStraight &c : Columns_)
        top = std::min(top, c.First), bottom = std::max(bottom, c.Last);
    for (const TStraight &r : Rows_)
        top = std::min(top, r.Fixed), bottom = std::max(bottom, r.Fixed);

    QImage &picture = const_cast<QImage &>(Picture_);
    auto *bits = reinterpret_cast<std::uint32_t *>(picture.bits());
    const qsizetype stride = picture.bytesPerLine() / 4;
    const int width = picture.width();
    // Over a fill, a row's pixels depend only on which shapes of columns and which row line cross
    // it, so a row like one already written is copied from it: a dotted grid has at most four kinds.
    struct TKind {
        std::uint64_t Shapes; // bit s: shape s crosses the row
        int Run, First, Last, Step; // the one row line, or Step 0
        bool operator==(const TKind &) const = default;
    };
    constexpr size_t MaxKinds = 8;
    TKind kinds[MaxKinds];
    const std::uint32_t *kindRows[MaxKinds];
    size_t kindCount = 0;
    const bool alike = FillPending_ && shapes.size() <= 64;
    auto writeRow = [&](std::uint32_t *row, const TStraight &r) {
        const std::uint32_t pixel = RunPixels_[size_t(r.Run)];
        for (int x = r.First; x <= r.Last; x += r.Step)
            row[x] = pixel;
    };
    size_t nextRow = 0;
    for (int y = top; y <= bottom; ++y) {
        std::uint32_t *row = bits + y * stride;
        const size_t rowsBegin = nextRow;
        while (nextRow < Rows_.size() && Rows_[nextRow].Fixed == y)
            ++nextRow;
        std::uint64_t crossing = 0;
        for (size_t s = 0; s < shapes.size() && s < 64; ++s)
            if (shapes[s].Crosses(y))
                crossing |= std::uint64_t(1) << s;
        // A row with few pixels over the fill is quicker filled and written than copied: the fill
        // writes whole cache lines without reading them, a copy of a row this short does not.
        size_t drawn = 0;
        for (size_t s = 0; s < shapes.size() && s < 64; ++s)
            if ((crossing >> s) & 1)
                drawn += shapes[s].End - shapes[s].Begin;
        for (size_t r = rowsBegin; r < nextRow; ++r)
            drawn += size_t(Rows_[r].Last - Rows_[r].First) / size_t(Rows_[r].Step) + 1;
        const bool keyed = alike && nextRow - rowsBegin <= 1 && drawn * 16 > size_t(width);
        TKind kind{crossing, 0, 0, 0, 0};
        if (nextRow - rowsBegin == 1) {
            const TStraight &r = Rows_[rowsBegin];
            kind = {crossing, r.Run, r.First, r.Last, r.Step};
        }
        if (FillPending_) {
            if (keyed) {
                const auto same = std::find(kinds, kinds + kindCount, kind);
                if (same != kinds + kindCount) {
                    std::memcpy(row, kindRows[same - kinds], size_t(width) * sizeof(std::uint32_t));
                    continue;
                }
            }
            FillRow(row, width, FillPixel_);
        }
        // Runs in drawing order: a run's row lines go before the columns of any later run.
        size_t r = rowsBegin;
        for (size_t s = 0; s < shapes.size(); ++s) {
            for (; r < nextRow && Rows_[r].Run < shapes[s].Run; ++r)
                writeRow(row, Rows_[r]);
            if (s < 64 ? (crossing >> s) & 1 : shapes[s].Crosses(y)) {
                const std::uint32_t pixel = RunPixels_[size_t(shapes[s].Run)];
                for (size_t c = shapes[s].Begin; c < shapes[s].End; ++c)
                    row[Columns_[c].Fixed] = pixel;
            }
        }
        for (; r < nextRow; ++r)
            writeRow(row, Rows_[r]);
        if (keyed && kindCount < MaxKinds) {
            kinds[kindCount] = kind;
            kindRows[kindCount++] = row;
        }
    }
    FillPending_ = false;
    Columns_.clear();
    Rows_.clear();
    RunPixels_.clear();
}

QRect TCanvas::TakeDirty()
{
    return std::exchange(Dirty_, QRect());
}

void TCanvas::MarkDirty(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    const bool first = Dirty_.isEmpty();
    Dirty_ |= rect;
    if (first && OnDirty_)
        OnDirty_();
}
