#!/usr/bin/env bash
# Measures slides of the walk on Qt's Wayland platform under a headless Weston of its own: when each
# of a slide's 39 frames reached the compositor, read from Weston's protocol log. First with the frames
# left in the send buffer after each repaint, as before the program sent them itself, then as the
# program runs. A frame is on time when it reached the compositor before the next frame was due; the
# target is at least 37 of 39 on time and no gap above 30 ms between frames, on an unloaded machine.
#   SLIDES=20 bash scripts/wayland-slides.sh
# Exits 1 unless every slide of the second run meets the target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh weston qt6-wayland
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARI_TESTS=ON -DVELKARI_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" --target slide_probe >/dev/null
slides=${SLIDES:-20}
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%Y-%m-%d)"
echo
bash scripts/weston.sh build/tests/slide_probe --slides "$slides" --unsent
echo
out=$(mktemp)
trap 'rm -f "$out"' EXIT
bash scripts/weston.sh build/tests/slide_probe --slides "$slides" | tee "$out"
grep -q "target .*: met by $slides of $slides slides" "$out"
