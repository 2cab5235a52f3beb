#!/usr/bin/env bash
# Installs what is missing, builds Velkari in build-release/ (the program alone, optimised) and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh qt6-wayland
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELKARI_TESTS=OFF -DVELKARI_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target velkari
exec ./build-release/src/app/velkari
