#!/usr/bin/env bash
# Runs the SoundServer tests of the platform test binary ($1) against a private sound
# server: a null sink, played to through ALSA's plugin for the server ("pulse") and
# recorded from its monitor. Exits 77 (skipped) with the reason when the server, its
# tools or the plugin are missing or the server does not start; `./setup.sh sound-test`
# installs them.
set -u
tests="$1"

skip() {
    echo "skipped: $*"
    exit 77
}

# A real server times its first writes by the machine's load; the ordinary suite runs
# many tests at once, so this one runs when asked for (`./setup.sh sound-test`).
[ "${ZELMOR_SOUND_SERVER_TEST:-}" = 1 ] || skip "run by ./setup.sh sound-test"
command -v pulseaudio >/dev/null || skip "pulseaudio is not installed"
command -v pactl >/dev/null && command -v parec >/dev/null || skip "pactl and parec are not installed"
compgen -G "/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so" >/dev/null || skip "ALSA's pulse plugin is not installed"

dir=$(mktemp -d)
chmod 700 "$dir"
export XDG_RUNTIME_DIR="$dir" HOME="$dir" PULSE_RUNTIME_PATH="$dir/pulse"
# A player finding no server must not start one of its own: the tests stop the server
# under a playback and start it again themselves.
printf 'autospawn = no\n' >"$dir/client.conf"
export PULSE_CLIENTCONFIG="$dir/client.conf"
cleanup() {
    pulseaudio --kill >/dev/null 2>&1
    rm -rf "$dir"
}
trap cleanup EXIT

# A listener's sound server is set up to go before the other work of the machine; where it
# may, this one does too. The tests, the program's players and the load some of them make
# run at the priority they were started with, the program's own: what a busy machine does
# to the program's sound is what the tests hear.
boost=""
nice -n -10 true 2>/dev/null && boost="nice -n -10 "

# Starting the server is a script of its own, which the tests run again after killing it.
# The sink does not rewind: a stream joining a sink that runs (for the recording) would
# otherwise be mixed into what the sink had already passed to its monitor, and the
# recording would miss the stream's first tens of milliseconds that a listener hears.
start="$dir/start-server.sh"
{
    echo '#!/usr/bin/env bash'
    printf '%spulseaudio -n --daemonize=yes --exit-idle-time=-1 --log-target=file:%q/server.log' "$boost" "$dir"
    echo ' -L "module-null-sink sink_name=zelmor_null norewinds=1" -L module-native-protocol-unix >/dev/null 2>&1 || exit 1'
    echo 'for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done'
    echo 'pactl info >/dev/null 2>&1 || exit 2'
    echo 'pactl set-default-sink zelmor_null || exit 3'
} >"$start"
chmod +x "$start"
"$start"
case $? in
0) ;;
1) skip "the sound server does not start: $(tail -n 3 "$dir/server.log" 2>/dev/null)" ;;
2) skip "the sound server does not answer: $(tail -n 3 "$dir/server.log" 2>/dev/null)" ;;
*) skip "the null sink did not load" ;;
esac

ZELMOR_TEST_MONITOR=zelmor_null.monitor ZELMOR_TEST_SERVER_START="$start" "$tests" --gtest_filter="${2:-SoundServer*}"
