#!/bin/bash
# The real program with a sound server that hangs, in the two ways seen: the session's
# PulseAudio stopped (SIGSTOP) while the alarm plays, or PULSE_SERVER naming a socket that
# accepts and never answers. The window goes on regardless: time-up shows 时间到！ on time, a
# double-click resets at once, and the close button or a close by the window manager ends the
# program with status 0, each within one tick.
#   mainwindow_hung.sh PROGRAM HUNGSOCKET SCREENWAIT stopped|silent
set -u
. "$(dirname "${BASH_SOURCE[0]}")/mainwindow_lib.sh"
program=$1
hungsocket=$2
screenwait=$3
mode=$4

# What each step may take, from the action to the screen showing its outcome: one tick. The
# screen is watched by screenwait, which reads it every few milliseconds; a window that waits
# on the server takes as long as the server hangs.
tick=1
# What is timed here is the window; the program's leaks at exit are checked by the close test,
# whose whole-stack unwinder would slow every allocation down against these margins.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0
mkdir -p "$MW_SCRATCH/app"
cp "$program" "$MW_SCRATCH/app/tidewell"
# Long enough to be still playing when the server stops.
mw_tone "$MW_SCRATCH/app/Sound.wav" 0.2 30
mw_references "$MW_SCRATCH/refs" 时间到！ 00:00:00
time_up=$MW_SCRATCH/refs/1.png
reset=$MW_SCRATCH/refs/2.png

pulse=${TIDEWELL_E2E_PULSE_PID:?run under session.sh with its sound server}
# The server is let go again on every way out, so that the session can stop it.
trap 'kill -CONT "$pulse" 2>/dev/null; mw_cleanup' EXIT

# watch PICTURE: from now on, notes when the screen first shows it; seen_after START WHAT then
# sets SEEN to how many seconds after START that was, or fails (keeping a screenshot).
watch() {
    "$screenwait" 10 "$1" >"$MW_SCRATCH/seen" &
    watcher=$!
    MW_STARTED+=("$watcher")
    watched=$1
}
seen_after() {
    if wait "$watcher"; then
        SEEN=$(mw_calc "$(cat "$MW_SCRATCH/seen") - $1")
        return 0
    fi
    mw_await_picture 1 "$watched" "hung-$mode-$2" >/dev/null
    return 1
}

# showing PICTURE: the screen shows it now (or within a second). Each check starts from the
# picture the one before it ends with, or it would see its outcome before its action.
showing() { "$screenwait" 1 "$1" >/dev/null; }

# time_up_on_time WHEN: a start at 00:00:00 shows 时间到！ at the next tick, not before.
time_up_on_time() {
    local started late
    mw_pointer_away
    if ! showing "$reset"; then
        mw_fail "$1: 时间到！ at the tick (the screen did not show 00:00:00 before the start)"
        return
    fi
    watch "$time_up"
    started=$(mw_now)
    mw_click_button 3
    # The button must drop its hover look too for the screen to be the picture.
    mw_leave_button 3
    if seen_after "$started" time-up; then
        late=$(mw_calc "$SEEN - 1")
        mw_check "$1: 时间到！ shows at the tick after the start ($late s after it was due)" \
            test "$(mw_calc "$late > -0.05 && $late < $tick")" = 1
    else
        mw_fail "$1: 时间到！ shows at the tick after the start"
    fi
}

# double_click_resets WHEN
double_click_resets() {
    local started took
    if ! showing "$time_up"; then
        mw_fail "$1: a double-click resets (the screen did not show 时间到！ before it)"
        return
    fi
    watch "$reset"
    started=$(mw_now)
    mw_double_click
    if seen_after "$started" reset; then
        took=$SEEN
        mw_check "$1: a double-click resets to 00:00:00 at once ($took s after it)" \
            test "$(mw_calc "$took < $tick")" = 1
    else
        mw_fail "$1: a double-click resets to 00:00:00"
    fi
}

# shellcheck disable=SC2317 # called through mw_wait_until
gone() { ! mw_alive; }
# close_ends WHEN [wm]: the close button, or a close by the window manager (which runs the
# unload steps and the ordinary exit), ends the program within a tick with status 0.
close_ends() {
    local started took status what="the close button"
    started=$(mw_now)
    if [ "${2:-}" = wm ]; then
        what="a close by the window manager"
        wmctrl -i -c "$MW_WIN"
    else
        mw_click_button 1
    fi
    if ! mw_wait_until 10 gone; then
        mw_fail "$1: $what ends the program (still running after 10 s)"
        mw_stop
        return
    fi
    took=$(mw_calc "$(mw_now) - $started")
    # The next window must not open under the pointer: a button would start with its hover look.
    mw_pointer_away
    wait "$MW_PID"
    status=$?
    mw_check "$1: $what ends the program at once ($took s after it)" \
        test "$(mw_calc "$took < $tick")" = 1
    mw_check "$1: with status 0 (status $status)" test "$status" = 0
    MW_PID=
}

# shellcheck disable=SC2317 # called through mw_wait_until
sounding() { [ "$(mw_sound_span "$MW_RECORDING")" != none ]; }

case $mode in
stopped)
    mw_start "$MW_SCRATCH/app/tidewell"
    mw_record "$MW_SCRATCH/alarm.raw"
    time_up_on_time "server answering"
    mw_check "the alarm plays" mw_wait_until 10 sounding
    mw_record_stop
    kill -STOP "$pulse" || mw_abort "cannot stop the sound server"
    double_click_resets "server stopped while the alarm plays"
    time_up_on_time "server stopped"
    double_click_resets "server stopped"
    close_ends "server stopped"
    mw_start "$MW_SCRATCH/app/tidewell"
    time_up_on_time "server stopped, a new run"
    close_ends "server stopped" wm
    kill -CONT "$pulse"
    ;;
silent)
    "$hungsocket" "$MW_SCRATCH/hung.sock" 100 &
    MW_STARTED+=("$!")
    mw_wait_until 10 test -S "$MW_SCRATCH/hung.sock" || mw_abort "no hung socket"
    export PULSE_SERVER=unix:$MW_SCRATCH/hung.sock
    mw_start "$MW_SCRATCH/app/tidewell"
    time_up_on_time "server silent"
    double_click_resets "server silent"
    time_up_on_time "server silent, again"
    close_ends "server silent"
    mw_start "$MW_SCRATCH/app/tidewell"
    time_up_on_time "server silent, a new run"
    close_ends "server silent" wm
    ;;
*)
    mw_abort "unknown mode $mode"
    ;;
esac

mw_finish
