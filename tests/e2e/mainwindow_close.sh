#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# How the real program ends: the close button and Ctrl+Q end the process at once with status 0,
# also while the alarm plays; a close by the window manager runs the unload steps and ends it
# with 0; a SIGTERM ends it by the signal. Each way removes the socket later starts find the
# window by.
#   mainwindow_close.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

# ends WHAT: waits for the program to end and checks its status and that its window went.
ends() {
    local started=$1 what=$2 status
    if ! e2e_wait_until 15 e2e_gone; then
        e2e_fail "$what ends the program (still running after 15 s)"
        return
    fi
    local took
    took=$(e2e_calc "$(e2e_now) - $started")
    wait "$E2E_PROGRAM_PID"
    status=$?
    e2e_check "$what ends the program with status 0 (status $status, ${took} s after it)" \
        test "$status" = 0
    e2e_check "and its window is gone" \
        test -z "$(xdotool search --name '^Tidewell( |$)' 2>/dev/null)"
    e2e_check "and its socket is gone ($socket)" test ! -e "$socket"
    if [ -s "$E2E_SCRATCH/program.log" ]; then
        echo "  the program wrote:"
        sed 's/^/    /' "$E2E_SCRATCH/program.log"
    fi
}

# The socket the window started last listens on.
socket=
listens() {
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'tidewell-*' | head -n 1)
    e2e_check "the window listens on a socket ($socket)" test -n "$socket"
}

e2e_start "$program"
listens
e2e_click_button 1
ends "$(e2e_now)" "the close button"

e2e_start "$program"
listens
xdotool key ctrl+q
ends "$(e2e_now)" "Ctrl+Q"

# While the alarm (the Sound.wav made beside the built program) plays.
e2e_start "$program"
listens
e2e_record_start "$E2E_SCRATCH/alarm.raw"
e2e_click_button 3
sounding() { [ "$(e2e_sound_span "$E2E_RECORDING")" != none ]; }
if e2e_wait_until 10 sounding; then
    e2e_click_button 1
    ends "$(e2e_now)" "the close button while the alarm plays"
else
    e2e_fail "time-up plays the alarm"
    e2e_stop_program
fi
e2e_record_stop

# The end of a session: a SIGTERM ends the program as before, by the signal, and the socket
# goes too.
e2e_start "$program"
listens
kill -TERM "$E2E_PROGRAM_PID"
e2e_wait_until 15 e2e_gone || e2e_fail "SIGTERM ends the program"
wait "$E2E_PROGRAM_PID"
status=$?
e2e_check "SIGTERM ends the program by the signal (status $status)" test "$status" = 143
e2e_check "and its socket is gone ($socket)" test ! -e "$socket"

# Only this run ends by itself and has its leaks checked. The sanitizer build records whole
# stacks for it, through the system libraries, for the suppressions to match; that unwinder
# slows every allocation down, so the runs above go without it.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0 e2e_start "$program"
listens
started=$(e2e_now)
wmctrl -i -c "$E2E_WIN"
ends "$started" "a close by the window manager"

e2e_finish
