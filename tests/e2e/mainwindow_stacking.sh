#!/bin/bash
# How the real program's window stands among others under openbox: above them and off the
# taskbar; out of the topmost band while the About box is open, back in it afterwards.
#   mainwindow_stacking.sh PROGRAM
set -u
. "$(dirname "${BASH_SOURCE[0]}")/mainwindow_lib.sh"
program=$1

refs=$MW_SCRATCH/refs
mw_references "$refs" 00:00:00

states() { xprop -id "$MW_WIN" _NET_WM_STATE 2>/dev/null; }
has_state() { states | grep -q "_NET_WM_STATE_$1\\b"; }
lacks_state() { ! has_state "$1"; }
# The managed windows, bottom to top, as decimal ids.
stacking() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//' | tr ',' '\n' \
        | while read -r id; do [ -n "$id" ] && printf '%d\n' "$id"; done
}
on_top() { [ "$(stacking | tail -n 1)" = "$1" ]; }
# Whether window $1 stands above window $2.
above() {
    stacking | awk -v a="$1" -v b="$2" '$1 == a { ia = NR } $1 == b { ib = NR }
        END { exit !(ia && ib && ia > ib) }'
}
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

mw_start "$program"
mw_pointer_away
mw_check "the window is above others (_NET_WM_STATE_ABOVE)" mw_wait_until 10 has_state ABOVE
mw_check "the window is off the taskbar (_NET_WM_STATE_SKIP_TASKBAR)" has_state SKIP_TASKBAR
mw_check "the window is on top of the stacking order" mw_wait_until 10 on_top "$MW_WIN"

# An ordinary window opened later, and given the focus, stays below it and out of sight.
xmessage -name other -title other "an ordinary window" &
MW_STARTED+=($!)
other_mapped() { other=$(window_named '^other$') && [ -n "$other" ]; }
mw_wait_until 10 other_mapped || mw_abort "the ordinary window did not appear"
xdotool windowactivate "$other" 2>/dev/null
mw_check "an ordinary window opened and activated later stays below it" \
    mw_wait_until 5 above "$MW_WIN" "$other"
mw_check "the window still covers the whole screen" \
    mw_await_picture 5 "$refs/1.png" above-other

# The About box.
mw_click_button 5
box_mapped() { box=$(window_named '^关于$') && [ -n "$box" ]; }
if ! mw_wait_until 10 box_mapped; then
    mw_abort "no About box (a window titled 关于) after a click on the about button"
fi
mw_pass "a click on the about button opens the About box"
mw_check "while the About box is open the window is out of the topmost band" \
    mw_wait_until 5 lacks_state ABOVE
mw_check "the About box stands above the window" mw_wait_until 5 above "$box" "$MW_WIN"
mw_check "the window stays above the ordinary window" above "$MW_WIN" "$other"
box_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ]; }
mw_check "the About box has the focus" mw_wait_until 5 box_active

xdotool key Return
box_gone() { ! xdotool search --onlyvisible --name '^关于$' >/dev/null 2>&1; }
mw_check "Enter closes the About box" mw_wait_until 10 box_gone
mw_check "after the About box the window is above others again" mw_wait_until 5 has_state ABOVE
mw_check "and on top of the stacking order" mw_wait_until 5 on_top "$MW_WIN"
mw_check "and still off the taskbar" has_state SKIP_TASKBAR
mw_check "and the screen shows it as before" mw_await_picture 5 "$refs/1.png" after-about
mw_check "the program still runs" mw_alive

mw_finish
