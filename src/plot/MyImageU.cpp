#include "MyImageU.h"

#include "CheckedMath.h"
#include "RuntimeErrors.h"

#include <algorithm>
#include <cmath>
#include <exception>

TMyImage2::TMyImage2(TPanel *owner)
    : TImageControl(owner)
{
    owner->Layout().Add(this, alClient);
    owner->Realign();
    SetOrigin(width() / 2, height() / 2);
    SetScale(60);
    FitPicture(); // creates the picture at the aligned size
    ResetMatrix();
    show();
}

// Every operation that draws, the pen's settings included, first fits the picture to the control:
// whatever draws first at a new size or ratio finds the picture made anew.
void TMyImage2::SetPenColor(TColor color)
{
    FitPicture();
    DrawingCanvas().SetPenColor(color);
}

void TMyImage2::SetPenStyle(TPenStyle style)
{
    FitPicture();
    DrawingCanvas().SetPenStyle(style);
}

void TMyImage2::SetPenMode(TPenMode mode)
{
    FitPicture();
    DrawingCanvas().SetPenMode(mode);
}

void TMyImage2::SetPenWidth(int width)
{
    FitPicture();
    DrawingCanvas().SetPenWidth(width);
}

void TMyImage2::FillBackground(TColor color)
{
    FitPicture();
    TCanvas &canvas = DrawingCanvas();
    const TBrush saved = canvas.Brush();
    canvas.SetBrushColor(color);
    canvas.SetBrushStyle(bsSolid);
    canvas.FillRect(canvas.ClipRect());
    canvas.SetBrushColor(saved.Color);
    canvas.SetBrushStyle(saved.Style);
}

void TMyImage2::ClearWhite()
{
    FillBackground(clWhite);
}

void TMyImage2::SetOrigin(int px, int py)
{
    FOriginX = px;
    FOriginY = py;
}

void TMyImage2::OffsetOrigin(int dx, int dy)
{
    const std::int32_t x = checked::Add(FOriginX, dx);
    const std::int32_t y = checked::Add(FOriginY, dy);
    FOriginX = x;
    FOriginY = y;
}

void TMyImage2::SetScale(int n)
{
    FScale = n;
}

void TMyImage2::ResetMatrix()
{
    FMatrix = TMatrix();
}

TWorldMapping TMyImage2::Mapping() const
{
    return {FMatrix, FOriginX, FOriginY, FScale, Canvas().Ratio()};
}

TWorldMapping TMyImage2::PrepareDrawing()
{
    FitPicture();
    return Mapping();
}

void TMyImage2::MoveToWorld(double x, double y)
{
    const TDevicePoint p = PrepareDrawing().WorldToDevice(x, y);
    DrawingCanvas().MoveTo(p);
}

void TMyImage2::LineToWorld(double x, double y)
{
    const TDevicePoint p = PrepareDrawing().WorldToDevice(x, y);
    DrawingCanvas().LineTo(p);
}

void TMyImage2::DrawLine(double x1, double y1, double x2, double y2)
{
    MoveToWorld(x1, y1);
    LineToWorld(x2, y2);
}

void TMyImage2::DrawDevicePolyline(const TDevicePoint *points, int count)
{
    if (count <= 0)
        return;
    FitPicture();
    TCanvas &canvas = DrawingCanvas();
    canvas.MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        canvas.LineTo(points[i]);
}

namespace {

// Maps items 0, 1, … count - 1 into `out` with `map` until one does not map (off the 32-bit grid),
// hands what mapped to `draw`, and only then raises the failure: what came before it is drawn.
template <class TOut, class TMap, class TDraw>
void MapThenDraw(std::size_t count, TOut *out, TMap &&map, TDraw &&draw)
{
    std::size_t mapped = 0;
    std::exception_ptr offGrid;
    try {
        for (; mapped < count; ++mapped)
            out[mapped] = map(mapped);
    } catch (...) {
        offGrid = std::current_exception();
    }
    draw(mapped);
    if (offGrid)
        std::rethrow_exception(offGrid);
}

} // namespace

// With no shear in the matrix (m12 = m21 = 0) and finite ends, a column depends on x alone and a
// row on y alone: the two ends of each line share one column (or row), mapped once, and all the
// lines share the two rows (or columns) of their ends, mapped once for them all. When those shared
// ones do not map, the lines are drawn one by one, so that any error comes where it always did.
void TMyImage2::Straights(bool vertical, std::int64_t first, std::int64_t last, double end1, double end2)
{
    if (first > last)
        return;
    const TWorldMapping mapping = PrepareDrawing();
    TCanvas &canvas = DrawingCanvas();
    const TMatrix &m = mapping.Matrix();
    bool shared = m.m12 == 0 && m.m21 == 0 && std::isfinite(end1) && std::isfinite(end2);
    std::int64_t at1 = 0, at2 = 0;
    if (shared) {
        const double k = double(first);
        try {
            at1 = mapping.DevicePixel(vertical ? mapping.ExactRow(k, end1) : mapping.ExactColumn(end1, k));
            at2 = mapping.DevicePixel(vertical ? mapping.ExactRow(k, end2) : mapping.ExactColumn(end2, k));
        } catch (...) {
            shared = false;
        }
    }
    if (!shared) {
        for (std::int64_t k = first; k <= last; ++k)
            vertical ? DrawLine(double(k), end1, double(k), end2) : DrawLine(end1, double(k), end2, double(k));
        return;
    }
    // Mapped a batch at a time and handed over together; a line that does not map still ends the
    // drawing after the lines before it.
    constexpr std::int64_t Batch = 256;
    std::int64_t fixed[Batch];
    for (std::int64_t k = first; k <= last;) {
        const std::int64_t n = std::min(Batch, last - k + 1);
        MapThenDraw(
            std::size_t(n), fixed,
            [&](std::size_t i) {
                const double at = double(k + std::int64_t(i));
                return mapping.DevicePixel(vertical ? mapping.ExactColumn(at, end1) : mapping.ExactRow(end1, at));
            },
            [&](std::size_t mapped) { canvas.StraightsTo(vertical, fixed, mapped, at1, at2); });
        k += n;
    }
}

void TMyImage2::DrawAxes(double xmin, double xmax, double ymin, double ymax)
{
    constexpr double Tick = 0.05; // half a tick, world units
    if (!(ymin > 0 || ymax < 0)) {
        DrawLine(xmin, 0, xmax, 0);
        const std::int64_t i0 = checked::TruncToInt32(xmin);
        const std::int64_t i1 = checked::TruncToInt32(xmax);
        Straights(true, i0, i1, -Tick, Tick);
    }
    if (!(xmin > 0 || xmax < 0)) {
        DrawLine(0, ymin, 0, ymax);
        const std::int64_t j0 = checked::TruncToInt32(ymin);
        const std::int64_t j1 = checked::TruncToInt32(ymax);
        Straights(false, j0, j1, -Tick, Tick);
    }
}

void TMyImage2::DrawGrid(double xmin, double xmax, double ymin, double ymax)
{
    const std::int64_t i0 = checked::TruncToInt32(xmin);
    const std::int64_t i1 = checked::TruncToInt32(xmax);
    Straights(true, i0, i1, ymin, ymax);
    const std::int64_t j0 = checked::TruncToInt32(ymin);
    const std::int64_t j1 = checked::TruncToInt32(ymax);
    Straights(false, j0, j1, xmin, xmax);
}

TMyImage3::TMyImage3(TPanel *owner)
    : TMyImage2(owner)
{
    Viewing = TViewingSetup();
}

void TMyImage3::PlotSteps(RealFunction fn, std::uint16_t count, double from, double to)
{
    const double step = checked::ToDouble(checked::Divide(static_cast<long double>(to) - from, count));
    // The points are evaluated a batch at a time, apart from their drawing, so that the processor
    // overlaps the evaluations of neighbours; then they are mapped and drawn in order. The first
    // failure in point order still ends the curve at the point before it.
    constexpr unsigned Batch = 128;
    double xs[Batch], ys[Batch];
    const TWorldMapping mapping = PrepareDrawing();
    TCanvas &canvas = DrawingCanvas();
    const unsigned total = count + 1u;
    double x = from;
    for (unsigned done = 0; done < total; done += Batch) {
        const unsigned n = std::min(Batch, total - done);
        unsigned evaluated = 0;
        std::exception_ptr failure;
        for (; evaluated < n; ++evaluated) {
            try {
                // Accumulated, not from + k·step; the sum is formed in extended precision and stored
                // as a double, and one beyond the double range ends the curve like a failing fn.
                if (done + evaluated > 0)
                    x = checked::ToDouble(static_cast<long double>(x) + step);
                xs[evaluated] = x;
                ys[evaluated] = fn(x);
            } catch (...) {
                failure = std::current_exception();
                break;
            }
        }
        // Mapped a batch at a time and drawn as one path; a point off the 32-bit grid still ends the
        // curve at the point before it.
        TDevicePoint pixels[Batch];
        MapThenDraw(
            evaluated, pixels, [&](std::size_t i) { return mapping.WorldToDevice(xs[i], ys[i]); },
            [&](std::size_t mapped) {
                std::size_t first = 0;
                if (done == 0 && mapped > 0) {
                    canvas.MoveTo(pixels[0]);
                    first = 1;
                }
                canvas.PolylineTo(pixels + first, unsigned(mapped - first));
            });
        if (failure)
            std::rethrow_exception(failure);
    }
}

void TMyImage3::PlotFunction(RealFunction fn, double from, double to)
{
    const std::int64_t width = checked::RoundToInt64(std::fabs(static_cast<long double>(to) - from) * Scale());
    if (width < 0 || width > 65534)
        throw ERangeError();
    PlotSteps(fn, static_cast<std::uint16_t>(width + 1), from, to);
}
