#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for FUZZ_SECONDS (60 unless set) from the seed corpus in fuzz/corpus. New inputs go to a
# scratch folder; a crash leaves its input in build-fuzz/.
#   FUZZ_SECONDS=3600 bash scripts/fuzz.sh     # an hour each
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang libclang-rt-14-dev
seconds=${FUZZ_SECONDS:-60}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARI_FUZZ=ON -DVELKARI_SANITIZE=ON \
  -DVELKARI_TESTS=OFF -DVELKARI_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_parse_number fuzz_format_roundtrip fuzz_canvas_lines
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
run() {
  local target=$1 corpus=$2; shift 2
  mkdir -p "$scratch/$corpus"
  echo "== $target: $seconds s"
  local status=0
  (cd build-fuzz && ./fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
     "$@" "$scratch/$corpus" "../fuzz/corpus/$corpus") > "$scratch/$target.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|Done)|ERROR|SUMMARY|deadly|timeout' "$scratch/$target.log" || true
  if [ "$status" != 0 ]; then tail -40 "$scratch/$target.log"; return "$status"; fi
}
run fuzz_parse_number parse_number -max_len=300000 -len_control=20
run fuzz_format_roundtrip format_roundtrip -max_len=16
run fuzz_canvas_lines canvas_lines -max_len=512
echo "fuzzing: no failure"
