#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The cost of counting down, for one or more builds side by side in one session (its own Xvfb
# of the size given, openbox and sound server): each build in turn, ROUNDS rounds interleaved,
# "tidewell --new-window 1h --start" and SECONDS of counting after a settling spell:
#   - CPU s/min of the program and of the X server, wake-ups/s (voluntary context switches
#     of all the program's threads), minor page faults of the program in the window, peak RSS
#     (VmHWM) in MiB at the end;
#   - writev calls and KiB written to the X server per tick, from strace -f over another
#     SECONDS (30 at most);
#   - with --callgrind, instructions per tick: the program under callgrind for SECONDS after
#     a minute of counting, counting only inside the tick and the present that shows it.
#
#   bench/counting.sh [--screen WxH] [--from S] [--callgrind] [ROUNDS [SECONDS]] BUILD_DIR...
#
# --from S starts the window S seconds after the window shows (3 without it): 5 for the first
# minute, while the digits' cells are made, 70 for the minute after.
#
# Prints one table row a build and round; nothing is checked.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    screen=1920x1080
    args=()
    while [ $# -gt 0 ]; do
        case $1 in
        --screen) screen=$2; shift 2 ;;
        *) args+=("$1"); shift ;;
        esac
    done
    exec "$here/../tests/e2e/session.sh" --screen "${screen}x24" -- \
        bash "${BASH_SOURCE[0]}" "${args[@]}"
fi
callgrind=0 from=3
if [ "${1:-}" = --from ]; then
    from=$2
    shift 2
fi
if [ "${1:-}" = --callgrind ]; then
    callgrind=1
    shift
fi
rounds=${1:-3}
seconds=${2:-20}
shift 2
# The writes are counted over at most 30 s.
traced=$((seconds < 30 ? seconds : 30))
warm=60
builds=()
for dir in "$@"; do builds+=("$(cd "$dir" && pwd)"); done
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"

# shellcheck source=measure.sh
. "$here/measure.sh"

# Instructions inside the tick and the present of each tick, the program under callgrind; the
# ticks are the drawings called from inside the ticks.
tick_instructions() {
    local build=$1 out="$E2E_SCRATCH/callgrind.out" pid
    rm -f "$out"
    (cd "$E2E_SCRATCH" && exec valgrind --tool=callgrind --callgrind-out-file="$out" \
        --compress-strings=no --collect-atstart=no --toggle-collect='CountdownClock::Tick*' \
        --toggle-collect='ScreenSurface::present*' \
        "$build/app/tidewell" --new-window 1h --start) >"$E2E_SCRATCH/valgrind.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    # The cells of the digits are made as they first show: counted from a minute on.
    sleep "$warm"
    callgrind_control --zero "$pid" >/dev/null
    sleep "$seconds"
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null
    callgrind_calls "$out" TimePainter::draw
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), screen $(xdpyinfo | awk '/dimensions:/ { print $2 }')"
if [ "$callgrind" = 1 ]; then
    echo "| build | round | instructions | ticks | instructions/tick |"
    echo "|---|---|---|---|---|"
    for ((round = 1; round <= rounds; round++)); do
        for build in "${builds[@]}"; do
            XDG_CONFIG_HOME=$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")
            export XDG_CONFIG_HOME
            read -r total ticks < <(tick_instructions "$build")
            printf '| %s | %s | %s | %s | %.0f |\n' "$(basename "$build")" "$round" "$total" \
                "$ticks" "$(e2e_calc "$total / $ticks")"
        done
    done
    e2e_finish
fi
echo "from $from s after the window shows, for $seconds s"
echo "| build | round | CPU s/min | X server s/min | wake-ups/s | page faults | peak RSS MiB | writev/tick | KiB written/tick |"
echo "|---|---|---|---|---|---|---|---|---|"
for ((round = 1; round <= rounds; round++)); do
    for build in "${builds[@]}"; do
        XDG_CONFIG_HOME=$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")
        export XDG_CONFIG_HOME
        e2e_start "$build/app/tidewell" --new-window 1h --start
        pid=$E2E_PROGRAM_PID
        e2e_pointer_away
        # The start's own work done.
        sleep "$from"
        w0=$(switches "$pid") t0=$(e2e_now) c0=$(cpu_seconds "$pid") x0=$(cpu_seconds "$xserver")
        f0=$(minor_faults "$pid")
        sleep "$seconds"
        w1=$(switches "$pid") t1=$(e2e_now) c1=$(cpu_seconds "$pid") x1=$(cpu_seconds "$xserver")
        f1=$(minor_faults "$pid")
        elapsed=$(e2e_calc "$t1 - $t0")
        peak=$(peak_mib "$pid")
        timeout -s INT "$traced" strace -f -e trace=writev -e abbrev=all -o "$E2E_SCRATCH/trace" -p "$pid" 2>/dev/null
        calls=$(grep -c 'writev(' "$E2E_SCRATCH/trace")
        bytes=$(awk -F'= ' '/writev/ && $NF ~ /^[0-9]+$/ { s += $NF } END { print s + 0 }' "$E2E_SCRATCH/trace")
        printf '| %s | %s | %.3f | %.3f | %.2f | %s | %s | %.1f | %.1f |\n' "$(basename "$build")" "$round" \
            "$(e2e_calc "60 * ($c1 - $c0) / $elapsed")" "$(e2e_calc "60 * ($x1 - $x0) / $elapsed")" \
            "$(e2e_calc "($w1 - $w0) / $elapsed")" "$((f1 - f0))" "$peak" "$(e2e_calc "$calls / $traced")" \
            "$(e2e_calc "$bytes / 1024 / $traced")"
        e2e_stop_program
    done
done
e2e_finish
