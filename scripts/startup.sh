#!/usr/bin/env bash
# Start-up as a user sees it: Velkari and a minimal Qt Widgets program (one label), each a fresh
# process, started in turn on an X server (Xvfb, 1920 × 1080) with a window manager (openbox), both
# maximised; each timed from its fork until its first full frame is on the server. Prints every
# round, then medians and minima. Expects the build in ./build (scripts/speed-table.sh makes it).
# Given build folders, starts the program of each of them in turn with the minimal one, for a before
# and after in one run (the probe and the minimal program come from ./build, else the first folder).
# LOCALE (C.UTF-8 unless given) is both programs' LC_ALL; ja_JP.UTF-8 has Velkari load Qt's Japanese
# translation (the test build generates that locale into build/tests/locale when the machine lacks it).
# Usage: scripts/startup.sh [ROUNDS] [LOCALE] [BUILD...]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
rounds=${1:-15}
locale=${2:-C.UTF-8}
shift $(( $# < 2 ? $# : 2 ))
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build)
tools=build
[ -x "$tools/bench/velkari_startup_probe" ] || tools=${builds[0]}
programs=()
for b in "${builds[@]}"; do programs+=("$(realpath "$b/src/app/velkari")"); done
[ ! -d "build/tests/locale/$locale" ] || export LOCPATH=$PWD/build/tests/locale
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
bash scripts/install-deps.sh xvfb openbox x11-utils
start_x 1920x1080x24 -br
start_openbox
load_line "Load before"
LC_ALL=$locale "$tools/bench/velkari_startup_probe" "$rounds" "$tools/bench/velkari_bare_label" "${programs[@]}"
load_line "Load after"
