#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# What the real program says about its display: a display that does not open, or a server that
# goes away while it runs, is one line of the program's own and status 1 (not the toolkit's
# abort with advice to reinstall; the window's socket goes with it), and a normal run prints
# nothing at all.
#   mainwindow_display.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
log=$E2E_SCRATCH/program.log

no_advice() { ! grep -qi reinstall "$log"; }
# says LINE WHAT: the program wrote exactly LINE and nothing else.
says() {
    local wrote
    wrote=$(cat "$log")
    e2e_check "$2 writes one line ('$1'; wrote: '$wrote')" test "$wrote" = "$1"
    e2e_check "$2 gives no advice to reinstall" no_advice
}

# run_without_display WHAT ENV-ARGS...: the program under `env ENV-ARGS...`, with neither a
# platform nor a session type chosen; it must end by itself.
run_without_display() {
    local what=$1 status
    shift
    timeout 30 env -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" "$program" >"$log" 2>&1
    status=$?
    e2e_check "$what ends with status 1 (status $status)" test "$status" = 1
}

run_without_display "a display with no server" DISPLAY=:99999
says 'tidewell: cannot open display ":99999"' "a display with no server"
run_without_display "no DISPLAY" -u DISPLAY
says 'tidewell: cannot open display: DISPLAY is not set' "no DISPLAY"
run_without_display "a DISPLAY that names nothing" DISPLAY=nonsense
says 'tidewell: cannot open display "nonsense": not a display name' "a DISPLAY that names nothing"
# The program's own lines are one logging category, which the toolkit's rules switch off; the
# answer to a command line that cannot be used is not one of them.
run_without_display "no DISPLAY, its lines off" -u DISPLAY QT_LOGGING_RULES=tidewell.warning=false
e2e_check "the rule silences the program's line (wrote: '$(cat "$log")')" test ! -s "$log"
QT_LOGGING_RULES=tidewell.warning=false timeout 30 "$program" --bogus >"$log" 2>&1
status=$?
e2e_check "a bad command line ends with status 2 under the rule (status $status)" test "$status" = 2
says "tidewell: Unknown option 'bogus'; see tidewell --help" "a bad command line under the rule"

# A normal run on the session's display: the dialog, a count to time-up with the alarm, the
# close button. Nothing is printed.
e2e_start "$program"
e2e_set_preset 00 00
e2e_record_start "$E2E_SCRATCH/alarm.raw"
e2e_click_button 3
e2e_pointer_away
sounding() { [ "$(e2e_sound_span "$E2E_RECORDING")" != none ]; }
e2e_check "a count from zero reaches time-up and plays the alarm" e2e_wait_until 15 sounding
e2e_record_stop
e2e_click_button 1
e2e_check "the close button ends the program" e2e_wait_until 15 e2e_gone
e2e_check "a normal run prints nothing (wrote: '$(cat "$log")')" test ! -s "$log"

# A server of our own, with a window manager, that goes away while the count runs.
second=$E2E_SCRATCH/second
mkdir -p "$second"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$second/Xauthority
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
e2e_spawn Xvfb -displayfd 3 -screen 0 "${E2E_WIDTH}x${E2E_HEIGHT}x24" -nolisten tcp \
    -auth "$XAUTHORITY" -noreset 3>"$second/display" >"$second/xvfb.log" 2>&1
xvfb_pid=$E2E_PID
e2e_wait_until 10 test -s "$second/display" || e2e_abort "the second Xvfb reported no display"
DISPLAY=:$(tr -dc '0-9' <"$second/display")
export DISPLAY
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
e2e_wait_until 10 xdpyinfo >/dev/null 2>&1 || e2e_abort "the second X server does not answer"
e2e_spawn openbox --sm-disable >"$second/openbox.log" 2>&1
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
e2e_wait_until 10 wm_ready || e2e_abort "openbox did not start on the second display"

e2e_start "$program"
socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name "tidewell-x11-_${DISPLAY#:}" | head -n 1)
e2e_check "the window on the second display listens ($socket)" test -n "$socket"
e2e_set_preset 01 00
time_box() { e2e_shot "$E2E_SCRATCH/time.ppm" "$E2E_TIME_BOX" && md5sum <"$E2E_SCRATCH/time.ppm"; }
before=$(time_box)
e2e_click_button 3
e2e_pointer_away
ticked() { [ "$(time_box)" != "$before" ]; }
e2e_check "the count runs on the second display" e2e_wait_until 10 ticked
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
if e2e_wait_until 15 e2e_gone; then
    wait "$E2E_PROGRAM_PID"
    status=$?
    e2e_check "losing the server ends the program with status 1 (status $status)" \
        test "$status" = 1
    says "tidewell: lost the connection to display \"$DISPLAY\"" "losing the server"
    e2e_check "and its socket is gone" test ! -e "$socket"
else
    e2e_fail "losing the server ends the program (still running after 15 s)"
fi

e2e_finish
