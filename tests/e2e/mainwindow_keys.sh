#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The main window's keys as X delivers them to the real program: T opens the set-time dialog,
# where Tab and Enter set one minute; Space starts the count (the time changes) and pauses it
# (the time stands), R resets it, and Escape cuts a sounding alarm without resetting time-up.
# How soon a click cuts the alarm is mainwindow_sound's; here the bound holds on a loaded
# machine too.
#   mainwindow_keys.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

# A copy beside a 6 s tone (after 0.2 s of silence the sound server may drop).
tone=6
mkdir -p "$E2E_SCRATCH/long"
cp "$program" "$E2E_SCRATCH/long/tidewell"
e2e_tone "$E2E_SCRATCH/long/Sound.wav" 0.2 "$tone"
# From just before the key is sent to the end of the sound: on a loaded two-core machine
# xdotool alone was seen to take 0.95 s, and the cut 0.83 s.
cut_within=2

# The pictures the screen may show, by name: "stopped TEXT" or "running TEXT" (pause icon).
declare -A picture_of
texts=(00:01:00 时间到！)
for s in 59 58 57 56 55 54 53 52 51 50 49 48 47 46 45; do texts+=("00:00:$s"); done
e2e_name_pictures "$E2E_SCRATCH" "${texts[@]}"

shown=
shows() {
    e2e_look
    [ "$shown" = "$1" ]
}
# Some picture of the count in that state other than TEXT.
shows_other() {
    e2e_look
    [ "${shown%% *}" = "$1" ] && [ "$shown" != "$1 $2" ] && [ "${shown#* }" != 时间到！ ]
}
keep_look() {
    convert "$E2E_SCRATCH/look.ppm" "$E2E_SCRATCH/look.png"
    e2e_keep "$E2E_SCRATCH/look.png" "keys-$1.png"
}
# The keys go to the window with the focus: the program's.
focused() { [ "$(e2e_active_window)" = "$E2E_WIN" ]; }
focus_program() {
    xdotool windowactivate --sync "$E2E_WIN" >/dev/null 2>&1
    e2e_wait_until 10 focused || e2e_abort "the main window does not take the focus"
}

dialog_focused() {
    local id
    id=$(e2e_dialog_window) && [ "$(e2e_active_window)" = "$id" ]
}

# --- T, Tab and Enter ----------------------------------------------------------------------------
e2e_start "$program"
e2e_pointer_away
# A start gives the window the keyboard: a key works without a click first.
e2e_check "the main window has the keyboard from the start" e2e_wait_until 10 focused
focus_program
xdotool key t
e2e_wait_until 15 dialog_focused || e2e_abort "T does not open the set-time dialog"
# The hours are selected as it opens, and so are the minutes when Tab comes to them.
xdotool type --delay 30 00
xdotool key Tab
xdotool type --delay 30 01
xdotool key Return
e2e_check "Enter closes the dialog" e2e_wait_until 15 _e2e_dialog_closed
e2e_check "the dialog's keys set 00:01:00" e2e_wait_until 15 shows "stopped 00:01:00"
focus_program

# --- Space and R -------------------------------------------------------------------------------

xdotool key space
if e2e_wait_until 15 shows_other running 00:01:00; then
    e2e_pass "Space starts the count ($shown)"
else
    e2e_fail "Space starts the count (the screen shows: $shown)"
    keep_look space-start
fi

xdotool key space
paused=
if e2e_wait_until 15 shows_other stopped 00:01:00; then
    paused=$shown
    e2e_pass "Space again pauses it ($paused)"
    # Two ticks' time: a running count would have moved on.
    e2e_check "the paused time stands for 2.5 s" e2e_holds 2.5 shows "$paused"
else
    e2e_fail "Space again pauses it (the screen shows: $shown)"
    keep_look space-pause
fi

xdotool key space
e2e_wait_until 15 shows_other running "${paused#* }"
xdotool key r
if e2e_wait_until 15 shows "stopped 00:01:00"; then
    e2e_pass "R resets the running count to 00:01:00"
else
    e2e_fail "R resets the running count to 00:01:00 (the screen shows: $shown)"
    keep_look reset
fi
e2e_stop_program

# --- Escape ------------------------------------------------------------------------------------
position_past() { [ "$(e2e_calc "$(e2e_record_position) > $1")" = 1 ]; }
span_of() { e2e_sound_span "$E2E_RECORDING"; }
sounding_for() {
    local span
    span=$(span_of)
    [ "$span" != none ] && position_past "$(e2e_calc "${span% *} + $1")"
}

e2e_start "$E2E_SCRATCH/long/tidewell"
e2e_pointer_away
focus_program
e2e_record_start "$E2E_SCRATCH/long.raw"
# A start at 00:00:00 is time-up a second later.
xdotool key space
if e2e_wait_until 15 sounding_for 0.8; then
    before=$(e2e_record_position)
    xdotool key Escape
    after=$(e2e_record_position)
    e2e_wait_until 10 position_past "$(e2e_calc "$after + 1")"
    e2e_record_stop
    read -r onset end <<<"$(span_of)"
    gap=$(e2e_calc "$end - $before")
    echo "  sound from $onset s; Escape sent between $before s and $after s; sound ends at" \
        "$end s of the recording"
    e2e_check "Escape during the $tone s tone cuts it ($(e2e_calc "$end - $onset") s heard)" \
        test "$(e2e_calc "$end - $onset < $tone - $cut_within")" = 1
    e2e_check "within $cut_within s of the key ($gap s after it)" \
        test "$(e2e_calc "$gap < $cut_within")" = 1
    e2e_check "and time-up stays on the screen: Escape does not reset" shows "stopped 时间到！"
else
    e2e_record_stop
    e2e_fail "Space from 00:00:00 is time-up with the $tone s tone (heard: $(span_of))"
fi
e2e_stop_program

e2e_finish
