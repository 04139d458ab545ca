#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The real program keeps the X server's screen saver off while a count runs and while the alarm
# sounds, and lets it come on again after a pause, a reset, the alarm silenced, the close
# button, and a process killed outright. The saver's timeout is 1 s, its shortest: any 3 s
# without it show the hold (the program suspends the saver, which no timeout undoes); after a
# release it must come on within 5 s of the last input.
#   mainwindow_awake.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

saver_off() { [ "$(xssstate -s)" = off ]; }
saver_on() { [ "$(xssstate -s)" = on ]; }
# stays_off WHAT: the saver stays off for three times its timeout.
stays_off() {
    e2e_check "$1 keeps the screen saver off for 3 s" e2e_holds 3 saver_off
}
# comes_on WHAT: the saver comes on within 5 s.
comes_on() {
    e2e_check "$1 lets the screen saver come on within 5 s" e2e_wait_until 5 saver_on
}
no_complaint() {
    e2e_check "the program says nothing about the display" \
        test "$(grep -c 'display awake' "$E2E_SCRATCH/program.log")" = 0
}

xset s 1 0
e2e_start "$program"
e2e_pointer_away
comes_on "a program that is not counting"

# The preset is 0 at first: a start is time-up one second later, and the alarm sounds.
e2e_click_button 3
e2e_leave_button 3
stays_off "time-up with the alarm on"
e2e_double_click
comes_on "the double-click that silences the alarm"

e2e_set_preset 00 01
e2e_click_button 3
e2e_leave_button 3
stays_off "a running count"
e2e_click_button 3
e2e_leave_button 3
comes_on "a pause"

e2e_click_button 3
e2e_leave_button 3
e2e_check "a count started again keeps the screen saver off" e2e_holds 3 saver_off
e2e_click_button 2
e2e_leave_button 2
comes_on "a reset"

e2e_click_button 3
e2e_leave_button 3
e2e_check "a count started once more keeps the screen saver off" e2e_holds 3 saver_off
no_complaint
e2e_click_button 1
e2e_check "the close button ends the program" e2e_wait_until 15 e2e_gone
e2e_pointer_away
comes_on "the close button during a count"

# The X server ends the suspend with the connection, however the process ends.
e2e_start "$program"
e2e_click_button 3
e2e_leave_button 3
e2e_check "time-up in a new run keeps the screen saver off" e2e_holds 3 saver_off
kill -KILL "$E2E_PROGRAM_PID"
e2e_check "the killed program is gone" e2e_wait_until 15 e2e_gone
comes_on "a program killed during the alarm"

e2e_finish
