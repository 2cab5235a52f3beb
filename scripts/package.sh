#!/usr/bin/env bash
# Builds the Debian package (build-deb/velkari_*.deb) and checks it with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh lintian dpkg-dev file
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DVELKARI_TESTS=OFF -DVELKARI_BENCH=OFF >/dev/null
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/velkari_*.deb)
echo "built $deb"
lintian --fail-on error "$deb"
