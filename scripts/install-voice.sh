#!/usr/bin/env bash
# Installs Open JTalk's voice (hts-voice-nitech-jp-atr503-m001, in Debian's contrib) when it is
# missing, without changing the machine's apt sources: the release's contrib is named in a sources
# file of a temporary folder, which apt reads for this run only, and which is gone afterwards.
# Waits (up to APT_LOCK_TIMEOUT seconds, 600 unless set) for another apt or dpkg run's lock.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

voice=/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice
[ ! -e "$voice" ] || exit 0

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $suite in
  bookworm | trixie) ;;
  *)
    echo "install-voice.sh: Debian 12 (bookworm) or 13 (trixie) expected, not '$suite'" >&2
    exit 1
    ;;
esac

folder=$(mktemp -d)
on_exit 'rm -rf "$folder"'
mkdir -p "$folder/parts" "$folder/lists/partial"
cat >"$folder/parts/contrib.sources" <<EOF
Types: deb
URIs: http://deb.debian.org/debian
Suites: $suite
Components: contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
# apt's own downloader runs as _apt, which must be able to write the lists it fetches.
chmod 755 "$folder"
chown -R _apt "$folder/lists" 2>/dev/null || true
timeout=${APT_LOCK_TIMEOUT:-600}
apt_here=(apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$folder/parts"
          -o Dir::State::Lists="$folder/lists" -o DPkg::Lock::Timeout="$timeout"
          -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=) # no package cache built from these lists

echo "Installing: hts-voice-nitech-jp-atr503-m001 (from $suite contrib)"
export DEBIAN_FRONTEND=noninteractive
"${apt_here[@]}" update -qq
"${apt_here[@]}" install -y -qq --no-install-recommends hts-voice-nitech-jp-atr503-m001 >/dev/null
[ -e "$voice" ] || { echo "install-voice.sh: $voice still missing after installing" >&2; exit 1; }
