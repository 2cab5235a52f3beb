#!/usr/bin/env bash
# Builds the Debian package (build-release/velkari_*.deb) from the same optimised build as the run
# command, checks it with lintian, and checks the AppStream metadata it installs together with its
# desktop entry. The package installs under /usr whatever the build's own prefix. With --try, it is
# then installed, started (offscreen, for 3 s) and removed again.
#   bash scripts/package.sh [--try]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
bash scripts/install-deps.sh lintian dpkg-dev file appstream
build_release
rm -f build-release/velkari_*.deb
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls build-release/velkari_*.deb)
echo "built $deb"
# Built on Qt's private API: the package must ask for the very Qt it was built with.
# Debian 13 names the library's package libqt6core6t64, and what it provides qt6-base-private-abi.
abi=$(dpkg-query -W -f='${Provides}\n' 'libqt6core6*' | grep -oE 'qt6-base(-private)?-abi \(= [^)]*\)' | head -1)
dpkg-deb -f "$deb" Depends | grep -qF "$abi" ||
  { echo "FAIL: the package's Depends lack $abi: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
echo "depends on $abi"
lintian --fail-on error "$deb"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
appstreamcli validate-tree --no-net "$tree"

[ "${1:-}" = --try ] || exit 0
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' velkari)"
status=0
QT_QPA_PLATFORM=offscreen timeout 3 velkari || status=$?
[ "$status" = 124 ] || { echo "FAIL: the installed program ended by itself (status $status) within 3 s"; exit 1; }
echo "started: still running after 3 s"
apt-get remove -y -qq velkari >/dev/null
[ ! -e /usr/bin/velkari ] || { echo "FAIL: /usr/bin/velkari is still there after removal"; exit 1; }
echo "removed"
