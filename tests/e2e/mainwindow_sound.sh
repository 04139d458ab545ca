#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The alarm of the real program, heard on the session's null sink: time-up plays the Sound.wav
# beside the program once and whole; a double-click during it cuts it within 100 ms; without the
# file nothing plays; a chosen sound in a format the sound server refuses gives way to Sound.wav.
# Copies of the program in scratch directories, each with or without a WAV
# of a known tone, are where the program looks: beside itself.
#   mainwindow_sound.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

# The tones start after 0.2 s of silence: the sound server drops the first milliseconds of a new
# stream, and they must not be the tone's.
lead=0.2
for case in short long without refused; do
    mkdir -p "$E2E_SCRATCH/$case"
    cp "$program" "$E2E_SCRATCH/$case/tidewell"
done
e2e_tone "$E2E_SCRATCH/short/Sound.wav" "$lead" 1
e2e_tone "$E2E_SCRATCH/long/Sound.wav" "$lead" 3
e2e_tone "$E2E_SCRATCH/refused/Sound.wav" "$lead" 1
# The file reads as a WAV, but the server takes no more than 384 kHz.
sox -n -r 768000 -c 2 -b 16 "$E2E_SCRATCH/refused/768k.wav" synth 1 sine 440 vol 0.5
e2e_references "$E2E_SCRATCH/refs" 时间到！

position_past() { [ "$(e2e_calc "$(e2e_record_position) > $1")" = 1 ]; }
span_of() { e2e_sound_span "$E2E_RECORDING"; }
sounding_for() {
    local span
    span=$(span_of)
    [ "$span" != none ] && position_past "$(e2e_calc "${span% *} + $1")"
}
sound_ended() {
    local span
    span=$(span_of)
    [ "$span" != none ] && position_past "$(e2e_calc "${span#* } + $1")"
}

# --- played once and whole -----------------------------------------------------------------------
e2e_start "$E2E_SCRATCH/short/tidewell"
# The sound library comes in with the first sound, not at the start.
sound_library_loaded() { grep -q 'libSDL2' "/proc/$E2E_PROGRAM_PID/maps"; }
sound_library_absent() { ! sound_library_loaded; }
e2e_check "no sound library is loaded before a sound is due" sound_library_absent
e2e_record_start "$E2E_SCRATCH/short.raw"
e2e_click_button 3
clicked=$(e2e_record_position)
# Done when the recording runs 1.5 s past the end of the sound: a second playing would show.
if e2e_wait_until 15 sound_ended 1.5; then
    e2e_record_stop
    read -r onset end <<<"$(span_of)"
    content=$(e2e_sound_content "$E2E_RECORDING")
    echo "  start clicked at $clicked s, sound from $onset s to $end s of the recording," \
        "$content s of it sound"
    e2e_check "time-up plays the tone after the start, not before" \
        test "$(e2e_calc "$onset > $clicked + 0.5")" = 1
    # A second playing would double the sound; closing the device as soon as its queue is
    # empty cuts some 80 ms off the end. Silence put in by a starved sound server lengthens
    # only the span, but the late data it then drops (up to 10 ms seen with three sessions a
    # core) is missing: 20 ms are allowed for that.
    e2e_check "the 1 s tone is heard once and whole ($content s of sound)" \
        test "$(e2e_calc "$content > 0.98 && $content < 1.005")" = 1
    e2e_check "the sound library is loaded once it has played" sound_library_loaded
else
    e2e_record_stop
    e2e_fail "time-up plays the tone (heard: $(span_of))"
fi
e2e_stop_program

# --- cut by a double-click -------------------------------------------------------------------
e2e_start "$E2E_SCRATCH/long/tidewell"
e2e_record_start "$E2E_SCRATCH/long.raw"
e2e_click_button 3
e2e_pointer_away
if e2e_wait_until 15 sounding_for 0.8; then
    # The window takes the double-click at the second press. The recording's position just
    # before that press is where the sound may end at the earliest.
    xdotool click 1
    before=$(e2e_record_position)
    xdotool click 1
    after=$(e2e_record_position)
    e2e_wait_until 10 position_past "$(e2e_calc "$after + 1")"
    e2e_record_stop
    read -r onset end <<<"$(span_of)"
    gap=$(e2e_calc "$end - $before")
    echo "  sound from $onset s; second press between $before s and $after s; sound ends at" \
        "$end s of the recording"
    e2e_check "a double-click during the 3 s tone cuts it ($(e2e_calc "$end - $onset") s heard)" \
        test "$(e2e_calc "$end - $onset < 2.5")" = 1
    e2e_check "within 100 ms of the second press ($gap s after it)" \
        test "$(e2e_calc "$gap < 0.1")" = 1
else
    e2e_record_stop
    e2e_fail "time-up plays the 3 s tone (heard: $(span_of))"
fi
e2e_stop_program

# --- no file, no sound ---------------------------------------------------------------------------
e2e_start "$E2E_SCRATCH/without/tidewell"
e2e_record_start "$E2E_SCRATCH/without.raw"
e2e_click_button 3
clicked=$(e2e_record_position)
e2e_leave_button 3
e2e_check "time-up came" e2e_await_picture 5 "$E2E_SCRATCH/refs/1.png" silent-time-up
e2e_wait_until 10 position_past "$(e2e_calc "$clicked + 2")"
e2e_double_click
e2e_wait_until 10 position_past "$(e2e_calc "$clicked + 3")"
e2e_record_stop
e2e_check "without Sound.wav beside the program, time-up and a double-click play nothing" \
    test "$(span_of)" = none
e2e_check "and the program goes on running" e2e_alive
e2e_stop_program

# --- a chosen sound the server refuses -------------------------------------------------------
e2e_start "$E2E_SCRATCH/refused/tidewell" --sound "$E2E_SCRATCH/refused/768k.wav"
e2e_record_start "$E2E_SCRATCH/refused.raw"
e2e_click_button 3
e2e_pointer_away
if e2e_wait_until 15 sound_ended 0.5; then
    e2e_record_stop
    content=$(e2e_sound_content "$E2E_RECORDING")
    e2e_check "a chosen 768 kHz sound, refused by the server, gives way to Sound.wav ($content s)" \
        test "$(e2e_calc "$content > 0.9 && $content < 1.1")" = 1
else
    e2e_record_stop
    e2e_fail "a chosen 768 kHz sound, refused by the server, gives way to Sound.wav" \
        "(heard: $(span_of))"
fi
said=$(grep -c "cannot play the sound .*768k.wav; playing Sound.wav" "$E2E_SCRATCH/program.log")
e2e_check "which is said once on stderr ($said lines)" test "$said" = 1
e2e_stop_program

# --- a chosen sound with a 130 KB name: said in one bounded line ----------------------------
long=$E2E_SCRATCH/refused/$(printf 'x%.0s' {1..130000}).wav
e2e_start "$E2E_SCRATCH/refused/tidewell" --sound "$long"
e2e_click_button 3
e2e_pointer_away
said() { grep -c "cannot play the sound .*; playing Sound.wav" "$E2E_SCRATCH/program.log"; }
said_once() { [ "$(said)" = 1 ]; }
e2e_check "a missing chosen sound with a 130 KB name is said" e2e_wait_until 10 said_once
width=$(wc -L <"$E2E_SCRATCH/program.log")
e2e_check "in a line of at most 300 characters ($width)" test "$width" -le 300
e2e_check "that keeps the name's start and end" \
    grep -q "cannot play the sound $E2E_SCRATCH/refused/xxx.*xxx\.wav; playing" \
    "$E2E_SCRATCH/program.log"
e2e_stop_program

e2e_finish
