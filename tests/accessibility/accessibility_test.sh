#!/usr/bin/env bash
# The program as a screen reader meets it: on an X server of its own (Xvfb), in a D-Bus session of its
# own with the AT-SPI bus it starts, the probe (at_spi_probe.py) reads the tree with pyatspi and runs a
# walk through the buttons' press action. Qt's offscreen platform starts no accessibility bridge, so
# this runs on xcb. Without the packages it says which are missing and is skipped (exit 77).
#   accessibility_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/reader_session.sh"
require_packages "the accessibility test"
start_display
in_reader_session "$python" "$here/at_spi_probe.py" "$program"
