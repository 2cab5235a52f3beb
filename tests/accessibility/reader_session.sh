# Sourced by the screen-reader tests: what they need from Debian, an X server of their own (Xvfb) and
# a D-Bus session of their own, in which the AT-SPI bus starts.
python=/usr/bin/python3 # Debian's, which has pyatspi and Orca's modules, whatever python3 comes first on PATH

# require_packages WHAT [COMMAND...]: WHAT skipped (exit 77), naming the missing packages, unless the
# X server, D-Bus, the AT-SPI bus, pyatspi and each COMMAND (a package of the same name) are there.
require_packages() {
  local what=$1 command
  shift
  local missing=()
  command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
  command -v dbus-run-session >/dev/null 2>&1 || missing+=(dbus)
  [ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
  "$python" -c 'import pyatspi' >/dev/null 2>&1 || missing+=(python3-pyatspi)
  for command in "$@"; do command -v "$command" >/dev/null 2>&1 || missing+=("$command"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: missing Debian packages ${missing[*]}: $what did not run."
    exit 77
  fi
}

# start_display: a scratch folder ($scratch) and an X server on a free display ($DISPLAY), both gone
# when the script exits.
start_display() {
  scratch=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$scratch/display")
}

# in_reader_session COMMAND...: COMMAND in a D-Bus session of its own. The bus daemons complain that
# they may not raise their file limit; nothing to learn from that.
in_reader_session() {
  dbus-run-session -- "$@" 2> >(grep -v -e 'fd limit' -e 'Activat' -e 'SpiRegistry' >&2)
}
