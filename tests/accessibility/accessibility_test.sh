#!/usr/bin/env bash
# The program as a screen reader meets it: on an X server of its own (Xvfb), in a D-Bus session of its
# own with the AT-SPI bus it starts, the probe (at_spi_probe.py) reads the tree with pyatspi and runs a
# walk through the buttons' press action. Qt's offscreen platform starts no accessibility bridge, so
# this runs on xcb. Without the packages it says which are missing and is skipped (exit 77).
#   accessibility_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3 # Debian's, which has pyatspi, whatever python3 comes first on PATH
missing=()
command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
command -v dbus-run-session >/dev/null 2>&1 || missing+=(dbus)
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
"$python" -c 'import pyatspi' >/dev/null 2>&1 || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: missing Debian packages ${missing[*]}: the accessibility test did not run."
  exit 77
fi
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")
# The bus daemons complain that they may not raise their file limit; nothing to learn from that.
dbus-run-session -- "$python" "$here/at_spi_probe.py" "$program" 2> >(grep -v -e 'fd limit' -e 'Activat' -e 'SpiRegistry' >&2)
