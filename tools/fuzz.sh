#!/usr/bin/env bash
# Runs every fuzz target for a set time on its seeds and kept inputs, then prints a table of
# what each did. Called by ./check fuzz.
#   W9_FUZZ_S     seconds for each target (60 by default)
#   W9_FUZZ_JOBS  targets run at once (3 by default)
#   W9_FUZZ_TIMEOUT  seconds after which one input counts as a hang (1 by default; the clock is
#                 the wall's, so a machine busy with other work may need more)
#   W9_FUZZ_ONLY  a space-separated list of targets to run instead of all, in that order; a
#                 target written as NAME:SECONDS runs for that many seconds instead
# New inputs that reach further are kept in build/fuzz/corpus/<target>/, and each fault's input
# in build/fuzz/faults/<target>/: minimise it (fuzz_<target> -minimize_crash=1 <input>), mend the
# reader and keep the small input in tests/fuzz/regressions/<target>/. Exits non-zero on a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh

seconds=${W9_FUZZ_S:-60}
jobs=${W9_FUZZ_JOBS:-3}
export W9_FUZZ_TIMEOUT=${W9_FUZZ_TIMEOUT:-1}

# The seeds come from the starter data baked by the release build.
w9_build release --target w9_fuzz_seeds
w9_build fuzz

targets=()
for program in build/fuzz/bin/fuzz_*; do targets+=("${program##*/fuzz_}"); done
if [[ -n "${W9_FUZZ_ONLY:-}" ]]; then read -r -a targets <<<"$W9_FUZZ_ONLY"; fi
# Each target with its own time: NAME:SECONDS, or the common time.
declare -A times=()
for i in "${!targets[@]}"; do
    entry=${targets[$i]}
    targets[$i]=${entry%%:*}
    [[ "$entry" == *:* ]] && times[${targets[$i]}]=${entry##*:}
done

runs=build/fuzz/runs
rm -rf "$runs"
mkdir -p "$runs"

run_target() {
    local target=$1 seconds=$2
    local corpus=build/fuzz/corpus/$target faults=build/fuzz/faults/$target
    rm -rf "$faults"
    mkdir -p "$corpus" "$faults"
    local inputs=("$corpus" "build/release/fuzz-seeds/$target" "tests/fuzz/regressions/$target")
    local present=()
    for folder in "${inputs[@]}"; do [[ -d "$folder" ]] && present+=("$folder"); done
    local start=$SECONDS status=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "build/fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout="$W9_FUZZ_TIMEOUT" -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="$faults/" "${present[@]}" \
        >"build/fuzz/runs/$target.log" 2>&1 || status=$?
    echo "$((SECONDS - start)) $status" >"build/fuzz/runs/$target.status"
}
export -f run_target

for target in "${targets[@]}"; do echo "$target ${times[$target]:-$seconds}"; done |
    xargs -P "$jobs" -L1 bash -c 'run_target "$0" "$1"'

failed=0
printf '%-18s %8s %12s %8s %8s %8s %7s\n' target seconds executions "exec/s" coverage features faults
for target in "${targets[@]}"; do
    log=$runs/$target.log
    read -r took status <"$runs/$target.status"
    # A target stopped while it read its inputs has printed no coverage yet.
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    coverage=$({ grep -o 'cov: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)
    features=$({ grep -o 'ft: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)
    faults=$(find "build/fuzz/faults/$target" -type f | wc -l)
    if [[ $status != 0 || $faults != 0 ]]; then
        failed=1
        faults="${faults}!"
    fi
    printf '%-18s %8s %12s %8s %8s %8s %7s\n' "$target" "$took" "${executions:--}" "${rate:--}" \
        "${coverage:--}" "${features:--}" "$faults"
done
if [[ "${W9_CHECK_CLEAN:-0}" == 1 && $failed == 0 ]]; then rm -rf build/fuzz; fi
if [[ $failed != 0 ]]; then
    echo "A target found a fault or stopped: see build/fuzz/runs/<target>.log and build/fuzz/faults/."
    exit 1
fi
