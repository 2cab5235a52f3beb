#!/usr/bin/env bash
# Start-up counted in instructions, which a shared machine's load does not change: each program runs
# once under Valgrind's callgrind on Xvfb (1920 × 1080) with openbox, and the count is taken from its
# start to the end of its first frame: the first paint of the window and its flush to the X server,
# where callgrind dumps it (the same point for both programs). Prints the counts and their ratios to
# the minimal program.
#   bash scripts/startup-instructions.sh [BUILD...]   # ./build unless given; the minimal program from
#                                                    # ./build, else the first folder
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
command -v valgrind >/dev/null 2>&1 || { echo "startup-instructions.sh: valgrind is not installed." >&2; exit 77; }
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build)
tools=build
[ -x "$tools/bench/velkari_bare_label" ] || tools=${builds[0]}
scratch=$(mktemp -d)
on_exit "rm -rf ${scratch@Q}"
export XDG_RUNTIME_DIR=$scratch
bash scripts/install-deps.sh xvfb openbox x11-utils
start_x 1920x1080x24 -br
start_openbox

# PROGRAM OUT: the instructions up to the end of the first paint and flush of the window.
count() {
  QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 valgrind --tool=callgrind --callgrind-out-file="$2" \
    '--dump-after=QWidgetRepaintManager::paintAndFlush*' "$1" >/dev/null 2>&1 &
  local pid=$! i
  for i in $(seq 600); do [ -s "$2.1" ] && break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  callgrind_annotate --auto=no "$2.1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}
load_line Load
echo
echo "| instructions from the start to the first frame | count | ratio |"
echo "|---|---:|---:|"
minimal=$(count "$tools/bench/velkari_bare_label" "$scratch/minimal")
echo "| minimal Qt Widgets program (one label) | $minimal | 1 |"
for b in "${builds[@]}"; do
  n=$(count "$b/src/app/velkari" "$scratch/velkari-${b//\//_}")
  echo "| Velkari, $b | $n | $(awk -v a="$n" -v b="$minimal" 'BEGIN { printf "%.2f", a / b }') |"
done
