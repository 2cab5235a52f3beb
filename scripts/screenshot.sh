#!/usr/bin/env bash
# Takes the pictures of the real window under Xvfb with a window manager that the README and
# docs/using.md show: the window as it opens (docs/velkari.png) and in the middle of a walk
# (docs/velkari-walk.png).
#
#   --scale F   on a screen scaled by F (QT_SCALE_FACTOR), 1280 × 720 logical pixels whatever F is:
#               docs/velkari-scale-F.png and docs/velkari-walk-scale-F.png
#   --to DIR    the pictures go to DIR instead of docs/
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
scale=1 to=docs
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=${2:?--scale needs a factor}; shift 2 ;;
    --to) to=${2:?--to needs a folder}; shift 2 ;;
    *) echo "usage: $0 [--scale FACTOR] [--to DIR]" >&2; exit 2 ;;
  esac
done
mkdir -p "$to"
case "$scale" in
  ''|*[!0-9.]*|*.*.*) echo "the scale is a number such as 1.5" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh xvfb xauth openbox x11-utils xdotool imagemagick
build_release velkari

if [ "$scale" = 1 ]; then
  opened=$to/velkari.png walking=$to/velkari-walk.png
else
  opened=$to/velkari-scale-$scale.png walking=$to/velkari-walk-scale-$scale.png
fi
# Device pixels of a 1280 × 720 logical screen.
read -r width height < <(awk -v s="$scale" 'BEGIN { printf "%d %d\n", 1280 * s + 0.5, 720 * s + 0.5 }')

start_x "${width}x${height}x24"
start_openbox
QT_SCALE_FACTOR=$scale ./build-release/src/app/velkari &
app=$!
on_exit "kill $app 2>/dev/null"
# By class and visibility: Qt's hidden selection-owner window would match a search by name first.
# Bounded: a program that never shows its window would keep the search waiting for ever.
window=$(timeout 60 xdotool search --sync --onlyvisible --class velkari | head -n 1) || true
[ -n "$window" ] || { echo "screenshot.sh: the program's window did not appear within 60 s" >&2; exit 1; }
sleep 2
import -window root "$opened"
# Click Run (keys do not press buttons): it stands 24 pixels into the 134-pixel button column at the
# window's right edge, 72 pixels down, 89 × 33, all logical pixels; the X server counts device ones.
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r x y < <(awk -v s="$scale" -v w="$WIDTH" 'BEGIN { printf "%d %d\n", w - (134 - 24 - 44) * s, (72 + 16) * s }')
xdotool mousemove --window "$window" "$x" "$y" click 1
sleep "${WALK_SECONDS:-6}"
import -window root "$walking"
kill "$app" 2>/dev/null || true
stop_x
echo "$opened and $walking written"
