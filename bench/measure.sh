# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# What the session benchmarks read of a process, sourced after tests/e2e/lib.sh inside a session
# of tests/e2e/session.sh:
#   xserver            the session's Xvfb
#   cpu_seconds PID    user and system time of its threads, in seconds, from the scheduler's
#                      nanoseconds (the clock ticks of /proc/PID/stat are 10 ms, a third of
#                      a minute's count); a thread that ends takes its time with it
#   switches PID       voluntary context switches of all its threads
#   peak_mib PID       its peak resident memory, in MiB
#   minor_faults PID   its minor page faults so far
# shellcheck shell=bash

xserver=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "Xvfb" { print $1; exit }')
[ -n "$xserver" ] || e2e_abort "cannot find the X server's process"
cpu_seconds() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.9f\n", t / 1e9 }'; }
switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null
    done | awk '{ s += $1 } END { print s + 0 }'
}
minor_faults() { awk '{ print $10 }' "/proc/$1/stat"; }
peak_mib() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# callgrind_calls FILE FUNCTION: the instructions callgrind counted in FILE (written with
# --compress-strings=no) and the calls made to FUNCTION, named as callgrind names it up to its
# opening bracket.
callgrind_calls() {
    awk -v callee="cfn=$2(" '/^summary:/ { total = $2 }
        /^cfn=/ { hit = index($0, callee) == 1 }
        /^calls=/ && hit { split($0, f, "[= ]"); calls += f[2]; hit = 0 }
        END { print total + 0, calls + 0 }' "$1"
}
