#!/usr/bin/env bash
# The walk as a blind student hears it: the real screen reader, Orca from Debian, on an X server of its
# own (Xvfb) with a window manager (openbox), in a D-Bus session of its own with the AT-SPI bus; Debian's
# Japanese voice, Open JTalk, behind speech-dispatcher; the program under a Japanese locale (LOCPATH
# names where the build generated it). orca_walk.py drives a walk by clicking the buttons with the
# pointer and reads what Orca said from its debug log, what the voice was handed and when from
# speech-dispatcher. Skipped (exit 77), saying why, only when a package is missing or Orca cannot
# start.
#   orca_test.sh PROGRAM [LOCPATH]
set -euo pipefail
program=$1
locpath=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/reader_session.sh"
require_packages "the screen reader test" orca "${speech_packages[@]}" openbox xprop:x11-utils xdotool
start_display
start_openbox
start_speech
# ORCA_LOG_KEEP names a file to keep Orca's debug log in (for the transcript in the docs).
in_reader_session "$python" "$here/orca_walk.py" "$program" "$scratch" "$locpath"
