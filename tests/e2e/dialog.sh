#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The set-time dialog on a real display, driven as a user drives it:
#   dialog.sh <path of the tidewell program>
# Runs inside session.sh with openbox. On the 1920 x 1080 screen the dialog opens at the right
# edge below the set-time button (the geometry is lib.sh's).
#
# Nothing here reads a text off the screen. The boxes are compared with what they showed while
# the user had just typed into them, and the main window's time with what its reset button shows
# for the preset: together they pin the preset and the time text down.

# Positions are "X Y" pairs, split into two arguments on purpose.
# shellcheck disable=SC2046
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program=${1:?usage: dialog.sh <tidewell program>}
scratch=$E2E_SCRATCH

# The dialog's controls on the screen, counted from where the dialog stands now.
dialog_x=$E2E_DIALOG_LEFT
dialog_y=$E2E_DIALOG_TOP
at() { echo $((dialog_x + $1)) $((dialog_y + $2)); }
box_centre() { at $(($1 + E2E_DIALOG_BOX_WIDTH / 2)) $(($2 + E2E_DIALOG_BOX_HEIGHT / 2)); }
text1() { box_centre "${E2E_DIALOG_HOURS[@]}"; }
text2() { box_centre "${E2E_DIALOG_MINUTES[@]}"; }
background() { at 20 150; }
ok_button() { at "${E2E_DIALOG_OK[@]}"; }
close_button() { at "${E2E_DIALOG_CLOSE[@]}"; }
strip_beside_title() { at 250 14; }
title_text() { at 30 14; }
dialog_home="$E2E_DIALOG_LEFT $E2E_DIALOG_TOP $E2E_DIALOG_WIDTH $E2E_DIALOG_HEIGHT"

pointer_to() { xdotool mousemove --sync "$1" "$2"; }

is_managed() { e2e_stacking | grep -qx "$1"; }
is_gone() { ! is_managed "$1"; }
is_active() { [ "$(e2e_active_window)" = "$1" ]; }
geometry_is() { [ "$(e2e_geometry "$1")" = "$2" ]; }

# shot NAME WxH+X+Y: a part of the screen, once two shots 100 ms apart agree.
shot() {
    local name=$1 crop=$2 i
    for ((i = 0; i < 30; i++)); do
        import -window root -crop "$crop" +repage "$scratch/$name.png" 2>/dev/null
        sleep 0.1
        import -window root -crop "$crop" +repage "$scratch/$name.next.png" 2>/dev/null
        same "$name" "$name.next" && return 0
    done
    echo "shot: $name does not settle" >&2
    return 1
}
same() { [ "$(compare -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1)" = 0 ]; }
differ() { ! same "$1" "$2"; }
# The program takes input some time after xdotool returns, on a busy machine much later: a shot
# is compared once it shows the input's effect. With e2e_wait_until:
# changed SHOT NAME FROM: takes the shot as NAME; true once it differs from FROM.
changed() { "$1" "$2" && differ "$3" "$2"; }
# matches SHOT NAME REFERENCE: takes the shot as NAME; true once it equals REFERENCE.
matches() { "$1" "$2" && same "$3" "$2"; }
# A box that loses the focus is only drawn without its cursor once the program has taken the
# click that moved the focus, which the box that gained it shows first (its cursor, its text).
# left_box SHOT NAME GAINED_SHOT GAINED_NAME GAINED_BEFORE: waits until the box that gained the
# focus differs from GAINED_BEFORE, its shot before the click, then shoots the box that lost it.
left_box() {
    e2e_wait_until 10 changed "$3" "$4" "$5" && "$1" "$2"
}
# A box while another control has the focus: its text, no cursor or selection on it.
# shot_box NAME LEFT TOP: a box of the dialog where it stands now.
shot_box() {
    local place
    read -r -a place <<<"$(at "$2" "$3")"
    shot "$1" "${E2E_DIALOG_BOX_WIDTH}x$E2E_DIALOG_BOX_HEIGHT+${place[0]}+${place[1]}"
}
shot_hours() { shot_box "$1" "${E2E_DIALOG_HOURS[@]}"; }
shot_minutes() { shot_box "$1" "${E2E_DIALOG_MINUTES[@]}"; }
# The main window's time text, away from the buttons and from where the dialog opens.
shot_time() { shot "$1" "$E2E_TIME_BOX"; }

open_dialog() {
    dialog_x=$E2E_DIALOG_LEFT
    dialog_y=$E2E_DIALOG_TOP
    e2e_click $(e2e_button_centre 4) || return 1
    e2e_wait_until 10 e2e_dialog_window || return 1
    dialog=$(e2e_dialog_window)
    e2e_wait_until 5 is_managed "$dialog" || return 1
    # Keys typed before the window manager gave it the focus would go to the main window.
    e2e_wait_until 10 is_active "$dialog"
}

# The main window appears (or the script ends here) and covers the screen.
e2e_start "$program"
e2e_pass "the main window appears"
main_window=$E2E_WIN
e2e_check "the main window covers the screen" \
    geometry_is "$main_window" "0 0 $E2E_WIDTH $E2E_HEIGHT"
e2e_check "the main window is drawn" shot_time start

# --- first opening: type, wheel, OK -----------------------------------------------------------
e2e_check "the set-time button opens the dialog" open_dialog
e2e_check "it stands at $dialog_home" geometry_is "$dialog" "$dialog_home"
e2e_check "it is in the topmost band" e2e_has_wm_state "$dialog" _NET_WM_STATE_ABOVE
e2e_check "it is above the main window" e2e_above "$dialog" "$main_window"
e2e_check "it has no taskbar entry" e2e_has_wm_state "$dialog" _NET_WM_STATE_SKIP_TASKBAR

# The hours take the keyboard when the dialog opens.
xdotool type --delay 50 01
shot_minutes minutes_opened
e2e_click $(text2)
xdotool key ctrl+a type --delay 50 58
e2e_check "the hours show what was typed" \
    left_box shot_hours hours01 shot_minutes minutes_typed minutes_opened
e2e_click $(text1)
e2e_check "the minutes show what was typed" \
    left_box shot_minutes minutes58 shot_hours hours_clicked hours01

# Over the background both boxes are disarmed; over the minutes box only that one is armed.
# One notch is one step: up to 59, up again stays at the limit, down comes back to 58.
pointer_to $(background)
pointer_to $(text2)
xdotool click 4
e2e_check "a notch up steps the minutes" e2e_wait_until 10 changed shot_minutes minutes59 minutes58
xdotool click 4
e2e_check "the minutes stop at 59" e2e_holds 1 matches shot_minutes minutes59again minutes59
# Had the notch at the limit gone past it, this one would not come back to 58.
xdotool click 5
e2e_check "a notch down is one step" e2e_wait_until 10 matches shot_minutes minutes58again minutes58

e2e_click $(ok_button)
e2e_check "OK unloads the dialog" e2e_wait_until 5 is_gone "$dialog"
e2e_check "the main window is topmost again" e2e_has_wm_state "$main_window" _NET_WM_STATE_ABOVE
e2e_check "the main window shows a new time" e2e_wait_until 10 changed shot_time set start

# --- second opening: the preset comes back, the strip moves the dialog ------------------------
first_dialog=$dialog
e2e_check "the dialog opens again" open_dialog
e2e_check "in a new window" test "$dialog" != "$first_dialog"
e2e_check "it stands at $dialog_home again" geometry_is "$dialog" "$dialog_home"
e2e_check "it is in the topmost band again" e2e_has_wm_state "$dialog" _NET_WM_STATE_ABOVE
# The hours have the focus: the minutes first, then the hours once the minutes have it.
e2e_check "the minutes come back as OK set them" \
    e2e_wait_until 10 matches shot_minutes minutes_reopened minutes58
e2e_click $(text2)
if e2e_wait_until 10 matches shot_hours hours_reopened hours01; then
    e2e_pass "the hours come back as OK set them"
else
    # Seen once in many loaded runs; what the box and the screen showed tells why.
    e2e_fail "the hours come back as OK set them"
    e2e_keep "$scratch/hours_reopened.png" dialog-hours-reopened.png
    e2e_keep "$scratch/hours01.png" dialog-hours-typed.png
    import -window root "$scratch/screen.png" && e2e_keep "$scratch/screen.png" dialog-screen.png
fi

e2e_drag $(strip_beside_title) -300 200
dialog_x=$((E2E_DIALOG_LEFT - 300))
dialog_y=$((E2E_DIALOG_TOP + 200))
moved="$dialog_x $dialog_y $E2E_DIALOG_WIDTH $E2E_DIALOG_HEIGHT"
e2e_check "a drag on the strip moves the dialog by the pointer's distance" \
    e2e_wait_until 10 geometry_is "$dialog" "$moved"
e2e_drag $(title_text) -120 90
e2e_check "a drag on the title text does not" e2e_holds 1 geometry_is "$dialog" "$moved"

e2e_click $(close_button)
e2e_check "the close button unloads the dialog" e2e_wait_until 5 is_gone "$dialog"

# --- the count runs from the preset -----------------------------------------------------------
shot_time closed
e2e_check "closing leaves the time text" same set closed
e2e_click $(e2e_button_centre 2)
shot_time reset
# Reset shows the preset's own text: so OK wrote hh:mm:00 of the preset, 01:58:00.
e2e_check "reset shows the same text" same set reset
e2e_click $(e2e_button_centre 3)
e2e_check "a start counts down" e2e_wait_until 10 changed shot_time running reset
e2e_check "and goes on counting" e2e_wait_until 10 changed shot_time running_later running
e2e_finish
