#!/usr/bin/env bash
# scripts/wayland.sh under Weston: the program, or any command, on Qt's Wayland platform under a
# headless Weston of its own (see there for the options; WESTON_SCALE, WESTON_WIDTH and WESTON_HEIGHT
# as before).
#
#   bash scripts/weston.sh                          # installs what is missing, builds and runs the program
#   bash scripts/weston.sh --screenshot wl.png      # ... and takes a picture of the screen after 3 s, then ends
#   bash scripts/weston.sh [OPTIONS] COMMAND [ARG...]   # runs COMMAND as it is (no install, no build)
exec bash "$(dirname "$0")/wayland.sh" --compositor weston "$@"
