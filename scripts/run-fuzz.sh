#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build from its kept corpus, a few at a time and at low
# priority, and prints one line per target: minutes, runs, coverage, and what it found.
#
#   scripts/run-fuzz.sh <build-fuzz> [seconds per target, 300] [targets at once, 2] [target ...]
#
# The fuzz build is configured as the README shows (clang, -DTARN_BUILD_FUZZ=ON). New inputs go
# to <build-fuzz>/fuzz-runs/<entry>/new, the kept corpus is only read; with MERGE=1 the inputs
# that reach new edges are then merged into the kept corpus (libFuzzer's -merge=1 without hit
# counts, which keeps the additions few), so look at what that adds before committing it. A
# crash, leak or time-out leaves its input in <build-fuzz>/fuzz-runs/<entry>/ and makes the
# script end with exit code 1.
set -euo pipefail
build=${1:?usage: $0 <build-fuzz> [seconds] [parallel] [target ...]}
seconds=${2:-300}
parallel=${3:-2}
shift $(( $# < 3 ? $# : 3 ))
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)

if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(find "$build" -type f -perm -u+x -name 'fuzz_*' -printf '%f\n' | sort -u)
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 2; }

run_one() {
    local name=$1 entry=${1#fuzz_}
    local exe corpus out
    exe=$(find "$build" -type f -perm -u+x -name "$name" | head -n 1)
    corpus=$(find "$src" -path "$build" -prune -o -type d -path "*/fuzz/corpus/$entry" -print | head -n 1)
    out=$build/fuzz-runs/$entry
    if [ -z "$exe" ] || [ -z "$corpus" ]; then
        echo "$name: no executable or no corpus/$entry" >&2
        return 1
    fi
    rm -rf "$out"
    mkdir -p "$out/new"
    local start=$SECONDS rc=0
    (cd "$out" && nice -n 10 "$exe" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        "$out/new" "$corpus" > "$out/log" 2>&1) || rc=$?
    local minutes runs cov new found
    minutes=$(awk -v s=$(( SECONDS - start )) 'BEGIN { printf "%.1f", s / 60 }')
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log" | grep -o '[0-9]*$' || true)
    cov=$(grep -oE '#[0-9]+.*cov: [0-9]+' "$out/log" | tail -n 1 | grep -oE 'cov: [0-9]+' || true)
    new=$(find "$out/new" -type f | wc -l)
    found=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    if [ "${MERGE:-0}" = 1 ] && [ "$rc" -eq 0 ] && [ "$new" -gt 0 ]; then
        (cd "$out" && "$exe" -merge=1 -use_counters=0 "$corpus" "$out/new" > "$out/merge.log" 2>&1) || true
    fi
    printf '%-22s %5s min  %10s runs  %-10s  %4s new inputs  %s\n' "$name" "$minutes" "${runs:-?}" \
        "${cov:-cov: ?}" "$new" "$([ "$rc" -eq 0 ] && [ "$found" -eq 0 ] && echo ok || echo "FOUND ($out)")"
    [ "$rc" -eq 0 ] && [ "$found" -eq 0 ]
}
export -f run_one
export build src seconds

printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$1"' _ {}
