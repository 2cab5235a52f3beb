#!/usr/bin/env bash
# Start-up as a user sees it: Velkari and a minimal Qt Widgets program (one label), each a fresh
# process, started in turn on an X server (Xvfb, 1920 × 1080) with a window manager (openbox), both
# maximised; each timed from its fork until its first full frame is on the server. Prints every
# round, then medians and minima. Expects the build in ./build (scripts/speed-table.sh makes it).
# LOCALE (C.UTF-8 unless given) is both programs' LC_ALL; ja_JP.UTF-8 has Velkari load Qt's Japanese
# translation (the test build generates that locale into build/tests/locale when the machine lacks it).
# Usage: scripts/startup.sh [ROUNDS] [LOCALE]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
locale=${2:-C.UTF-8}
[ ! -d "build/tests/locale/$locale" ] || export LOCPATH=$PWD/build/tests/locale
display=:97
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
Xvfb "$display" -screen 0 1920x1080x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1 # openbox takes the screen
DISPLAY=$display LC_ALL=$locale ./build/bench/velkari_startup_probe "$rounds" ./build/bench/velkari_bare_label ./build/src/app/velkari
