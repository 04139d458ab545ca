#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The screen chosen: on an X server of two monitors side by side (the dummy video driver's
# 3840 x 1080 split by RandR), --list-screens names both, --screen by name, by index and through
# the settings file covers exactly that monitor with the time laid out for it, and a chosen
# monitor that is absent leaves the primary one covered, said once, until it is plugged in.
#   mainwindow_screens.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

# --- two monitors ---------------------------------------------------------------------------
e2e_two_monitors

# What a 1920 x 1080 screen shows for 00:05:00 stopped: its digest as the references give it.
e2e_references "$E2E_SCRATCH/refs" 00:05:00
reference=$(awk 'NR == 1 { print $6 }' "$E2E_SCRATCH/refs/boxes")
# _screens_monitor X: the digest of the 1920 x 1080 monitor at X,0 as the screen shows it now.
_screens_monitor() {
    xwd -root -silent | convert xwd:- -crop "1920x1080+$1+0" +repage -depth 8 rgb:- |
        md5sum | cut -d' ' -f1
}
_screens_covers() { [ "$(e2e_geometry "$E2E_WIN")" = "$1" ]; }
# _screens_shows X: the monitor at X shows the time as a 1920 x 1080 screen does.
_screens_shows() { [ "$(_screens_monitor "$1")" = "$reference" ]; }
_screens_both() { _screens_shows 0 && _screens_shows 1920; }

# --- the list -------------------------------------------------------------------------------
list=$("$program" --list-screens 2>"$E2E_SCRATCH/list.err")
e2e_check "--list-screens names both monitors with their geometry, A primary ($(echo "$list" | tr '\n' ';'))" \
    test "$list" = "0 A 1920x1080+0+0 primary
1 B 1920x1080+1920+0"

# --- a monitor chosen -----------------------------------------------------------------------
# start_on X ARGS...: starts the program with ARGS, waiting for its ground on the monitor at X.
start_on() {
    local x=$1
    shift
    E2E_GROUND_POINT=($((x + 3)) 1076)
    e2e_start "$program" 5m "$@"
    xdotool mousemove $((x + 960)) 900
}
for chosen in "B 1920" "1 1920" "A 0" "0 0"; do
    name=${chosen% *}
    x=${chosen#* }
    other=$((1920 - x))
    start_on "$x" --screen "$name"
    e2e_check "--screen $name covers the monitor at $x,0 exactly" \
        e2e_wait_until 5 _screens_covers "$x 0 1920 1080"
    if e2e_wait_until 5 _screens_shows "$x"; then
        e2e_pass "--screen $name: that monitor shows the time laid out for it"
    else
        e2e_fail "--screen $name: that monitor shows the time laid out for it"
        e2e_shot "$E2E_SCRATCH/screens.png" && e2e_keep "$E2E_SCRATCH/screens.png" "screen-$name.png"
    fi
    e2e_check "--screen $name: the other monitor does not show it" \
        test "$(_screens_monitor "$other")" != "$reference"
    # Both monitors as they look, to be looked at.
    if [ "$name" = B ] && [ -n "${TIDEWELL_E2E_OUT:-}" ]; then
        mkdir -p "$TIDEWELL_E2E_OUT" && e2e_shot "$TIDEWELL_E2E_OUT/screens-B.png"
    fi
    e2e_stop_program
done

# --- the setting ----------------------------------------------------------------------------
mkdir -p "$XDG_CONFIG_HOME/tidewell"
printf '[window]\nscreen=B\n' >"$XDG_CONFIG_HOME/tidewell/tidewell.conf"
start_on 1920
e2e_check "the setting window/screen=B covers B" e2e_wait_until 5 _screens_covers "1920 0 1920 1080"
e2e_stop_program
start_on 0 --screen A
e2e_check "--screen A wins over the setting" e2e_wait_until 5 _screens_covers "0 0 1920 1080"
e2e_stop_program
rm "$XDG_CONFIG_HOME/tidewell/tidewell.conf"

# --- a chosen monitor that is absent, then plugged in -----------------------------------------
start_on 0 --screen C
e2e_check "an absent --screen C leaves the primary monitor covered" \
    e2e_wait_until 5 _screens_covers "0 0 1920 1080"
_screens_said() { grep -c 'the screen "C" is not there' "$E2E_SCRATCH/program.log"; }
e2e_check "and says so once" test "$(_screens_said)" = 1
xrandr --delmonitor B && xrandr --setmonitor C 1920/508x1080/286+1920+0 none
e2e_check "plugged in, C is covered" e2e_wait_until 5 _screens_covers "1920 0 1920 1080"
e2e_check "C shows the time laid out for it" e2e_wait_until 5 _screens_shows 1920
xrandr --delmonitor C
e2e_check "unplugged again, the primary monitor is covered" \
    e2e_wait_until 5 _screens_covers "0 0 1920 1080"
e2e_check "said once more" test "$(_screens_said)" = 2
e2e_check "the program still runs" e2e_alive
xrandr --setmonitor B 1920/508x1080/286+1920+0 none
e2e_stop_program

# --- a second window on the other monitor ---------------------------------------------------
start_on 0
first=$E2E_WIN
e2e_check "a first window covers A" e2e_wait_until 5 _screens_covers "0 0 1920 1080"
_screens_two() { [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ]; }
e2e_wait_until 5 _screens_two || e2e_abort "B did not come back"
start_on 1920 --new-window --screen B
e2e_check "--new-window --screen B puts a second window on B" \
    e2e_wait_until 5 _screens_covers "1920 0 1920 1080"
e2e_check "the first one stays on A" test "$(e2e_geometry "$first")" = "0 0 1920 1080"
e2e_check "both monitors show the time" e2e_wait_until 5 _screens_both
_screens_quiet() { ! grep -q 'over it' "$E2E_SCRATCH/program.log"; }
e2e_check "with --screen nothing is said of stacking" _screens_quiet
e2e_stop_program
start_on 0 --new-window
e2e_check "--new-window alone says it covers the same screen, over the first" \
    grep -q '^tidewell: --new-window without --screen covers the same screen as a window already open there, over it' "$E2E_SCRATCH/program.log"
e2e_finish
