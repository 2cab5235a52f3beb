# Sourced by the start-up scripts: start_desktop DISPLAY [CLEANUP] starts an X server (Xvfb,
# 1920 × 1080) on DISPLAY with openbox taking the screen, as a user's desktop; both are stopped when
# the script exits, after which CLEANUP (a command) runs.
start_desktop() {
  local display=$1
  Xvfb "$display" -screen 0 1920x1080x24 -br -nolisten tcp >/dev/null 2>&1 &
  desktop_pids=$!
  trap 'kill $desktop_pids 2>/dev/null || true; '"${2:-}" EXIT
  for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display openbox >/dev/null 2>&1 &
  desktop_pids="$desktop_pids $!"
  sleep 1 # openbox takes the screen
}
