# shellcheck shell=bash
# Helpers for the main window's end-to-end scripts, which run inside session.sh and source this.
# Every check prints PASS or FAIL and goes on; mw_finish gives the exit status. What the helpers
# start is stopped again on the way out, by process id.
#
# Environment (set by tests/e2e/CMakeLists.txt): TIDEWELL_MW_REFERENCE (the reference-picture
# program), TIDEWELL_MW_SCREEN (the 1920 x 1080 offscreen screen for it), TIDEWELL_MW_OUT (where
# failure pictures and the README screenshot go).

MW_GROUND=33ccff
MW_WIDTH=1920
# shellcheck disable=SC2034 # the scripts use it
MW_HEIGHT=1080
# Button k (1 = close ... 5 = about) stands at left 1920 - 53k, top 8, 45 pixels square.
MW_BUTTON_TOP=8
MW_SCRATCH=${TIDEWELL_E2E_DIR:?run under session.sh}
MW_FAILURES=0
MW_PID=
MW_WIN=
MW_STARTED=()

mw_button_left() { echo $((MW_WIDTH - 53 * $1)); }
mw_button_centre() { echo "$(($(mw_button_left "$1") + 22)) $((MW_BUTTON_TOP + 22))"; }

mw_cleanup() {
    local pid
    for pid in "${MW_STARTED[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${MW_STARTED[@]}"; do
        wait "$pid" 2>/dev/null
    done
    MW_STARTED=()
}
trap mw_cleanup EXIT

mw_pass() { echo "PASS: $*"; }
mw_fail() {
    echo "FAIL: $*"
    MW_FAILURES=$((MW_FAILURES + 1))
}
# mw_check DESCRIPTION COMMAND...: passes when the command succeeds.
mw_check() {
    local what=$1
    shift
    if "$@"; then mw_pass "$what"; else mw_fail "$what"; fi
}
# A failure after which the rest of the script means nothing.
mw_abort() {
    echo "FAIL: $*"
    echo "aborted"
    exit 1
}
mw_finish() {
    if [ "$MW_FAILURES" -gt 0 ]; then
        echo "$MW_FAILURES check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# Seconds since the epoch, with nanoseconds.
mw_now() { date +%s.%N; }
# mw_calc EXPRESSION: floating-point arithmetic and comparisons (1 or 0) through awk.
mw_calc() { awk "BEGIN { OFMT = \"%.6f\"; print ($1) }"; }

# mw_wait_until SECONDS COMMAND...: polls every 50 ms until the command succeeds.
mw_wait_until() {
    local deadline
    deadline=$(mw_calc "$(mw_now) + $1")
    shift
    while :; do
        "$@" && return 0
        [ "$(mw_calc "$(mw_now) > $deadline")" = 1 ] && return 1
        sleep 0.05
    done
}

# mw_holds SECONDS COMMAND...: polls every 50 ms for that long; fails at the first poll where
# the command fails. For what must not happen: a count that stands still, a window that stays.
mw_holds() {
    local deadline
    deadline=$(mw_calc "$(mw_now) + $1")
    shift
    while :; do
        "$@" || return 1
        [ "$(mw_calc "$(mw_now) > $deadline")" = 1 ] && return 0
        sleep 0.05
    done
}

# Keeps a picture that shows a failure where the build can still see it.
mw_keep() {
    local dir=${TIDEWELL_MW_OUT:-}/failures
    [ -n "${TIDEWELL_MW_OUT:-}" ] || return 0
    mkdir -p "$dir" && cp "$1" "$dir/$2" && echo "  kept $dir/$2"
}

# --- the program ---------------------------------------------------------------------------------

mw_window_of() {
    MW_WIN=$(xdotool search --onlyvisible --pid "$1" --name '^Form1$' 2>/dev/null | head -n 1)
    [ -n "$MW_WIN" ]
}

# mw_start PROGRAM: starts it from an unrelated working directory and waits until its window
# is mapped and the screen shows the ground at the bottom-left corner. Sets MW_PID and MW_WIN.
mw_start() {
    mkdir -p "$MW_SCRATCH/cwd"
    (cd "$MW_SCRATCH/cwd" && exec "$1") >"$MW_SCRATCH/program.log" 2>&1 &
    MW_PID=$!
    MW_STARTED+=("$MW_PID")
    mw_wait_until 30 mw_window_of "$MW_PID" || mw_abort "no window Form1 from $1"
    mw_wait_until 30 mw_pixel_is 3 1076 "$MW_GROUND" || mw_abort "the window shows no ground"
}

mw_alive() { kill -0 "$MW_PID" 2>/dev/null; }

# Stops the program started last.
mw_stop() {
    kill "$MW_PID" 2>/dev/null
    wait "$MW_PID" 2>/dev/null
    MW_PID=
    MW_WIN=
}

# --- the screen ----------------------------------------------------------------------------------

# mw_shot FILE [GEOMETRY]: the whole screen, or a crop of it (WxH+X+Y).
mw_shot() {
    if [ $# -gt 1 ]; then
        xwd -root -silent | convert xwd:- -crop "$2" +repage "$1"
    else
        xwd -root -silent | convert xwd:- "$1"
    fi
}

# mw_colour FILE X Y: the pixel as rrggbb.
mw_colour() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | awk 'NR == 2 { print tolower(substr($3, 2, 6)) }'
}

mw_pixel_is() {
    mw_shot "$MW_SCRATCH/pixel.ppm" "1x1+$1+$2" 2>/dev/null || return 1
    [ "$(mw_colour "$MW_SCRATCH/pixel.ppm" 0 0)" = "$3" ]
}

# mw_differing A B: how many pixels differ between two pictures of the same size.
mw_differing() {
    compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'
}

# mw_count_colour FILE rrggbb: how many pixels have exactly that colour.
mw_count_colour() {
    convert "$1" -depth 8 -format %c histogram:info:- \
        | awk -v want="#$(echo "$2" | tr a-f A-F)" '$3 == want { n = $1 + 0 } END { print n + 0 }'
}

# mw_screen_hash FILE: takes a screenshot into FILE and prints its digest.
mw_screen_hash() {
    xwd -root -silent | convert xwd:- -write "$1" -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# mw_screen_matches FILE REFERENCE: takes a screenshot into FILE; true if it equals REFERENCE.
mw_screen_matches() {
    mw_shot "$1" && [ "$(mw_differing "$1" "$2")" = 0 ]
}

# mw_await_picture SECONDS REFERENCE NAME: waits until the screen is the reference picture; a
# failure keeps the last screenshot as NAME.
mw_await_picture() {
    local shot=$MW_SCRATCH/await.png
    if mw_wait_until "$1" mw_screen_matches "$shot" "$2"; then
        return 0
    fi
    echo "  $(mw_differing "$shot" "$2") pixels differ from the reference"
    mw_keep "$shot" "$3.png"
    mw_keep "$2" "$3-reference.png"
    return 1
}

# mw_references DIR [--running] TEXT...: the pictures the screen must show for the texts,
# DIR/1.png and on; their layout boxes go to DIR/boxes, one "box L T W H" line each.
mw_references() {
    local dir=$1 flags=()
    shift
    if [ "$1" = --running ]; then
        flags=(--running)
        shift
    fi
    mkdir -p "$dir"
    if ! QT_QPA_PLATFORM="offscreen:configfile=$TIDEWELL_MW_SCREEN" SDL_AUDIODRIVER=dummy \
        "$TIDEWELL_MW_REFERENCE" "${flags[@]}" "$dir" "$@" >"$dir/boxes" 2>"$dir/errors" \
        || [ "$(wc -l <"$dir/boxes")" -ne "$#" ]; then
        mw_abort "reference pictures: $(cat "$dir/errors")"
    fi
}

# --- input ---------------------------------------------------------------------------------------

mw_click_button() {
    # shellcheck disable=SC2046
    xdotool mousemove $(mw_button_centre "$1") click 1
}
# mw_leave_button K: moves the pointer off button K over its margin, the only way a button learns
# that the pointer left, waits until its face has lost the hover colour, then moves on. The face
# has no hover colour before the pointer came either: this does not show that a click before it
# has been taken; wait for the click's own effect.
mw_leave_button() {
    local left
    left=$(mw_button_left "$1")
    xdotool mousemove $((left + 1)) $((MW_BUTTON_TOP + 22))
    hover_gone() {
        mw_shot "$MW_SCRATCH/leave.ppm" "45x45+$left+$MW_BUTTON_TOP" &&
            [ "$(mw_count_colour "$MW_SCRATCH/leave.ppm" e0e0e0)" = 0 ] &&
            [ "$(mw_count_colour "$MW_SCRATCH/leave.ppm" ff3333)" = 0 ]
    }
    mw_wait_until 5 hover_gone || echo "  button $1 kept its hover look"
    mw_pointer_away
}
# mw_set_preset HH MM: sets the count's duration through the set-time dialog: the set-time
# button, the hours typed, the minutes typed, OK. The dialog stands at the right edge, 61 pixels
# down, 312 pixels wide: its minutes box at 176,64, its OK button at 200,156.
mw_dialog_open() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$MW_PID" 2>/dev/null); do
        [ "$id" = "$MW_WIN" ] && continue
        xwininfo -id "$id" | grep -q 'Width: 312' && return 0
    done
    return 1
}
mw_dialog_closed() { ! mw_dialog_open; }
mw_set_preset() {
    local left=$((MW_WIDTH - 312)) top=61
    mw_click_button 4
    mw_wait_until 10 mw_dialog_open || mw_abort "the set-time dialog did not open"
    # The hours are selected as it opens.
    xdotool type --delay 30 "$1"
    xdotool mousemove $((left + 190)) $((top + 80)) click 1 key ctrl+a type --delay 30 "$2"
    xdotool mousemove $((left + 222)) $((top + 178)) click 1
    mw_wait_until 10 mw_dialog_closed || mw_abort "OK did not close the set-time dialog"
    mw_pointer_away
}

# Away from the buttons, in the lower part of the window.
mw_pointer_away() { xdotool mousemove 960 900; }
mw_double_click() { xdotool mousemove 960 900 click --repeat 2 --delay 60 1; }

# --- sound ---------------------------------------------------------------------------------------
# The null sink's monitor delivers data only while something plays, so a stream of zeros keeps
# its timeline going. Positions in the recording are in seconds from its start.

MW_RECORDING=
MW_REC_PID=
MW_ZERO_PID=
MW_BYTES_PER_SECOND=176400 # 44100 Hz, 16-bit, two channels

mw_recording_grows() {
    [ "$(stat -c %s "$MW_RECORDING" 2>/dev/null || echo 0)" -gt 0 ]
}

# mw_record FILE: records the null sink from now on, and waits until data flows.
mw_record() {
    MW_RECORDING=$1
    : >"$MW_RECORDING"
    parec -d probe.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=20 \
        >"$MW_RECORDING" 2>"$MW_SCRATCH/parec.log" &
    MW_REC_PID=$!
    MW_STARTED+=("$MW_REC_PID")
    pacat --playback --format=s16le --rate=44100 --channels=2 /dev/zero \
        2>"$MW_SCRATCH/pacat.log" &
    MW_ZERO_PID=$!
    MW_STARTED+=("$MW_ZERO_PID")
    mw_wait_until 20 mw_recording_grows || mw_abort "the recording does not start"
}

# The position the recording has reached, in seconds.
mw_record_position() {
    mw_calc "$(stat -c %s "$MW_RECORDING") / $MW_BYTES_PER_SECOND"
}

mw_record_stop() {
    kill "$MW_REC_PID" "$MW_ZERO_PID" 2>/dev/null
    wait "$MW_REC_PID" "$MW_ZERO_PID" 2>/dev/null
}

# mw_sound_span FILE: "ONSET END" in seconds, the first and last sample above 1 % of full scale
# (measured by sox), or "none" for a silent recording.
mw_sound_span() {
    local format=(-t raw -r 44100 -e signed -b 16 -c 2) total rest core
    length() { awk '/^Length/ { print $3 }'; }
    total=$(sox "${format[@]}" "$1" -n stat 2>&1 | length)
    rest=$(sox "${format[@]}" "$1" -n silence 1 0 1% stat 2>&1 | length)
    if [ -z "$rest" ] || [ "$(mw_calc "$rest < 0.0001")" = 1 ]; then
        echo none
        return
    fi
    core=$(sox "${format[@]}" "$1" -n silence 1 0 1% reverse silence 1 0 1% reverse stat 2>&1 \
        | length)
    mw_calc "($total - $rest) \" \" ($total - $rest + $core)"
}

# mw_sound_content FILE: how many seconds of it are sound: the samples above 1 % of full scale
# and the short dips between them (a sine passes zero), leaving out every silence of 2 ms or
# more. Where the sound server ran dry and put silence into a sound, the span grows but the
# content does not.
mw_sound_content() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -t dat - | awk '
        /^;/ { next }
        { loud = ($2 > 0.01 || $2 < -0.01) }
        loud { if (seen && quiet < 88) content += quiet; content += 1; quiet = 0; seen = 1; next }
        { quiet += 1 }
        END { printf "%.6f\n", content / 44100 }'
}

# mw_tone FILE SILENCE TONE: a WAV of SILENCE seconds of silence, then TONE seconds of 880 Hz
# at half scale. The sound server drops the first few milliseconds of a new stream; the
# silence in front keeps the tone whole.
mw_tone() {
    sox -n -r 44100 -c 1 -b 16 "$1" synth "$3" sine 880 vol 0.5 pad "$2" 0
}
