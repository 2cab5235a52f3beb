# Sourced by the screen-reader tests: what they need from Debian, an X server of their own (Xvfb) and
# a D-Bus session of their own, in which the AT-SPI bus starts. The X server and the exit commands are
# the scripts' own (scripts/lib.sh).
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
python=/usr/bin/python3 # Debian's, which has pyatspi and Orca's modules, whatever python3 comes first on PATH

# require_packages WHAT [COMMAND[:PACKAGE]...]: WHAT skipped (exit 77), naming the missing packages,
# unless the X server, D-Bus, the AT-SPI bus, pyatspi and each COMMAND (from PACKAGE, or a package of
# the same name) are there.
require_packages() {
  local what=$1 command
  shift
  local missing=()
  command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
  command -v dbus-run-session >/dev/null 2>&1 || missing+=(dbus)
  [ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
  "$python" -c 'import pyatspi' >/dev/null 2>&1 || missing+=(python3-pyatspi)
  # COMMAND or COMMAND:PACKAGE where the package is named otherwise.
  for command in "$@"; do command -v "${command%%:*}" >/dev/null 2>&1 || missing+=("${command#*:}"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: missing Debian packages ${missing[*]}: $what did not run."
    exit 77
  fi
}

# start_display: a scratch folder ($scratch) and an X server on a free display ($DISPLAY), both gone
# when the script exits, after whatever was started since (stop_pids).
start_display() {
  scratch=$(mktemp -d)
  on_exit 'rm -rf "$scratch"'
  start_x 1280x800x24
  stop_pids=()
  on_exit 'kill "${stop_pids[@]}" 2>/dev/null || true'
}

# in_reader_session COMMAND...: COMMAND in a D-Bus session of its own. The bus daemons complain that
# they may not raise their file limit; nothing to learn from that.
in_reader_session() {
  dbus-run-session -- "$@" 2> >(grep -v -e 'fd limit' -e 'Activat' -e 'SpiRegistry' >&2)
}

# start_speech: a voice of its own for the screen reader, as a student's desktop has one, so that the
# test hears speech take its real time: a sound server (PulseAudio, a null sink, so nothing is heard and
# playing takes as long as on a loudspeaker) and speech-dispatcher with only a Japanese stand-in voice
# from Debian's parts (kakasi turns kanji into hiragana, espeak-ng says them, paplay plays them). Its own
# configuration, so that a voice installed on the machine (speech-dispatcher-espeak-ng) is not used;
# its log (level 5: every message queued, begun, ended, stopped) is $scratch/speech/speech-dispatcher.log.
# Exports SPEECHD_ADDRESS and PULSE_SERVER for the reader.
speech_packages=(pulseaudio pacat:pulseaudio-utils paplay:pulseaudio-utils speech-dispatcher kakasi espeak-ng)
start_speech() {
  local speech=$scratch/speech
  mkdir -p "$speech/conf/modules" "$speech/runtime"
  chmod 700 "$speech/runtime"
  export PULSE_SERVER=unix:$speech/pulse.socket
  HOME=$speech XDG_RUNTIME_DIR=$speech/runtime pulseaudio --daemonize=no -n --exit-idle-time=-1 \
    --log-target=file:"$speech/pulse.log" --load="module-null-sink sink_name=nowhere" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$speech/pulse.socket" &
  stop_pids+=($!)
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  # The null sink renders 2 s ahead unless a stream asks for less, and a player that drains waits for
  # that: a silent stream asking for 20 ms keeps each text's playing to its own length.
  pacat --raw --latency-msec=20 /dev/zero &
  stop_pids+=($!)
  cat >"$speech/conf/speechd.conf" <<EOF
LogLevel 5
LogDir "$speech"
DefaultLanguage "ja"
DefaultModule velkari-ja
AddModule "velkari-ja" "sd_generic" "velkari-ja.conf"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
EOF
  # At espeak-ng's default rate, whatever rate the reader asks for: the slowest a student would set.
  cat >"$speech/conf/modules/velkari-ja.conf" <<'EOF'
GenericExecuteSynth "printf %s \'$DATA\' | kakasi -JH -i utf8 -o utf8 | espeak-ng -v ja --stdout | paplay"
GenericCmdDependency "kakasi"
GenericCmdDependency "espeak-ng"
GenericCmdDependency "paplay"
AddVoice "ja" "FEMALE1" "ja"
GenericLanguage "ja" "ja" "utf-8"
EOF
  HOME=$speech XDG_RUNTIME_DIR=$speech/runtime speech-dispatcher -s -t 0 -C "$speech/conf" -L "$speech" \
    -c unix_socket -S "$speech/speechd.socket" >"$speech/speechd.out" 2>&1 &
  stop_pids+=($!)
  for _ in $(seq 100); do [ -S "$speech/speechd.socket" ] && break; sleep 0.1; done
  export SPEECHD_ADDRESS=unix_socket:$speech/speechd.socket
}
