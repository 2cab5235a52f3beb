#!/usr/bin/env bash
# What the synchronous repaints of one slide cost on Qt's Wayland platform, in instructions, which a
# shared machine's load does not change: the slide probe walks one slide under Valgrind's callgrind
# inside a headless Weston (scripts/weston.sh) at each scale, three steps of the walk with a slide
# each, counting only inside TImageControl::Repaint (a step's advances and its slide's 39 frames), for
# the first step (which also makes the buffers) and the last, and the share of the last spent in memcpy
# (Qt's copy of the window into a fresh buffer, or the graph's own surface's copy of what changed).
#
#   bash scripts/wayland-repaint-cost.sh BUILD [BUILD ...]   # e.g. a build of the commit before, then this one
#
# WESTON_SCALE ("1 2") the scales. Needs valgrind; 77 without Weston or valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
[ $# -gt 0 ] || { echo "usage: $0 BUILD [BUILD ...]" >&2; exit 2; }
for tool in weston valgrind; do
  command -v "$tool" >/dev/null 2>&1 || { echo "wayland-repaint-cost.sh: $tool is not installed." >&2; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
load_line Load
echo
echo "| build | scale | instructions in the repaints: first step | last step | of which memcpy |"
echo "|---|---:|---:|---:|---:|"
ir() { callgrind_annotate --auto=no "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1 + 0}'; }
for b in "$@"; do
  for s in ${WESTON_SCALE:-1 2}; do
    rm -f "$scratch"/cg.out*
    WESTON_SCALE=$s bash scripts/weston.sh valgrind --tool=callgrind --callgrind-out-file="$scratch/cg.out" \
      '--toggle-collect=TImageControl::Repaint()' '--dump-after=TSlopeWalk::Step*' \
      "$b/tests/wayland/slide_probe" --slides 3 >"$scratch/log" 2>&1 || true
    parts=$(ls "$scratch"/cg.out.* 2>/dev/null | sort -V)
    first=$(head -1 <<<"$parts") last=$(tail -1 <<<"$parts")
    [ -n "$first" ] || { echo "no profile for $b at scale $s:"; tail -5 "$scratch/log"; continue; }
    copy=$(callgrind_annotate --auto=no --threshold=100 "$last" 2>/dev/null | awk '/memcpy|memmove/ {gsub(",", "", $1); n += $1} END {print n + 0}')
    total=$(ir "$last")
    printf '| %s | %s | %s | %s | %s (%.0f %%) |\n' "$b" "$s" "$(ir "$first")" "$total" "$copy" "$(awk -v c="$copy" -v t="$total" 'BEGIN {print t ? 100 * c / t : 0}')"
  done
done
