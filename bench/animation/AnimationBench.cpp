// An animation step and a slide frame on a 1920 × 1080 surface, against the bare fill; and a whole
// slide with its real waits, against the 39 × 10 ms it is meant to last.
#include "MyImageU.h"
#include "Paired.h"
#include "Polynomial.h"
#include "SlopeWalk.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <memory>

namespace {

struct Surface {
    std::unique_ptr<TPanel> owner;
    TMyImage *graph;
    TViewBand view;

    Surface()
        : owner(std::make_unique<TPanel>(nullptr))
    {
        owner->SetBevel(false);
        owner->resize(1920, 1080);
        graph = new TMyImage(owner.get());
        graph->SetScale(80);
        owner->show();
        QApplication::processEvents();
        graph->FillBackground(0xF0FFF0);
        view = {-12, 12, -6.75, 6.75};
        SetCoefficients(u"0", u"0.02", u"0", u"-1", u"0", u"1"); // in the band across the view, with a slide
    }
    TAnimationCursor start() const
    {
        TAnimationCursor c;
        c.CursorX = view.ViewLeft;
        c.CursorF = EvalF(c.CursorX);
        c.PrevSlope = EvalSlope(c.CursorX);
        return c;
    }
};

// The floor: the bare fill of a picture of the same size, apart from the surface's own, whose
// pixels the animation relies on.
auto BareFill()
{
    auto canvas = std::make_shared<TCanvas>();
    canvas->SetSize(QSize(1920, 1080));
    canvas->SetBrushColor(0xF0FFF0);
    return [canvas] {
        canvas->FillRect(canvas->ClipRect());
        canvas->Flush();
        benchmark::DoNotOptimize(canvas->Picture().constBits());
    };
}

// A tick without its waits: the erase pass and the step with its 39 slide frames and repaints.
void BM_AnimationStep(benchmark::State &state)
{
    Surface s;
    TSlopeWalk walk(*s.graph);
    walk.SetFrameWait([](int) {});
    TAnimationCursor c = s.start();
    Paired(state, BareFill(), [&] {
        walk.EraseMarks(c);
        if (walk.Step(c, s.view) == TStepEnd::ReachedRight)
            c = s.start();
    });
}
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMicrosecond)->UseManualTime();

// One slide frame: the rise drawn in not-xor, the repaint of what changed, the rise drawn again.
void BM_SlideFrame(benchmark::State &state)
{
    Surface s;
    s.graph->SetPenMode(pmNotXor);
    s.graph->SetPenColor(clRed);
    s.graph->SetPenWidth(2);
    s.graph->Repaint();
    double x = 0.5;
    Paired(state, BareFill(), [&] {
        x = x == 0.5 ? 0.525 : 0.5;
        s.graph->DrawLine(x, -1, x, 2);
        s.graph->Repaint();
        s.graph->DrawLine(x, -1, x, 2);
    });
}
BENCHMARK(BM_SlideFrame)->Unit(benchmark::kMicrosecond)->UseManualTime();

// A step that plays its slide with the real 10 ms waits; "of390" is its length over 390 ms.
void BM_WholeSlide(benchmark::State &state)
{
    Surface s;
    TSlopeWalk walk(*s.graph);
    TAnimationCursor c = s.start();
    c.CursorX = -1; // F(-0.9) and f(-0.9) lie in the band: one advance, then the slide
    c.CursorF = EvalF(c.CursorX);
    c.PrevSlope = EvalSlope(c.CursorX);
    const TAnimationCursor from = c;
    double total = 0;
    for (auto _ : state) {
        c = from;
        walk.PictureRepainted();
        const auto t0 = std::chrono::steady_clock::now();
        walk.Step(c, s.view);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["of390"] = total / state.iterations() / 0.390;
}
BENCHMARK(BM_WholeSlide)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
