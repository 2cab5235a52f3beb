#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test dependencies is missing.
set -euo pipefail

packages=(cmake make g++ qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev libboost-dev
          fonts-ipafont-gothic fonts-ipafont-mincho "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
