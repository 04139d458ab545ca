#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# All screens at once, on an X server of two monitors side by side (the dummy video driver's
# 3840 x 1080 split by RandR): --all-screens shows the same time full screen on both, a button
# of the second monitor's window works once for the one count, each second's change reaches both
# monitors within 20 ms of each other over 30 ticks (watched by secondwatch), and a monitor
# removed and added back during the count loses and gets back its window.
#   mainwindow_allscreens.sh PROGRAM SECONDWATCH
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
secondwatch=$2
# How far apart the two monitors may show a new second, in milliseconds, and over how many.
apart_ms=20
ticks=30

e2e_two_monitors

e2e_references "$E2E_SCRATCH/refs" 00:05:00
reference=$(awk 'NR == 1 { print $6 }' "$E2E_SCRATCH/refs/boxes")
_all_crop() {
    convert "xwd:$E2E_SCRATCH/all.xwd" -crop "1920x1080+$1+0" +repage -depth 8 rgb:- |
        md5sum | cut -d' ' -f1
}
# Both monitors show the same picture in one screenshot; "$1" names it where given.
_all_same() {
    xwd -root -silent -out "$E2E_SCRATCH/all.xwd"
    local a b
    a=$(_all_crop 0)
    b=$(_all_crop 1920)
    [ "$a" = "$b" ] && { [ $# -eq 0 ] || [ "$a" = "$1" ]; }
}
_all_windows() {
    [ "$(xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name '^Tidewell( |$)' | wc -l)" = "$1" ]
}
_all_geometries() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name '^Tidewell( |$)'); do
        e2e_geometry "$w"
    done | sort | tr '\n' ';'
}

e2e_start "$program" --all-screens 5m
e2e_pointer_away
e2e_check "--all-screens: a window on each monitor" e2e_wait_until 5 _all_windows 2
e2e_check "each covers its monitor ($(_all_geometries))" \
    test "$(_all_geometries)" = "0 0 1920 1080;1920 0 1920 1080;"
e2e_check "both show 00:05:00, each laid out for its monitor" e2e_wait_until 5 _all_same "$reference"
[ -n "${TIDEWELL_E2E_OUT:-}" ] && mkdir -p "$TIDEWELL_E2E_OUT" &&
    e2e_shot "$TIDEWELL_E2E_OUT/all-screens.png"

# --- the start button of the second monitor, and the seconds on both ----------------------------
# The seconds of the time, the right part of its box, on each monitor.
seconds_a=300x346+1150+254
seconds_b=300x346+$((1920 + 1150))+254
"$secondwatch" "$ticks" $((ticks + 15)) "$seconds_a" "$seconds_b" >"$E2E_SCRATCH/seconds" &
watcher=$!
E2E_PIDS+=("$watcher")
xdotool mousemove $((1920 + 1920 - E2E_BUTTON_PITCH * 3 + E2E_BUTTON_SIZE / 2)) \
    $((E2E_BUTTON_TOP + E2E_BUTTON_SIZE / 2)) click 1
xdotool mousemove $((1920 + 960)) 900
if wait "$watcher"; then
    largest=$(awk '$1 == "largest" { print $2 }' "$E2E_SCRATCH/seconds")
    e2e_check "over $ticks ticks each new second reached both monitors within ${largest} ms of each other (at most $apart_ms)" \
        test "$(e2e_calc "$largest <= $apart_ms")" = 1
else
    e2e_fail "the seconds changed $ticks times on both monitors: $(tail -n 3 "$E2E_SCRATCH/seconds" | tr '\n' ';')"
fi
e2e_check "the start button of the second monitor started the one count, once" \
    e2e_wait_until 5 _all_same
_all_log() { awk '$1 != "largest" { print $1, $4 }' "$E2E_SCRATCH/seconds" | tr '\n' ' '; }
echo "  apart (n ms): $(_all_log)"

# --- the set-time dialog from the second monitor ----------------------------------------------
xdotool mousemove $((1920 + 1920 - E2E_BUTTON_PITCH * 4 + E2E_BUTTON_SIZE / 2)) \
    $((E2E_BUTTON_TOP + E2E_BUTTON_SIZE / 2)) click 1
_all_dialogs() {
    local w n=0
    for w in $(xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name '.*'); do
        [ "$(e2e_geometry "$w" | awk '{ print $3 "x" $4 }')" = "${E2E_DIALOG_WIDTH}x$E2E_DIALOG_HEIGHT" ] &&
            n=$((n + 1))
    done
    [ "$n" = "$1" ]
}
e2e_check "its set-time button opens one dialog" e2e_wait_until 5 _all_dialogs 1
_all_dialog_at() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$E2E_PROGRAM_PID" --name '.*'); do
        [ "$(e2e_geometry "$w")" = "$1" ] && return 0
    done
    return 1
}
e2e_check "by that button, at the right edge of the second monitor" \
    _all_dialog_at "$((3840 - E2E_DIALOG_WIDTH)) $E2E_DIALOG_TOP $E2E_DIALOG_WIDTH $E2E_DIALOG_HEIGHT"
xdotool key Escape
e2e_check "which Escape closes" e2e_wait_until 5 _all_dialogs 0

# --- a monitor removed and added back during the count ----------------------------------------
xdotool mousemove 960 900
xrandr --delmonitor B
e2e_check "B removed: one window left, on A" e2e_wait_until 5 _all_windows 1
_all_on_a() { [ "$(_all_geometries)" = "0 0 1920 1080;" ]; }
e2e_check "on A" e2e_wait_until 5 _all_on_a
xrandr --setmonitor B 1920/508x1080/286+1920+0 none
e2e_check "B back: its window back" e2e_wait_until 5 _all_windows 2
e2e_check "both show the same running time again" e2e_wait_until 5 _all_same
e2e_check "the program still runs" e2e_alive
e2e_finish
