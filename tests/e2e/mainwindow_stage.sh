#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The stage options on a real X server: --overtime counts on past zero as +00:00:0x on the red
# ground (the screen equals a rendered reference), + adds a minute to a running count, --until
# reads the time left to a clock time, a message appears under the time and a later start's
# --message "" clears it, --lock lets a count survive one double-click, a later start's --warn
# changes the running window's warnings, and --clock and --progress draw their line and bar.
#   mainwindow_stage.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
out=$E2E_SCRATCH/out.txt
err=$E2E_SCRATCH/err.txt
# COLORREF 0x002020CC and 0x000070CC as the screen shows them.
red=cc2020
amber=cc7000
white=ffffff

# The pictures the screen may show, by name: "stopped TEXT", "running TEXT" or "red TEXT".
declare -A picture_of
texts=(00:01:00 00:02:00 00:00:02)
for s in 59 58 57 56 55 54 53 52 51 50 49 48 47 46 45 44 43 42 41 40; do
    texts+=("00:00:$s" "00:01:$s")
done
for s in 30 31 32 33 34 35 36 37 38 39; do texts+=("00:01:$s"); done
e2e_name_pictures "$E2E_SCRATCH" "${texts[@]}"
over=()
for s in 1 2 3 4 5 6 7 8 9; do over+=("+00:00:0$s"); done
e2e_references "$E2E_SCRATCH/red" --red "${over[@]}"
i=0
while read -r _ _ _ _ _ hash; do
    picture_of[$hash]="red ${over[i]}"
    i=$((i + 1))
done <"$E2E_SCRATCH/red/boxes"

shown=
# run WHAT ARGS...: a later start, which must hand over and end with status 0.
run() {
    local what=$1 status
    shift
    timeout 30 "$program" "$@" >"$out" 2>"$err"
    status=$?
    e2e_check "$what ends with status 0 (status $status)" test "$status" = 0
}
restart() {
    e2e_stop "$E2E_PROGRAM_PID"
    e2e_start "$program" "$@"
    e2e_pointer_away
}
# The strip under the time where the message line goes.
strip_white() {
    e2e_shot "$E2E_SCRATCH/strip.png" 1920x220+0+640 && e2e_count_colour "$E2E_SCRATCH/strip.png" "$white"
}
message_shown() { [ "$(strip_white)" -gt 0 ]; }
message_gone() { [ "$(strip_white)" = 0 ]; }

# --- overtime ----------------------------------------------------------------------------------
e2e_start "$program" 2s --start --overtime
e2e_pointer_away
e2e_expect 20 'red \+00:00:0[1-9]' "after zero the window counts the time over on the red ground"
e2e_check "the ground is red" e2e_pixel_is "${E2E_GROUND_POINT[@]}" "$red"
convert "$E2E_SCRATCH/look.ppm" "$E2E_SCRATCH/overtime.png"
e2e_keep "$E2E_SCRATCH/overtime.png" stage-overtime.png
e2e_expect 10 'red \+00:00:0[3-9]' "and goes on counting"
xdotool key r
e2e_expect 10 'stopped 00:00:02' "R ends it: the preset again on the sky"

# --- + during a count ----------------------------------------------------------------------------
restart 1m --start
e2e_expect 15 'running 00:00:5[0-9]' "'1m --start' counts"
xdotool key plus
e2e_expect 10 'running 00:01:5[0-9]' "+ adds a minute to the running count"
xdotool key minus
e2e_expect 10 'running 00:00:(5[0-9]|4[0-9])' "- takes it again"

# --- until a clock time ---------------------------------------------------------------------------
target=$(date -d '+100 seconds' +%H:%M:%S)
restart --until "$target"
e2e_expect 15 'running 00:01:(3[5-9]|40)' "--until $target reads 100 seconds"

# --- a message --------------------------------------------------------------------------------
restart 1m --message "还剩五分钟"
e2e_check "a message shows under the time" e2e_wait_until 10 message_shown
e2e_shot "$E2E_SCRATCH/message.png"
e2e_keep "$E2E_SCRATCH/message.png" stage-message.png
run "a later start with --message \"\"" --message ""
e2e_check "it clears the message" e2e_wait_until 10 message_gone
e2e_expect 10 'stopped 00:01:00' "and the rest of the screen is as without it"
run "a later start with --message TEXT" --message "Q&A"
e2e_check "it shows the new message" e2e_wait_until 10 message_shown

# --- the lock ---------------------------------------------------------------------------------
restart 1m --start --lock
e2e_expect 15 'running 00:00:5[0-9]' "a locked count runs"
e2e_double_click
e2e_expect 20 'running 00:00:4[0-9]' "one double-click leaves it running"
e2e_double_click
e2e_double_click
e2e_expect 10 'stopped 00:01:00' "two double-clicks within two seconds reset it"

# --- a later start's warnings -----------------------------------------------------------------
restart 1m --start
e2e_expect 15 'running 00:00:5[0-9]' "an unwarned count runs"
e2e_check "on the sky" e2e_pixel_is "${E2E_GROUND_POINT[@]}" "$E2E_GROUND"
run "a later start with --warn 45s" --warn 45s
e2e_check "the running window turns amber at 45 s" \
    e2e_wait_until 25 e2e_pixel_is "${E2E_GROUND_POINT[@]}" "$amber"

# --- the clock line and the bar -----------------------------------------------------------------
# The bar is handed over by a later start: the ground the start waits for is where it goes.
restart 10m --start --clock
e2e_check "the clock line shows under the time" e2e_wait_until 10 message_shown
run "a later start with --progress" --progress
e2e_check "the bar shows along the bottom" e2e_wait_until 10 e2e_pixel_is 3 1078 "$white"
e2e_check "nearly across the whole width" e2e_pixel_is 1900 1078 "$white"
e2e_check "and its right end moves left with the ticks" \
    e2e_wait_until 15 e2e_pixel_is 1905 1078 "$E2E_GROUND"
e2e_check "above it the ground" e2e_pixel_is 3 1070 "$E2E_GROUND"
e2e_shot "$E2E_SCRATCH/clock.png"
e2e_keep "$E2E_SCRATCH/clock.png" stage-clock-progress.png

e2e_finish
