#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# How the real program's window stands among others under openbox: above them and off the
# taskbar; out of the topmost band while the About box is open, back in it afterwards.
#   mainwindow_stacking.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

refs=$E2E_SCRATCH/refs
e2e_references "$refs" 00:00:00

has_state() { e2e_has_wm_state "$E2E_WIN" "_NET_WM_STATE_$1"; }
lacks_state() { ! has_state "$1"; }
on_top() { [ "$(e2e_top_window)" = "$1" ]; }
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

e2e_start "$program"
e2e_pointer_away
e2e_check "the window is above others (_NET_WM_STATE_ABOVE)" e2e_wait_until 10 has_state ABOVE
e2e_check "the window is off the taskbar (_NET_WM_STATE_SKIP_TASKBAR)" has_state SKIP_TASKBAR
e2e_check "the window is on top of the stacking order" e2e_wait_until 10 on_top "$E2E_WIN"

# An ordinary window opened later, and given the focus, stays below it and out of sight.
e2e_spawn xmessage -name other -title other "an ordinary window"
other_mapped() { other=$(window_named '^other$') && [ -n "$other" ]; }
e2e_wait_until 10 other_mapped || e2e_abort "the ordinary window did not appear"
xdotool windowactivate "$other" 2>/dev/null
e2e_check "an ordinary window opened and activated later stays below it" \
    e2e_wait_until 5 e2e_above "$E2E_WIN" "$other"
e2e_check "the window still covers the whole screen" \
    e2e_await_picture 5 "$refs/1.png" above-other

# The About box.
e2e_click_button 5
box_mapped() { box=$(window_named '^关于$') && [ -n "$box" ]; }
if ! e2e_wait_until 10 box_mapped; then
    e2e_abort "no About box (a window titled 关于) after a click on the about button"
fi
e2e_pass "a click on the about button opens the About box"
e2e_check "while the About box is open the window is out of the topmost band" \
    e2e_wait_until 5 lacks_state ABOVE
e2e_check "the About box stands above the window" e2e_wait_until 5 e2e_above "$box" "$E2E_WIN"
e2e_check "the window stays above the ordinary window" e2e_above "$E2E_WIN" "$other"
box_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ]; }
e2e_check "the About box has the focus" e2e_wait_until 5 box_active
# Its text and button on the screen: most of it the toolkit's light window ground, and dark
# text (about 1300 dark pixels; the icon and the button alone make about 400). By import,
# which reads each window: the X server's image of the root shows a window that openbox stacks
# over the full-screen one as black, though the screen itself shows it.
box_ground=efefef ground=0 dark=0
box_shown() {
    local x y w h shot=$E2E_SCRATCH/about.png
    read -r x y w h <<<"$(e2e_geometry "$box")" || return 1
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot" 2>/dev/null || return 1
    ground=$(e2e_count_colour "$shot" "$box_ground")
    dark=$(convert "$shot" -colorspace gray -threshold 40% -negate \
        -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$ground" -gt $((w * h / 2)) ] && [ "$dark" -gt 800 ]
}
if e2e_wait_until 5 box_shown; then
    e2e_pass "the About box shows its text on its ground"
else
    e2e_fail "the About box shows its text on its ground ($ground of #$box_ground, $dark dark)"
    e2e_keep "$E2E_SCRATCH/about.png" about-box.png
fi

xdotool key Return
box_gone() { ! xdotool search --onlyvisible --name '^关于$' >/dev/null 2>&1; }
e2e_check "Enter closes the About box" e2e_wait_until 10 box_gone
e2e_check "after the About box the window is above others again" e2e_wait_until 5 has_state ABOVE
e2e_check "and on top of the stacking order" e2e_wait_until 5 on_top "$E2E_WIN"
e2e_check "and still off the taskbar" has_state SKIP_TASKBAR
e2e_check "and the screen shows it as before" e2e_await_picture 5 "$refs/1.png" after-about
e2e_check "the program still runs" e2e_alive

e2e_finish
