#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# A window of its own under openbox: --window gives an ordinary, decorated window on the
# taskbar, not above the others, its time laid out for its size as on a screen of that size;
# F11 goes to full screen and back; its geometry is remembered in the settings for the next
# start; --on-top keeps it above the others.
#   mainwindow_window.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
settings=$XDG_CONFIG_HOME/tidewell/tidewell.conf

# The references of 00:05:00 stopped on a screen of the window's size, and of the whole screen.
for size in 960x540 1280x720; do
    echo "{\"screens\":[{\"name\":\"s0\",\"x\":0,\"y\":0,\"width\":${size%x*},\"height\":${size#*x},\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}" \
        >"$E2E_SCRATCH/$size.json"
    TIDEWELL_E2E_SCREEN=$E2E_SCRATCH/$size.json e2e_references "$E2E_SCRATCH/refs$size" 00:05:00
done
e2e_references "$E2E_SCRATCH/refs1920x1080" 00:05:00
# _window_shows SIZE GEOMETRY: the area "X Y W H" of the screen is the SIZE reference.
_window_shows() {
    # shellcheck disable=SC2086 # four numbers
    set -- "$1" $2
    [ "$(xwd -root -silent | convert xwd:- -crop "${4}x${5}+$2+$3" +repage -depth 8 rgb:- |
        md5sum | cut -d' ' -f1)" = "$(awk 'NR == 1 { print $6 }' "$E2E_SCRATCH/refs$1/boxes")" ]
}
_window_covers() { [ "$(e2e_geometry "$E2E_WIN")" = "$1" ]; }
# Decorated: the window manager gives it a frame of its own.
_window_framed() {
    xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS | grep -Eq '= [0-9]+, [0-9]+, [1-9][0-9]*, [0-9]+$'
}
_window_unframed() { xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0$'; }
_window_ordinary() {
    _window_framed && ! e2e_has_wm_state "$E2E_WIN" _NET_WM_STATE_SKIP_TASKBAR &&
        ! e2e_has_wm_state "$E2E_WIN" _NET_WM_STATE_ABOVE &&
        xprop -id "$E2E_WIN" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_NORMAL$'
}
_window_full() {
    _window_covers "0 0 1920 1080" && _window_unframed &&
        e2e_has_wm_state "$E2E_WIN" _NET_WM_STATE_SKIP_TASKBAR &&
        e2e_has_wm_state "$E2E_WIN" _NET_WM_STATE_ABOVE
}

# --- a window of its own --------------------------------------------------------------------
half="480 270 960 540"
E2E_GROUND_POINT=(483 806)
e2e_start "$program" --window 5m
e2e_pointer_away
e2e_check "--window: half the screen, centred ($(e2e_geometry "$E2E_WIN"))" \
    e2e_wait_until 5 _window_covers "$half"
e2e_check "decorated, on the taskbar, not above the others, an ordinary window" \
    e2e_wait_until 5 _window_ordinary
e2e_check "its time is laid out as on a 960 x 540 screen" e2e_wait_until 5 _window_shows 960x540 "$half"
e2e_shot "$E2E_SCRATCH/window.png"
[ -n "${TIDEWELL_E2E_OUT:-}" ] && mkdir -p "$TIDEWELL_E2E_OUT" &&
    cp "$E2E_SCRATCH/window.png" "$TIDEWELL_E2E_OUT/window.png"

# --- F11 ------------------------------------------------------------------------------------
xdotool key F11
e2e_check "F11: full screen, borderless, off the taskbar and above the others" \
    e2e_wait_until 5 _window_full
e2e_check "the time laid out for the screen" e2e_wait_until 5 _window_shows 1920x1080 "0 0 1920 1080"
xdotool key F11
e2e_check "F11 again: the window where it was" e2e_wait_until 5 _window_covers "$half"
e2e_check "decorated and ordinary again" e2e_wait_until 5 _window_ordinary
e2e_check "its time laid out for it again" e2e_wait_until 5 _window_shows 960x540 "$half"

# --- resized, and remembered ----------------------------------------------------------------
xdotool windowsize "$E2E_WIN" 1280 720
resized="480 270 1280 720"
e2e_check "resized: the time laid out as on a 1280 x 720 screen" \
    e2e_wait_until 5 _window_shows 1280x720 "$resized"
_window_remembered() { grep -qx 'geometry=1280x720+480+270' "$settings"; }
e2e_check "its geometry is written to the settings" e2e_wait_until 5 _window_remembered
e2e_stop_program
E2E_GROUND_POINT=(483 986)
e2e_start "$program" --window --on-top 5m
e2e_check "the next start takes it" e2e_wait_until 5 _window_covers "$resized"
e2e_check "--on-top keeps it above the others" \
    e2e_wait_until 5 e2e_has_wm_state "$E2E_WIN" _NET_WM_STATE_ABOVE
_window_on_taskbar() { ! e2e_has_wm_state "$E2E_WIN" _NET_WM_STATE_SKIP_TASKBAR; }
e2e_check "still on the taskbar" _window_on_taskbar
e2e_stop_program

# --- without --window nothing changes --------------------------------------------------------
E2E_GROUND_POINT=(3 1076)
e2e_start "$program" 5m
e2e_check "without --window the window is full screen as ever" e2e_wait_until 5 _window_full

# --- the keyboard comes back ----------------------------------------------------------------
# Another program's window takes the keyboard and closes: openbox gives it to nobody, as the
# window is off the taskbar; the window takes it back, and Space starts the count. Where the
# window manager gives it to another window, that window keeps it.
e2e_references "$E2E_SCRATCH/running" --running 00:04:59 00:04:58 00:04:57
_window_focused() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
_window_other() {
    e2e_spawn xmessage -name "$1" -geometry 300x100+100+100 "the focus is here"
    other=$(e2e_wait_window --classname "^$1\$" 10) || e2e_abort "xmessage did not map"
    other_pid=$E2E_PID
    wmctrl -i -a "$other"
    e2e_wait_until 5 _window_focused "$other" || e2e_abort "xmessage did not take the focus"
}
_window_running() {
    local shot i
    shot=$(xwd -root -silent | convert xwd:- -depth 8 rgb:- | md5sum | cut -d' ' -f1)
    for ((i = 1; i <= 3; i++)); do
        [ "$(awk -v n="$i" 'NR == n { print $6 }' "$E2E_SCRATCH/running/boxes")" = "$shot" ] &&
            return 0
    done
    return 1
}
_window_other first
first=$other
first_pid=$other_pid
_window_other second
kill "$other_pid"
e2e_check "another window closing gives the keyboard to the window that had it before" \
    e2e_wait_until 5 _window_focused "$first"
e2e_check "which keeps it" e2e_holds 1 _window_focused "$first"
kill "$first_pid"
e2e_check "the last other window closing gives the keyboard back to the timer" \
    e2e_wait_until 5 _window_focused "$E2E_WIN"
xdotool key space
if e2e_wait_until 5 _window_running; then
    e2e_pass "Space then starts the count"
else
    e2e_fail "Space then starts the count (the keyboard is with $(xdotool getwindowfocus))"
    e2e_shot "$E2E_SCRATCH/space.png" && e2e_keep "$E2E_SCRATCH/space.png" window-space.png
fi
e2e_finish
