#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The cues of the real program on the real display and the session's null sink: a repeating
# alarm plays until a double-click; a flashing ground turns red and sky blue on alternate
# seconds after time-up; warning thresholds turn the ground at their second; a choice in the
# right-click menu is written to the settings file and holds after a restart.
#   mainwindow_cues.sh PROGRAM GROUNDWATCH
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
groundwatch=$2

sky=$E2E_GROUND
amber=cc7000
red=cc2020
copy=$E2E_SCRATCH/program
# Without an alarm sound: any sound heard is the warning's.
quiet=$E2E_SCRATCH/quiet
# Pictures to look at: the warning grounds and the open menu.
shots=$TIDEWELL_E2E_OUT/cues
rm -rf "$shots"
mkdir -p "$shots"
mkdir -p "$copy" "$quiet"
cp "$program" "$copy/tidewell"
cp "$program" "$quiet/tidewell"
cp "$(dirname "$program")/Warn.wav" "$quiet/"
# A 1 s tone after 0.2 s of silence, which the sound server may drop the start of.
e2e_tone "$copy/Sound.wav" 0.2 1

# cues_start ARGS...: the program (CUES_PROGRAM, else the one with the 1 s tone) with these
# arguments, its settings in a fresh folder unless CUES_CONFIG names one.
cues_start() {
    export XDG_CONFIG_HOME=${CUES_CONFIG:-$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")}
    local wrapper=$E2E_SCRATCH/run-tidewell
    {
        echo '#!/bin/sh'
        printf 'exec %q --new-window' "${CUES_PROGRAM:-$copy/tidewell}"
        printf ' %q' "$@"
        echo
    } >"$wrapper"
    chmod +x "$wrapper"
    e2e_start "$wrapper"
}
ground() { e2e_pixel "${E2E_GROUND_POINT[@]}"; }
ground_is() { [ "$(ground)" = "$1" ]; }
# cues_plays FILE: how many sounds the recording holds, told apart by half a second of silence
# or more (a sound server starved on a loaded machine puts shorter silences into one).
cues_plays() {
    sox "${E2E_RAW[@]}" "$1" -t raw -e signed -b 16 -c 1 - remix 1 | od -An -v -t d2 -w2 |
        awk -v t=1000 -v r=44100 '
            { v = $1 < 0 ? -$1 : $1 }
            v >= t {
                if (last < 0 || NR - 1 - last > r * 0.5) n++
                last = NR - 1
            }
            BEGIN { last = -1; n = 0 }
            END { print n }'
}
# cues_watch SECONDS: groundwatch on the ground's corner from now on; its lines go to
# $E2E_SCRATCH/watch/changes, its pictures beside them.
cues_watch() {
    rm -rf "$E2E_SCRATCH/watch"
    mkdir -p "$E2E_SCRATCH/watch"
    e2e_spawn "$groundwatch" "$1" "${E2E_GROUND_POINT[@]}" "$E2E_SCRATCH/watch" \
        >"$E2E_SCRATCH/watch/changes"
    CUES_WATCH_PID=$E2E_PID
    e2e_wait_until 10 test -s "$E2E_SCRATCH/watch/changes"
}
# watched COLOUR: the watcher has seen the ground in that colour.
watched() { grep -q " $1 " "$E2E_SCRATCH/watch/changes"; }

# --- a repeating alarm plays until a double-click ----------------------------------------------
cues_start 1s --repeat 1
e2e_record_start "$E2E_SCRATCH/repeat.raw"
e2e_click_button 3
e2e_pointer_away
plays() { cues_plays "$E2E_RECORDING"; }
at_least_plays() { [ "$(plays)" -ge "$1" ]; }
if e2e_wait_until 30 at_least_plays 3; then
    xdotool click 1
    before=$(e2e_record_position)
    xdotool click 1
    after=$(e2e_record_position)
    e2e_wait_until 10 e2e_record_past "$(e2e_calc "$after + 3.5")"
    e2e_record_stop
    heard=$(plays)
    # From a quarter second after the second press on: one pause and more, no new play.
    sox "${E2E_RAW[@]}" "$E2E_RECORDING" "${E2E_RAW[@]}" "$E2E_SCRATCH/after.raw" \
        trim "$(e2e_calc "$before + 0.25")"
    echo "  $heard plays heard; double-click between $before s and $after s"
    e2e_check "after the double-click, silence ($(e2e_sound_span "$E2E_SCRATCH/after.raw"))" \
        test "$(e2e_sound_span "$E2E_SCRATCH/after.raw")" = none
else
    e2e_record_stop
    e2e_fail "the 1 s alarm repeats (plays heard: $(plays))"
fi
e2e_stop_program

# --- flash after time-up ---------------------------------------------------------------------------
cues_start 1s --flash
cues_watch 30
e2e_click_button 3
e2e_pointer_away
# Red first, then sky blue and red by turns, each about a second after the last.
flashed() { [ "$(grep -c . "$E2E_SCRATCH/watch/changes")" -ge 6 ]; }
if e2e_wait_until 15 flashed; then
    e2e_double_click
    e2e_check "a double-click ends the flash" e2e_wait_until 5 ground_is "$sky"
    e2e_check "and it stays sky blue" e2e_holds 2 ground_is "$sky"
    e2e_stop "$CUES_WATCH_PID"
    # The first line is the sky blue at the start; the flash is the five after it.
    mapfile -t changes < <(sed -n 2,6p "$E2E_SCRATCH/watch/changes")
    echo "  ground changes: $(printf '%s; ' "${changes[@]%% /*}")"
    alternate=1
    for ((i = 0; i < ${#changes[@]}; i++)); do
        read -r t1 c1 _ <<<"${changes[i]}"
        if [ "$i" = 0 ]; then
            [ "$c1" = "$red" ] || alternate=0
            continue
        fi
        read -r t0 c0 _ <<<"${changes[i - 1]}"
        case "$c0$c1" in "$red$sky" | "$sky$red") ;; *) alternate=0 ;; esac
        [ "$(e2e_calc "$t1 - $t0 > 0.8 && $t1 - $t0 < 1.2")" = 1 ] || alternate=0
    done
    e2e_check "the ground turns red and sky blue on alternate seconds" test "$alternate" = 1
else
    e2e_fail "time-up flashes the ground (seen: $(cat "$E2E_SCRATCH/watch/changes"))"
fi
e2e_stop_program

# --- warning thresholds --------------------------------------------------------------------------
# The time shown when the ground first turns is the one the threshold names. Which of the
# nearby times the screen shows is told by the reference pictures (on sky blue) of each: the
# fewest differing pixels, the ground's colour put back to sky blue first.
e2e_references "$E2E_SCRATCH/refs" 00:00:06 00:00:05 00:00:04 00:00:03 00:00:02 00:00:01
refs=(00:00:06 00:00:05 00:00:04 00:00:03 00:00:02 00:00:01)
shown_time() {
    local shot=$1 colour=$2 best='' least='' i n
    convert "$shot" -crop "$E2E_TIME_BOX" +repage -fill "#$sky" -opaque "#$colour" \
        "$E2E_SCRATCH/time.png"
    for i in "${!refs[@]}"; do
        convert "$E2E_SCRATCH/refs/$((i + 1)).png" -crop "$E2E_TIME_BOX" +repage \
            "$E2E_SCRATCH/ref-time.png"
        n=$(compare -metric AE -fuzz 20% "$E2E_SCRATCH/time.png" "$E2E_SCRATCH/ref-time.png" \
            null: 2>&1 | awk '{ print int($1) }')
        if [ -z "$least" ] || [ "$n" -lt "$least" ]; then
            least=$n
            best=${refs[i]}
        fi
    done
    echo "$best"
}
CUES_PROGRAM=$quiet/tidewell cues_start 8s --warn 5s,2s --warn-sound
cues_watch 30
e2e_record_start "$E2E_SCRATCH/warn.raw"
e2e_click_button 3
e2e_pointer_away
if e2e_wait_until 15 watched "$red"; then
    # Time-up comes 2 s after the red, and there is no alarm sound to hear.
    e2e_wait_until 10 e2e_record_past "$(e2e_calc "$(e2e_record_position) + 3")"
    e2e_record_stop
    e2e_check "a short sound at each threshold ($(plays) heard)" test "$(plays)" = 2
    mapfile -t changes < <(sed -n 2,3p "$E2E_SCRATCH/watch/changes")
    for i in 0 1; do
        read -r _ colour picture <<<"${changes[i]}"
        want=$amber time=00:00:05
        [ "$i" = 1 ] && want=$red time=00:00:02
        cp "$picture" "$shots/warn-$want.png"
        seen=$(shown_time "$picture" "$colour")
        e2e_check "the ground turns $want at $time (turned $colour at $seen)" \
            test "$colour" = "$want" -a "$seen" = "$time"
    done
else
    e2e_record_stop
    e2e_fail "the ground turns amber, then red (seen: $(cat "$E2E_SCRATCH/watch/changes"))"
fi
e2e_click_button 2
e2e_check "a reset returns the sky blue" e2e_wait_until 5 ground_is "$sky"
e2e_stop_program

# --- the right-click menu, kept across a restart ---------------------------------------------------
config=$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")
file=$config/tidewell/tidewell.conf
CUES_CONFIG=$config cues_start 1s
menu_at=(300 700)
xdotool mousemove "${menu_at[@]}" click 3
# The menu's first row, under the pointer's corner, shows above the topmost window.
menu_shows() { ! e2e_pixel_is $((menu_at[0] + 40)) $((menu_at[1] + 10)) "$sky"; }
if e2e_wait_until 5 menu_shows; then
    e2e_shot "$shots/menu.png"
    e2e_pass "the menu shows above the window"
    # Its first choice: flash at time-up.
    xdotool mousemove $((menu_at[0] + 40)) $((menu_at[1] + 10)) click 1
    has_flash() { grep -qx 'flash=true' "$file"; }
    e2e_check "the choice is written to the settings file at once" e2e_wait_until 5 has_flash
else
    e2e_fail "a right click shows the menu"
fi
e2e_stop_program
CUES_CONFIG=$config cues_start 1s
e2e_click_button 3
e2e_pointer_away
e2e_check "after a restart the file's choice holds: time-up flashes" e2e_wait_until 10 ground_is "$red"
e2e_check "and the file still holds it" grep -qx 'flash=true' "$file"
e2e_stop_program

e2e_finish
