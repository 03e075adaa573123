#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./setup.sh run    install what is missing, build, start the program
#   ./setup.sh test   install what is missing, build, run every test (each in a process
#                     of its own, then each test program whole and shuffled)
#   ./setup.sh sound-test   also install a sound server, build, run the tests that play
#                           through it (skipped in the other runs when it is missing)
# Each is idempotent; with everything in place it only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgtest-dev libbenchmark-dev
    libasound2-dev librtmidi-dev libmp3lame-dev libmpg123-dev libfluidsynth-dev fluid-soundfont-gm espeak-ng
    sox lilypond-fonts fonts-dejavu-core fonts-liberation2 xvfb xauth qt6-translations-l10n lame
    poppler-utils libx11-dev clang-format)

# Only the sound-server tests need these.
SOUND_TEST_PACKAGES=(pulseaudio pulseaudio-utils libasound2-plugins)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
    if [ ! -f build/build.ninja ]; then
        local werror=OFF
        [ -n "${CI:-}" ] && werror=ON
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMOR_WERROR=$werror
    fi
    cmake --build build -j "$(nproc)"
}

# Every test program in build/bin run whole, in its own order and then shuffled, as
# many at once as there are processors: a test that leaves something behind for the
# next one in its process fails here, though ctest runs each test in a process of its own.
run_test_programs_whole() {
    local logs runs=() i=0 failed=0
    logs=$(mktemp -d)
    for program in build/bin/*_tests build/bin/*_tests_*; do
        [ -x "$program" ] || continue
        runs+=("$program" "$program --gtest_shuffle")
    done
    for run in "${runs[@]}"; do
        # shellcheck disable=SC2086 # the run is a program and its options
        ( $run --gtest_brief=1 > "$logs/$i.log" 2>&1; echo $? > "$logs/$i.rc" ) &
        i=$((i + 1))
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do sleep 0.2; done
    done
    wait
    for i in "${!runs[@]}"; do
        if [ "$(cat "$logs/$i.rc")" != 0 ]; then
            echo "FAILED when run whole: ${runs[$i]}"
            tail -n 40 "$logs/$i.log"
            failed=1
        fi
    done
    rm -rf "$logs"
    [ $failed -eq 0 ] && echo "Every test program passed run whole and shuffled."
    return $failed
}

case "${1:-}" in
    install)
        install_packages
        ;;
    run)
        install_packages
        build
        exec ./build/bin/zelmor
        ;;
    test)
        install_packages
        build
        export QT_QPA_PLATFORM=offscreen
        (cd build && ctest --output-on-failure -j "$(nproc)")
        run_test_programs_whole
        ;;
    sound-test)
        install_packages "${SOUND_TEST_PACKAGES[@]}"
        build
        export ZELMOR_SOUND_SERVER_TEST=1
        cd build && ctest --output-on-failure -R '^SoundServerRun\.'
        ;;
    *)
        echo "usage: $0 run|test|install|sound-test" >&2
        exit 2
        ;;
esac
