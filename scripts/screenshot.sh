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
xdotool search --sync --onlyvisible --class velkari >/dev/null
sleep 2
import -window root docs/velkari.png
# Run has the focus: Space presses it. Let the walk go on for a while, then take the second picture.
xdotool key space
sleep "${WALK_SECONDS:-6}"
import -window root docs/velkari-walk.png
kill "$app" "$xvfb" 2>/dev/null || true
echo "docs/velkari.png and docs/velkari-walk.png written"
