#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The pointer over the clock on a real X server, as the server draws it (its cursor image through
# XFIXES): with no option it stays; with --hide-pointer it goes after three still seconds, is
# back at the next move, and stays while a button is hovered or the set-time dialog is open.
#   mainwindow_pointer.sh PROGRAM CURSORSHOWN
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
cursorshown=$2

shown() { "$cursorshown"; }
hidden() {
    "$cursorshown"
    [ $? = 1 ]
}
# A still spell is three seconds: what must not hide is watched well past it.
watch=4.5
# stays WHAT: the pointer stays drawn for the whole watch.
stays() { e2e_check "$1" e2e_holds "$watch" shown; }

e2e_start "$program"
e2e_pointer_away
e2e_check "the pointer is drawn over the window" e2e_wait_until 5 shown
stays "with no option the pointer stays over the still clock"
e2e_stop_program

e2e_start "$program" --hide-pointer
e2e_pointer_away
e2e_check "with --hide-pointer the pointer is drawn at first" e2e_wait_until 5 shown
# The still spell starts when the program sees the move, after xdotool has sent it.
e2e_check "it stays for two seconds of the still spell" e2e_holds 2 shown
e2e_check "it is hidden once the pointer has stayed still" e2e_wait_until 10 hidden
read -r x y <<<"${E2E_AWAY[*]}"
xdotool mousemove $((x + 5)) $((y + 5))
e2e_check "a move brings it back" e2e_wait_until 5 shown
e2e_check "and it goes again after another still spell" e2e_wait_until 10 hidden

# A button under the pointer: hovered, its pointer stays.
read -r x y <<<"$(e2e_button_centre 3)"
xdotool mousemove "$x" "$y"
e2e_check "the pointer is back over a button" e2e_wait_until 5 shown
stays "it stays while the button is hovered"
e2e_pointer_away
e2e_check "off the button it goes after a still spell" e2e_wait_until 10 hidden

# The set-time dialog open: the pointer stays over the clock, away from the dialog.
e2e_click_button 4
if e2e_wait_until 15 e2e_dialog_window; then
    e2e_pointer_away
    stays "it stays over the clock while the dialog is open"
    xdotool mousemove $((E2E_DIALOG_LEFT + E2E_DIALOG_CLOSE[0])) \
        $((E2E_DIALOG_TOP + E2E_DIALOG_CLOSE[1])) click 1
    e2e_check "the dialog's close button closes it" e2e_wait_until 10 _e2e_dialog_closed
    e2e_pointer_away
    e2e_check "with the dialog closed it goes after a still spell" e2e_wait_until 10 hidden
else
    e2e_fail "the set-time button opens the dialog"
fi

e2e_check "the program still runs" e2e_alive
e2e_finish
