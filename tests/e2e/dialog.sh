#!/bin/bash
# The set-time dialog on a real display, driven as a user drives it:
#   dialog.sh <path of the tidewell program>
# Runs inside session.sh with openbox. On the 1920 x 1080 screen the set-time button stands at
# 1708, 8 (45 x 45), so the dialog opens at 1608, 61.
#
# Nothing here reads a text off the screen. The boxes are compared with what they showed while
# the user had just typed into them, and the main window's time with what its reset button shows
# for the preset: together they pin the preset and the time text down.

# Positions are "X Y" pairs, split into two arguments on purpose.
# shellcheck disable=SC2046 source-path=SCRIPTDIR
set -u
# shellcheck source=lib.sh
. "${TIDEWELL_E2E_LIB:-$(dirname "$0")/lib.sh}"

program=${1:?usage: dialog.sh <tidewell program>}
scratch=${TIDEWELL_E2E_DIR:-$(mktemp -d)}

# The main window's buttons, by their centres.
set_time_button=(1730 30)
start_button=(1783 30)
reset_button=(1836 30)

# The dialog's controls on the screen, counted from where the dialog stands now.
dialog_x=1608
dialog_y=61
at() { echo $((dialog_x + $1)) $((dialog_y + $2)); }
text1() { at 94 92; }
text2() { at 210 92; }
background() { at 20 150; }
ok_button() { at 222 178; }
close_button() { at 278 178; }
strip_beside_title() { at 250 14; }
title_text() { at 30 14; }

pointer_to() { xdotool mousemove --sync "$1" "$2"; }

# The program's visible top-level window of the given size ("312x209").
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        if [ "$(e2e_geometry "$id" | awk '{ print $3 "x" $4 }')" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

is_managed() { e2e_stacking | grep -qx "$1"; }
is_gone() { ! is_managed "$1"; }
above() { [ "$(e2e_stacking | grep -nx "$1" | cut -d: -f1)" -gt \
    "$(e2e_stacking | grep -nx "$2" | cut -d: -f1)" ]; }
geometry_is() { [ "$(e2e_geometry "$1")" = "$2" ]; }

# shot NAME X Y WIDTH HEIGHT: a part of the screen, once two shots 100 ms apart agree.
shot() {
    local name=$1 crop="$4x$5+$2+$3" i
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
# A box while another control has the focus: its text, no cursor or selection on it.
shot_hours() { shot "$1" $(at 60 64) 69 57; }
shot_minutes() { shot "$1" $(at 176 64) 69 57; }
# The main window's time text, away from the buttons and from where the dialog opens.
shot_time() { shot "$1" 300 200 1300 600; }

open_dialog() {
    dialog_x=1608
    dialog_y=61
    e2e_click "${set_time_button[@]}" || return 1
    e2e_wait_until 10 find_window 312x209 || return 1
    dialog=$(find_window 312x209)
    e2e_wait_until 5 is_managed "$dialog"
}

e2e_spawn "$program"
app_pid=$E2E_PID
e2e_check "the main window appears" e2e_wait_until 15 find_window 1920x1080
main_window=$(find_window 1920x1080)
e2e_check "the main window is drawn" shot_time start

# --- first opening: type, wheel, OK -----------------------------------------------------------
e2e_check "the set-time button opens the dialog" open_dialog
e2e_check "it stands at 1608, 61, 312 x 209" geometry_is "$dialog" "1608 61 312 209"
e2e_check "it is in the topmost band" e2e_has_wm_state "$dialog" _NET_WM_STATE_ABOVE
e2e_check "it is above the main window" above "$dialog" "$main_window"
e2e_check "it has no taskbar entry" e2e_has_wm_state "$dialog" _NET_WM_STATE_SKIP_TASKBAR

# The hours take the keyboard when the dialog opens.
xdotool type --delay 50 01
e2e_click $(text2)
xdotool key ctrl+a type --delay 50 58
e2e_check "the hours show what was typed" shot_hours hours01
e2e_click $(text1)
e2e_check "the minutes show what was typed" shot_minutes minutes58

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
e2e_check "it stands at 1608, 61 again" geometry_is "$dialog" "1608 61 312 209"
e2e_check "it is in the topmost band again" e2e_has_wm_state "$dialog" _NET_WM_STATE_ABOVE
# The hours have the focus: the minutes first, then the hours once the minutes have it.
e2e_check "the minutes come back as OK set them" \
    e2e_wait_until 10 matches shot_minutes minutes_reopened minutes58
e2e_click $(text2)
e2e_check "the hours come back as OK set them" \
    e2e_wait_until 10 matches shot_hours hours_reopened hours01

e2e_drag $(strip_beside_title) -300 200
e2e_check "a drag on the strip moves the dialog by the pointer's distance" \
    e2e_wait_until 10 geometry_is "$dialog" "1308 261 312 209"
dialog_x=1308
dialog_y=261
e2e_drag $(title_text) -120 90
e2e_check "a drag on the title text does not" e2e_holds 1 geometry_is "$dialog" "1308 261 312 209"

e2e_click $(close_button)
e2e_check "the close button unloads the dialog" e2e_wait_until 5 is_gone "$dialog"

# --- the count runs from the preset -----------------------------------------------------------
shot_time closed
e2e_check "closing leaves the time text" same set closed
e2e_click "${reset_button[@]}"
shot_time reset
# Reset shows the preset's own text: so OK wrote hh:mm:00 of the preset, 01:58:00.
e2e_check "reset shows the same text" same set reset
e2e_click "${start_button[@]}"
e2e_check "a start counts down" e2e_wait_until 10 changed shot_time running reset
e2e_check "and goes on counting" e2e_wait_until 10 changed shot_time running_later running
echo "all checks passed"
