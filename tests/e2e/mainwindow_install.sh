#!/bin/bash
# An installed copy of the program, started through its launcher on PATH as a desktop starts it:
# it opens its window and at time-up plays the Sound.wav installed beside it, whole.
#   mainwindow_install.sh CMAKE BUILD_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/mainwindow_lib.sh"
cmake=$1
build=$2

prefix=$MW_SCRATCH/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$MW_SCRATCH/install.log" 2>&1 ||
    mw_abort "cmake --install failed: $(tail -n 5 "$MW_SCRATCH/install.log")"
sound=$prefix/libexec/tidewell/Sound.wav
[ -f "$sound" ] || mw_abort "nothing installed at $sound"

# What the installed sound itself measures, played the way the sink plays it.
sox "$sound" -t raw -r 44100 -e signed -b 16 -c 2 "$MW_SCRATCH/file.raw"
file_length=$(mw_sound_content "$MW_SCRATCH/file.raw")

launcher=$(PATH="$prefix/bin:$PATH" command -v tidewell)
mw_check "the launcher on PATH is the installed one ($launcher)" test "$launcher" = "$prefix/bin/tidewell"
mw_start "$launcher"
mw_pass "the installed program opens its window"
mw_check "the process is the installed binary" \
    test "$(readlink "/proc/$MW_PID/exe")" = "$(readlink -f "$prefix/libexec/tidewell/tidewell")"

mw_record "$MW_SCRATCH/installed.raw"
mw_click_button 3
span_past() {
    local span
    span=$(mw_sound_span "$MW_RECORDING")
    [ "$span" != none ] &&
        [ "$(mw_calc "$(mw_record_position) > ${span#* } + $1")" = 1 ]
}
if mw_wait_until 15 span_past 1; then
    mw_record_stop
    length=$(mw_sound_content "$MW_RECORDING")
    # The sound starts at its first sample, and the sound server drops the first few
    # milliseconds of a new stream: up to 30 ms may be missing at the front, none at the end.
    mw_check "time-up plays the installed Sound.wav whole ($length s heard of $file_length s)" \
        test "$(mw_calc "$length > $file_length - 0.03 && $length < $file_length + 0.005")" = 1
else
    mw_record_stop
    mw_fail "time-up plays the installed Sound.wav (heard: $(mw_sound_span "$MW_RECORDING"))"
fi
mw_click_button 1
gone() { ! kill -0 "$MW_PID" 2>/dev/null; }
mw_wait_until 10 gone
wait "$MW_PID"
mw_check "and its close button ends it with status 0" test "$?" = 0

mw_finish
