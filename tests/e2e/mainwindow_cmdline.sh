#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The command line of the real program and its one window per display: help, the version and
# bad durations need no window; "1m --start" counts at once; later starts hand their duration
# to the running window (or just bring it to the front) and end with status 0, leaving one
# window, whatever form DISPLAY gives the server in; --new-window opens another; a socket left
# by a killed run is taken over, a file that is not a socket never; a listener that never
# answers is given up on.
#   mainwindow_cmdline.sh PROGRAM HUNGSOCKET
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
hungsocket=$2
out=$E2E_SCRATCH/out.txt
err=$E2E_SCRATCH/err.txt

# The pictures the screen may show, by name: "stopped TEXT" or "running TEXT".
declare -A picture_of
texts=(00:02:00 00:45:00 00:01:00)
for s in 59 58 57 56 55 54 53 52 51 50; do texts+=("00:00:$s" "00:44:$s"); done
# Where Space may pause a count of a minute on a slow machine.
for s in 49 48 47 46 45 44 43 42 41 40; do texts+=("00:00:$s"); done
e2e_name_pictures "$E2E_SCRATCH" "${texts[@]}"
shown=
windows() { xdotool search --onlyvisible --name '^Tidewell( |$)' 2>/dev/null | wc -l; }
windows_are() { [ "$(windows)" = "$1" ]; }
lines_of() { wc -l <"$1"; }
not_grep() { ! grep -q "$@"; }

# run WHAT STATUS ARGS...: a start that must end by itself with STATUS; its output in $out and
# $err.
run() {
    local what=$1 want=$2 status started took
    shift 2
    started=$(e2e_now)
    timeout 30 "$program" "$@" >"$out" 2>"$err"
    status=$?
    took=$(e2e_calc "$(e2e_now) - $started")
    e2e_check "$what ends with status $want (status $status, after $took s)" \
        test "$status" = "$want"
}

# --- no display needed ---------------------------------------------------------------------------
for option in --help --version; do
    timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" \
        >"$out" 2>"$err"
    status=$?
    e2e_check "$option without a display ends with status 0 (status $status)" test "$status" = 0
    e2e_check "$option writes nothing on stderr" test ! -s "$err"
done
e2e_check "--version says the version ($(cat "$out"))" grep -qx 'tidewell 0\.1' "$out"
timeout 30 env -u DISPLAY "$program" --help >"$out" 2>&1
e2e_check "--help shows the usage" grep -q '^Usage: tidewell \[options\] \[duration\]$' "$out"
timeout 30 env -u DISPLAY "$program" 1h70m >"$out" 2>"$err"
status=$?
e2e_check "a bad duration without a display is status 2 (status $status)" test "$status" = 2

# --- bad durations on the display --------------------------------------------------------------
for duration in -5m 1h70m 24:00:00 abc '' 90 "$(printf '1%.0s' {1..10000})"; do
    what="the duration '${duration:0:12}'"
    run "$what" 2 "$duration"
    e2e_check "$what: one line on stderr ($(lines_of "$err"))" test "$(lines_of "$err")" = 1
    e2e_check "$what: it names the forms read" \
        grep -q '^tidewell: cannot read the duration .*; give it as 25m, 1h30m, 90s, 1:30:00' "$err"
    e2e_check "$what: nothing on stdout" test ! -s "$out"
done
e2e_check "no window came up for them" windows_are 0

# --- a duration and --start ----------------------------------------------------------------------
e2e_start "$program" 1m --start
e2e_pointer_away
e2e_expect 15 'running 00:00:5[0-9]' "'1m --start' counts down from 00:01:00"
first=$E2E_WIN

# --- later starts hand over ----------------------------------------------------------------------
run "a second start with 2m" 0 2m
e2e_expect 10 'stopped 00:02:00' "the running window took 2m, paused as OK leaves it"
e2e_check "one window is left ($(windows))" windows_are 1
e2e_check "and it is the first one" test "$(e2e_wait_window --name '^Tidewell( |$)' 5)" = "$first"
e2e_check "the second start wrote nothing" test ! -s "$err"

run "a second start with '45:00 --start'" 0 45:00 --start
e2e_expect 10 'running 00:(45:00|44:5[0-9])' "the running window counts 45:00"

# Options too long for the channel (a 130 KB sound name) stay behind; the duration goes on.
long=$E2E_SCRATCH/$(printf 'x%.0s' {1..130000}).wav
run "a second start with 2m and a 130 KB --sound name" 0 2m --sound "$long"
e2e_expect 10 'stopped 00:02:00' "the running window took 2m"
e2e_check "the start says its cue options stayed behind" \
    grep -qx 'tidewell: the cue options are too long to hand over; the running window keeps its own' "$err"
run "a second start with '45:00 --start'" 0 45:00 --start
e2e_expect 10 'running 00:(45:00|44:5[0-9])' "the running window counts 45:00 again"

# A window of another program takes the front and the focus; a start without a duration gives
# them back.
e2e_spawn xev -geometry 300x200+400+300 -name e2e-other >/dev/null
other=$(e2e_wait_window --name '^e2e-other$') || e2e_abort "the other window did not appear"
xdotool windowactivate "$other" 2>/dev/null
is_active() { test "$(e2e_active_window)" = "$1"; }
e2e_wait_until 10 is_active "$other" || echo "  NOTE: the other window did not take the focus"
run "a second start without arguments" 0
e2e_check "it brings the window to the front" e2e_wait_until 10 is_active "$first"
e2e_check "above the other window" e2e_above "$first" "$other"
e2e_check "still topmost" e2e_has_wm_state "$first" _NET_WM_STATE_ABOVE
e2e_check "one window is left ($(windows))" windows_are 1
time_box() { e2e_shot "$E2E_SCRATCH/time.ppm" "$E2E_TIME_BOX" && md5sum <"$E2E_SCRATCH/time.ppm"; }
before=$(time_box)
ticked() { [ "$(time_box)" != "$before" ]; }
e2e_check "and the count goes on" e2e_wait_until 10 ticked

# While the set-time dialog is open, a duration closes it first.
e2e_click_button 4
e2e_wait_until 10 e2e_dialog_window || e2e_abort "the set-time dialog did not open"
xdotool type --delay 30 07
run "a start with '1m --start' while the dialog is open" 0 1m --start
e2e_check "the dialog closed" e2e_wait_until 10 _e2e_dialog_closed
e2e_pointer_away
e2e_expect 15 'running 00:00:5[0-9]' "the window counts the minute, not what was typed"

# A box's context menu that is open goes with the dialog; left open, its grab kept the keys from
# the window.
xdotool key t
e2e_wait_until 10 e2e_dialog_window || e2e_abort "the set-time key did not open the dialog"
xdotool mousemove $((E2E_DIALOG_LEFT + E2E_DIALOG_HOURS[0] + E2E_DIALOG_BOX_WIDTH / 2)) \
    $((E2E_DIALOG_TOP + E2E_DIALOG_HOURS[1] + E2E_DIALOG_BOX_HEIGHT / 2)) click 3
# The menu is the program's one window that the window manager does not manage.
menu_open() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$E2E_PROGRAM_PID" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
menu_closed() { ! menu_open; }
e2e_wait_until 10 menu_open || e2e_abort "the box's context menu did not open"
run "a start with '1m --start' while a box's menu is open" 0 1m --start
e2e_check "the dialog closed" e2e_wait_until 10 _e2e_dialog_closed
e2e_check "and its menu" e2e_wait_until 10 menu_closed
e2e_pointer_away
e2e_expect 15 'running 00:00:5[0-9]' "the window counts the minute"
xdotool key space
e2e_expect 10 'stopped 00:00:[45][0-9]' "and takes the keys: Space pauses it"

# --- another window on request -------------------------------------------------------------------
e2e_spawn "$program" --new-window >"$E2E_SCRATCH/new.log" 2>&1
new=$E2E_PID
e2e_check "--new-window opens a second window" e2e_wait_until 30 windows_are 2
e2e_stop "$new"
e2e_check "which goes with its process" e2e_wait_until 10 windows_are 1

# --- a socket left behind ------------------------------------------------------------------------
socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'tidewell-*' | head -n 1)
e2e_check "the window listens in the session's runtime directory ($socket)" test -S "$socket"
kill -KILL "$E2E_PROGRAM_PID"
e2e_wait_until 10 e2e_gone || e2e_abort "the program did not die"
wait "$E2E_PROGRAM_PID" 2>/dev/null
e2e_check "the killed run left its socket" test -S "$socket"
e2e_start "$program" 45:00
e2e_pointer_away
e2e_expect 15 'stopped 00:45:00' "a start after it opens a window with 45:00"
e2e_check "a start traces nothing unless asked" not_grep '^tidewell: start ' "$E2E_SCRATCH/program.log"
run "a later start with 1m" 0 1m
e2e_expect 10 'stopped 00:01:00' "which takes over the socket: a later 1m reaches it"
e2e_check "one window ($(windows))" windows_are 1

# --- one X server, whatever form DISPLAY takes ------------------------------------------------------
number=${DISPLAY#*:}
number=${number%.*}
for form in "unix:$number 2m 00:02:00" ":$number.0 45:00 00:45:00" "unix/:$number 1m 00:01:00"; do
    read -r display duration shows_then <<<"$form"
    timeout 30 env DISPLAY="$display" "$program" "$duration" >"$out" 2>"$err"
    status=$?
    e2e_check "a start on DISPLAY=$display with $duration ends with status 0 (status $status)" \
        test "$status" = 0
    e2e_expect 10 "stopped $shows_then" "the running window took it"
    e2e_check "one window ($(windows))" windows_are 1
done

# --- what is not a socket stays --------------------------------------------------------------------
e2e_click_button 1
e2e_wait_until 10 e2e_gone || e2e_abort "the close button did not end the program"
printf 'notes\n' >"$socket"
e2e_start "$program" 45:00
e2e_check "a file at the socket's path: the window says it cannot listen there" \
    grep -q "^tidewell: cannot listen at $socket " "$E2E_SCRATCH/program.log"
e2e_check "and the file stays" grep -qx notes "$socket"
e2e_click_button 1
e2e_wait_until 10 e2e_gone || e2e_abort "the close button did not end the program"
e2e_check "also once the window has gone" grep -qx notes "$socket"
rm -f "$socket"

# --- a listener that never answers ----------------------------------------------------------------
e2e_spawn "$hungsocket" "$socket" 60
e2e_wait_until 10 test -S "$socket" || e2e_abort "no hung socket"
# --- the start's steps, when asked -----------------------------------------------------------------
# The steps named, in order, each at a time no earlier than the one before.
traced_steps() {
    awk '$1 == "tidewell:" && $2 == "start" {
        if ($3 < last) { print "backwards"; exit }
        last = $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); steps = steps (steps ? "," : "") $0
    } END { print steps }' "$E2E_SCRATCH/program.log"
}
all_traced() { [ "$(traced_steps)" = 'main,display checked,bus probed,toolkit,window made,shown,exposed,exposed drawn' ]; }
e2e_start env TIDEWELL_START_TRACE=1 "$program" --new-window 45:00
e2e_check "TIDEWELL_START_TRACE says each step of the start in order ($(traced_steps))" \
    e2e_wait_until 10 all_traced
e2e_stop_program

run "a start facing a listener that never answers" 1 2m
e2e_check "it says so in one line ($(cat "$err"))" \
    grep -qx 'tidewell: a window runs on this display but does not answer; tidewell --new-window opens another' "$err"
e2e_check "and opens no window" windows_are 0

e2e_finish
