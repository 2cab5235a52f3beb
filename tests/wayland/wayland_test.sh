#!/usr/bin/env bash
# The program on Qt's Wayland platform, each part under a headless compositor of its own
# (scripts/wayland.sh): under Weston it starts maximised under the app id of its desktop entry and
# shows a picture, and on an output scaled by 2 its buffers have the output's pixels; under Weston,
# mutter and KWin at scales 1 and 2, and mutter and KWin at 1.25 and 1.5, one slide of the walk reaches the
# compositor frame by frame, on the graph's own surface (through Qt's window where the scale is not
# whole), which shows the same pixels as Qt's repaint of the window (tests/wayland/SlideProbe.cpp). A
# compositor that is not installed or cannot start here is skipped, saying why, and the test then
# counts as skipped (exit 77) once the rest has passed.
#   wayland_test.sh PROGRAM SLIDE_PROBE
set -euo pipefail
program=$1 probe=$2
here=$(cd "$(dirname "$0")" && pwd)
weston=$here/../../scripts/weston.sh wayland=$here/../../scripts/wayland.sh
# Under AddressSanitizer: libwayland-client keeps no frame pointers, so only the slow unwinder sees the
# Qt frames that .ci/lsan.supp names for what Qt's Wayland client leaves at exit.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0 partly=0
if ! command -v weston >/dev/null 2>&1; then
  partly=1
  echo "SKIPPED: Weston is not installed (Debian package weston): the start and the buffers at scale 2 were not checked."
else
echo "== the program starts on Wayland"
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
# Weston 14 writes "(PID n)" after the client.
client=$(grep -oE 'client 0x[0-9a-f]+ (\(PID [0-9]+\) )?rq xdg_toplevel@[0-9]+\.set_app_id\("velkari"\)' "$scratch/scaled.log" | awk '{print $2}' | head -1)
ours=$(grep -F "client $client " "$scratch/scaled.log" || true)
if [ -n "$client" ] && grep -q 'set_buffer_scale(2)' <<<"$ours"; then echo "ok: buffer scale 2"; else echo "FAIL: buffer scale 2"; failed=1; fi
read -r w h < <(grep -oE 'xdg_toplevel@[0-9]+\.configure\([1-9][0-9]*, [1-9][0-9]*' <<<"$ours" | tail -1 | grep -oE '[0-9]+, [0-9]+$' | tr -d ,) || true
if [ -n "${w:-}" ] && grep -qE "create_buffer\(new id wl_buffer@[0-9]+, 0, $((2 * w)), $((2 * h)), " <<<"$ours"; then
  echo "ok: a buffer of $((2 * w)) × $((2 * h)) device pixels for the window of $w × $h"
else
  echo "FAIL: no buffer twice the window's size (${w:-?} × ${h:-?})"; failed=1
fi
fi

# Under each compositor and scale: one slide reaches the compositor frame by frame, on the graph's
# own surface, and the graph's own surface shows what Qt's repaint of the window shows: the
# compositor's picture of the graph while the same frame of the same slide is held, pixel for pixel.
# Where mutter or KWin scales the window by 1.25 or 1.5 (Qt draws at 2, the compositor scales that
# down) the frames go through Qt's repaint of the window, which the compositor scales as the window.
ran=0 skipped=()
for row in "weston 1" "weston 2" "mutter 1" "mutter 2" "mutter 1.25" "mutter 1.5" "kwin 1" "kwin 2" "kwin 1.25" "kwin 1.5"; do
  read -r compositor scale <<<"$row"
  expect= path="on the graph's own surface"
  if [ "$(awk -v s="$scale" 'BEGIN { print s == int(s) }')" != 1 ]; then
    expect=--on-window path="through Qt's window"
  fi
  echo "== $compositor at a scale of $scale: one slide frame by frame, $path; its pixels against Qt's repaint"
  # Qt 6.4 takes a window whose frame callback is 100 ms late for hidden and drops its repaints
  # meanwhile: under a compositor drawing with llvmpipe on a loaded machine the frames that go
  # through Qt (the reference, and the program's own at a scale that is not whole) may then not all
  # reach it. That alone, and only once, is tried again.
  for attempt in 1 2; do
    why= row_failed=0 timing_only=1
    rm -f "$scratch/own.png" "$scratch/qt.png"
    for way in own qt; do
      flag=$expect; [ "$way" = own ] || flag=--through-qt
      status=0
      bash "$wayland" --compositor "$compositor" --scale "$scale" "$probe" --check $flag --screenshot 20 "$scratch/$way.png" \
        >"$scratch/$way.out" 2>&1 || status=$?
      if [ "$status" = 77 ]; then why=$(grep -m1 'wayland.sh:' "$scratch/$way.out" || true); break; fi
      grep -E '^(FAIL|slide_probe: every check passed)' "$scratch/$way.out" | sed "s/^/$way: /" || true
      if [ "$status" != 0 ]; then
        echo "FAIL: the probe ($way) exited $status:"; tail -n 20 "$scratch/$way.out"; row_failed=1
        if [ "$way" = own ] && [ -z "$expect" ] || grep '^FAIL' "$scratch/$way.out" | grep -qv 'frames reached the compositor$'; then
          timing_only=0
        fi
      fi
    done
    [ -z "$why" ] || break
    nopicture=$(grep -h -m1 -o 'gives no picture of itself here.*' "$scratch/own.out" "$scratch/qt.out" | head -1 || true)
    if [ -n "$nopicture" ] && [ ! -e "$scratch/own.png" ] && [ ! -e "$scratch/qt.png" ]; then
      # KWin 6 without OpenGL: the frames are checked, the pixels cannot be (docs/wayland.md).
      echo "not compared: $compositor $nopicture"
    elif diff=$("$probe" --compare "$scratch/own.png" "$scratch/qt.png"); then
      echo "ok: the same pixels ($diff)"
    else
      echo "FAIL: the own surface's picture differs from Qt's: $diff"; row_failed=1
      [ -z "${VELKARI_KEEP_SHOTS:-}" ] || { cp "$scratch/own.png" "$VELKARI_KEEP_SHOTS/own-$compositor-$scale.png"; cp "$scratch/qt.png" "$VELKARI_KEEP_SHOTS/qt-$compositor-$scale.png"; } 2>/dev/null || true
    fi
    if [ "$row_failed" = 1 ] && [ "$timing_only" = 1 ] && [ "$attempt" = 1 ] && grep -q 'frames reached the compositor$' "$scratch/own.out" "$scratch/qt.out"; then
      echo "(frames through Qt did not all reach the compositor: once more)"
      continue
    fi
    [ "$row_failed" = 0 ] || failed=1
    break
  done
  if [ -n "$why" ]; then
    echo "SKIPPED: $compositor at $scale: ${why#wayland.sh: }"; skipped+=("$row"); continue
  fi
  ran=$((ran + 1))
done
[ ${#skipped[@]} -eq 0 ] || { echo "SKIPPED rows (the compositor could not start here): ${skipped[*]}"; partly=1; }
[ "$ran" -gt 0 ] || exit 77
[ "$failed" = 0 ] || exit 1
# What ran passed; anything left out makes the test a skip, which the run names with its reason.
[ "$partly" = 0 ] || exit 77
