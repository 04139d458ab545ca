#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The cost of a flashing ground after time-up, for one or more builds side by side in one
# session (its own Xvfb 1920 x 1080, openbox and sound server): each build in turn, ROUNDS
# rounds interleaved, SECONDS of flashing each after the time-up sound has played out:
#   - CPU s/min of the program and of the X server, wake-ups/s (voluntary context switches
#     of all the program's threads);
#   - writev calls and bytes written per flip, from strace -f -c over another SECONDS.
# With --callgrind instead: the instructions of the whole program a flip, under callgrind,
# counted over SECONDS once every ground and cell was seen.
#
#   bench/flash.sh [--callgrind] [ROUNDS [SECONDS]] BUILD_DIR...
#
# Prints one table row a build and round; nothing is checked.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    exec "$here/../tests/e2e/session.sh" -- bash "${BASH_SOURCE[0]}" "$@"
fi
callgrind=0
if [ "${1:-}" = --callgrind ]; then
    callgrind=1
    shift
fi
rounds=${1:-3}
seconds=${2:-20}
shift 2
builds=()
for dir in "$@"; do builds+=("$(cd "$dir" && pwd)"); done
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"

# shellcheck source=measure.sh
. "$here/measure.sh"
red=cc2020
red_shown() { e2e_pixel_is "${E2E_GROUND_POINT[@]}" "$red"; }

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

# All the program's instructions over SECONDS of flashing, and the flips among them (the
# flash timer's signal), the program under callgrind.
flip_instructions() {
    local build=$1 out="$E2E_SCRATCH/callgrind.out" pid
    rm -f "$out"
    (cd "$E2E_SCRATCH" && exec valgrind --tool=callgrind --callgrind-out-file="$out" \
        --compress-strings=no "$build/app/tidewell" --new-window --start --flash 1s) \
        >"$E2E_SCRATCH/valgrind.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    e2e_pointer_away
    e2e_wait_until 60 red_shown || e2e_abort "$build: no flash under callgrind"
    # The time-up sound plays out, and both grounds with their cells are seen.
    sleep 8
    callgrind_control --zero "$pid" >/dev/null 2>&1
    sleep "$seconds"
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null
    callgrind_calls "$out" CuePresenter::flashed
}

if [ "$callgrind" = 1 ]; then
    echo "| build | round | instructions | flips | instructions/flip |"
    echo "|---|---|---|---|---|"
    for ((round = 1; round <= rounds; round++)); do
        for build in "${builds[@]}"; do
            XDG_CONFIG_HOME=$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")
            export XDG_CONFIG_HOME
            read -r total flips < <(flip_instructions "$build")
            printf '| %s | %s | %s | %s | %.0f |\n' "$(basename "$build")" "$round" "$total" \
                "$flips" "$(e2e_calc "$total / ($flips > 0 ? $flips : 1)")"
        done
    done
    e2e_finish
fi
echo "| build | round | CPU s/min | X server s/min | wake-ups/s | writev/flip | KB written/flip |"
echo "|---|---|---|---|---|---|---|"
for ((round = 1; round <= rounds; round++)); do
    for build in "${builds[@]}"; do
        XDG_CONFIG_HOME=$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")
        export XDG_CONFIG_HOME
        e2e_start "$build/app/tidewell" --new-window --start --flash 1s
        pid=$E2E_PROGRAM_PID
        e2e_pointer_away
        e2e_wait_until 15 red_shown || e2e_abort "$build: no flash"
        # The time-up sound plays out first.
        sleep 4
        w0=$(switches "$pid") t0=$(e2e_now) c0=$(cpu_seconds "$pid") x0=$(cpu_seconds "$xserver")
        sleep "$seconds"
        w1=$(switches "$pid") t1=$(e2e_now) c1=$(cpu_seconds "$pid") x1=$(cpu_seconds "$xserver")
        elapsed=$(e2e_calc "$t1 - $t0")
        timeout -s INT "$seconds" strace -f -c -e trace=writev,write -p "$pid" -o "$E2E_SCRATCH/strace" 2>/dev/null
        calls=$(awk '$NF == "writev" { print $4 }' "$E2E_SCRATCH/strace")
        timeout -s INT "$seconds" strace -f -e trace=writev -e abbrev=all -o "$E2E_SCRATCH/trace" -p "$pid" 2>/dev/null
        bytes=$(awk -F'= ' '/writev/ && $NF ~ /^[0-9]+$/ { s += $NF } END { print s + 0 }' "$E2E_SCRATCH/trace")
        flips=$seconds
        printf '| %s | %s | %.3f | %.3f | %.2f | %.1f | %.1f |\n' "$(basename "$build")" "$round" \
            "$(e2e_calc "60 * ($c1 - $c0) / $elapsed")" "$(e2e_calc "60 * ($x1 - $x0) / $elapsed")" \
            "$(e2e_calc "($w1 - $w0) / $elapsed")" "$(e2e_calc "${calls:-0} / $flips")" \
            "$(e2e_calc "$bytes / 1024 / $flips")"
        e2e_stop_program
    done
done
e2e_finish
