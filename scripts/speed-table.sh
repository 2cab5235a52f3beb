#!/usr/bin/env bash
# Runs the benchmarks and prints the speed table. Each drawing and model figure is timed in pairs
# with its floor in the same run (the floor right before and after each workload run; the ratio is
# the median of the per-pair ratios), five repetitions, medians. The drawing on Qt's offscreen
# platform, at a device pixel ratio of 1 and again of 2 (QT_SCALE_FACTOR=2: the same 1920 × 1080
# logical pixels, 3840 × 2160 device ones), then the pan and its floor again on an X server (Xvfb),
# where the copy to the screen costs what a user pays; the slides of the walk on Wayland under a
# headless Weston at scales 1 and 2 (scripts/wayland-slides.sh); last the start-up of a fresh process
# as a user sees it (scripts/startup.sh).
#   --quick   each benchmark once, briefly, one slide at each scale and two start-up rounds: a
#             check that the table can be made, not figures to keep
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
quick=
case "${1:-}" in
  --quick) quick=1 ;;
  '') ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh xvfb xauth x11-utils openbox libxcb1-dev weston qt6-wayland
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target velkari_bench velkari_bare_label velkari_startup_probe velkari slide_probe >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
machine_line
load_line "Load before"
run=(--benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
rounds=15 slides=20
if [ -n "$quick" ]; then
  run=(--benchmark_min_time=0.01 --benchmark_repetitions=1)
  rounds=2 slides=1
fi
echo
echo "Offscreen platform:"
QT_QPA_PLATFORM=offscreen ./build/bench/velkari_bench \
  --benchmark_filter='FillAndRepaint|Scene|Drag|Animation|WalkTick|NarrateRest|Slide|EvalF|Parse|Format' "${run[@]}" 2>/dev/null |
  sed -n '/^| benchmark/,$p'
echo
echo "Offscreen platform, device pixel ratio 2:"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 ./build/bench/velkari_bench \
  --benchmark_filter='FillAndRepaint|BM_Scene|Drag|Slide' "${run[@]}" 2>/dev/null |
  sed -n '/^| benchmark/,$p'

start_x 2560x1440x24
echo
echo "X server (Xvfb):"
QT_QPA_PLATFORM=xcb ./build/bench/velkari_bench --benchmark_filter='FillAndRepaint|Drag' "${run[@]}" 2>/dev/null |
  sed -n '/^| benchmark/,$p'
stop_x # the rest runs without it

echo
echo "Slides of the walk on Wayland, headless Weston, $slides slides at each scale:"
SLIDES=$slides IGNORE_TARGET=1 bash scripts/wayland-slides.sh build 2>/dev/null | sed -n '/^| per slide/,$p'
echo
echo "Start-up, fresh processes on Xvfb with openbox, $rounds rounds:"
bash scripts/startup.sh "$rounds" 2>/dev/null | sed -n '/^| start-up/,$p'
echo
load_line "Load after"
