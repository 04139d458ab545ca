#!/bin/bash
# What the real program says about its display: a display that does not open, or a server that
# goes away while it runs, is one line of the program's own and status 1 (not the toolkit's
# abort with advice to reinstall), and a normal run prints nothing at all.
#   mainwindow_display.sh PROGRAM
# shellcheck disable=SC2317 source-path=SCRIPTDIR # the checks run through mw_check and mw_wait_until
set -u
. "$(dirname "${BASH_SOURCE[0]}")/mainwindow_lib.sh"
program=$1
log=$MW_SCRATCH/program.log

no_advice() { ! grep -qi reinstall "$log"; }
# says LINE WHAT: the program wrote exactly LINE and nothing else.
says() {
    local wrote
    wrote=$(cat "$log")
    mw_check "$2 writes one line ('$1'; wrote: '$wrote')" test "$wrote" = "$1"
    mw_check "$2 gives no advice to reinstall" no_advice
}

# run_without_display WHAT ENV-ARGS...: the program under `env ENV-ARGS...`, with neither a
# platform nor a session type chosen; it must end by itself.
run_without_display() {
    local what=$1 status
    shift
    timeout 30 env -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "$@" "$program" >"$log" 2>&1
    status=$?
    mw_check "$what ends with status 1 (status $status)" test "$status" = 1
}

run_without_display "a display with no server" DISPLAY=:99999
says 'tidewell: cannot open display ":99999"' "a display with no server"
run_without_display "no DISPLAY" -u DISPLAY
says 'tidewell: cannot open display: DISPLAY is not set' "no DISPLAY"
run_without_display "a DISPLAY that names nothing" DISPLAY=nonsense
says 'tidewell: cannot open display "nonsense": not a display name' "a DISPLAY that names nothing"

# A normal run on the session's display: the dialog, a count to time-up with the alarm, the
# close button. Nothing is printed.
gone() { ! kill -0 "$MW_PID" 2>/dev/null; }
mw_start "$program"
mw_set_preset 00 00
mw_record "$MW_SCRATCH/alarm.raw"
mw_click_button 3
mw_pointer_away
sounding() { [ "$(mw_sound_span "$MW_RECORDING")" != none ]; }
mw_check "a count from zero reaches time-up and plays the alarm" mw_wait_until 15 sounding
mw_record_stop
mw_click_button 1
mw_check "the close button ends the program" mw_wait_until 15 gone
mw_check "a normal run prints nothing (wrote: '$(cat "$log")')" test ! -s "$log"

# A server of our own, with a window manager, that goes away while the count runs.
second=$MW_SCRATCH/second
mkdir -p "$second"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$second/Xauthority
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -auth "$XAUTHORITY" -noreset \
    3>"$second/display" >"$second/xvfb.log" 2>&1 &
xvfb_pid=$!
MW_STARTED+=("$xvfb_pid")
mw_wait_until 10 test -s "$second/display" || mw_abort "the second Xvfb reported no display"
DISPLAY=:$(tr -dc '0-9' <"$second/display")
export DISPLAY
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
mw_wait_until 10 xdpyinfo >/dev/null 2>&1 || mw_abort "the second X server does not answer"
openbox --sm-disable >"$second/openbox.log" 2>&1 &
MW_STARTED+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
mw_wait_until 10 wm_ready || mw_abort "openbox did not start on the second display"

mw_start "$program"
mw_set_preset 01 00
time_box() { mw_shot "$MW_SCRATCH/time.ppm" 980x346+470+254 && md5sum <"$MW_SCRATCH/time.ppm"; }
before=$(time_box)
mw_click_button 3
mw_pointer_away
ticked() { [ "$(time_box)" != "$before" ]; }
mw_check "the count runs on the second display" mw_wait_until 10 ticked
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
if mw_wait_until 15 gone; then
    wait "$MW_PID"
    status=$?
    mw_check "losing the server ends the program with status 1 (status $status)" \
        test "$status" = 1
    says "tidewell: lost the connection to display \"$DISPLAY\"" "losing the server"
else
    mw_fail "losing the server ends the program (still running after 15 s)"
fi

mw_finish
