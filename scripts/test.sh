#!/usr/bin/env bash
# Installs what is missing, builds Velkari with its tests and benchmarks in build/, and runs every
# test: headless on Qt's offscreen platform, the Wayland test under headless Weston, mutter and KWin, the
# accessibility test through AT-SPI on an Xvfb of its own, the screen reader test with Orca itself and
# Open JTalk's voice under openbox, the desktop entry and the AppStream metadata through their
# validators. Fails when no test ran; ends with the skipped tests and why, if any (VELKARI_NO_SKIPS=1:
# fails then too). Arguments go to ctest (-R NAME, -E NAME).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh weston qt6-wayland appstream desktop-file-utils locales \
  xvfb dbus at-spi2-core python3-pyatspi orca speech-dispatcher pulseaudio pulseaudio-utils \
  open-jtalk open-jtalk-mecab-naist-jdic openbox x11-utils xdotool \
  mutter kwin-wayland python3-dbus python3-gi pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
# Debian 13 has a speech-dispatcher module for Open JTalk; Debian 12 has no such package (the screen
# reader test then runs Open JTalk through speech-dispatcher's generic module). Asked once the package
# lists are there.
if apt-cache policy speech-dispatcher-openjtalk 2>/dev/null | grep -q 'Candidate: [0-9]'; then
  bash scripts/install-deps.sh speech-dispatcher-openjtalk
fi
# Open JTalk's voice is in contrib, which the machine's sources need not name.
bash scripts/install-voice.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARI_TESTS=ON -DVELKARI_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
command -v weston >/dev/null || echo "Weston is missing (Debian package weston): the Wayland test will be skipped."
bash scripts/ctest.sh build -j"$(nproc)" "$@"
