#!/usr/bin/env bash
# Installs what is missing, builds Velkari and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELKARI_TESTS=OFF -DVELKARI_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target velkari
exec ./build/src/app/velkari
