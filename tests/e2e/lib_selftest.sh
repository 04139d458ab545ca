#!/bin/bash
# Checks the helpers of lib.sh against things whose answer is known: an X client at a given
# place, window-manager state set by wmctrl, and a tone played straight into the sound server.
set -u
# shellcheck source=lib.sh
. "${TIDEWELL_E2E_LIB:-$(dirname "$0")/lib.sh}"
dir=${TIDEWELL_E2E_DIR:?run under session.sh}

# --- windows -----------------------------------------------------------------------------------
is_active() { test "$(e2e_active_window)" = "$1"; }

e2e_spawn xev -geometry 300x200+400+300 -name e2e-probe >/dev/null
win=$(e2e_wait_window --name '^e2e-probe$') || e2e_fail "xev window did not appear"
read -r x y w h < <(e2e_geometry "$win")
e2e_check "geometry gives the size asked for" test "$w $h" = "300 200"
e2e_check "the new window is on top" test "$(e2e_top_window)" = "$win"
e2e_check "the new window is active" e2e_wait_until 5 is_active "$win"
# xev's window is white; the root behind it is black.
e2e_check "pixel inside the window" test "$(e2e_pixel $((x + 150)) $((y + 100)))" = "#FFFFFF"
e2e_screenshot "$dir/shot.png"
e2e_check "pixel of a saved screenshot" test "$(e2e_pixel 5 5 "$dir/shot.png")" = "#000000"

e2e_has_wm_state "$win" _NET_WM_STATE_ABOVE && e2e_fail "above state before it was set"
wmctrl -i -r "$win" -b add,above,skip_taskbar
e2e_check "above state read back" e2e_wait_until 5 e2e_has_wm_state "$win" _NET_WM_STATE_ABOVE
e2e_check "all states listed" e2e_has_wm_state "$win" _NET_WM_STATE_SKIP_TASKBAR

e2e_spawn xev -geometry 200x100+50+50 -name e2e-second >/dev/null
second=$(e2e_wait_window --name '^e2e-second$') || e2e_fail "second xev window did not appear"
e2e_check "stacking lists both windows" test "$(e2e_stacking | grep -cxE "$win|$second")" = 2
e2e_check "the above window stays on top" test "$(e2e_top_window)" = "$win"

# --- sound -------------------------------------------------------------------------------------
e2e_make_tone "$dir/tone.wav" 0.5 || e2e_fail "sox could not make a tone"
# 300 ms of silence on each side of the tone, measured on the recording itself.
e2e_record_start "$dir/heard.wav" || e2e_fail "recording did not start"
e2e_wait_until 10 e2e_record_past 300 || e2e_fail "the recording does not run"
at=$(e2e_record_now_ms)
paplay "$dir/tone.wav"
e2e_wait_until 10 e2e_record_past "$(awk -v a="$(e2e_record_now_ms)" 'BEGIN { print a + 300 }')" ||
    e2e_fail "the recording stopped"
e2e_record_stop || e2e_fail "recording did not stop"
read -r onset end duration stretches < <(e2e_sound_span "$dir/heard.wav")
echo "played at $at ms; heard $onset to $end ms ($duration ms) in $stretches stretch(es)"
e2e_check "the tone is heard once" test "$stretches" = 1
e2e_check "the whole tone is heard" awk -v d="$duration" 'BEGIN { exit !(d >= 450 && d <= 550) }'
e2e_check "it starts after it was played" awk -v o="$onset" -v a="$at" 'BEGIN { exit !(o >= a) }'

e2e_record_start "$dir/quiet.wav" || e2e_fail "recording did not start"
e2e_wait_until 10 e2e_record_past 500 || e2e_fail "the recording does not run"
e2e_record_stop || e2e_fail "recording did not stop"
e2e_check "silence holds no sound" test "$(e2e_sound_span "$dir/quiet.wav")" = "-1 -1 0 0"
