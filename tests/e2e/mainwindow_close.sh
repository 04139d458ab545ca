#!/bin/bash
# How the real program ends: the close button ends the process at once with status 0, also
# while the alarm plays; a close by the window manager runs the unload steps and ends it with 0.
#   mainwindow_close.sh PROGRAM
set -u
. "$(dirname "${BASH_SOURCE[0]}")/mainwindow_lib.sh"
program=$1

gone() { ! kill -0 "$MW_PID" 2>/dev/null; }
# ends WHAT: waits for the program to end and checks its status and that its window went.
ends() {
    local started=$1 what=$2 status
    if ! mw_wait_until 15 gone; then
        mw_fail "$what ends the program (still running after 15 s)"
        return
    fi
    local took
    took=$(mw_calc "$(mw_now) - $started")
    wait "$MW_PID"
    status=$?
    mw_check "$what ends the program with status 0 (status $status, ${took} s after it)" \
        test "$status" = 0
    mw_check "and its window is gone" \
        test -z "$(xdotool search --name '^Form1$' 2>/dev/null)"
    if [ -s "$MW_SCRATCH/program.log" ]; then
        echo "  the program wrote:"
        sed 's/^/    /' "$MW_SCRATCH/program.log"
    fi
}

mw_start "$program"
mw_click_button 1
ends "$(mw_now)" "the close button"

# While the alarm (the Sound.wav made beside the built program) plays.
mw_start "$program"
mw_record "$MW_SCRATCH/alarm.raw"
mw_click_button 3
sounding() { [ "$(mw_sound_span "$MW_RECORDING")" != none ]; }
if mw_wait_until 10 sounding; then
    mw_click_button 1
    ends "$(mw_now)" "the close button while the alarm plays"
else
    mw_fail "time-up plays the alarm"
    mw_stop
fi
mw_record_stop

# Only this run ends by itself and has its leaks checked. The sanitizer build records whole
# stacks for it, through the system libraries, for the suppressions to match; that unwinder
# slows every allocation down, so the runs above go without it.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0 mw_start "$program"
started=$(mw_now)
wmctrl -i -c "$MW_WIN"
ends "$started" "a close by the window manager"

mw_finish
