// The whole-scene redraw, a handled Ctrl-drag move and the same scene drawn the usual Qt way, each
// timed in pairs with its floor: the bare fill of the same picture, or that fill and its repaint.
#include "CheckedMath.h"
#include "Paired.h"
#include "Polynomial.h"
#include "WindowRig.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

constexpr TColor PaleGreen = 0xF0FFF0; // the scene's background

// Walks the cursor to the middle of the view, so that the scene has its thick stretch and trace.
void WalkHalfway(WindowRig &rig)
{
    rig.find<QPushButton>("ButtonBegin")->click();
    const double middle = (rig.form().View().ViewLeft + rig.form().View().ViewRight) / 2;
    while (rig.form().Cursor().CursorX < middle && rig.find<QPushButton>("ButtonStop")->isEnabled())
        QApplication::processEvents(); // timer ticks
    rig.find<QPushButton>("ButtonStop")->click();
}

// The floor of a drawing: the fill of the whole picture, written out.
auto FillOf(WindowRig &rig)
{
    return [&rig] {
        rig.graph().FillBackground(PaleGreen);
        rig.graph().FlushPicture(); // the fill lands here
        benchmark::DoNotOptimize(rig.graph().Canvas().Picture().constBits());
    };
}

// The floor of a pan: that fill and the repaint of the whole picture onto the screen.
auto FillAndRepaintOf(WindowRig &rig)
{
    return [&rig] {
        rig.graph().FillBackground(PaleGreen);
        rig.graph().Repaint();
    };
}

void BM_BareFill(benchmark::State &state)
{
    WindowRig rig;
    auto fill = FillOf(rig);
    for (auto _ : state)
        fill();
    state.counters["pixels"] = rig.graph().Canvas().Picture().width() * rig.graph().Canvas().Picture().height();
}
BENCHMARK(BM_BareFill)->Unit(benchmark::kMicrosecond);

// The scale of a track bar position, with F whose curve fits the view there (or the program's own
// F, which at 2 pixels per unit leaves the 32-bit grid).
void SetUp(WindowRig &rig, int trackPosition, bool fitting)
{
    if (fitting) // F(x) = 2e-6·x³: about 220 units at x = ±480, where the view ends at 2 pixels per unit
        rig.coefficients({"0", "0.000002", "0", "0", "0", "1"});
    // Walked at the start-up scale, then zoomed about the centre: the cursor stays in the middle of
    // the view, and the walk stays short.
    WalkHalfway(rig);
    rig.find<QSlider>("TrackBarUnit")->setValue(trackPosition);
}

// One full redraw per workload run: the view is centred on x = 1 and x = -1 in turn, a pan of two
// units as an arrow key makes, through the scroll bar's signal (a key event's delivery would be the
// benchmark's own cost).
void Scene(benchmark::State &state, int trackPosition, bool fitting)
{
    WindowRig rig;
    SetUp(rig, trackPosition, fitting);
    int x = 1;
    Paired(state, FillOf(rig), [&] {
        rig.scrollTo(x);
        x = -x;
        rig.graph().FlushPicture();
        benchmark::DoNotOptimize(rig.graph().Canvas().Picture().constBits());
    });
    state.counters["scale"] = rig.graph().Scale();
    state.counters["ratio_dpr"] = rig.graph().Canvas().Ratio();
}
// Grid, axes, the curve of F, its walked stretch and the derivative's trace, at 80 pixels per unit.
void BM_Scene80(benchmark::State &state)
{
    Scene(state, 40, true);
}
// The same at 2 pixels per unit: a grid line every other pixel, all of the curves in the view.
void BM_Scene2(benchmark::State &state)
{
    Scene(state, 1, true);
}
// The program's own F at 2 pixels per unit: the curve leaves the 32-bit grid and the redraw ends
// with the range error, after the grid and the axes.
void BM_Scene2RangeError(benchmark::State &state)
{
    Scene(state, 1, false);
}
BENCHMARK(BM_Scene80)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_Scene2)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_Scene2RangeError)->Unit(benchmark::kMicrosecond)->UseManualTime();

// A Ctrl-drag move: the pan, the full redraw and the repaint of what changed.
void BM_DragMove(benchmark::State &state)
{
    WindowRig rig;
    SetUp(rig, 40, true);
    rig.mouse(QEvent::MouseButtonPress, {960, 540}, Qt::ControlModifier);
    int x = 960;
    Paired(state, FillAndRepaintOf(rig), [&] {
        x = x == 960 ? 963 : 960;
        rig.mouse(QEvent::MouseMove, {x, 540}, Qt::ControlModifier);
        rig.graph().Repaint();
    });
    rig.mouse(QEvent::MouseButtonRelease, {x, 540}, Qt::NoModifier);
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The floor under a pan, against the bare fill.
void BM_FillAndRepaint(benchmark::State &state)
{
    WindowRig rig;
    Paired(state, FillOf(rig), FillAndRepaintOf(rig));
}
BENCHMARK(BM_FillAndRepaint)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The same scene the way a Qt program usually draws it: QPainter on a QImage of the same size, the
// grid with a dotted pen, the curves as polylines through the same points.
void PainterScene(QImage &image, const TMyImage &graph, const TViewState &v, double cursor, bool antialias)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.fillRect(image.rect(), QColor(0xF0, 0xFF, 0xF0));
    auto at = [&](double x, double y) { return QPointF(graph.WorldToPixel(x, y)); };
    auto trunc = [](double value) { return static_cast<long long>(std::trunc(value)); };
    QPen grid(QColor(0xC0, 0xC0, 0xC0), 1);
    grid.setDashPattern({1, 1});
    p.setPen(grid);
    for (long long i = trunc(v.ViewLeft); i <= trunc(v.ViewRight); ++i)
        p.drawLine(at(double(i), v.ViewBottom), at(double(i), v.ViewTop));
    for (long long j = trunc(v.ViewBottom); j <= trunc(v.ViewTop); ++j)
        p.drawLine(at(v.ViewLeft, double(j)), at(v.ViewRight, double(j)));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(at(v.ViewLeft, 0), at(v.ViewRight, 0));
    for (long long i = trunc(v.ViewLeft); i <= trunc(v.ViewRight); ++i)
        p.drawLine(at(double(i), -0.05), at(double(i), 0.05));
    p.drawLine(at(0, v.ViewBottom), at(0, v.ViewTop));
    for (long long j = trunc(v.ViewBottom); j <= trunc(v.ViewTop); ++j)
        p.drawLine(at(-0.05, double(j)), at(0.05, double(j)));
    QPolygonF points;
    auto curve = [&](double (*fn)(double), double from, double to, QPen pen) {
        const long long count = std::llrint(std::fabs(to - from) * graph.Scale()) + 1;
        const double step = (to - from) / double(count);
        points.clear();
        double x = from;
        for (long long k = 0; k <= count; ++k, x += step)
            points << at(x, fn(x));
        p.setPen(pen);
        p.drawPolyline(points);
    };
    curve(EvalF, v.ViewLeft, v.ViewRight, QPen(Qt::blue, 1));
    curve(EvalF, v.ViewLeft, cursor, QPen(Qt::blue, 2));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(at(v.ViewLeft, 0), at(cursor, 0));
    curve(EvalSlope, v.ViewLeft, cursor, QPen(Qt::red, 3));
}

void Painter(benchmark::State &state, int trackPosition, bool antialias)
{
    WindowRig rig;
    SetUp(rig, trackPosition, true);
    QImage image(rig.graph().Canvas().Size(), QImage::Format_RGB32);
    Paired(state, FillOf(rig), [&] {
        PainterScene(image, rig.graph(), rig.form().View(), rig.form().Cursor().CursorX, antialias);
        benchmark::DoNotOptimize(image.constBits());
    });
}
void BM_QPainterScene80(benchmark::State &state)
{
    Painter(state, 40, false);
}
void BM_QPainterScene80Antialiased(benchmark::State &state)
{
    Painter(state, 40, true);
}
void BM_QPainterScene2(benchmark::State &state)
{
    Painter(state, 1, false);
}
void BM_QPainterScene2Antialiased(benchmark::State &state)
{
    Painter(state, 1, true);
}
BENCHMARK(BM_QPainterScene80)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_QPainterScene80Antialiased)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_QPainterScene2)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_QPainterScene2Antialiased)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
