#!/bin/bash
# The alarm of the real program, heard on the session's null sink: time-up plays the Sound.wav
# beside the program once and whole; a double-click during it cuts it within 100 ms; without the
# file nothing plays. Copies of the program in scratch directories, each with or without a WAV
# of a known tone, are where the program looks: beside itself.
#   mainwindow_sound.sh PROGRAM
set -u
. "$(dirname "${BASH_SOURCE[0]}")/mainwindow_lib.sh"
program=$1

# The tones start after 0.2 s of silence: the sound server drops the first milliseconds of a new
# stream, and they must not be the tone's.
lead=0.2
for case in short long without; do
    mkdir -p "$MW_SCRATCH/$case"
    cp "$program" "$MW_SCRATCH/$case/tidewell"
done
mw_tone "$MW_SCRATCH/short/Sound.wav" "$lead" 1
mw_tone "$MW_SCRATCH/long/Sound.wav" "$lead" 3
mw_references "$MW_SCRATCH/refs" 时间到！

position_past() { [ "$(mw_calc "$(mw_record_position) > $1")" = 1 ]; }
span_of() { mw_sound_span "$MW_RECORDING"; }
sounding_for() {
    local span
    span=$(span_of)
    [ "$span" != none ] && position_past "$(mw_calc "${span% *} + $1")"
}
sound_ended() {
    local span
    span=$(span_of)
    [ "$span" != none ] && position_past "$(mw_calc "${span#* } + $1")"
}

# --- played once and whole -----------------------------------------------------------------------
mw_start "$MW_SCRATCH/short/tidewell"
mw_record "$MW_SCRATCH/short.raw"
mw_click_button 3
clicked=$(mw_record_position)
# Done when the recording runs 1.5 s past the end of the sound: a second playing would show.
if mw_wait_until 15 sound_ended 1.5; then
    mw_record_stop
    read -r onset end <<<"$(span_of)"
    content=$(mw_sound_content "$MW_RECORDING")
    echo "  start clicked at $clicked s, sound from $onset s to $end s of the recording," \
        "$content s of it sound"
    mw_check "time-up plays the tone after the start, not before" \
        test "$(mw_calc "$onset > $clicked + 0.5")" = 1
    # A second playing would double the sound; closing the device as soon as its queue is
    # empty cuts some 80 ms off the end. Silence put in by a starved sound server lengthens
    # only the span, but the late data it then drops (up to 10 ms seen with three sessions a
    # core) is missing: 20 ms are allowed for that.
    mw_check "the 1 s tone is heard once and whole ($content s of sound)" \
        test "$(mw_calc "$content > 0.98 && $content < 1.005")" = 1
else
    mw_record_stop
    mw_fail "time-up plays the tone (heard: $(span_of))"
fi
mw_stop

# --- cut by a double-click -------------------------------------------------------------------
mw_start "$MW_SCRATCH/long/tidewell"
mw_record "$MW_SCRATCH/long.raw"
mw_click_button 3
mw_pointer_away
if mw_wait_until 15 sounding_for 0.8; then
    # The window takes the double-click at the second press. The recording's position just
    # before that press is where the sound may end at the earliest.
    xdotool click 1
    before=$(mw_record_position)
    xdotool click 1
    after=$(mw_record_position)
    mw_wait_until 10 position_past "$(mw_calc "$after + 1")"
    mw_record_stop
    read -r onset end <<<"$(span_of)"
    gap=$(mw_calc "$end - $before")
    echo "  sound from $onset s; second press between $before s and $after s; sound ends at" \
        "$end s of the recording"
    mw_check "a double-click during the 3 s tone cuts it ($(mw_calc "$end - $onset") s heard)" \
        test "$(mw_calc "$end - $onset < 2.5")" = 1
    mw_check "within 100 ms of the second press ($gap s after it)" \
        test "$(mw_calc "$gap < 0.1")" = 1
else
    mw_record_stop
    mw_fail "time-up plays the 3 s tone (heard: $(span_of))"
fi
mw_stop

# --- no file, no sound ---------------------------------------------------------------------------
mw_start "$MW_SCRATCH/without/tidewell"
mw_record "$MW_SCRATCH/without.raw"
mw_click_button 3
clicked=$(mw_record_position)
mw_leave_button 3
mw_check "time-up came" mw_await_picture 5 "$MW_SCRATCH/refs/1.png" silent-time-up
mw_wait_until 10 position_past "$(mw_calc "$clicked + 2")"
mw_double_click
mw_wait_until 10 position_past "$(mw_calc "$clicked + 3")"
mw_record_stop
mw_check "without Sound.wav beside the program, time-up and a double-click play nothing" \
    test "$(span_of)" = none
mw_check "and the program goes on running" mw_alive
mw_stop

mw_finish
