#include "StraightRows.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

void WriteLine(std::uint32_t *row, const TStraight &line, std::uint32_t pixel)
{
    if (line.On == line.Period) {
        FillPixels(row + line.First, line.Last - line.First + 1, pixel);
    } else if (line.On == 1) {
        for (int x = line.First; x <= line.Last; x += line.Period)
            row[x] = pixel;
    } else {
        // First is painted; each pass writes the rest of a dot and skips the gap after it.
        for (int x = line.First; x <= line.Last;) {
            const int end = std::min(line.Last, x + (line.On - 1 - FloorMod(x - line.Origin, line.Period)));
            for (; x <= end; ++x)
                row[x] = pixel;
            x += line.Period - line.On;
        }
    }
}

} // namespace

void TStraightRows::Clear()
{
    Columns_.clear();
    Rows_.clear();
    RunPixels_.clear();
}

int TStraightRows::RunOf(std::uint32_t pixel)
{
    if (RunPixels_.empty() || RunPixels_.back() != pixel)
        RunPixels_.push_back(pixel);
    return int(RunPixels_.size()) - 1;
}

void TStraightRows::Write(QImage &picture, bool fill, std::uint32_t fillPixel)
{
    // The columns as shapes in the order of their runs, the row lines by row and run.
    const std::vector<TShape> shapes = GroupColumns();
    SortRows();

    // The rows that anything touches.
    int top = picture.height(), bottom = -1;
    if (fill) {
        top = 0;
        bottom = picture.height() - 1;
    }
    for (const TStraight &c : Columns_)
        top = std::min(top, c.First), bottom = std::max(bottom, c.Last);
    for (const TStraight &r : Rows_)
        top = std::min(top, r.Fixed), bottom = std::max(bottom, r.Fixed);

    // Each row filled, or copied from a row of its kind, then its lines written over the fill.
    auto *bits = reinterpret_cast<std::uint32_t *>(picture.bits());
    const qsizetype stride = picture.bytesPerLine() / 4;
    const int width = picture.width();
    constexpr std::size_t MaxKinds = 8;
    TKind kinds[MaxKinds];
    const std::uint32_t *kindRows[MaxKinds];
    std::size_t kindCount = 0;
    const bool alike = fill && shapes.size() <= 64;
    std::size_t nextRow = 0;
    for (int y = top; y <= bottom; ++y) {
        std::uint32_t *row = bits + y * stride;
        const std::size_t rowsBegin = nextRow;
        while (nextRow < Rows_.size() && Rows_[nextRow].Fixed == y)
            ++nextRow;
        std::uint64_t crossing = 0;
        std::size_t drawn = 0;
        for (std::size_t s = 0; s < shapes.size() && s < 64; ++s)
            if (shapes[s].Pixels.Paints(y)) {
                crossing |= std::uint64_t(1) << s;
                drawn += shapes[s].End - shapes[s].Begin;
            }
        for (std::size_t r = rowsBegin; r < nextRow; ++r) {
            const TStraight &line = Rows_[r];
            drawn += std::size_t(line.Last - line.First) * std::size_t(line.On) / std::size_t(line.Period) + 1;
        }
        // A row with few pixels over the fill is quicker filled and written than copied: the fill
        // writes whole cache lines without reading them, a copy of a row this short does not.
        const bool keyed = alike && nextRow - rowsBegin <= 1 && drawn * 16 > std::size_t(width);
        TKind kind{crossing, 0, 0, 0, 0, 0, 0};
        if (nextRow - rowsBegin == 1) {
            const TStraight &r = Rows_[rowsBegin];
            kind = {crossing, r.Run, r.First, r.Last, r.Period, r.On, r.Origin};
        }
        if (fill) {
            if (keyed) {
                const auto same = std::find(kinds, kinds + kindCount, kind);
                if (same != kinds + kindCount) {
                    std::memcpy(row, kindRows[same - kinds], std::size_t(width) * sizeof(std::uint32_t));
                    continue;
                }
            }
            FillPixels(row, width, fillPixel);
        }
        WriteRow(row, y, rowsBegin, nextRow, shapes, crossing);
        if (keyed && kindCount < MaxKinds) {
            kinds[kindCount] = kind;
            kindRows[kindCount++] = row;
        }
    }
    Clear();
}

std::vector<TStraightRows::TShape> TStraightRows::GroupColumns()
{
    std::sort(Columns_.begin(), Columns_.end(), [](const TStraight &a, const TStraight &b) {
        return std::tie(a.Run, a.Period, a.On, a.Origin, a.First, a.Last, a.Fixed) <
               std::tie(b.Run, b.Period, b.On, b.Origin, b.First, b.Last, b.Fixed);
    });
    std::vector<TShape> shapes;
    for (std::size_t begin = 0; begin < Columns_.size();) {
        const TStraight &c = Columns_[begin];
        std::size_t end = begin + 1;
        while (end < Columns_.size() && Columns_[end].Run == c.Run && Columns_[end].SamePixels(c))
            ++end;
        shapes.push_back({begin, end, c});
        begin = end;
    }
    return shapes;
}

void TStraightRows::SortRows()
{
    std::sort(Rows_.begin(), Rows_.end(),
              [](const TStraight &a, const TStraight &b) { return std::tie(a.Fixed, a.Run) < std::tie(b.Fixed, b.Run); });
}

// The row's lines in run order: a run's row lines go before the columns of any later run.
void TStraightRows::WriteRow(std::uint32_t *row, int y, std::size_t rowsBegin, std::size_t rowsEnd,
                             const std::vector<TShape> &shapes, std::uint64_t crossing) const
{
    std::size_t r = rowsBegin;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const TShape &shape = shapes[s];
        for (; r < rowsEnd && Rows_[r].Run < shape.Pixels.Run; ++r)
            WriteLine(row, Rows_[r], RunPixels_[std::size_t(Rows_[r].Run)]);
        // Beyond 64 shapes the mask has no bit: tested afresh.
        if (s < 64 ? (crossing >> s) & 1 : shape.Pixels.Paints(y)) {
            const std::uint32_t pixel = RunPixels_[std::size_t(shape.Pixels.Run)];
            for (std::size_t c = shape.Begin; c < shape.End; ++c)
                row[Columns_[c].Fixed] = pixel;
        }
    }
    for (; r < rowsEnd; ++r)
        WriteLine(row, Rows_[r], RunPixels_[std::size_t(Rows_[r].Run)]);
}
