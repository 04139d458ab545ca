#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Checks the helpers of lib.sh against things whose answer is known: an X client at a given
# place, window-manager state set by wmctrl, and a tone played straight into the sound server.
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
dir=$E2E_SCRATCH

# --- windows -----------------------------------------------------------------------------------
is_active() { test "$(e2e_active_window)" = "$1"; }

e2e_spawn xev -geometry 300x200+400+300 -name e2e-probe >/dev/null
win=$(e2e_wait_window --name '^e2e-probe$') || e2e_abort "xev window did not appear"
read -r x y w h < <(e2e_geometry "$win")
e2e_check "geometry gives the size asked for" test "$w $h" = "300 200"
e2e_check "the new window is on top" test "$(e2e_top_window)" = "$win"
e2e_check "the new window is active" e2e_wait_until 5 is_active "$win"
# xev's window is white; the root behind it is black.
e2e_check "pixel inside the window" test "$(e2e_pixel $((x + 150)) $((y + 100)))" = ffffff
e2e_shot "$dir/shot.png"
e2e_check "pixel of a saved screenshot" test "$(e2e_colour "$dir/shot.png" 5 5)" = 000000

not_above_state() { ! e2e_has_wm_state "$1" _NET_WM_STATE_ABOVE; }
e2e_check "no above state before it was set" not_above_state "$win"
wmctrl -i -r "$win" -b add,above,skip_taskbar
e2e_check "above state read back" e2e_wait_until 5 e2e_has_wm_state "$win" _NET_WM_STATE_ABOVE
e2e_check "all states listed" e2e_has_wm_state "$win" _NET_WM_STATE_SKIP_TASKBAR

e2e_spawn xev -geometry 200x100+50+50 -name e2e-second >/dev/null
second=$(e2e_wait_window --name '^e2e-second$') || e2e_abort "second xev window did not appear"
e2e_check "stacking lists both windows" test "$(e2e_stacking | grep -cxE "$win|$second")" = 2
e2e_check "the above window stays on top" test "$(e2e_top_window)" = "$win"
e2e_check "and stands above the other" e2e_above "$win" "$second"
not_above() { ! e2e_above "$1" "$2"; }
e2e_check "which does not stand above it" not_above "$second" "$win"

# --- sound -------------------------------------------------------------------------------------
e2e_tone "$dir/tone.wav" 0 0.5 || e2e_abort "sox could not make a tone"
# 0.3 s of silence on each side of the tone, measured on the recording itself.
e2e_record_start "$dir/heard.raw"
e2e_wait_until 10 e2e_record_past 0.3 || e2e_abort "the recording does not run"
at=$(e2e_record_position)
paplay "$dir/tone.wav"
e2e_wait_until 10 e2e_record_past "$(e2e_calc "$(e2e_record_position) + 0.3")" ||
    e2e_abort "the recording stopped"
e2e_record_stop
read -r onset end <<<"$(e2e_sound_span "$dir/heard.raw")"
stretches=$(e2e_sound_stretches "$dir/heard.raw")
echo "played at $at s; heard $onset to $end s in $stretches stretch(es)"
e2e_check "the tone is heard once" test "$stretches" = 1
e2e_check "the whole tone is heard" \
    test "$(e2e_calc "$end - $onset >= 0.45 && $end - $onset <= 0.55")" = 1
e2e_check "it starts after it was played" test "$(e2e_calc "$onset >= $at")" = 1
e2e_check "its content is the tone's length" \
    test "$(e2e_calc "$(e2e_sound_content "$dir/heard.raw") >= 0.45")" = 1

e2e_record_start "$dir/quiet.raw"
e2e_wait_until 10 e2e_record_past 0.5 || e2e_abort "the recording does not run"
e2e_record_stop
e2e_check "silence holds no sound" test "$(e2e_sound_span "$dir/quiet.raw")" = none
e2e_check "and no stretch of it" test "$(e2e_sound_stretches "$dir/quiet.raw")" = 0

fails() { ! "$@"; }

# --- named pictures --------------------------------------------------------------------------
# The screen as it stands now, named as a count would be: a pattern matches the whole name.
declare -A picture_of
picture_of[$(e2e_screen_hash "$dir/named.ppm")]="running 00:00:51"
e2e_check "a pattern names the screen" e2e_shows 'running 00:00:5[0-9]'
e2e_check "a part of the name is not the name" fails e2e_shows 'running 00:00:5'
e2e_check "either of two names matches as a whole" e2e_shows 'stopped 00:00:51|running 00:00:51'
e2e_check "a name of another picture does not" fails e2e_shows 'stopped 00:00:51'

# --- waiting and reporting -----------------------------------------------------------------------
e2e_check "a wait for what never comes fails" fails e2e_wait_until 0.2 false
e2e_check "a hold of what fails fails" fails e2e_holds 0.2 false
e2e_check "a hold of what holds holds" e2e_holds 0.2 true
# A script that counted a failure exits non-zero even where it ends with exit 0; one without
# keeps its status.
lib=$(dirname "${BASH_SOURCE[0]}")/lib.sh
ends_with() {
    local status
    bash -c ". '$lib'; $2; exit 0" >/dev/null 2>&1
    status=$?
    [ "$status" = "$1" ]
}
e2e_check "a counted failure fails the script however it ends" \
    ends_with 1 'e2e_fail "expected"; e2e_pass "goes on"'
e2e_check "a script without failures keeps its status" ends_with 0 'e2e_pass "fine"'
e2e_check "a skip ends the script as skipped" ends_with 77 'e2e_skip "not here"'
e2e_check "a missing tool skips" ends_with 77 'e2e_need_tools sh no-such-tool-here'
e2e_check "tools that are there do not" ends_with 0 'e2e_need_tools sh awk'

# --- processes -----------------------------------------------------------------------------------
# cat ends at the end of its input: at once where it is spawned plainly, never where it is held.
e2e_spawn cat
plain=$E2E_PID
e2e_spawn_held cat
held=$E2E_PID
alive() { kill -0 "$1" 2>/dev/null; }
e2e_check "a command spawned plainly reads the end of its input" e2e_wait_until 10 fails alive "$plain"
e2e_check "a held one does not" e2e_holds 0.5 alive "$held"
e2e_xvfb 320x200x24
e2e_check "one more X server, the session's cookie opens it" \
    e2e_wait_until 10 sh -c "DISPLAY=$E2E_DISPLAY xdpyinfo | grep -q 'dimensions: *320x200 '"

e2e_finish
