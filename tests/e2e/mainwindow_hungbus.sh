#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The real program started with a session bus that is named but hangs, in the two ways seen: a
# socket that accepts and never answers (named by DBUS_SESSION_BUS_ADDRESS, or as the bus socket
# in XDG_RUNTIME_DIR), or a dbus-daemon stopped (SIGSTOP). The program finds
# that out before its window opens and goes on without the bus: one line on stderr, the time
# counts, 时间到！ shows at time-up, Ctrl+Q and the close button end it at once. A bus that
# answers at the start and hangs later must not hold the window either.
#   mainwindow_hungbus.sh PROGRAM HUNGSOCKET SCREENWAIT socket|runtime|stopped
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
hungsocket=$2
screenwait=$3
mode=$4

# What each answer may take on a loaded machine; a window held by the bus takes 25 s or more.
bound=3
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0
e2e_references "$E2E_SCRATCH/refs" 时间到！
time_up=$E2E_SCRATCH/refs/1.png

bus=$E2E_SCRATCH/bus
bus_pid=
case $mode in
socket | runtime)
    [ "$mode" = runtime ] && bus=${XDG_RUNTIME_DIR:?run under session.sh}/bus
    e2e_spawn "$hungsocket" "$bus" 200
    e2e_wait_until 10 test -S "$bus" || e2e_abort "no hung socket"
    ;;
stopped)
    command -v dbus-daemon >/dev/null || e2e_abort "dbus-daemon is not installed"
    e2e_spawn dbus-daemon --session --nofork --nopidfile --address="unix:path=$bus"
    bus_pid=$E2E_PID
    bus_up() { DBUS_SESSION_BUS_ADDRESS=unix:path=$bus dbus-send --session --print-reply \
        --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListNames; }
    e2e_wait_until 10 bus_up || e2e_abort "the private bus does not answer"
    kill -STOP "$bus_pid" || e2e_abort "cannot stop the bus"
    e2e_on_exit() { kill -CONT "$bus_pid" 2>/dev/null; }
    ;;
*)
    e2e_abort "unknown mode $mode"
    ;;
esac
if [ "$mode" = runtime ]; then
    unset DBUS_SESSION_BUS_ADDRESS
else
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$bus
fi

# time_up_shows WHAT: a start at 00:00:00 shows 时间到！ at the next tick.
time_up_shows() {
    local started
    e2e_spawn "$screenwait" 15 "$time_up" >"$E2E_SCRATCH/seen"
    local watcher=$E2E_PID
    started=$(e2e_now)
    e2e_click_button 3
    e2e_leave_button 3
    if wait "$watcher"; then
        local took
        took=$(e2e_calc "$(cat "$E2E_SCRATCH/seen") - $started")
        e2e_check "$1: 时间到！ shows at the tick after the start ($took s after it)" \
            test "$(e2e_calc "$took < 1 + $bound")" = 1
    else
        e2e_fail "$1: 时间到！ shows at the tick after the start"
    fi
}

# ends_within HOW...: the key or click given ends the program within the bound.
ends_within() {
    local started took
    started=$(e2e_now)
    "$@"
    if e2e_wait_until 30 e2e_gone; then
        took=$(e2e_calc "$(e2e_now) - $started")
        e2e_check "$* ends the program at once ($took s after it)" \
            test "$(e2e_calc "$took < $bound")" = 1
    else
        e2e_fail "$* ends the program (still running after 30 s)"
        e2e_stop_program
    fi
    E2E_PROGRAM_PID=
}

started=$(e2e_now)
e2e_start "$program"
echo "  the window showed $(e2e_calc "$(e2e_now) - $started") s after the start"
time_up_shows "$mode bus"
ends_within xdotool key ctrl+q
said=$(grep -c 'session bus' "$E2E_SCRATCH/program.log")
e2e_check "one line says the bus does not answer ($said lines: $(tr '\n' '|' <"$E2E_SCRATCH/program.log"))" \
    test "$said" = 1

e2e_start "$program"
time_up_shows "$mode bus, a second run"
ends_within e2e_click_button 1

e2e_finish
