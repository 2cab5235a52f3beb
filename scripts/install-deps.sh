#!/usr/bin/env bash
# Installs, from Debian's packages, whatever of the build and test dependencies is missing, and the
# packages named on the command line. Waits (up to APT_LOCK_TIMEOUT seconds, 600 unless set) while
# another apt or dpkg run holds its locks.
set -euo pipefail

packages=(cmake make g++ qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev libboost-dev
          fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n "$@")
# Sending frames on Wayland: libwayland-client, and Qt's private API for the graph's own surface;
# the protocols that tell the compositor's scale of a window.
packages+=(pkgconf libwayland-dev qt6-base-private-dev wayland-protocols)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
timeout=${APT_LOCK_TIMEOUT:-600}
lock=(-o DPkg::Lock::Timeout="$timeout") # apt-get install waits for dpkg's lock by itself
# apt-get update does not wait for the lock of the package lists: try again until it is free.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
deadline=$((SECONDS + timeout))
until apt-get "${lock[@]}" update -qq 2>"$errors"; do
  if grep -q "Could not get lock" "$errors" && [ $SECONDS -lt $deadline ]; then
    echo "Waiting for another apt run to finish..."
    sleep 5
  else
    cat "$errors" >&2
    exit 1
  fi
done
apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
