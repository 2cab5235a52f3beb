#!/usr/bin/env bash
# What a screen reader costs a tick of the walk: BM_WalkTick on an X server (Xvfb), in a D-Bus session
# of its own with the AT-SPI bus, with the program's accessibility off and on
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON) in turn, ROUNDS times each. With it on, every rest is narrated and
# every text announced; no screen reader runs here, so no tick waits; BM_NarrateRest times the narration and the
# announcement of the heaviest rest against a whole tick, which is the work a reader adds.
#   scripts/reader-bench.sh [BENCH_BINARY] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
bench=${1:-build/bench/velkari_bench}
rounds=${2:-3}
scratch=$(mktemp -d)
on_exit "rm -rf ${scratch@Q}"
start_x 2560x1440x24
export QT_QPA_PLATFORM=xcb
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
