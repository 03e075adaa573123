#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each from a seed corpus of well-formed
# files, on every core.
#   [MAX_SECONDS=n] fuzz/run.sh [BUDGET] [TARGET...]
# BUDGET is a number of executions per target (default one million) or a time per target
# ("30m", "90s"); the TARGETs (default all) are names like piece_file or piece_draw. The
# drawing targets (glyph_table, line_draw, piece_draw) draw whole lines under the
# sanitizers and run some tens of executions per second per core: give them the time.
# Findings stop the run with the crashing input saved under build-fuzz/findings/. Run it
# under "nice -n 19" beside other work.
set -euo pipefail
cd "$(dirname "$0")/.."
BUDGET="${1:-1000000}"
[ $# -gt 0 ] && shift
ONLY=("$@")
WORKERS="$(nproc)"
case "$BUDGET" in
*m) LIMIT=(-max_total_time=$((${BUDGET%m} * 60)) -runs=-1) ;;
*s) LIMIT=(-max_total_time="${BUDGET%s}" -runs=-1) ;;
*) LIMIT=(-runs=$((BUDGET / WORKERS))) ;;
esac
# MAX_SECONDS caps a run of executions by time as well.
[ -n "${MAX_SECONDS:-}" ] && LIMIT+=(-max_total_time="$MAX_SECONDS")
# A piece file may be as long as every line full makes it; shorter inputs would never
# reach the last lines.
PIECE_LIMIT=1156555
BUILD=build-fuzz

if ! command -v clang++-14 >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends clang-14 libclang-rt-14-dev
fi
./setup.sh install

if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=None
fi
cmake --build "$BUILD" -j "$(nproc)"

mkdir -p "$BUILD/findings"
rm -rf "$BUILD/seeds" && "$BUILD/make_seeds" "$BUILD/seeds"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=64
# Leaks inside the font libraries under Qt's text drawing are not ours.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
export QT_QPA_PLATFORM=offscreen
# target:seed folder:longest input
for t in piece_file:piece:$PIECE_LIMIT undo_slot:slot:40000 preferences:prefs:40000 genus:genus:40000 \
    open_piece:piece:$PIECE_LIMIT mp3_files:mp3:65536 usul_render:usul:6800 glyph_table:glyphs:3200 \
    line_draw:line:10644 piece_draw:piece:$PIECE_LIMIT; do
    target="${t%%:*}" rest="${t#*:}"
    seeds="${rest%%:*}" maxlen="${rest##*:}"
    if [ ${#ONLY[@]} -gt 0 ] && [[ ! " ${ONLY[*]} " == *" $target "* ]]; then continue; fi
    corpus="$BUILD/corpus/$target"
    mkdir -p "$corpus"
    # Workers share the corpus; their executions add up to BUDGET.
    pids=()
    for w in $(seq 1 "$WORKERS"); do
        "$BUILD/${target}_fuzz" "${LIMIT[@]}" -seed="$w" -max_len="$maxlen" -print_final_stats=1 \
            -artifact_prefix="$BUILD/findings/${target}-" "$corpus" "$BUILD/seeds/$seeds" \
            >"$BUILD/$target.$w.log" 2>&1 &
        pids+=($!)
    done
    failed=0
    for p in "${pids[@]}"; do wait "$p" || failed=1; done
    total=$(cat "$BUILD/$target".*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk "{s+=\$1} END {print s}")
    cov=$(cat "$BUILD/$target".*.log | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p' | sort -n | tail -1)
    echo "$target: $total executions, cov/ft ${cov/ //}, corpus $(ls "$corpus" | wc -l) inputs," \
        "$(ls "$BUILD/findings" | grep -c "^$target-" || true) findings"
    grep -hE "ERROR|SUMMARY|runtime error" "$BUILD/$target".*.log | head -5 || true
    [ "$failed" -eq 0 ] || { echo "$target found a fault: see $BUILD/$target.*.log"; exit 1; }
done
