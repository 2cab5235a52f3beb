#!/usr/bin/env bash
# The program on Qt's Wayland platform, each part under a headless Weston of its own (scripts/weston.sh):
# it starts maximised under the app id of its desktop entry and shows a picture; on an output scaled by
# 2 its buffers have the output's pixels; one slide of the walk reaches the compositor frame by frame,
# on the graph's own surface, which shows the same pixels as Qt's repaint of the window
# (tests/wayland/SlideProbe.cpp). Without Weston it says so and is skipped (exit 77).
#   wayland_test.sh PROGRAM SLIDE_PROBE
set -euo pipefail
program=$1 probe=$2
here=$(cd "$(dirname "$0")" && pwd)
weston=$here/../../scripts/weston.sh
if ! command -v weston >/dev/null 2>&1; then
  echo "SKIPPED: Weston is not installed (Debian package weston): the Wayland test did not run."
  exit 77
fi
# Under AddressSanitizer: libwayland-client keeps no frame pointers, so only the slow unwinder sees the
# Qt frames that .ci/lsan.supp names for what Qt's Wayland client leaves at exit.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "== the program starts on Wayland"
failed=0
# Under another name: the app id must still be the desktop entry's.
cp "$program" "$scratch/derivative-walk"
if ! bash "$weston" --log "$scratch/start.log" --seconds 4 "$scratch/derivative-walk" 2>"$scratch/start.err"; then
  echo "FAIL: the program ended by itself within 4 s, or Weston did not start"; failed=1
fi
expect() { # what the compositor must have received
  if grep -qE "$2" "$scratch/start.log"; then echo "ok: $1"; else echo "FAIL: $1"; failed=1; fi
}
expect "app id velkari, as the desktop entry is named, whatever the executable is called" 'rq xdg_toplevel@[0-9]+\.set_app_id\("velkari"\)'
expect "the title" 'rq xdg_toplevel@[0-9]+\.set_title\(".*Velkari"\)'
expect "maximised" 'rq xdg_toplevel@[0-9]+\.set_maximized\(\)'
expect "a picture attached" 'rq wl_surface@[0-9]+\.attach\(wl_buffer@[0-9]+'
if grep -v '^$' "$scratch/start.err" | grep -q .; then
  echo "FAIL: the program wrote to stderr:"; cat "$scratch/start.err"; failed=1
else
  echo "ok: nothing on stderr"
fi

echo "== on an output scaled by 2, buffers of the output's own pixels"
if ! WESTON_SCALE=2 bash "$weston" --log "$scratch/scaled.log" --seconds 4 "$program" 2>"$scratch/scaled.err"; then
  echo "FAIL: the program ended by itself within 4 s on the scaled output"; failed=1
fi
# The program's client is the one that set the app id; its last window size (logical) and the
# buffers it created for it (device pixels).
client=$(grep -oE 'client 0x[0-9a-f]+ rq xdg_toplevel@[0-9]+\.set_app_id\("velkari"\)' "$scratch/scaled.log" | awk '{print $2}' | head -1)
ours=$(grep -F "client $client " "$scratch/scaled.log" || true)
if [ -n "$client" ] && grep -q 'set_buffer_scale(2)' <<<"$ours"; then echo "ok: buffer scale 2"; else echo "FAIL: buffer scale 2"; failed=1; fi
read -r w h < <(grep -oE 'xdg_toplevel@[0-9]+\.configure\([1-9][0-9]*, [1-9][0-9]*' <<<"$ours" | tail -1 | grep -oE '[0-9]+, [0-9]+$' | tr -d ,) || true
if [ -n "${w:-}" ] && grep -qE "create_buffer\(new id wl_buffer@[0-9]+, 0, $((2 * w)), $((2 * h)), " <<<"$ours"; then
  echo "ok: a buffer of $((2 * w)) × $((2 * h)) device pixels for the window of $w × $h"
else
  echo "FAIL: no buffer twice the window's size (${w:-?} × ${h:-?})"; failed=1
fi

echo "== one slide reaches the compositor frame by frame, on the graph's own surface"
bash "$weston" "$probe" --check || failed=1

# The graph's own surface against Qt's repaint of the window: the compositor's picture of the window
# while the same frame of the same slide is held, pixel for pixel, at scales 1 and 2.
for scale in 1 2; do
  echo "== at a scale of $scale, the own surface shows what Qt's repaint shows"
  for way in own qt; do
    flag=; [ "$way" = own ] || flag=--through-qt
    WESTON_SCALE=$scale bash "$weston" "$probe" $flag --screenshot 20 "$scratch/$way-$scale.png" >"$scratch/$way-$scale.out" 2>&1 ||
      { echo "FAIL: the probe ($way, scale $scale):"; cat "$scratch/$way-$scale.out"; failed=1; }
  done
  if [ -s "$scratch/own-$scale.png" ] && cmp -s "$scratch/own-$scale.png" "$scratch/qt-$scale.png"; then
    echo "ok: the same pixels"
  else
    echo "FAIL: the own surface's picture differs from Qt's (or none was taken)"; failed=1
    [ -z "${VELKARI_KEEP_SHOTS:-}" ] || cp "$scratch"/own-$scale.png "$scratch"/qt-$scale.png "$VELKARI_KEEP_SHOTS"/ 2>/dev/null || true
  fi
done
exit "$failed"
