#pragma once
// Straight lines kept back by the canvas after a fill of the whole picture, and written into the
// picture in one pass, a row at a time. Drawn one by one, a vertical line costs a cache miss per
// pixel and every line walks memory the fill just left. All positions are device pixels.

#include "Pixels.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// One column (or row) of pixels of a straight line.
struct TStraight {
    int Run;         // the run of one colour it belongs to
    int Fixed;       // the column of a vertical line, the row of a horizontal one
    int First, Last; // the first and last pixel it paints along
    // Along it, pixel p is painted when ((p - Origin) mod Period) < On: 1, 1, 0 for a solid pen;
    // twice the dash, the dash, and where a dot starts for a dotted one.
    int Period = 1, On = 1, Origin = 0;

    bool Paints(int p) const
    {
        if (p < First || p > Last)
            return false;
        return Period == 1 || FloorMod(p - Origin, Period) < On;
    }
    bool SamePixels(const TStraight &other) const
    {
        return First == other.First && Last == other.Last && Period == other.Period && On == other.On &&
               Origin == other.Origin;
    }
};

class TStraightRows {
public:
    bool Empty() const { return Columns.empty() && Rows.empty(); }
    // Forgets every kept-back line: a fill paints over them anyway.
    void Clear();
    // The run a line of this colour drawn now belongs to. Lines are kept in runs of one colour; in
    // each row the runs are written in drawing order, so where lines of two colours cross the later
    // still wins.
    int RunOf(std::uint32_t pixel);
    void Keep(bool vertical, const TStraight &line) { (vertical ? Columns : Rows).push_back(line); }
    // Writes the lines into the picture, and before them `fillPixel` into every row when `fill`;
    // then forgets them.
    void Write(QImage &picture, bool fill, std::uint32_t fillPixel);

private:
    // Vertical lines of one run that paint the same rows, written together.
    struct TShape {
        std::size_t Begin, End; // in Columns
        TStraight Pixels;       // Fixed unused
    };
    // Over a fill, a row's pixels depend only on which shapes cross it and which one row line lies
    // in it: a row like one already written is copied from it.
    struct TKind {
        std::uint64_t Shapes;                     // bit s: shape s crosses the row
        int Run, First, Last, Period, On, Origin; // the one row line, or Period 0
        bool operator==(const TKind &) const = default;
    };

    // What crosses one row: which shapes (bit s for shape s, the first 64 only) and how many pixels
    // all its lines paint.
    struct TCrossing {
        std::uint64_t Shapes = 0;
        std::size_t Drawn = 0;
    };
    // Rows already written over the fill, by kind, to copy a row of the same kind from.
    class TWrittenKinds;

    // The steps of Write, in order.
    // Sorts the columns by run and pattern and groups those that paint the same rows into shapes.
    std::vector<TShape> GroupColumns();
    // Sorts the row lines by row, then run.
    void SortRows();
    // The first and last row anything is written to; none when last < first.
    std::pair<int, int> RowsTouched(int height, bool fill) const;
    // The row lines of row y are [the returned index, next): `next` walks the sorted row lines in
    // step with the rows, from the top.
    std::size_t RowLinesOf(int y, std::size_t &next) const;
    // What crosses row y: the shapes that paint it and the row lines [rowsBegin, rowsEnd).
    TCrossing Crossing(const std::vector<TShape> &shapes, int y, std::size_t rowsBegin, std::size_t rowsEnd) const;
    // The kind of a row with at most one row line.
    TKind KindOf(std::uint64_t shapes, std::size_t rowsBegin, std::size_t rowsEnd) const;
    // The row's lines over what is in it, in run order: a run's row lines go before the columns of
    // any later run, so where lines of two colours cross the later still wins.
    void WriteRow(std::uint32_t *row, int y, std::size_t rowsBegin, std::size_t rowsEnd,
                  const std::vector<TShape> &shapes, std::uint64_t crossing) const;

    std::vector<TStraight> Columns, Rows;
    std::vector<std::uint32_t> RunPixels; // the colour of each run
};
