#!/usr/bin/env bash
# scripts/wayland-slides.sh in a short run (one slide at each scale, the target not judged: the
# machine is shared): it finds the probe in the build folder, runs it at scales 1 and 2 and prints
# their columns side by side, each with its one slide measured. Skipped (77) without Weston.
#   slides_script_test.sh SCRIPT BUILD
set -uo pipefail
out=$(SLIDES=1 ROUNDS=1 IGNORE_TARGET=1 WESTON_SCALE="1 2" bash "$1" "$2" 2>&1)
status=$?
[ "$status" -ne 77 ] || { echo "SKIPPED: Weston is not installed: the script did not run."; exit 77; }
echo "$out"
failed=0
[ "$status" -eq 0 ] || { echo "FAIL: the script exited with $status"; failed=1; }
header=$(grep -E '^\| per slide of 39 frames \|' <<<"$out")
for s in 1 2; do
  if grep -qF ", scale $s |" <<<"$header"; then echo "ok: a column for scale $s"; else echo "FAIL: no column for scale $s"; failed=1; fi
done
if grep -qE '^\| slides meeting the target \| [01] of 1 \| [01] of 1 \|$' <<<"$out"; then
  echo "ok: one slide measured at each scale"
else
  echo "FAIL: not one slide measured at each scale"; failed=1
fi
if grep -qE "^\| program's frame time, ms: median \(min–max\) \| [0-9.]+ \([0-9.]+–[0-9.]+\) \| [0-9.]+ " <<<"$out"; then
  echo "ok: frame times for both scales"
else
  echo "FAIL: no frame times"; failed=1
fi
exit "$failed"
