#!/usr/bin/env bash
# Takes the README's pictures of the real window under Xvfb with a window manager: the window as it
# opens (docs/velkari.png) and in the middle of a walk (docs/velkari-walk.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh xvfb xauth openbox x11-utils xdotool imagemagick
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELKARI_TESTS=OFF -DVELKARI_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target velkari

display=:97
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
sleep 1
./build-release/src/app/velkari &
app=$!
# By class and visibility: Qt's hidden selection-owner window would match a search by name first.
window=$(xdotool search --sync --onlyvisible --class velkari | head -n 1)
sleep 2
import -window root docs/velkari.png
# Click Run (keys do not press buttons): it stands 24 pixels into the 134-pixel button column at the
# window's right edge, 72 pixels down, 89 × 33. Let the walk go on, then take the second picture.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 134 + 24 + 44)) $((72 + 16)) click 1
sleep "${WALK_SECONDS:-6}"
import -window root docs/velkari-walk.png
kill "$app" "$xvfb" 2>/dev/null || true
echo "docs/velkari.png and docs/velkari-walk.png written"
