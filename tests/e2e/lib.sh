# shellcheck shell=bash
# Helpers for end-to-end test scripts that run under session.sh. Source it:
#
#   . "$TIDEWELL_E2E_LIB"      # CTest sets it; or the path of this file
#
# Conventions: window ids are decimal (as xdotool prints them), times in milliseconds, colours
# "#RRGGBB". A helper that fails prints why on stderr and returns non-zero; e2e_fail ends the
# script. Processes started through e2e_spawn (the recorder's too) are stopped by pid when the
# script exits; define e2e_on_exit to add clean-up of your own.
#
# Windows:   e2e_wait_window, e2e_geometry, e2e_wm_state, e2e_has_wm_state, e2e_stacking,
#            e2e_top_window, e2e_active_window, e2e_click, e2e_double_click, e2e_drag
# Pixels:    e2e_screenshot, e2e_pixel
# Sound:     e2e_make_tone, e2e_record_start, e2e_record_now_ms, e2e_record_past,
#            e2e_record_stop, e2e_sound_span
# General:   e2e_fail, e2e_check, e2e_wait_until, e2e_holds, e2e_spawn, e2e_stop

E2E_PIDS=()
E2E_RECORD=
E2E_RECORD_PIDS=()
# 16-bit stereo at 44.1 kHz: bytes per millisecond of recording.
E2E_BYTES_PER_MS=176.4

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# e2e_check DESCRIPTION COMMAND... : runs the command; fails the script if it fails.
e2e_check() {
    local what=$1
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        e2e_fail "$what"
    fi
}

# e2e_wait_until TIMEOUT_SECONDS COMMAND... : polls the command every 50 ms until it succeeds.
e2e_wait_until() {
    local timeout=$1 i
    shift
    for ((i = 0; i < timeout * 20; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "e2e_wait_until: timed out after ${timeout}s: $*" >&2
    return 1
}

# e2e_holds SECONDS COMMAND... : polls the command every 50 ms for that many whole seconds;
# fails at the first poll where it fails. For what must not happen (a window that must not
# move), which no condition can signal.
e2e_holds() {
    local end=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    while :; do
        "$@" >/dev/null 2>&1 || return 1
        [ "${EPOCHREALTIME//[!0-9]/}" -ge "$end" ] && return 0
        sleep 0.05
    done
}

# e2e_spawn COMMAND... : starts the command in the background; its pid is in E2E_PID.
e2e_spawn() {
    "$@" &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# e2e_stop PID : TERM, then KILL after 3 s.
e2e_stop() {
    local pid=$1 i
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 30; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

e2e_cleanup() {
    local pid
    declare -F e2e_on_exit >/dev/null && e2e_on_exit
    for pid in "${E2E_RECORD_PIDS[@]}" "${E2E_PIDS[@]}"; do
        e2e_stop "$pid"
    done
}
trap e2e_cleanup EXIT

# --- windows -----------------------------------------------------------------------------------

# e2e_wait_window --class REGEX | --classname REGEX | --name REGEX | --pid PID [TIMEOUT]
# Prints the id of the first visible window that matches, once there is one (default 30 s:
# a loaded two-core machine can take many seconds to start and map a client).
e2e_wait_window() {
    local how=$1 what=$2 timeout=${3:-30} ids
    ids=$(timeout "$timeout" xdotool search --sync --onlyvisible "$how" "$what" 2>/dev/null) || {
        echo "e2e_wait_window: no window with $how $what after ${timeout}s" >&2
        return 1
    }
    echo "${ids%%$'\n'*}"
}

# e2e_geometry WINDOW : prints "X Y WIDTH HEIGHT" of the window's inside, in root coordinates.
e2e_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { if (w == "") exit 1; print x, y, w, h }'
}

# e2e_wm_state WINDOW : the atoms of _NET_WM_STATE, one a line.
e2e_wm_state() {
    xprop -id "$1" _NET_WM_STATE | sed -n 's/^_NET_WM_STATE(ATOM) = //p' | tr -s ', ' '\n' |
        sed '/^$/d'
}

# e2e_has_wm_state WINDOW ATOM : succeeds if the atom (e.g. _NET_WM_STATE_ABOVE) is set.
e2e_has_wm_state() {
    e2e_wm_state "$1" | grep -qx "$2"
}

# e2e_stacking : the managed windows from bottom to top, one id a line.
e2e_stacking() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*window id # //p' | tr ',' ' '); do
        printf '%d\n' "$id"
    done
}

e2e_top_window() {
    e2e_stacking | tail -n 1
}

e2e_active_window() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # //p')
    [ -n "$id" ] && printf '%d\n' "$id"
}

# e2e_click X Y [BUTTON] : moves the pointer there and clicks (button 1 by default).
e2e_click() {
    xdotool mousemove --sync "$1" "$2" click "${3:-1}"
}

# e2e_double_click X Y : two clicks of button 1, 80 ms apart.
e2e_double_click() {
    xdotool mousemove --sync "$1" "$2" click --repeat 2 --delay 80 1
}

# e2e_drag X Y DX DY [BUTTON] : presses at (X, Y), moves by (DX, DY) in four steps, releases.
e2e_drag() {
    local x=$1 y=$2 dx=$3 dy=$4 button=${5:-1} step
    xdotool mousemove --sync "$x" "$y" mousedown "$button" || return 1
    sleep 0.1
    for step in 1 2 3 4; do
        xdotool mousemove $((x + dx * step / 4)) $((y + dy * step / 4)) || return 1
        sleep 0.03
    done
    xdotool mouseup "$button"
}

# --- pixels ------------------------------------------------------------------------------------

# e2e_screenshot FILE : the whole screen as PNG.
e2e_screenshot() {
    xwd -root -silent | convert xwd:- "png:$1"
}

# e2e_pixel X Y [FILE] : the colour at (X, Y) as #RRGGBB, of FILE or of the screen now.
e2e_pixel() {
    local x=$1 y=$2 file=${3:-} hex
    if [ -z "$file" ]; then
        hex=$(xwd -root -silent | convert xwd:- -format "%[hex:p{$x,$y}]" info:) || return 1
    else
        hex=$(convert "$file" -format "%[hex:p{$x,$y}]" info:) || return 1
    fi
    echo "#${hex:0:6}"
}

# --- sound -------------------------------------------------------------------------------------

# e2e_make_tone FILE SECONDS [HERTZ] : a sine at half of full scale, 16-bit stereo 44.1 kHz.
e2e_make_tone() {
    sox -n -r 44100 -c 2 -b 16 "$1" synth "$2" sine "${3:-880}" gain -6
}

# e2e_record_start FILE : records the null sink "probe" until e2e_record_stop, which writes
# FILE as WAV. Returns once the recording runs. The monitor only delivers while something plays
# into the sink, which would squeeze the silences out of the timeline: a stream of zeros plays
# alongside.
e2e_record_start() {
    local format=(--format=s16le --rate=44100 --channels=2 --latency-msec=20)
    E2E_RECORD=$1
    : >"$E2E_RECORD.raw"
    pacat --playback "${format[@]}" /dev/zero &
    E2E_RECORD_PIDS=($!)
    parec -d probe.monitor "${format[@]}" >"$E2E_RECORD.raw" &
    E2E_RECORD_PIDS+=($!)
    e2e_wait_until 5 test -s "$E2E_RECORD.raw" || {
        echo "e2e_record_start: no data from probe.monitor" >&2
        return 1
    }
}

# e2e_record_now_ms : how far the recording has got, in milliseconds. Taken just before an
# action, it places the action on the recording's timeline (behind by the capture latency,
# some 20 ms, so that a bound measured against it errs on the strict side).
e2e_record_now_ms() {
    local bytes
    bytes=$(stat -c %s "$E2E_RECORD.raw") || return 1
    awk -v b="$bytes" -v r="$E2E_BYTES_PER_MS" 'BEGIN { printf "%.1f\n", b / r }'
}

# e2e_record_past MS : succeeds once the recording has got MS milliseconds far. With
# e2e_wait_until it puts a stretch of a known length on the recording's timeline, however busy
# the machine is.
e2e_record_past() {
    awk -v now="$(e2e_record_now_ms)" -v ms="$1" 'BEGIN { exit !(now >= ms) }'
}

e2e_record_stop() {
    local pid
    for pid in "${E2E_RECORD_PIDS[@]}"; do
        e2e_stop "$pid"
    done
    E2E_RECORD_PIDS=()
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$E2E_RECORD.raw" "$E2E_RECORD" &&
        rm -f "$E2E_RECORD.raw"
}

# e2e_sound_span FILE [THRESHOLD] : prints "ONSET END DURATION STRETCHES": where the sound in
# the WAV starts and ends (ms from its start), the time between, and how many separate stretches
# of sound there are (silences under 30 ms, such as a tone's zero crossings, do not separate).
# A sample counts as sound from THRESHOLD on (of 32767; default 1000). No sound: "-1 -1 0 0".
e2e_sound_span() {
    local file=$1 threshold=${2:-1000} rate
    rate=$(soxi -r "$file") || return 1
    sox "$file" -t raw -e signed -b 16 -c 1 - remix 1 | od -An -v -t d2 -w2 |
        awk -v t="$threshold" -v r="$rate" '
            { v = $1 < 0 ? -$1 : $1 }
            v >= t {
                if (first < 0) first = NR - 1
                if (last < 0 || NR - 1 - last > r * 0.03) n++
                last = NR - 1
            }
            BEGIN { first = -1; last = -1; n = 0 }
            END {
                if (first < 0) { print "-1 -1 0 0"; exit }
                on = first * 1000 / r; off = (last + 1) * 1000 / r
                printf "%.1f %.1f %.1f %d\n", on, off, off - on, n
            }'
}
