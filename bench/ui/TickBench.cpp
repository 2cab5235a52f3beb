// One tick of the walk in the real window (the erase pass, the step with its 39 slide frames and
// repaints, and the window's notice to screen readers at rest), against the bare fill of the same
// picture. With no assistive technology listening, the notice is one check of QAccessible::isActive().
#include "Paired.h"
#include "WindowRig.h"

#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QTimer>

namespace {

void BM_WalkTick(benchmark::State &state)
{
    WindowRig rig;
    rig.coefficients({"0", "0.02", "0", "-1", "0", "1"}); // in the band across the view: a slide at every rest
    auto *run = rig.find<QPushButton>("ButtonBegin");
    auto *timer = rig.find<QTimer>("Timer");
    run->click();
    timer->stop(); // ticks come from the loop below, one per iteration
    Paired(state,
           [&rig] {
               rig.graph().FillBackground(0xF0FFF0);
               rig.graph().Canvas().Flush();
               benchmark::DoNotOptimize(rig.graph().Canvas().Picture().constBits());
           },
           [&] {
               QMetaObject::invokeMethod(timer, "timeout"); // the tick, as the timer gives it
               if (run->isEnabled()) { // the walk reached the right edge: walk again
                   run->click();
                   timer->stop();
               }
           });
}
BENCHMARK(BM_WalkTick)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
