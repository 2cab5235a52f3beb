#!/usr/bin/env bash
# Measures slides of the walk on Qt's Wayland platform under a headless Weston of its own, at a scale
# of 1 (1280 × 720) and of 2 (2560 × 1440 device pixels), and prints them side by side: the program's
# frame time (the 10 ms hold and the repaint, median per slide), how many of a slide's 39 frames reached
# the compositor on time (before the next was due), and the largest gap between two frames reaching
# it, read from Weston's protocol log by the slide probe (tests/wayland/SlideProbe.cpp). The target,
# on an unloaded machine: at least 37 of 39 on time and no gap above 30 ms in every slide.
#
#   bash scripts/wayland-slides.sh                   # builds ./build's probe, then measures it
#   bash scripts/wayland-slides.sh BEFORE AFTER ...  # build folders as they are, runs alternating
#
# SLIDES (20) slides per run, ROUNDS (1) runs of each build at each scale, in turn, WESTON_SCALE
# ("1 2") the scales. Prints each run's slides, then one table with a column per build and scale.
# Exits 1 unless every slide of the last build met the target (IGNORE_TARGET=1: only says so), 77
# without Weston.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
slides=${SLIDES:-20}
rounds=${ROUNDS:-1}
scales=${WESTON_SCALE:-1 2}
builds=("$@")
if [ ${#builds[@]} -eq 0 ]; then
  bash scripts/install-deps.sh weston qt6-wayland
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARI_TESTS=ON >/dev/null
  cmake --build build -j"$(nproc)" --target slide_probe >/dev/null
  builds=(build)
fi
if ! command -v weston >/dev/null 2>&1; then
  echo "wayland-slides.sh: Weston is not installed (Debian package weston)." >&2
  exit 77
fi
for b in "${builds[@]}"; do
  [ -x "$b/tests/wayland/slide_probe" ] || { echo "wayland-slides.sh: no $b/tests/wayland/slide_probe" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
machine_line
load_line "Load before"
for ((r = 1; r <= rounds; r++)); do
  for i in "${!builds[@]}"; do
    for s in $scales; do
      echo
      echo "== ${builds[$i]}, scale $s, round $r (load $(load_average))"
      WESTON_SCALE=$s bash scripts/weston.sh "${builds[$i]}/tests/wayland/slide_probe" --slides "$slides" >"$scratch/out" 2>&1 || true
      sed -n '/^| slide/,/^$/p' "$scratch/out"
      grep -E '^\| [0-9]+ \|' "$scratch/out" >>"$scratch/rows-$i-$s" || { echo "no slides measured:"; cat "$scratch/out"; }
    done
  done
done
echo
load_line "Load after"

# Per build and scale over all its slides: frame time median (min–max), frames on time median
# (worst), largest gap median (worst), slides meeting the target.
summary() { # FILE FIELD → "median (lo–hi)" of a column of the probe's table
  awk -F'|' -v f="$2" '{print $(f + 1) + 0}' "$1" | sort -g | awk '
    { v[NR] = $1 } END { if (!NR) { print "-"; exit } printf "%s (%s–%s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
header="| per slide of 39 frames |"
rule="|---|"
for i in "${!builds[@]}"; do for s in $scales; do header+=" ${builds[$i]}, scale $s |"; rule+="---:|"; done; done
echo
echo "$header"
echo "$rule"
row() { # LABEL FIELD
  local line="| $1 |"
  for i in "${!builds[@]}"; do for s in $scales; do line+=" $(summary "$scratch/rows-$i-$s" "$2") |"; done; done
  echo "$line"
}
row "program's frame time, ms: median (min–max)" 2
row "frames on time: median (min–max)" 4
row "largest gap, ms: median (min–max)" 7
row "Qt stalls waiting for a buffer" 8
line="| slides meeting the target |"
missed=0
last=$((${#builds[@]} - 1))
for i in "${!builds[@]}"; do
  for s in $scales; do
    met=$(awk -F'|' '$4 + 0 == 39 && $5 + 0 >= 37 && $8 + 0 <= 30' "$scratch/rows-$i-$s" | wc -l)
    all=$(wc -l <"$scratch/rows-$i-$s")
    line+=" $met of $all |"
    if [ "$i" -eq "$last" ] && { [ "$all" -eq 0 ] || [ "$met" -ne "$all" ]; }; then missed=1; fi
  done
done
echo "$line"
if [ "$missed" -ne 0 ]; then
  echo "target missed by ${builds[$last]} (at least 37 of 39 frames on time, no gap above 30 ms, in every slide)"
  [ "${IGNORE_TARGET:-0}" = 1 ] || exit 1
fi
