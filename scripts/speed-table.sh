#!/usr/bin/env bash
# Runs the benchmarks and prints the speed table: each figure against its floor measured in the same
# run. Drawing and model figures on Qt's offscreen platform; the start-up figures on a real X server
# (Xvfb), where showing a window means what it means on a desktop. Each figure is the median of five
# repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh xvfb xauth x11-utils
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target velkari_bench >/dev/null
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(date -u +%Y-%m-%d)"
echo
echo "Offscreen platform:"
QT_QPA_PLATFORM=offscreen ./build/bench/velkari_bench --benchmark_filter='BareFill|FillAndRepaint|Scene|Drag|Animation|Slide|Horner|EvalF|Parse|Format' \
  --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | sed -n '/^| benchmark/,$p'
display=:96
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
trap 'kill $! 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
echo
echo "X server (Xvfb):"
QT_QPA_PLATFORM=xcb DISPLAY=$display ./build/bench/velkari_bench --benchmark_filter='BareWindow|StartUp' \
  --benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | sed -n '/^| benchmark/,$p'
