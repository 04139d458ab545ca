#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The whole program measured from outside on its own Xvfb (1920 x 1080), openbox and sound
# server, as a user runs it:
#   - exec to first picture: the ground at a corner, and the white of the time, RUNS starts;
#   - peak memory (VmHWM) after start-up and after MINUTES of counting down;
#   - CPU time per minute while counting down and while stopped.
#
#   bench/mainwindow_process.sh BUILD_DIR [RUNS [MINUTES]]
#
# Takes RUNS x a second plus 2 x MINUTES minutes. Prints the figures; nothing is checked.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    exec "$here/../tests/e2e/session.sh" -- bash "${BASH_SOURCE[0]}" "$@"
fi
build=$(cd "$1" && pwd)
runs=${2:-20}
minutes=${3:-1}
program=$build/app/tidewell
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
hwm_kib() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }
# Resident memory now, and how much of it is anonymous, mapped files and shared memory.
rss_kib() {
    awk '/^(VmRSS|RssAnon|RssFile|RssShmem)/ { sub(":", ""); printf "%s%s %s KiB", sep, $1, $2; sep = ", " }' \
        "/proc/$1/status"
}
# CPU time of the process so far, in seconds, from user + system in /proc/PID/stat: all threads,
# the ended ones included, in steps of 10 ms.
cpu_stat() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"; }
# cpu_over PID SECONDS: the CPU seconds the process uses in the next SECONDS or a little more,
# as "STAT SCHED ELAPSED".
# SCHED sums the scheduler's run time (ns) of each thread, sampled every second, from its first
# to its last sample: finer than STAT, and a thread that ends (Qt's pooled threads end after
# 30 s idle) loses at most its last second.
cpu_over() {
    local pid=$1 seconds=$2 stat0 stat1 task i start
    local -A first last
    start=$(e2e_now)
    stat0=$(cpu_stat "$pid")
    for ((i = 0; i <= seconds; i++)); do
        for task in /proc/"$pid"/task/*; do
            { read -r ns _ <"$task/schedstat"; } 2>/dev/null || continue
            [ -n "${first[$task]:-}" ] || first[$task]=$ns
            last[$task]=$ns
        done
        [ "$i" -lt "$seconds" ] && sleep 1
    done
    stat1=$(cpu_stat "$pid")
    local ns=0
    for task in "${!last[@]}"; do
        ns=$((ns + last[$task] - first[$task]))
    done
    # A thread first seen after the start: its time before its first sample is not counted.
    echo "$(e2e_calc "$stat1 - $stat0") $(e2e_calc "$ns / 1e9") $(e2e_calc "$(e2e_now) - $start")"
}
# cpu_report WHAT PID MINUTES
cpu_report() {
    local stat sched elapsed
    read -r stat sched elapsed <<<"$(cpu_over "$2" "$(e2e_calc "int(60 * $3)")")"
    echo "$1 for $elapsed s: $(e2e_calc "60 * $stat / $elapsed") CPU s a minute (stat)," \
        "$(e2e_calc "60 * $sched / $elapsed") (schedstat)"
}

echo "machine: $(nproc) cores, $(awk '/^model name/ { $1 = $2 = $3 = ""; print; exit }' /proc/cpuinfo)," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"

# --- a white pixel of the time, from one start ---------------------------------------------------
e2e_start "$program"
e2e_pointer_away
e2e_shot "$E2E_SCRATCH/screen.png"
e2e_stop_program
white=$(convert "$E2E_SCRATCH/screen.png" -crop "${E2E_WIDTH}x1+0+400" +repage txt:- \
    | awk -F'[,:]' '/#FFFFFF/ { print $1; exit }')
[ -n "$white" ] || e2e_abort "no white pixel in row 400"
echo "probes: ground at ${E2E_GROUND_POINT[0]},${E2E_GROUND_POINT[1]}; the white of the time at $white,400"

# --- exec to first frame -------------------------------------------------------------------------
: >"$E2E_SCRATCH/ground" && : >"$E2E_SCRATCH/text"
for ((run = 1; run <= runs; run++)); do
    out=$("$build/bench/firstframe" "${E2E_GROUND_POINT[@]}" "$E2E_GROUND" "$white" 400 ffffff -- "$program") ||
        echo "run $run: $out"
    ground=$(echo "$out" | awk -v c="$E2E_GROUND" '$0 ~ c { print $3 }')
    text=$(echo "$out" | awk '/ffffff/ { print $3 }')
    echo "run $run: ground $ground ms, time $text ms"
    [ "$run" -gt 1 ] || { first_ground=$ground first_text=$text; continue; }
    echo "$ground" >>"$E2E_SCRATCH/ground"
    echo "$text" >>"$E2E_SCRATCH/text"
done
echo "first frame, first start: ground $first_ground ms, time $first_text ms"
echo "first frame, median of starts 2 to $runs: ground $(median <"$E2E_SCRATCH/ground") ms," \
    "time $(median <"$E2E_SCRATCH/text") ms"

# --- memory and CPU ------------------------------------------------------------------------------
e2e_start "$program"
e2e_pointer_away
sleep 2
echo "after start-up: VmHWM $(hwm_kib "$E2E_PROGRAM_PID") KiB, $(rss_kib "$E2E_PROGRAM_PID")"
# A count long enough to run throughout.
e2e_set_preset 01 00
e2e_click_button 3
e2e_leave_button 3
sleep 1.5
cpu_report "counting down" "$E2E_PROGRAM_PID" "$minutes"
echo "after counting down: VmHWM $(hwm_kib "$E2E_PROGRAM_PID") KiB, $(rss_kib "$E2E_PROGRAM_PID")"
e2e_click_button 3
e2e_leave_button 3
sleep 1.5
cpu_report "stopped" "$E2E_PROGRAM_PID" "$minutes"
echo "at the end: VmHWM $(hwm_kib "$E2E_PROGRAM_PID") KiB, $(rss_kib "$E2E_PROGRAM_PID")"
e2e_stop_program
