#!/usr/bin/env bash
# Runs a command in this folder as a fresh Debian machine of another release would, as root: in a
# root made from Debian's own packages (mmdebstrap, minbase, main and its security updates), with a
# copy of this folder and of ../shared beside it. The root has its own process and mount namespace:
# whatever the command starts ends with it, and nothing stays mounted.
#   bash scripts/debian-root.sh [--suite SUITE] [--fresh] [--keep DIR] [COMMAND...]
# SUITE is trixie (Debian 13) unless given; COMMAND is the README's test command unless given.
# The root is kept in /var/tmp/velkari-roots/SUITE (or DIR) and used again, with the build folders of
# the last run, unless --fresh, which makes it anew (as CI does: nothing a run installed stays).
set -euo pipefail
cd "$(dirname "$0")/.."

suite=trixie fresh='' keep=''
while [ $# -gt 0 ]; do
  case $1 in
  --suite) suite=$2 && shift 2 ;;
  --fresh) fresh=1 && shift ;;
  --keep) keep=$2 && shift 2 ;;
  --) shift && break ;;
  -*) echo "debian-root.sh: unknown option $1" >&2 && exit 2 ;;
  *) break ;;
  esac
done
[ $# -gt 0 ] || set -- bash scripts/test.sh
root=${keep:-/var/tmp/velkari-roots/$suite}

bash scripts/install-deps.sh mmdebstrap >/dev/null
if [ -n "$fresh" ] || [ ! -x "$root/usr/bin/apt-get" ]; then
  rm -rf "$root"
  mkdir -p "$(dirname "$root")"
  echo "Making a Debian $suite root in $root"
  # A machine without services: packages that would start one at install leave it stopped.
  mmdebstrap --variant=minbase --components=main --quiet \
    --customize-hook='printf "#!/bin/sh\nexit 101\n" >"$1/usr/sbin/policy-rc.d"; chmod +x "$1/usr/sbin/policy-rc.d"' \
    "$suite" "$root" \
    "deb http://deb.debian.org/debian $suite main" \
    "deb http://deb.debian.org/debian $suite-updates main" \
    "deb http://deb.debian.org/debian-security $suite-security main"
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# This folder as a fresh clone would hold it, the root's own build folders kept from the last run.
name=$(basename "$PWD")
work=$root/work/$name
mkdir -p "$work" "$root/work/shared"
find "$work" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
tar -C . --exclude='./build*' -cf - . | tar -C "$work" -xf -
if [ -d ../shared ]; then
  rm -rf "$root/work/shared" && cp -a ../shared "$root/work/shared"
fi

# The root's own /proc, /dev, /run and /tmp, in a namespace that ends with the command.
quoted=$(printf '%q ' "$@")
exec unshare --mount --propagation private --pid --fork -- bash -c '
  set -e
  root=$1 work=$2 command=$3
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=755 tmpfs "$root/run"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI=$CI} ${VELKARI_NO_SKIPS:+VELKARI_NO_SKIPS=$VELKARI_NO_SKIPS} \
    bash -c "cd \"$work\" && $command"' _ "$root" "/work/$name" "$quoted"
