#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The real program with a sound server that hangs, in the two ways seen: the session's
# PulseAudio stopped (SIGSTOP) while the alarm plays, or PULSE_SERVER naming a socket that
# accepts and never answers; or with a chosen sound whose samples lie behind millions of empty
# chunks. The window goes on regardless: time-up shows 时间到！ on time, a double-click resets
# at once, and the close button or a close by the window manager ends the program with status
# 0, each within one tick.
#   mainwindow_hung.sh PROGRAM HUNGSOCKET SCREENWAIT stopped|silent|chunked
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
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
mkdir -p "$E2E_SCRATCH/app"
cp "$program" "$E2E_SCRATCH/app/tidewell"
# Long enough to be still playing when the server stops.
e2e_tone "$E2E_SCRATCH/app/Sound.wav" 0.2 30
e2e_references "$E2E_SCRATCH/refs" 时间到！ 00:00:00
time_up=$E2E_SCRATCH/refs/1.png
reset=$E2E_SCRATCH/refs/2.png

pulse=${TIDEWELL_E2E_PULSE_PID:?run under session.sh with its sound server}
# The server is let go again on every way out, so that the session can stop it.
e2e_on_exit() { kill -CONT "$pulse" 2>/dev/null; }

# watch PICTURE: from now on, notes when the screen first shows it; seen_after START WHAT then
# sets SEEN to how many seconds after START that was, or fails (keeping a screenshot).
watch() {
    e2e_spawn "$screenwait" 10 "$1" >"$E2E_SCRATCH/seen"
    watcher=$E2E_PID
    watched=$1
}
seen_after() {
    if wait "$watcher"; then
        SEEN=$(e2e_calc "$(cat "$E2E_SCRATCH/seen") - $1")
        return 0
    fi
    e2e_await_picture 1 "$watched" "hung-$mode-$2" >/dev/null
    return 1
}

# showing PICTURE: the screen shows it now (or within a second). Each check starts from the
# picture the one before it ends with, or it would see its outcome before its action.
showing() { "$screenwait" 1 "$1" >/dev/null; }

# time_up_on_time WHEN: a start at 00:00:00 shows 时间到！ at the next tick, not before.
time_up_on_time() {
    local started late
    e2e_pointer_away
    if ! showing "$reset"; then
        e2e_fail "$1: 时间到！ at the tick (the screen did not show 00:00:00 before the start)"
        return
    fi
    watch "$time_up"
    started=$(e2e_now)
    e2e_click_button 3
    # The button must drop its hover look too for the screen to be the picture.
    e2e_leave_button 3
    if seen_after "$started" time-up; then
        late=$(e2e_calc "$SEEN - 1")
        e2e_check "$1: 时间到！ shows at the tick after the start ($late s after it was due)" \
            test "$(e2e_calc "$late > -0.05 && $late < $tick")" = 1
    else
        e2e_fail "$1: 时间到！ shows at the tick after the start"
    fi
}

# double_click_resets WHEN
double_click_resets() {
    local started took
    if ! showing "$time_up"; then
        e2e_fail "$1: a double-click resets (the screen did not show 时间到！ before it)"
        return
    fi
    watch "$reset"
    started=$(e2e_now)
    e2e_double_click
    if seen_after "$started" reset; then
        took=$SEEN
        e2e_check "$1: a double-click resets to 00:00:00 at once ($took s after it)" \
            test "$(e2e_calc "$took < $tick")" = 1
    else
        e2e_fail "$1: a double-click resets to 00:00:00"
    fi
}

# close_ends WHEN [wm]: the close button, or a close by the window manager (which runs the
# unload steps and the ordinary exit), ends the program within a tick with status 0.
close_ends() {
    local started took status what="the close button"
    started=$(e2e_now)
    if [ "${2:-}" = wm ]; then
        what="a close by the window manager"
        wmctrl -i -c "$E2E_WIN"
    else
        e2e_click_button 1
    fi
    if ! e2e_wait_until 10 e2e_gone; then
        e2e_fail "$1: $what ends the program (still running after 10 s)"
        e2e_stop_program
        return
    fi
    took=$(e2e_calc "$(e2e_now) - $started")
    # The next window must not open under the pointer: a button would start with its hover look.
    e2e_pointer_away
    wait "$E2E_PROGRAM_PID"
    status=$?
    e2e_check "$1: $what ends the program at once ($took s after it)" \
        test "$(e2e_calc "$took < $tick")" = 1
    e2e_check "$1: with status 0 (status $status)" test "$status" = 0
    E2E_PROGRAM_PID=
}

sounding() { [ "$(e2e_sound_span "$E2E_RECORDING")" != none ]; }

case $mode in
stopped)
    e2e_start "$E2E_SCRATCH/app/tidewell"
    e2e_record_start "$E2E_SCRATCH/alarm.raw"
    time_up_on_time "server answering"
    e2e_check "the alarm plays" e2e_wait_until 10 sounding
    e2e_record_stop
    kill -STOP "$pulse" || e2e_abort "cannot stop the sound server"
    double_click_resets "server stopped while the alarm plays"
    time_up_on_time "server stopped"
    double_click_resets "server stopped"
    close_ends "server stopped"
    e2e_start "$E2E_SCRATCH/app/tidewell"
    time_up_on_time "server stopped, a new run"
    close_ends "server stopped" wm
    kill -CONT "$pulse"
    ;;
silent)
    e2e_spawn "$hungsocket" "$E2E_SCRATCH/hung.sock" 100
    e2e_wait_until 10 test -S "$E2E_SCRATCH/hung.sock" || e2e_abort "no hung socket"
    export PULSE_SERVER=unix:$E2E_SCRATCH/hung.sock
    e2e_start "$E2E_SCRATCH/app/tidewell"
    time_up_on_time "server silent"
    double_click_resets "server silent"
    time_up_on_time "server silent, again"
    close_ends "server silent"
    e2e_start "$E2E_SCRATCH/app/tidewell"
    time_up_on_time "server silent, a new run"
    close_ends "server silent" wm
    ;;
chunked)
    # 40 MB: five million empty chunks ahead of the format and a second of samples.
    chunked=$E2E_SCRATCH/chunked.wav
    perl -e 'my $c = "JUNK" . pack("V", 0); my $n = 5_000_000;
        my $fmt = "fmt " . pack("V", 16) . pack("vvVVvv", 1, 1, 8000, 8000, 1, 8);
        my $data = "data" . pack("V", 8000) . ("\x80" x 8000);
        print "RIFF", pack("V", 4 + 8 * $n + length($fmt) + length($data)), "WAVE", $c x $n,
            $fmt, $data;' >"$chunked" || e2e_abort "cannot make $chunked"
    e2e_start "$E2E_SCRATCH/app/tidewell" --sound "$chunked"
    time_up_on_time "a chosen sound of five million chunks"
    double_click_resets "a chosen sound of five million chunks"
    time_up_on_time "a chosen sound of five million chunks, again"
    close_ends "a chosen sound of five million chunks"
    said=$(grep -c "cannot play the sound .*chunked.wav; playing Sound.wav" \
        "$E2E_SCRATCH/program.log")
    e2e_check "it is said once to be unplayable ($said lines)" test "$said" = 1
    rm -f "$chunked"
    ;;
*)
    e2e_abort "unknown mode $mode"
    ;;
esac

e2e_finish
