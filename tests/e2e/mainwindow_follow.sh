#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The window follows the screen while it counts: a changed resolution, a second monitor that
# takes the primary place away from the origin, and its removal each lay the window and the time
# out again within a second, the count goes on and an open set-time dialog stays open. A change
# does not take the keyboard focus from another program's window.
# Xvfb's RandR cannot change modes or add monitors, so this starts Xorg with the dummy video
# driver (and openbox on it) inside the session.
#   mainwindow_follow.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

# --- an X server whose screen can change ------------------------------------------------------
e2e_xorg_dummy 1920 1080
xrandr --output DUMMY0 --mode 1920x1080 || e2e_abort "xrandr cannot set 1920x1080"
e2e_spawn openbox --sm-disable
_follow_wm() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
e2e_wait_until 10 _follow_wm || e2e_abort "openbox did not start on $DISPLAY"

# --- what the screen may show -----------------------------------------------------------------
# References for a 1920 x 1080 and a 1280 x 720 screen, each "00:01:00" stopped and the last
# seconds of the minute running; _follow_shown names the one an area of the screen shows.
texts=(00:01:00)
for ((s = 59; s >= 30; s--)); do texts+=("00:00:$s"); done
for size in 1920x1080 1280x720; do
    echo "{\"screens\":[{\"name\":\"s0\",\"x\":0,\"y\":0,\"width\":${size%x*},\"height\":${size#*x},\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}" \
        >"$E2E_SCRATCH/$size.json"
    TIDEWELL_E2E_SCREEN=$E2E_SCRATCH/$size.json e2e_references "$E2E_SCRATCH/stopped$size" "${texts[@]}"
    TIDEWELL_E2E_SCREEN=$E2E_SCRATCH/$size.json e2e_references "$E2E_SCRATCH/running$size" --running "${texts[@]}"
done
# _follow_shown SIZE [AREA [REFAREA]]: "stopped TEXT", "running TEXT" or "unknown" for the
# screen, or the area WxH+X+Y of it, against the references of a SIZE screen, or the area
# REFAREA of them. The file shot-at says when the screenshot was complete.
_follow_shown() {
    local hash state i table crop=()
    [ $# -gt 1 ] && crop=(-crop "$2" +repage)
    xwd -root -silent -out "$E2E_SCRATCH/follow.xwd"
    e2e_now >"$E2E_SCRATCH/shot-at"
    hash=$(convert "xwd:$E2E_SCRATCH/follow.xwd" "${crop[@]}" -depth 8 rgb:- | md5sum | cut -d' ' -f1)
    for state in stopped running; do
        table=$E2E_SCRATCH/$state$1/boxes
        if [ $# -gt 2 ]; then
            # The references' digests of that area, made once.
            table=$E2E_SCRATCH/$state$1/crop-$3
            if [ ! -s "$table" ]; then
                for ((i = 1; i <= ${#texts[@]}; i++)); do
                    echo "- - - - - $(convert "$E2E_SCRATCH/$state$1/$i.png" -crop "$3" +repage \
                        -depth 8 rgb:- | md5sum | cut -d' ' -f1)"
                done >"$table"
            fi
        fi
        i=$(awk -v h="$hash" '$6 == h { print NR; exit }' "$table")
        if [ -n "$i" ]; then
            echo "$state ${texts[i - 1]}"
            return 0
        fi
    done
    echo unknown
}
_follow_covers() { [ "$(e2e_geometry "$E2E_WIN")" = "$1" ]; }
_follow_running_at() { case $(_follow_shown "$@") in "running "*) return 0 ;; esac; return 1; }
# _follow_seconds "running 00:01:00": 60.
_follow_seconds() {
    local time=${1##* }
    echo $((10#${time:3:2} * 60 + 10#${time:6:2}))
}

# Each change is timed from the moment xrandr has made it to the screenshot that shows the new
# layout.

# --- a count on 1920 x 1080 -------------------------------------------------------------------
e2e_start "$program"
e2e_pointer_away
e2e_check "the window covers the 1920 x 1080 screen" _follow_covers "0 0 1920 1080"
e2e_set_preset 00 01
e2e_click_button 3
e2e_leave_button 3
e2e_check "the count runs on 1920 x 1080" e2e_wait_until 5 _follow_running_at 1920x1080

# --- the resolution changes while it counts ---------------------------------------------------
xrandr --output DUMMY0 --mode 1280x720
start=$(e2e_now)
laid_out() { _follow_covers "0 0 1280 720" && _follow_running_at 1280x720; }
if e2e_wait_until 5 laid_out; then
    took=$(e2e_calc "$(cat "$E2E_SCRATCH/shot-at") - $start")
    e2e_check "at 1280 x 720 the window and the running time are laid out anew in ${took}s" \
        test "$(e2e_calc "$took <= 1")" = 1
else
    e2e_fail "at 1280 x 720 the window and the running time are laid out anew ($(_follow_shown 1280x720), at $(e2e_geometry "$E2E_WIN"))"
    e2e_shot "$E2E_SCRATCH/follow.png" && e2e_keep "$E2E_SCRATCH/follow.png" follow-1280x720.png
fi
first=$(_follow_shown 1280x720)
_follow_later() {
    local now
    now=$(_follow_shown 1280x720)
    case $now in "running "*) ;; *) return 1 ;; esac
    [ "$(_follow_seconds "$now")" -lt "$(_follow_seconds "$first")" ]
}
e2e_check "the count goes on after the change (from $first)" e2e_wait_until 3 _follow_later

# --- back to 1920 x 1080 with the set-time dialog open ----------------------------------------
E2E_WIDTH=1280
E2E_AWAY=(640 650)
e2e_pointer_away
e2e_click_button 4
e2e_wait_until 10 e2e_dialog_window || e2e_abort "the set-time dialog did not open at 1280 x 720"
dialog=$(e2e_dialog_window)
# shellcheck disable=SC2046 # four numbers
set -- $(e2e_geometry "$dialog")
e2e_check "the dialog opens at the right edge of 1280 x 720 ($1,$2)" \
    test "$1 $2" = "$((1280 - E2E_DIALOG_WIDTH)) $E2E_DIALOG_TOP"
dialog_at="$1 $2"
# The dialog covers the top right; the time below it must be the 1920 x 1080 one. The
# references' digests of that area are made before the change.
below=1920x$((1080 - 280))+0+280
_follow_shown 1920x1080 "$below" "$below" >/dev/null
xrandr --output DUMMY0 --mode 1920x1080
start=$(e2e_now)
back() { _follow_covers "0 0 1920 1080" && [ "$(_follow_shown 1920x1080 "$below" "$below")" != unknown ]; }
if e2e_wait_until 5 back; then
    took=$(e2e_calc "$(cat "$E2E_SCRATCH/shot-at") - $start")
    e2e_check "back at 1920 x 1080 the window and the time are laid out anew in ${took}s" \
        test "$(e2e_calc "$took <= 1")" = 1
else
    e2e_fail "back at 1920 x 1080 the window and the time are laid out anew"
    e2e_shot "$E2E_SCRATCH/follow.png" && e2e_keep "$E2E_SCRATCH/follow.png" follow-back.png
fi
e2e_check "the dialog is still open, where it was" \
    test "$(e2e_dialog_window)" = "$dialog" -a "$(e2e_geometry "$dialog" | cut -d' ' -f1,2)" = "$dialog_at"
# shellcheck disable=SC2086 # two numbers
xdotool mousemove ${dialog_at% *} ${dialog_at#* } mousemove_relative -- "${E2E_DIALOG_CLOSE[0]}" "${E2E_DIALOG_CLOSE[1]}" click 1
e2e_check "its close button closes it" e2e_wait_until 10 _e2e_dialog_closed
E2E_WIDTH=1920
E2E_AWAY=(960 900)
e2e_pointer_away

# --- a second monitor takes the primary place, away from the origin ---------------------------
xrandr --setmonitor P 1280/0x720/0+640+360 DUMMY0 && xrandr --setmonitor Q 640/0x360/0+0+0 none
start=$(e2e_now)
primary() { _follow_covers "640 360 1280 720" && [ "$(_follow_shown 1280x720 1280x720+640+360)" != unknown ]; }
if e2e_wait_until 5 primary; then
    took=$(e2e_calc "$(cat "$E2E_SCRATCH/shot-at") - $start")
    e2e_check "on the primary monitor 1280 x 720 at 640,360 the window and time are laid out anew in ${took}s" \
        test "$(e2e_calc "$took <= 1")" = 1
else
    e2e_fail "on the primary monitor 1280 x 720 at 640,360 the window and time are laid out anew ($(e2e_geometry "$E2E_WIN"))"
    e2e_shot "$E2E_SCRATCH/follow.png" && e2e_keep "$E2E_SCRATCH/follow.png" follow-monitor.png
fi
xdotool mousemove $((640 + 1280 - E2E_BUTTON_PITCH * 4 + E2E_BUTTON_SIZE / 2)) \
    $((360 + E2E_BUTTON_TOP + E2E_BUTTON_SIZE / 2)) click 1
if e2e_wait_until 10 e2e_dialog_window; then
    dialog=$(e2e_dialog_window)
    # shellcheck disable=SC2046 # four numbers
    set -- $(e2e_geometry "$dialog")
    e2e_check "the dialog opens at the monitor's right edge, below its buttons ($1,$2)" \
        test "$1 $2" = "$((640 + 1280 - E2E_DIALOG_WIDTH)) $((360 + E2E_DIALOG_TOP))"
    xdotool mousemove "$1" "$2" mousemove_relative -- "${E2E_DIALOG_CLOSE[0]}" "${E2E_DIALOG_CLOSE[1]}" click 1
    e2e_check "its close button closes it" e2e_wait_until 10 _e2e_dialog_closed
else
    e2e_fail "the set-time dialog opens on the primary monitor"
fi

# --- the monitors go again --------------------------------------------------------------------
xdotool mousemove 960 900
xrandr --delmonitor Q && xrandr --delmonitor P
start=$(e2e_now)
whole() { _follow_covers "0 0 1920 1080" && [ "$(_follow_shown 1920x1080)" != unknown ]; }
if e2e_wait_until 5 whole; then
    took=$(e2e_calc "$(cat "$E2E_SCRATCH/shot-at") - $start")
    e2e_check "with the monitors gone the window covers 1920 x 1080 again in ${took}s" \
        test "$(e2e_calc "$took <= 1")" = 1
else
    e2e_fail "with the monitors gone the window covers 1920 x 1080 again ($(e2e_geometry "$E2E_WIN"))"
    e2e_shot "$E2E_SCRATCH/follow.png" && e2e_keep "$E2E_SCRATCH/follow.png" follow-gone.png
fi
e2e_check "the program still runs" e2e_alive

# --- a screen change leaves the keyboard focus where the user put it --------------------------
# Another program's window has the focus; the window goes back to the top band on a change of
# the screen, but does not take the focus from it.
e2e_spawn xmessage -name tidewell-focus -geometry 300x100+100+100 "the focus is here"
other=$(e2e_wait_window --classname '^tidewell-focus$' 10) || e2e_abort "xmessage did not map"
_follow_focused() { [ "$(e2e_active_window)" = "$other" ]; }
wmctrl -i -a "$other"
e2e_wait_until 5 _follow_focused || e2e_abort "xmessage did not take the focus"
xrandr --output DUMMY0 --mode 1280x720
e2e_check "at 1280 x 720 the window is laid out anew" e2e_wait_until 5 _follow_covers "0 0 1280 720"
e2e_check "and the other window keeps the focus" \
    e2e_holds 2 _follow_focused
e2e_check "while the window stays above it" e2e_above "$E2E_WIN" "$other"
xrandr --output DUMMY0 --mode 1920x1080
e2e_check "back at 1920 x 1080 the window is laid out anew" \
    e2e_wait_until 5 _follow_covers "0 0 1920 1080"
e2e_check "and the other window still has the focus" \
    e2e_holds 2 _follow_focused
e2e_check "the program still runs" e2e_alive
e2e_finish
