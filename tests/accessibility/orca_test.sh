#!/usr/bin/env bash
# The walk as a blind student hears it: the real screen reader, Orca from Debian, on an X server of its
# own (Xvfb), in a D-Bus session of its own with the AT-SPI bus; the program under a Japanese locale
# (LOCPATH names where the build generated it). orca_walk.py drives a walk through the buttons' press
# action and reads what Orca said from its debug log. Skipped (exit 77), saying why, only when a
# package is missing or Orca cannot start.
#   orca_test.sh PROGRAM [LOCPATH]
set -euo pipefail
program=$1
locpath=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3 # Debian's, which has pyatspi and Orca's modules
missing=()
command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
command -v dbus-run-session >/dev/null 2>&1 || missing+=(dbus)
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
"$python" -c 'import pyatspi' >/dev/null 2>&1 || missing+=(python3-pyatspi)
command -v orca >/dev/null 2>&1 || missing+=(orca)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: missing Debian packages ${missing[*]}: the screen reader test did not run."
  exit 77
fi
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")
# ORCA_LOG_KEEP names a file to keep Orca's debug log in (for the transcript in the docs).
dbus-run-session -- "$python" "$here/orca_walk.py" "$program" "$scratch" "$locpath" \
  2> >(grep -v -e 'fd limit' -e 'Activat' -e 'SpiRegistry' >&2)
