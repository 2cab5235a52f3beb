#!/usr/bin/env bash
# Installs what is missing, builds Velkari in build-release/ (the program alone, optimised) and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
bash scripts/install-deps.sh qt6-wayland
build_release velkari
exec ./build-release/src/app/velkari
