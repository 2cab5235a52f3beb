#!/usr/bin/env bash
# Runs Velkari, or any command, on Qt's Wayland platform under a headless compositor of its own:
# Weston (the reference compositor), mutter (GNOME's) or kwin_wayland (KDE's), each with its own
# runtime folder and socket, mutter and KWin in a D-Bus session of their own. Every protocol message
# the compositor receives or sends is traced, stamped to the microsecond, into the file named by --log
# (Weston's own protocol log; WAYLAND_DEBUG=server for the others), and the command finds its name in
# VELKARI_WAYLAND_TRACE, the compositor's name in VELKARI_COMPOSITOR, and a command that takes a
# picture of the whole output at its device pixels in VELKARI_SCREENSHOT (given the file to write).
#
#   bash scripts/wayland.sh                          # installs what is missing, builds and runs the program
#   bash scripts/wayland.sh --screenshot wl.png      # ... and takes a picture of the screen after 3 s, then ends
#   bash scripts/wayland.sh [OPTIONS] COMMAND [ARG...]   # runs COMMAND as it is (no install, no build)
#
# Options: --compositor weston|mutter|kwin (COMPOSITOR, weston unless given), --scale S (WAYLAND_SCALE,
# or WESTON_SCALE; 1 unless given: Weston takes whole numbers, mutter and KWin any factor that gives
# whole pixels), --log FILE
# (keep the trace there), --screenshot FILE, --seconds N (end the command after N seconds, or take
# the screenshot then; 3 unless given). The output is 1280 × 720 logical pixels under Weston and
# 1280 × 800 under mutter and KWin unless WAYLAND_WIDTH and WAYLAND_HEIGHT say otherwise. Exits with
# the command's status; 77 when the compositor is not installed or cannot start here, after saying why.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=$PWD/scripts
# shellcheck source=scripts/lib.sh
source scripts/lib.sh

compositor=${COMPOSITOR:-weston}
scale=${WAYLAND_SCALE:-${WESTON_SCALE:-1}}
log= screenshot= seconds=
while [ $# -gt 0 ]; do
  case $1 in
    --compositor) compositor=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --log) log=$2; shift 2 ;;
    --screenshot) screenshot=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "wayland.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
case $compositor in
  weston) package=weston binary=weston width=${WAYLAND_WIDTH:-${WESTON_WIDTH:-1280}} height=${WAYLAND_HEIGHT:-${WESTON_HEIGHT:-720}} ;;
  mutter) package=mutter binary=mutter width=${WAYLAND_WIDTH:-1280} height=${WAYLAND_HEIGHT:-800} ;;
  kwin) package=kwin-wayland binary=kwin_wayland width=${WAYLAND_WIDTH:-1280} height=${WAYLAND_HEIGHT:-800} ;;
  *) echo "wayland.sh: no compositor $compositor (weston, mutter or kwin)" >&2; exit 2 ;;
esac
whole=$(awk -v s="$scale" 'BEGIN { print (s == int(s) && s >= 1) ? int(s) : "" }')
if [ "$compositor" = weston ] && [ -z "$whole" ]; then
  echo "wayland.sh: Weston takes a whole scale, not $scale" >&2; exit 2
fi

if [ $# -eq 0 ]; then
  extra=(); [ "$compositor" != mutter ] || extra=(python3-gi pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools
                                                gstreamer1.0-plugins-base gstreamer1.0-plugins-good) # its screenshots
  bash scripts/install-deps.sh "$package" qt6-wayland dbus python3-dbus "${extra[@]}"
  build_release velkari
  set -- "$PWD/build-release/src/app/velkari"
fi
if ! command -v "$binary" >/dev/null 2>&1; then
  echo "wayland.sh: $binary is not installed (Debian package $package): nothing was run on it." >&2
  exit 77
fi
if [ "$compositor" != weston ] && ! command -v dbus-daemon >/dev/null 2>&1; then
  echo "wayland.sh: $compositor needs a D-Bus session, and dbus-daemon is not installed (Debian package dbus)." >&2
  exit 77
fi

runtime=$(mktemp -d /tmp/velkari-wayland.XXXXXX) # mode 0700, as Wayland asks of XDG_RUNTIME_DIR
server_pid= app_pid= bus_pid= media_pids=
finish() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  for pid in $media_pids; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; wait "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
on_exit finish
trap 'exit 130' INT TERM
[ -n "$log" ] || log=$runtime/trace.log
: >"$log"
log=$(realpath "$log")
socket=wayland-velkari
cannot_start() { # REASON: the compositor would not run here, which is no fault of the program
  echo "wayland.sh: $compositor could not start here ($1):" >&2
  tail -n 15 "$runtime/server.out" "$log" 2>/dev/null | grep -v '^\[' >&2 || true
  exit 77
}

if [ "$compositor" != weston ]; then
  # A session bus of its own, its complaints kept out of the command's output.
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$runtime/bus" 2>"$runtime/dbus.out" &
  bus_pid=$!
  for _ in $(seq 100); do [ -s "$runtime/bus" ] && break; sleep 0.05; done
  [ -s "$runtime/bus" ] || cannot_start "no D-Bus session"
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$runtime/bus")
fi

export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY
case $compositor in
  weston)
    # The pixman renderer, so that the screenshooter sees what a user would; --debug allows the
    # screenshooter. The log's stamps are read as UTC.
    TZ=UTC weston --backend=headless-backend.so --use-pixman --width="$width" --height="$height" --scale="$whole" \
      --idle-time=0 --debug --socket="$socket" --log="$log" --logger-scopes=log,proto >"$runtime/server.out" 2>&1 &
    server_pid=$! ;;
  mutter)
    # PipeWire and its session manager, for the screencast that takes mutter's pictures.
    if command -v pipewire >/dev/null 2>&1 && command -v wireplumber >/dev/null 2>&1; then
      pipewire >"$runtime/pipewire.out" 2>&1 &
      media_pids="$!"
      for _ in $(seq 100); do [ -S "$runtime/pipewire-0" ] && break; sleep 0.05; done
      wireplumber >>"$runtime/pipewire.out" 2>&1 &
      media_pids+=" $!"
    fi
    # At a scale of S the virtual monitor has S times the pixels, and the layout is set to S. A scale
    # that is not whole needs mutter's experimental scale-monitor-framebuffer, set in a settings file
    # of this session's own.
    if [ -z "$whole" ]; then
      mkdir -p "$runtime/config/glib-2.0/settings"
      printf '[org/gnome/mutter]\nexperimental-features=['"'"'scale-monitor-framebuffer'"'"']\n' \
        >"$runtime/config/glib-2.0/settings/keyfile"
    fi
    monitor=$(awk -v w="$width" -v h="$height" -v s="$scale" 'BEGIN { printf "%dx%d", w * s + 0.5, h * s + 0.5 }')
    GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$runtime/config WAYLAND_DEBUG=server \
      mutter --wayland --headless --no-x11 --wayland-display="$socket" --virtual-monitor "$monitor" >"$runtime/server.out" 2>"$log" &
    server_pid=$! ;;
  kwin)
    # Debian's binary carries the file capability cap_sys_resource=ep, which a sandbox may refuse to
    # grant (exec fails): a copy carries none. Screenshots through D-Bus without KWin's check of the
    # caller's desktop entry.
    cp "$(command -v kwin_wayland)" "$runtime/kwin_wayland"
    # KWin 6 keeps each output's mode and scale in kwinoutputconfig.json and takes them from there
    # over --scale (a new output gets a scale of its own choosing): a configuration of this session's
    # own, the virtual output at S times the pixels and at the scale S. KWin 5 reads no such file.
    mkdir -p "$runtime/config"
    read -r mode_w mode_h < <(awk -v w="$width" -v h="$height" -v s="$scale" 'BEGIN { printf "%d %d\n", w * s + 0.5, h * s + 0.5 }')
    printf '[{"name": "outputs", "data": [{"connectorName": "Virtual-0", "mode": {"width": %d, "height": %d, "refreshRate": 60000}, "scale": %s, "transform": "Normal", "overscan": 0, "rgbRange": "Automatic", "vrrPolicy": "Never"}]},
 {"name": "setups", "data": [{"lidClosed": false, "outputs": [{"enabled": true, "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]\n' \
      "$mode_w" "$mode_h" "$scale" >"$runtime/config/kwinoutputconfig.json"
    XDG_CONFIG_HOME=$runtime/config WAYLAND_DEBUG=server KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 QT_QPA_PLATFORM= \
      "$runtime/kwin_wayland" --virtual --width "$width" --height "$height" --scale "$scale" --socket "$socket" \
      --no-lockscreen --no-global-shortcuts --no-kactivities >"$runtime/server.out" 2>"$log" &
    server_pid=$! ;;
esac
ready() {
  [ -S "$runtime/$socket" ] || return 1
  case $compositor in
    # Until the shell has drawn its panel and background (desktop_ready): a window maximised before
    # the panel is there covers the whole output, and later ones would not.
    weston) grep -q "weston_desktop_shell@[0-9]*\.desktop_ready()" "$log" 2>/dev/null ;;
    mutter) /usr/bin/python3 "$scripts/wayland-session.py" mutter-ready "$scale" 2>>"$runtime/server.out" ;;
    kwin) /usr/bin/python3 "$scripts/wayland-session.py" kwin-ready ;;
  esac
}
for _ in $(seq 400); do
  ready && break
  kill -0 "$server_pid" 2>/dev/null || cannot_start "it ended at once"
  sleep 0.05
done
ready || cannot_start "not ready within 20 s"

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland VELKARI_COMPOSITOR=$compositor VELKARI_WAYLAND_TRACE=$log
export VELKARI_SCREENSHOT="/usr/bin/python3 $scripts/wayland-session.py screenshot"
export VELKARI_WESTON_LOG=$log # the name the measuring scripts of before read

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
  if $VELKARI_SCREENSHOT "$screenshot"; then echo "$screenshot written"; else echo "wayland.sh: no screenshot" >&2; status=1; fi
fi
if kill -0 "$app_pid" 2>/dev/null; then
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
else
  wait "$app_pid" || status=$?
fi
app_pid=
exit "$status"
