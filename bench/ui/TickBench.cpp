// One tick of the walk in the real window (the erase pass, the step with its 39 slide frames and
// repaints, and the window's notice to screen readers at rest), against the bare fill of the same
// picture. With no assistive technology listening, the notice is one check of QAccessible::isActive().
// And what a screen reader costs a rest at most: the narration of a rest that has walked past a
// turning point (found by bisection) and its announcement, against one tick.
#include "Announcer.h"
#include "Paired.h"
#include "Polynomial.h"
#include "WalkNarrator.h"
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
    Paired(
        state,
        [&rig] {
            rig.graph().FillBackground(0xF0FFF0);
            rig.graph().FlushPicture();
            benchmark::DoNotOptimize(rig.graph().Canvas().Picture().constBits());
        },
        [&] {
            QMetaObject::invokeMethod(timer, "timeout"); // the tick, as the timer gives it
            if (run->isEnabled()) {                      // the walk reached the right edge: walk again
                run->click();
                timer->stop();
            }
        });
}
BENCHMARK(BM_WalkTick)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The default F; its first minimum, near x = -2.29, lies between the left edge and the rest the
// narration is asked about. Announced only where an assistive technology is active
// (scripts/reader-bench.sh); elsewhere the announcement is its one check of QAccessible::isActive().
void BM_NarrateRest(benchmark::State &state)
{
    WindowRig rig;
    rig.coefficients({"1", "1", "-9", "-9", "0", "0.1"});
    auto *run = rig.find<QPushButton>("ButtonBegin");
    auto *timer = rig.find<QTimer>("Timer");
    run->click();
    timer->stop();
    TAnnouncer announcer(&rig.form());
    const TViewState &view = rig.form().View();
    TAnimationCursor rest;
    rest.CursorX = view.ViewLeft + 22 * 0.1;
    rest.CursorF = EvalF(rest.CursorX);
    rest.CursorSlope = EvalSlope(rest.CursorX);
    qint64 now = 0;
    Paired(
        state,
        [&] {
            QMetaObject::invokeMethod(timer, "timeout");
            if (run->isEnabled()) {
                run->click();
                timer->stop();
            }
        },
        [&] {
            TWalkNarrator narrator;
            narrator.Start(view.ViewLeft);
            now += 10000; // each text said long after the last
            const QString text = narrator.Rested(rest.CursorX, view, now);
            announcer.Announce(text);
            benchmark::DoNotOptimize(text.constData());
        });
}
// A fixed count: the workload is a small part of each pair, and the floor, a whole tick, sets the pace.
BENCHMARK(BM_NarrateRest)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);

} // namespace
