# Sourced by the screen-reader tests: what they need from Debian, an X server of their own (Xvfb) and
# a D-Bus session of their own, in which the AT-SPI bus starts. The X server and the exit commands are
# the scripts' own (scripts/lib.sh).
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
python=/usr/bin/python3 # Debian's, which has pyatspi and Orca's modules, whatever python3 comes first on PATH

# require_packages WHAT [COMMAND[:PACKAGE]...]: WHAT skipped (exit 77), naming the missing packages,
# unless the X server, D-Bus, the AT-SPI bus, pyatspi and each COMMAND (from PACKAGE, or a package of
# the same name) are there; a COMMAND that is a path is a file the package holds.
require_packages() {
  local what=$1 command
  shift
  local missing=()
  command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
  command -v dbus-run-session >/dev/null 2>&1 || missing+=(dbus)
  [ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
  "$python" -c 'import pyatspi' >/dev/null 2>&1 || missing+=(python3-pyatspi)
  # COMMAND or COMMAND:PACKAGE where the package is named otherwise.
  for command in "$@"; do
    case $command in
      /*) [ -e "${command%%:*}" ] || missing+=("${command#*:}") ;; # a file the package holds
      *) command -v "${command%%:*}" >/dev/null 2>&1 || missing+=("${command#*:}") ;;
    esac
  done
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
# playing takes as long as on a loudspeaker) and speech-dispatcher with only Debian's Japanese voice,
# Open JTalk: Debian 13's module for it (speech-dispatcher-openjtalk) where installed, otherwise (Debian
# 12 has none) speech-dispatcher's generic module running open_jtalk and paplay. A configuration of its
# own, so that a voice installed on the machine (speech-dispatcher-espeak-ng) is not used, with the
# symbol preprocessing that /etc/speech-dispatcher/speechd.conf sets; its log (level 5: every message
# queued, handed to the module, begun, ended, stopped) is $scratch/speech/speech-dispatcher.log. The
# generic module also keeps each text exactly as it hands it to open_jtalk, in a file of
# $scratch/speech/handed named by the time (seconds since the epoch). Exports SPEECHD_ADDRESS and
# PULSE_SERVER for the reader.
openjtalk_dictionary=/var/lib/mecab/dic/open-jtalk/naist-jdic
openjtalk_voice=/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice
openjtalk_module=/usr/lib/speech-dispatcher-modules/sd_openjtalk
speech_packages=(pulseaudio pacat:pulseaudio-utils paplay:pulseaudio-utils speech-dispatcher open_jtalk:open-jtalk
                 "$openjtalk_dictionary:open-jtalk-mecab-naist-jdic" "$openjtalk_voice:hts-voice-nitech-jp-atr503-m001")
start_speech() {
  local speech=$scratch/speech
  mkdir -p "$speech/conf/modules" "$speech/runtime" "$speech/handed"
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
  {
    echo 'LogLevel 5'
    echo "LogDir \"$speech\""
    echo 'DefaultLanguage "ja"'
    if [ -x "$openjtalk_module" ]; then
      # The module's configuration as Debian ships it.
      cp /etc/speech-dispatcher/modules/openjtalk.conf "$speech/conf/modules/"
      echo 'AddModule "openjtalk" "sd_openjtalk" "openjtalk.conf"'
      echo 'DefaultModule openjtalk'
    else
      generic_openjtalk "$speech/handed" >"$speech/conf/modules/openjtalk-generic.conf"
      echo 'AddModule "openjtalk-generic" "sd_generic" "openjtalk-generic.conf"'
      echo 'DefaultModule openjtalk-generic'
    fi
    grep -E '^\s*SymbolsPreproc(File)?\s' /etc/speech-dispatcher/speechd.conf
  } >"$speech/conf/speechd.conf"
  HOME=$speech XDG_RUNTIME_DIR=$speech/runtime speech-dispatcher -s -t 0 -C "$speech/conf" -L "$speech" \
    -c unix_socket -S "$speech/speechd.socket" >"$speech/speechd.out" 2>&1 &
  stop_pids+=($!)
  for _ in $(seq 100); do [ -S "$speech/speechd.socket" ] && break; sleep 0.1; done
  export SPEECHD_ADDRESS=unix_socket:$speech/speechd.socket
}

# generic_openjtalk FOLDER: the generic module's configuration that has open_jtalk read each text at
# its own speed (whatever rate the reader asks for) and paplay play it, and keeps the text open_jtalk
# reads in FOLDER. The module puts the text for the first $DATA only, each quote escaped, so $DATA
# stands once, inside '…'.
generic_openjtalk() {
  cat <<EOF
GenericExecuteSynth "printf %s \'\$DATA\' | tee $1/\$(date +%s.%N) | open_jtalk -x $openjtalk_dictionary -m $openjtalk_voice -ow /dev/stdout | paplay"
GenericCmdDependency "open_jtalk"
GenericCmdDependency "paplay"
AddVoice "ja" "MALE1" "ja"
GenericLanguage "ja" "ja" "utf-8"
EOF
}
