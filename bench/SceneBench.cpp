// The whole-scene redraw and a handled Ctrl-drag move, against the bare fill of the same picture.
#include "WindowRig.h"

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QSlider>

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

void BM_BareFill(benchmark::State &state)
{
    WindowRig rig;
    for (auto _ : state) {
        rig.graph().FillBackground(PaleGreen);
        benchmark::DoNotOptimize(rig.graph().Canvas().Picture().constBits()); // the fill lands here
    }
    state.counters["pixels"] = rig.graph().Canvas().Picture().width() * rig.graph().Canvas().Picture().height();
}
BENCHMARK(BM_BareFill)->Unit(benchmark::kMicrosecond);

// One full redraw per iteration: the view moves left and right by two units in turn.
void Scene(benchmark::State &state, int trackPosition)
{
    WindowRig rig;
    rig.find<QSlider>("TrackBarUnit")->setValue(trackPosition);
    WalkHalfway(rig);
    bool left = true;
    for (auto _ : state) {
        rig.key(left ? Qt::Key_Left : Qt::Key_Right);
        left = !left;
    }
    state.counters["scale"] = rig.graph().Scale();
}
void BM_Scene80(benchmark::State &state)
{
    Scene(state, 40);
}
void BM_Scene2(benchmark::State &state)
{
    Scene(state, 1);
}
BENCHMARK(BM_Scene80)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene2)->Unit(benchmark::kMicrosecond);

// A Ctrl-drag move: the pan, the full redraw and the repaint of what changed.
void BM_DragMove(benchmark::State &state)
{
    WindowRig rig;
    WalkHalfway(rig);
    rig.mouse(QEvent::MouseButtonPress, {960, 540}, Qt::ControlModifier);
    int x = 960;
    for (auto _ : state) {
        x = x == 960 ? 963 : 960;
        rig.mouse(QEvent::MouseMove, {x, 540}, Qt::ControlModifier);
        rig.graph().Repaint();
    }
    rig.mouse(QEvent::MouseButtonRelease, {x, 540}, Qt::NoModifier);
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
// The bare fill and the repaint of the whole picture onto the screen: the floor under a pan.
void BM_FillAndRepaint(benchmark::State &state)
{
    WindowRig rig;
    for (auto _ : state) {
        rig.graph().FillBackground(PaleGreen);
        rig.graph().Repaint();
    }
}
BENCHMARK(BM_FillAndRepaint)->Unit(benchmark::kMicrosecond);
} // namespace
