#!/usr/bin/env bash
# What a screen reader costs a tick of the walk: BM_WalkTick on an X server (Xvfb), in a D-Bus session
# of its own with the AT-SPI bus, with the program's accessibility off and on
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON) in turn, ROUNDS times each. With it on, every rest is narrated and
# every text announced; no screen reader runs here, so no tick waits; BM_NarrateRest times the narration and the
# announcement of the heaviest rest against a whole tick, which is the work a reader adds.
#   scripts/reader-bench.sh [BENCH_BINARY] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build/bench/velkari_bench}
rounds=${2:-3}
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display") QT_QPA_PLATFORM=xcb
cat >"$scratch/run.sh" <<EOF
for round in \$(seq $rounds); do
  for reader in off on; do
    if [ \$reader = on ]; then export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; else unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON; fi
    printf 'round %s, accessibility %s: ' \$round \$reader
    "$bench" --benchmark_filter='BM_WalkTick|BM_NarrateRest' --benchmark_min_time=0.5 --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^\\| BM_(WalkTick|NarrateRest)'
  done
done
EOF
dbus-run-session -- bash "$scratch/run.sh" 2> >(grep -v -e 'fd limit' -e 'Activat' -e 'SpiRegistry' >&2)
