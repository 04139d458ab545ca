#!/bin/bash
# The real program in a Wayland session: weston, nested in the session's X server (its output is
# that server's whole screen, so screenshots and xdotool reach what the compositor shows).
#   wayland.sh PROGRAM xwayland   weston with XWayland: the program picks X11 there, on its own
#   wayland.sh PROGRAM native     weston alone, no X server for the program: natively
# Either way, with no platform chosen, the window covers the output exactly as on X11, the
# set-time dialog sets the time and the count runs a second a tick. Natively the program says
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
declare -A picture_of
texts=(00:00:00 00:01:00 00:00:59 00:00:58 00:00:57 00:00:56 00:00:55)
e2e_references "$E2E_SCRATCH/stopped" "${texts[@]}"
e2e_references "$E2E_SCRATCH/running" --running "${texts[@]}"
# The digest of a picture with the pointer's corner filled with ground.
digest() { convert "$1" -fill "#$E2E_GROUND" -draw "$park_box" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
for state in stopped running; do
    for i in "${!texts[@]}"; do
        picture_of[$(digest "$E2E_SCRATCH/$state/$((i + 1)).png")]="$state ${texts[i]}"
    done
done
shown=
look() {
    e2e_shot "$E2E_SCRATCH/look.png"
    shown=${picture_of[$(digest "$E2E_SCRATCH/look.png")]:-unknown}
}
shows() { look && [ "$shown" = "$1" ]; }
# expect SECONDS NAME WHAT: waits until the whole screen is the picture NAME.
expect() {
    if e2e_wait_until "$1" shows "$2"; then
        e2e_pass "$3"
        return 0
    fi
    e2e_fail "$3 (the screen shows: $shown)"
    e2e_keep "$E2E_SCRATCH/look.png" "wayland-$mode-$(echo "$2" | tr ' :' '-_').png"
    return 1
}
park() { xdotool mousemove --sync "${park[@]}"; }
click() {
    e2e_click_button "$1"
    e2e_leave_button "$1"
    park
}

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
expect 30 "stopped 00:00:00" "the window covers the output and shows 00:00:00" ||
    e2e_abort "no window over the output"

if [ "$mode" = xwayland ]; then
    form=$(DISPLAY=$x_display xdotool search --onlyvisible --pid "$E2E_PROGRAM_PID" \
        --name '^Form1$' 2>/dev/null | head -n 1)
    e2e_check "the window is an X11 window of XWayland ($x_display)" test -n "$form"
    if [ -n "$form" ]; then
        geometry=$(DISPLAY=$x_display e2e_geometry "$form")
        e2e_check "it stands at 0,0, 1920 x 1080 ($geometry)" \
            test "$geometry" = "0 0 $E2E_WIDTH $E2E_HEIGHT"
        full_screen() { DISPLAY=$x_display e2e_has_wm_state "$form" _NET_WM_STATE_FULLSCREEN; }
        e2e_check "it is full screen" full_screen
    fi
fi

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
    e2e_pass "the set-time button opens the dialog (at $dialog_at)"
    read -r dx dy <<<"$dialog_at"
    # The hours are selected as it opens.
    xdotool type --delay 30 00
    xdotool mousemove --sync $((dx + E2E_DIALOG_MINUTES[0] + E2E_DIALOG_BOX_WIDTH / 2)) \
        $((dy + E2E_DIALOG_MINUTES[1] + E2E_DIALOG_BOX_HEIGHT / 2)) click 1 key ctrl+a
    xdotool type --delay 30 01
    xdotool mousemove --sync $((dx + E2E_DIALOG_OK[0])) $((dy + E2E_DIALOG_OK[1])) click 1
    park
    expect 15 "stopped 00:01:00" "OK closes it and the window shows 00:01:00 over the output"
else
    e2e_fail "the set-time button opens the dialog"
fi

# --- the count -----------------------------------------------------------------------------------
# first SECONDS NAME: waits until the screen shows NAME; prints when it was first seen.
first() { e2e_wait_until "$1" shows "$2" && e2e_now; }
click 3
if at59=$(first 15 "running 00:00:59") && at56=$(first 15 "running 00:00:56"); then
    took=$(e2e_calc "$at56 - $at59")
    # Three ticks; a look takes a few tenths of a second on a loaded machine.
    e2e_check "running, it counts a second a tick (00:00:59 to 00:00:56 in $took s)" \
        test "$(e2e_calc "$took > 2.2 && $took < 4.5")" = 1
else
    e2e_fail "running, it counts down from 00:01:00 (the screen shows: $shown)"
fi

# --- what it said ---------------------------------------------------------------------------------
e2e_check "the program still runs" e2e_alive
e2e_stop "$E2E_PROGRAM_PID"
wrote=$(cat "$log")
if [ "$mode" = native ]; then
    e2e_check "natively it says once that staying on top is the compositor's (wrote: '$wrote')" \
        test "$wrote" = "$note"
else
    e2e_check "through XWayland it says nothing (wrote: '$wrote')" test -z "$wrote"
fi

e2e_finish
