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
    Columns.clear();
    Rows.clear();
    RunPixels.clear();
}

int TStraightRows::RunOf(std::uint32_t pixel)
{
    if (RunPixels.empty() || RunPixels.back() != pixel)
        RunPixels.push_back(pixel);
    return int(RunPixels.size()) - 1;
}

// A row is worth copying from a written row of its kind only when its lines paint more than a
// sixteenth of it. The fill writes whole cache lines without reading them; a copy reads a whole row
// as well, which a row of a few line pixels does not repay.
constexpr std::size_t CopyAboveOneIn = 16;

// The copy needs a row's kind to be known: one bit per shape in a 64-bit mask, and at most one row
// line in the row.
constexpr std::size_t MaxMaskedShapes = 64;

class TStraightRows::TWrittenKinds {
public:
    // The row written for this kind, or null.
    const std::uint32_t *Find(const TKind &kind) const
    {
        const auto same = std::find(Kinds, Kinds + Count, kind);
        return same != Kinds + Count ? Rows[same - Kinds] : nullptr;
    }
    // The first few kinds only: a grid of one pen has at most four.
    void Remember(const TKind &kind, const std::uint32_t *row)
    {
        if (Count < MaxKinds) {
            Kinds[Count] = kind;
            Rows[Count++] = row;
        }
    }

private:
    static constexpr std::size_t MaxKinds = 8;
    TKind Kinds[MaxKinds];
    const std::uint32_t *Rows[MaxKinds];
    std::size_t Count = 0;
};

void TStraightRows::Write(QImage &picture, bool fill, std::uint32_t fillPixel)
{
    const std::vector<TShape> shapes = GroupColumns();
    SortRows();
    const auto [top, bottom] = RowsTouched(picture.height(), fill);

    // Each row filled, or copied from a row of its kind, then its lines written over the fill.
    auto *bits = reinterpret_cast<std::uint32_t *>(picture.bits());
    const qsizetype stride = picture.bytesPerLine() / 4;
    const int width = picture.width();
    const bool kindsKnown = fill && shapes.size() <= MaxMaskedShapes;
    TWrittenKinds written;
    std::size_t nextRow = 0;
    for (int y = top; y <= bottom; ++y) {
        std::uint32_t *row = bits + y * stride;
        const std::size_t rowsBegin = RowLinesOf(y, nextRow);
        const TCrossing crossing = Crossing(shapes, y, rowsBegin, nextRow);
        const bool copyable =
            kindsKnown && nextRow - rowsBegin <= 1 && crossing.Drawn * CopyAboveOneIn > std::size_t(width);
        const TKind kind = copyable ? KindOf(crossing.Shapes, rowsBegin, nextRow) : TKind{};
        if (fill) {
            if (const std::uint32_t *same = copyable ? written.Find(kind) : nullptr) {
                std::memcpy(row, same, std::size_t(width) * sizeof(std::uint32_t));
                continue;
            }
            FillPixels(row, width, fillPixel);
        }
        WriteRow(row, y, rowsBegin, nextRow, shapes, crossing.Shapes);
        if (copyable)
            written.Remember(kind, row);
    }
    Clear();
}

std::pair<int, int> TStraightRows::RowsTouched(int height, bool fill) const
{
    int top = height, bottom = -1;
    if (fill) {
        top = 0;
        bottom = height - 1;
    }
    for (const TStraight &c : Columns)
        top = std::min(top, c.First), bottom = std::max(bottom, c.Last);
    for (const TStraight &r : Rows)
        top = std::min(top, r.Fixed), bottom = std::max(bottom, r.Fixed);
    return {top, bottom};
}

std::size_t TStraightRows::RowLinesOf(int y, std::size_t &next) const
{
    const std::size_t begin = next;
    while (next < Rows.size() && Rows[next].Fixed == y)
        ++next;
    return begin;
}

TStraightRows::TCrossing TStraightRows::Crossing(const std::vector<TShape> &shapes, int y, std::size_t rowsBegin,
                                                 std::size_t rowsEnd) const
{
    TCrossing crossing;
    for (std::size_t s = 0; s < shapes.size() && s < MaxMaskedShapes; ++s)
        if (shapes[s].Pixels.Paints(y)) {
            crossing.Shapes |= std::uint64_t(1) << s;
            crossing.Drawn += shapes[s].End - shapes[s].Begin;
        }
    for (std::size_t r = rowsBegin; r < rowsEnd; ++r) {
        const TStraight &line = Rows[r];
        crossing.Drawn += std::size_t(line.Last - line.First) * std::size_t(line.On) / std::size_t(line.Period) + 1;
    }
    return crossing;
}

// Over a fill, the shapes that cross a row and its one row line (if any) make its pixels.
TStraightRows::TKind TStraightRows::KindOf(std::uint64_t shapes, std::size_t rowsBegin, std::size_t rowsEnd) const
{
    if (rowsEnd - rowsBegin != 1)
        return {shapes, 0, 0, 0, 0, 0, 0};
    const TStraight &r = Rows[rowsBegin];
    return {shapes, r.Run, r.First, r.Last, r.Period, r.On, r.Origin};
}

std::vector<TStraightRows::TShape> TStraightRows::GroupColumns()
{
    std::sort(Columns.begin(), Columns.end(), [](const TStraight &a, const TStraight &b) {
        return std::tie(a.Run, a.Period, a.On, a.Origin, a.First, a.Last, a.Fixed) <
               std::tie(b.Run, b.Period, b.On, b.Origin, b.First, b.Last, b.Fixed);
    });
    std::vector<TShape> shapes;
    for (std::size_t begin = 0; begin < Columns.size();) {
        const TStraight &c = Columns[begin];
        std::size_t end = begin + 1;
        while (end < Columns.size() && Columns[end].Run == c.Run && Columns[end].SamePixels(c))
            ++end;
        shapes.push_back({begin, end, c});
        begin = end;
    }
    return shapes;
}

void TStraightRows::SortRows()
{
    std::sort(Rows.begin(), Rows.end(), [](const TStraight &a, const TStraight &b) {
        return std::tie(a.Fixed, a.Run) < std::tie(b.Fixed, b.Run);
    });
}

void TStraightRows::WriteRow(std::uint32_t *row, int y, std::size_t rowsBegin, std::size_t rowsEnd,
                             const std::vector<TShape> &shapes, std::uint64_t crossing) const
{
    std::size_t r = rowsBegin;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const TShape &shape = shapes[s];
        for (; r < rowsEnd && Rows[r].Run < shape.Pixels.Run; ++r)
            WriteLine(row, Rows[r], RunPixels[std::size_t(Rows[r].Run)]);
        // Beyond the mask's shapes there is no bit: tested afresh.
        if (s < MaxMaskedShapes ? (crossing >> s) & 1 : shape.Pixels.Paints(y)) {
            const std::uint32_t pixel = RunPixels[std::size_t(shape.Pixels.Run)];
            for (std::size_t c = shape.Begin; c < shape.End; ++c)
                row[Columns[c].Fixed] = pixel;
        }
    }
    for (; r < rowsEnd; ++r)
        WriteLine(row, Rows[r], RunPixels[std::size_t(Rows[r].Run)]);
}
