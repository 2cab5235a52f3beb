# shellcheck shell=bash
# Sourced by the scripts, from the top folder, for what they share: commands run at exit, an X
# server of their own with openbox, the optimised build, and the machine and load lines of their
# reports. Sourcing it starts nothing and sets no trap.

# on_exit COMMAND: COMMAND runs when the script exits, before those given earlier (what was started
# last stops first). An EXIT trap set before the first call is kept and runs last; set none after it.
lib_exit=()
on_exit() {
  if [ ${#lib_exit[@]} -eq 0 ]; then
    local old
    old=$(trap -p EXIT)
    if [ -n "$old" ]; then
      eval "old=(${old})" # trap -- 'COMMAND' EXIT
      lib_exit=("${old[2]}")
    fi
    trap lib_run_exit EXIT
  fi
  lib_exit+=("$1")
}
lib_run_exit() {
  local i
  # Each command whatever the one before did; a failing one must not change the script's status.
  for ((i = ${#lib_exit[@]} - 1; i >= 0; i--)); do eval "${lib_exit[i]}" || true; done
}

# start_x GEOMETRY [XVFB-OPTION...]: an X server (Xvfb, one screen of GEOMETRY such as 1920x1080x24)
# on a display it finds free itself, so that scripts run side by side; exports DISPLAY. It stops at
# exit, or at stop_x.
lib_x='' lib_x_clients=() lib_display_before='' lib_had_display=''
start_x() {
  local file number=
  file=$(mktemp)
  [ -z "${DISPLAY+set}" ] || { lib_had_display=1 lib_display_before=$DISPLAY; }
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp "${@:2}" 3>"$file" >/dev/null 2>&1 &
  lib_x=$!
  on_exit stop_x
  # The server writes its display's number, and a newline, once it accepts connections.
  for _ in $(seq 200); do
    read -r number <"$file" && break
    number=
    kill -0 "$lib_x" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$file"
  [ -n "$number" ] || { echo "start_x: Xvfb did not start (package xvfb)" >&2; return 1; }
  export DISPLAY=:$number
}

# start_openbox: openbox on start_x's display, returning once it has taken the screen, so that the
# next window is managed (placed, maximised) from its first map. It stops with the server.
start_openbox() {
  openbox >/dev/null 2>&1 &
  lib_x_clients+=($!)
  # openbox names its check window on the root once it holds the screen.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "${lib_x_clients[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  echo "start_openbox: openbox did not take the screen (packages openbox, x11-utils)" >&2
  return 1
}

# stop_x: stops openbox and the X server, and gives DISPLAY back what it was before start_x.
stop_x() {
  local pid
  for pid in "${lib_x_clients[@]}" ${lib_x:+"$lib_x"}; do kill "$pid" 2>/dev/null || true; done
  for pid in "${lib_x_clients[@]}" ${lib_x:+"$lib_x"}; do wait "$pid" 2>/dev/null || true; done
  lib_x='' lib_x_clients=()
  if [ -n "$lib_had_display" ]; then export DISPLAY=$lib_display_before; else unset DISPLAY; fi
}

# build_release [TARGET...]: the optimised build of the program alone in build-release/ (everything
# unless targets are given), the one the run command and the package use.
build_release() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELKARI_TESTS=OFF -DVELKARI_BENCH=OFF >/dev/null
  if [ $# -gt 0 ]; then set -- --target "$@"; fi
  cmake --build build-release -j"$(nproc)" "$@"
}

# The lines that say where and under what load figures were taken, one format for every report.
machine_line() {
  echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
}
load_average() { cut -d' ' -f1-3 /proc/loadavg; } # over 1, 5 and 15 minutes
load_line() { # LABEL
  echo "$1: $(load_average), $(date -u '+%Y-%m-%d %H:%M UTC')"
}
