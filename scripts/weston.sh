#!/usr/bin/env bash
# Runs Velkari, or any command, on Qt's Wayland platform under a headless Weston of its own: its own
# runtime folder and socket, the pixman renderer (so that the screenshooter sees what a user would),
# --debug (which allows the screenshooter) and no idle blanking. Weston's log, with every protocol
# message stamped to the millisecond, goes to the file named by --log, and the command finds its name
# in VELKARI_WESTON_LOG.
#
#   bash scripts/weston.sh                          # installs what is missing, builds and runs the program
#   bash scripts/weston.sh --screenshot wl.png      # ... and takes a picture of the screen after 3 s, then ends
#   bash scripts/weston.sh [OPTIONS] COMMAND [ARG...]   # runs COMMAND as it is (no install, no build)
#
# Options: --log FILE (keep Weston's log there), --screenshot FILE, --seconds N (end the command after
# N seconds, or take the screenshot then; 3 unless given). The output is 1280 × 720 device pixels at
# a scale of 1 unless WESTON_WIDTH, WESTON_HEIGHT and WESTON_SCALE (a whole number) say otherwise. Exits with the command's status; 77 when Weston is
# not installed, after saying so.
set -euo pipefail
cd "$(dirname "$0")/.."

log= screenshot= seconds=
while [ $# -gt 0 ]; do
  case $1 in
    --log) log=$2; shift 2 ;;
    --screenshot) screenshot=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "weston.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done

if [ $# -eq 0 ]; then
  bash scripts/install-deps.sh weston qt6-wayland
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELKARI_TESTS=OFF -DVELKARI_BENCH=OFF >/dev/null
  cmake --build build-release -j"$(nproc)" --target velkari
  set -- "$PWD/build-release/src/app/velkari"
fi
if ! command -v weston >/dev/null 2>&1; then
  echo "weston.sh: Weston is not installed (Debian package weston): nothing was run on Wayland." >&2
  exit 77
fi

runtime=$(mktemp -d /tmp/velkari-weston.XXXXXX) # mode 0700, as Wayland asks of XDG_RUNTIME_DIR
weston_pid= app_pid=
finish() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap finish EXIT
trap 'exit 130' INT TERM
[ -n "$log" ] || log=$runtime/weston.log
: >"$log"
log=$(realpath "$log")

# The log's stamps are read as UTC by the slide probe.
TZ=UTC XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman \
  --width="${WESTON_WIDTH:-1280}" --height="${WESTON_HEIGHT:-720}" --scale="${WESTON_SCALE:-1}" --idle-time=0 --debug \
  --socket=wayland-velkari --log="$log" --logger-scopes=log,proto >"$runtime/weston.out" 2>&1 &
weston_pid=$!
# Until the shell has drawn its panel and background (desktop_ready): a window maximised before the
# panel is there covers the whole output, and later ones would not.
for _ in $(seq 200); do
  [ -S "$runtime/wayland-velkari" ] && grep -q "weston_desktop_shell@[0-9]*\.desktop_ready()" "$log" 2>/dev/null && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston.sh: Weston did not start:" >&2; cat "$runtime/weston.out" "$log" >&2; exit 1
  fi
  sleep 0.05
done

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-velkari QT_QPA_PLATFORM=wayland VELKARI_WESTON_LOG=$log
unset DISPLAY

status=0
if [ -z "$screenshot" ] && [ -z "$seconds" ]; then
  "$@" || status=$?
  exit "$status"
fi
"$@" &
app_pid=$!
for _ in $(seq "$(( ${seconds:-3} * 10 ))"); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$screenshot" ]; then
  shots=$(mktemp -d "$runtime/shot.XXXXXX")
  (cd "$shots" && weston-screenshooter) || { echo "weston.sh: the screenshooter failed" >&2; status=1; }
  picture=$(ls "$shots"/*.png 2>/dev/null | head -1)
  if [ -n "$picture" ]; then mv "$picture" "$screenshot"; echo "$screenshot written"; else status=1; fi
fi
if kill -0 "$app_pid" 2>/dev/null; then
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
else
  wait "$app_pid" || status=$?
fi
app_pid=
exit "$status"
