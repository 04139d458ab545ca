#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The real program in a Wayland session: weston, nested in the session's X server (its output is
# that server's whole screen, so screenshots and xdotool reach what the compositor shows).
#   wayland.sh PROGRAM xwayland   weston with XWayland: the program picks X11 there, on its own
#   wayland.sh PROGRAM native     weston alone, no X server for the program: natively
# Either way, with no platform chosen, the window covers the output exactly as on X11; the
# right-click menu, the set-time dialog and the About box are drawn over it (through XWayland
# each where X11 puts it, natively the menu at the pointer, the others where weston chooses),
# close, and leave the next click to the window; the dialog sets the time and the count runs a
# second a tick. Natively the program says
# once that staying on top is up to the compositor; through XWayland it says nothing.
# Runs inside session.sh --no-wm --no-sound. weston's headless back end has no seat: input sent
# into its XWayland ends that server, so the nested back end is used.
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
mode=$2
case $mode in xwayland | native) ;; *) e2e_abort "unknown mode $mode" ;; esac
command -v weston >/dev/null || e2e_abort "weston is not installed"
log=$E2E_SCRATCH/program.log
# After a failure, what the program and the compositor said.
e2e_on_exit() {
    [ "$E2E_FAILURES" -gt 0 ] || return 0
    local file
    for file in "$log" "$E2E_SCRATCH/weston.log"; do
        [ -s "$file" ] && echo "--- $file" && tail -n 20 "$file"
    done
}
note='tidewell: on Wayland the compositor decides whether the window stays on top'
# The compositor draws the pointer into its output; it is parked in this corner, left out of
# every comparison.
park=(1919 1079)
park_box="rectangle 1888,1048 1919,1079"
# The dialog's title strip, the one place of this colour: where the compositor put the dialog.
title_colour='#99deff'

# --- the compositor ------------------------------------------------------------------------------
socket=tidewell-e2e
weston_log=$E2E_SCRATCH/weston.log
xwayland=()
[ "$mode" = xwayland ] && xwayland=(--xwayland)
e2e_spawn weston --backend=x11-backend.so --use-pixman --width="$E2E_WIDTH" \
    --height="$E2E_HEIGHT" --socket="$socket" --idle-time=0 --no-config \
    --log="$weston_log" "${xwayland[@]}" >"$E2E_SCRATCH/weston.out" 2>&1
e2e_wait_until 20 test -S "$XDG_RUNTIME_DIR/$socket" || e2e_abort "weston did not start"
x_display=
if [ "$mode" = xwayland ]; then
    # weston takes a free display number and starts XWayland at the first client.
    listening() { grep -q 'xserver listening on display' "$weston_log"; }
    e2e_wait_until 20 listening || e2e_abort "weston's XWayland does not listen"
    x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$weston_log")
fi
# The nested back end moves its pointer by the differences between X pointer events: pushed
# into a corner it stands where the X pointer does.
xdotool mousemove --sync "$((E2E_WIDTH - 1))" "$((E2E_HEIGHT - 1))" mousemove --sync 0 0

# --- the pictures the screen may show ------------------------------------------------------------
texts=(00:00:00 00:01:00)
for s in 59 58 57 56 55 54 53 52 51 50 49 48 47 46 45; do texts+=("00:00:$s"); done
e2e_name_pictures "$E2E_SCRATCH" "${texts[@]}"
E2E_LOOK_MASK=$park_box
E2E_NAME=wayland-$mode
shown=
park() { xdotool mousemove --sync "${park[@]}"; }
click() {
    e2e_click_button "$1"
    e2e_leave_button "$1"
    park
}

# The pop-ups' faces: the menu's white, the About box's light grey.
menu_face=ffffff
box_face=efefef
# Weston's panel may show along the top while another window than the clock has the keyboard.
panel_rows=40
box=
# popup_shown REFERENCE FACE WIDTH HEIGHT: true when what the screen shows and REFERENCE does not
# (the panel's rows and the pointer's corner left out) is a box of at least WIDTH x HEIGHT that
# is mostly FACE: drawn, not a mapped empty surface. Sets box (WxH+X+Y).
popup_shown() {
    local width height area
    xwd -root -silent | convert xwd:- -fill "#$E2E_GROUND" -draw "$park_box" \
        "$E2E_SCRATCH/popup.ppm"
    box=$(convert "$1" "$E2E_SCRATCH/popup.ppm" \
        -crop "${E2E_WIDTH}x$((E2E_HEIGHT - panel_rows))+0+$panel_rows" +repage \
        -compose difference -composite -threshold 0 -format %@ info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
    box="${width}x$height+${BASH_REMATCH[3]}+$((BASH_REMATCH[4] + panel_rows))"
    [ "$width" -ge "$3" ] && [ "$height" -ge "$4" ] || return 1
    area=$((width * height))
    convert "$E2E_SCRATCH/popup.ppm" -crop "$box" +repage "$E2E_SCRATCH/face.ppm"
    [ $(($(e2e_count_colour "$E2E_SCRATCH/face.ppm" "$2") * 2)) -ge "$area" ]
}
# popup_missing WHAT: the failure, with the last screenshot kept.
popup_missing() {
    e2e_fail "$1 (what differs: ${box:-nothing})"
    convert "$E2E_SCRATCH/popup.ppm" "$E2E_SCRATCH/popup.png"
    e2e_keep "$E2E_SCRATCH/popup.png" "wayland-$mode-$(echo "$1" | tr -c 'a-z0-9\n' '-').png"
}
# near A B: whether two coordinates are within 2 pixels.
near() { [ $(($1 - $2)) -ge -2 ] && [ $(($1 - $2)) -le 2 ]; }
reference_of() { echo "$E2E_SCRATCH/stopped/$1.png"; }

# --- start ---------------------------------------------------------------------------------------
# env takes its unsets before its assignments.
if [ "$mode" = xwayland ]; then
    environment=(-u QT_QPA_PLATFORM "DISPLAY=$x_display")
else
    environment=(-u QT_QPA_PLATFORM -u DISPLAY)
fi
environment+=("WAYLAND_DISPLAY=$socket" XDG_SESSION_TYPE=wayland)
mkdir -p "$E2E_SCRATCH/cwd"
(cd "$E2E_SCRATCH/cwd" && exec env "${environment[@]}" "$program") >"$log" 2>&1 &
E2E_PROGRAM_PID=$!
E2E_PIDS+=("$E2E_PROGRAM_PID")
park
e2e_expect 30 "stopped 00:00:00" "the window covers the output and shows 00:00:00" ||
    e2e_abort "no window over the output"

if [ "$mode" = xwayland ]; then
    named=$(DISPLAY=$x_display xdotool search --onlyvisible --pid "$E2E_PROGRAM_PID" \
        --name '^Tidewell( |$)' 2>/dev/null)
    # shellcheck disable=SC2086 # one id a word
    form=$(DISPLAY=$x_display _e2e_top_level $named | head -n 1)
    e2e_check "the window is an X11 window of XWayland ($x_display)" test -n "$form"
    if [ -n "$form" ]; then
        geometry=$(DISPLAY=$x_display e2e_geometry "$form")
        e2e_check "it stands at 0,0, 1920 x 1080 ($geometry)" \
            test "$geometry" = "0 0 $E2E_WIDTH $E2E_HEIGHT"
        full_screen() { DISPLAY=$x_display e2e_has_wm_state "$form" _NET_WM_STATE_FULLSCREEN; }
        e2e_check "it is full screen" full_screen
    fi
fi

# --- the right-click menu ------------------------------------------------------------------------
# It opens at the pointer as on X11: its left edge there, and its top, or its bottom where it does
# not fit below.
menu_at=(960 900)
xdotool mousemove --sync "${menu_at[@]}" click 3
park
# box_at X Y: whether box has its left edge at X and its top or bottom at Y.
box_at() {
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    near "${BASH_REMATCH[3]}" "$1" &&
        { near "${BASH_REMATCH[4]}" "$2" || near $((BASH_REMATCH[4] + BASH_REMATCH[2])) "$2"; }
}
# The compositor draws the pointer, over the menu until it has gone to its corner.
menu_at_pointer() {
    popup_shown "$(reference_of 1)" "$menu_face" 100 100 && box_at "${menu_at[@]}"
}
if e2e_wait_until 10 popup_shown "$(reference_of 1)" "$menu_face" 100 100; then
    e2e_pass "a right-click opens the cue menu, drawn ($box)"
    e2e_check "it stands at the pointer (${menu_at[*]})" e2e_wait_until 5 menu_at_pointer
else
    popup_missing "a right-click opens the cue menu, drawn"
fi
xdotool key Escape
e2e_expect 10 "stopped 00:00:00" "Escape closes it"

# --- the set-time dialog -------------------------------------------------------------------------
dialog_at=
# Sets dialog_at to the "X Y" of the dialog's top-left corner, where the title strip starts.
find_dialog() {
    local box
    box=$(xwd -root -silent | convert xwd:- -fill black +opaque "$title_colour" \
        -fill white -opaque "$title_colour" -format %@ info: 2>/dev/null)
    [[ $box == "${E2E_DIALOG_WIDTH}x"*+*+* ]] || return 1
    box=${box#*+}
    dialog_at="${box%+*} ${box#*+}"
}
e2e_click_button 4
if e2e_wait_until 15 find_dialog; then
    e2e_pass "the next click, on the set-time button, opens the dialog (at $dialog_at)"
    read -r dx dy <<<"$dialog_at"
    # A client cannot place a window of its own natively: there weston chooses.
    if [ "$mode" = xwayland ]; then
        e2e_check "it stands at the right edge below the buttons, as on X11" \
            test "$dialog_at" = "$E2E_DIALOG_LEFT $E2E_DIALOG_TOP"
    fi
    # The hours are selected as it opens.
    xdotool type --delay 30 00
    xdotool mousemove --sync $((dx + E2E_DIALOG_MINUTES[0] + E2E_DIALOG_BOX_WIDTH / 2)) \
        $((dy + E2E_DIALOG_MINUTES[1] + E2E_DIALOG_BOX_HEIGHT / 2)) click 1 key ctrl+a
    xdotool type --delay 30 01
    xdotool mousemove --sync $((dx + E2E_DIALOG_OK[0])) $((dy + E2E_DIALOG_OK[1])) click 1
    park
    e2e_expect 15 "stopped 00:01:00" "OK closes it and the window shows 00:01:00 over the output"
else
    e2e_fail "the next click, on the set-time button, opens the dialog"
fi

# --- the About box -------------------------------------------------------------------------------
# Through XWayland it stands as on X11: centred over the window as the toolkit opens it, then
# grown to its text from its top-left corner. Natively weston chooses.
e2e_click_button 5
park
if e2e_wait_until 15 popup_shown "$(reference_of 2)" "$box_face" 150 100; then
    e2e_pass "the About button opens the About box, drawn ($box)"
    if [ "$mode" = xwayland ]; then
        [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
        centre_x=$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
        centre_y=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
        # Within the growth a box of a few more lines would have.
        within() { [ $(($1 - $2)) -le 64 ] && [ $(($2 - $1)) -le 64 ]; }
        centred() {
            within "$centre_x" $((E2E_WIDTH / 2)) && within "$centre_y" $((E2E_HEIGHT / 2))
        }
        e2e_check "it stands near the middle of the window ($centre_x $centre_y)" centred
    fi
else
    popup_missing "the About button opens the About box, drawn"
fi
xdotool key Return
e2e_expect 15 "stopped 00:01:00" "Enter closes it"

# --- the count -----------------------------------------------------------------------------------
# The next click, on the start button, reaches the window. Started, the count is watched for some
# seconds: every time seen must be the one before less one (or less more, after a look slower
# than a tick), and the seconds counted must match the seconds passed. A look begins at most one
# look's time before the time it first sees came.
click 3
seen=()
began_at=()
in_order=1
end=$(e2e_calc "$(e2e_now) + 15")
while [ "$(e2e_calc "$(e2e_now) < $end")" = 1 ]; do
    began=$(e2e_now)
    e2e_look
    case $shown in "running 00:00:"*) ;; *) continue ;; esac
    left=$((10#${shown##*:}))
    [ "${#seen[@]}" -gt 0 ] && [ "${seen[-1]}" = "$left" ] && continue
    [ "${#seen[@]}" -gt 0 ] && [ "$left" -ge "${seen[-1]}" ] && in_order=0
    [ "${#seen[@]}" -eq 0 ] && end=$(e2e_calc "$began + 6")
    seen+=("$left")
    began_at+=("$began")
done
echo "  seen: ${seen[*]}"
if [ "${#seen[@]}" -ge 2 ]; then
    ticks=$((seen[0] - seen[-1]))
    took=$(e2e_calc "${began_at[-1]} - ${began_at[0]}")
    e2e_check "running, it counts down, never up or twice the same" test "$in_order" = 1
    e2e_check "a second a tick ($ticks ticks in $took s)" \
        test "$(e2e_calc "$ticks >= 4 && $ticks - $took < 1.2 && $took - $ticks < 1.2")" = 1
else
    e2e_fail "running, it counts down from 00:01:00 (seen: ${seen[*]})"
fi

# --- what it said ---------------------------------------------------------------------------------
e2e_check "the program still runs" e2e_alive
e2e_stop "$E2E_PROGRAM_PID"
# Weston offers neither the X screen-saver extension nor a session bus here, so the line that the
# display cannot be kept awake is expected; it is another feature's, and left out of this check.
wrote=$(grep -v '^tidewell: cannot keep the display awake: ' "$log" || true)
e2e_check "it says at most once that the display cannot be kept awake" \
    test "$(grep -c '^tidewell: cannot keep the display awake: ' "$log")" -le 1
if [ "$mode" = native ]; then
    e2e_check "natively it says once that staying on top is the compositor's (wrote: '$wrote')" \
        test "$wrote" = "$note"
else
    e2e_check "through XWayland it says nothing (wrote: '$wrote')" test -z "$wrote"
fi

e2e_finish
