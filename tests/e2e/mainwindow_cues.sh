#!/bin/bash
# The cues of the real program on the real display and the session's null sink: a repeating
# alarm plays until a double-click; a flashing ground turns red and sky blue on alternate
# seconds after time-up; warning thresholds turn the ground at their second; a choice in the
# right-click menu is written to the settings file and holds after a restart.
#   mainwindow_cues.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

sky=$E2E_GROUND
amber=cc7000
red=cc2020
copy=$E2E_SCRATCH/program
# Pictures to look at: the warning grounds and the open menu.
shots=$TIDEWELL_E2E_OUT/cues
rm -rf "$shots"
mkdir -p "$shots"
mkdir -p "$copy"
cp "$program" "$copy/tidewell"
cp "$(dirname "$program")/Warn.wav" "$copy/" 2>/dev/null
# A 1 s tone after 0.2 s of silence, which the sound server may drop the start of.
e2e_tone "$copy/Sound.wav" 0.2 1

# cues_start ARGS...: the program with these arguments, its settings in a fresh folder unless
# CUES_CONFIG names one.
cues_start() {
    export XDG_CONFIG_HOME=${CUES_CONFIG:-$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")}
    local wrapper=$E2E_SCRATCH/run-tidewell
    {
        echo '#!/bin/sh'
        printf 'exec %q --new-window' "$copy/tidewell"
        printf ' %q' "$@"
        echo
    } >"$wrapper"
    chmod +x "$wrapper"
    e2e_start "$wrapper"
}
ground() { e2e_pixel "${E2E_GROUND_POINT[@]}"; }
ground_is() { [ "$(ground)" = "$1" ]; }

# --- a repeating alarm plays until a double-click ----------------------------------------------
cues_start 1s --repeat 1
e2e_record_start "$E2E_SCRATCH/repeat.raw"
e2e_click_button 3
e2e_pointer_away
plays() { e2e_sound_stretches "$E2E_RECORDING"; }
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
e2e_click_button 3
e2e_pointer_away
# The ground's colour and when it was seen, each time it changes, for 4.5 s after it first
# turns red.
if e2e_wait_until 10 ground_is "$red"; then
    changes=("$(e2e_now) $red")
    last=$red
    end=$(e2e_calc "$(e2e_now) + 4.5")
    while [ "$(e2e_calc "$(e2e_now) < $end")" = 1 ]; do
        now=$(ground)
        if [ "$now" != "$last" ]; then
            changes+=("$(e2e_now) $now")
            last=$now
        fi
    done
    echo "  ground changes: $(printf '%s; ' "${changes[@]}")"
    # Red and sky by turns, nothing else, about a second apart.
    alternate=1
    for ((i = 1; i < ${#changes[@]}; i++)); do
        read -r t0 c0 <<<"${changes[i - 1]}"
        read -r t1 c1 <<<"${changes[i]}"
        gap=$(e2e_calc "$t1 - $t0")
        case "$c0$c1" in "$red$sky" | "$sky$red") ;; *) alternate=0 ;; esac
        [ "$(e2e_calc "$gap > 0.7 && $gap < 1.3")" = 1 ] || alternate=0
    done
    e2e_check "the ground turns red and sky blue on alternate seconds (${#changes[@]} seen)" \
        test "$alternate" = 1 -a "${#changes[@]}" -ge 4
    e2e_double_click
    e2e_check "a double-click ends the flash" e2e_wait_until 5 ground_is "$sky"
    e2e_check "and it stays sky blue" e2e_holds 2 ground_is "$sky"
else
    e2e_fail "time-up turns the ground red (seen: $(ground))"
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
shot_shows() {
    e2e_shot "$E2E_SCRATCH/warn.png" &&
        [ "$(e2e_colour "$E2E_SCRATCH/warn.png" "${E2E_GROUND_POINT[@]}")" = "$1" ]
}
cues_start 8s --warn 5s,2s --warn-sound
e2e_record_start "$E2E_SCRATCH/warn.raw"
e2e_click_button 3
e2e_pointer_away
# The pictures are taken as the ground turns and read afterwards, before time-up.
for colour in "$amber" "$red"; do
    if e2e_wait_until 15 shot_shows "$colour"; then
        cp "$E2E_SCRATCH/warn.png" "$shots/warn-$colour.png"
        seen_at=$(e2e_record_position)
    else
        e2e_fail "the ground turns $colour (seen: $(ground))"
    fi
done
# The warning sound lasts 0.3 s; time-up, with its tone, is two seconds after the red.
e2e_wait_until 5 e2e_record_past "$(e2e_calc "${seen_at:-0} + 0.8")"
e2e_record_stop
e2e_check "a short sound at each threshold ($(e2e_sound_stretches "$E2E_RECORDING") heard)" \
    test "$(e2e_sound_stretches "$E2E_RECORDING")" = 2
for step in "$amber 00:00:05" "$red 00:00:02"; do
    read -r colour time <<<"$step"
    [ -f "$shots/warn-$colour.png" ] || continue
    seen=$(shown_time "$shots/warn-$colour.png" "$colour")
    e2e_check "the ground turns $colour at $time (shown: $seen)" test "$seen" = "$time"
done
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
