# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034 # the scripts use the geometry and the process ids
# Helpers for the end-to-end scripts, which run inside session.sh and source this:
#
#   # shellcheck source=lib.sh
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#
# Every check prints PASS or FAIL and the script goes on; e2e_abort ends it at a failure after
# which the rest means nothing. A script that had a failure exits non-zero however it ends;
# e2e_finish at its end says how many. What the helpers start (e2e_spawn, e2e_start, the
# recorder) is stopped by process id on the way out; define e2e_on_exit for clean-up of your own.
#
# Conventions: window ids are decimal (as xdotool prints them), times in seconds (fractions
# allowed), colours rrggbb, positions "X Y" pairs.
#
# Environment (set by tests/e2e/CMakeLists.txt): TIDEWELL_E2E_REFERENCE (the reference-picture
# program), TIDEWELL_E2E_SCREEN (the 1920 x 1080 offscreen screen for it), TIDEWELL_E2E_OUT
# (where failure pictures and the README screenshot go).
#
# Reports:   e2e_pass, e2e_fail, e2e_check, e2e_abort, e2e_finish, e2e_keep
# Waiting:   e2e_wait_until, e2e_holds, e2e_now, e2e_calc
# Processes: e2e_spawn, e2e_spawn_held, e2e_stop, e2e_start, e2e_alive, e2e_stop_program,
#            e2e_gone, e2e_xorg_dummy, e2e_xvfb
# Skipping:  e2e_skip, e2e_need_root, e2e_need_tools; network namespaces: e2e_netns
# Windows:   e2e_wait_window, e2e_geometry, e2e_wm_state, e2e_has_wm_state, e2e_stacking,
#            e2e_top_window, e2e_above, e2e_active_window, e2e_click, e2e_drag
# Pixels:    e2e_shot, e2e_colour, e2e_pixel, e2e_pixel_is, e2e_differing, e2e_count_colour,
#            e2e_screen_hash, e2e_await_picture, e2e_references, e2e_name_pictures,
#            e2e_look, e2e_shows, e2e_expect
# The program: the geometry below, e2e_button_left, e2e_button_centre, e2e_click_button,
#            e2e_leave_button, e2e_pointer_away, e2e_double_click, e2e_dialog_window,
#            e2e_set_preset
# Sound:     e2e_tone, e2e_record_start, e2e_record_position, e2e_record_past, e2e_record_stop,
#            e2e_sound_span, e2e_sound_stretches, e2e_sound_content

E2E_SCRATCH=${TIDEWELL_E2E_DIR:?run under session.sh}
E2E_FAILURES=0
E2E_PIDS=()
E2E_NAMESPACES=()

# --- the program's geometry on the 1920 x 1080 screen ---------------------------------------------
E2E_GROUND=33ccff
E2E_WIDTH=1920
E2E_HEIGHT=1080
# Button k (1 = close, 2 = reset, 3 = start/pause, 4 = set time, 5 = about) stands at left
# 1920 - 53k, top 8, 45 pixels square.
E2E_BUTTON_TOP=8
E2E_BUTTON_SIZE=45
E2E_BUTTON_PITCH=53
# The time's layout box (WxH+X+Y).
E2E_TIME_BOX=980x346+470+254
# A point in the lower part of the window, away from the buttons and the time.
E2E_AWAY=(960 900)
# A point of ground at the bottom-left corner.
E2E_GROUND_POINT=(3 1076)
# The set-time dialog opens at the right edge below the buttons, 312 x 209. Its controls, from
# its top-left corner: the hours and minutes boxes (69 x 57), OK and the close button.
E2E_DIALOG_WIDTH=312
E2E_DIALOG_HEIGHT=209
E2E_DIALOG_LEFT=$((E2E_WIDTH - E2E_DIALOG_WIDTH))
E2E_DIALOG_TOP=61
E2E_DIALOG_HOURS=(60 64)
E2E_DIALOG_MINUTES=(176 64)
E2E_DIALOG_BOX_WIDTH=69
E2E_DIALOG_BOX_HEIGHT=57
E2E_DIALOG_OK=(222 178)
E2E_DIALOG_CLOSE=(278 178)

e2e_button_left() { echo $((E2E_WIDTH - E2E_BUTTON_PITCH * $1)); }
e2e_button_centre() {
    echo "$(($(e2e_button_left "$1") + E2E_BUTTON_SIZE / 2)) $((E2E_BUTTON_TOP + E2E_BUTTON_SIZE / 2))"
}
# e2e_button_box K: button K as WxH+X+Y.
e2e_button_box() {
    echo "${E2E_BUTTON_SIZE}x$E2E_BUTTON_SIZE+$(e2e_button_left "$1")+$E2E_BUTTON_TOP"
}

# --- reports -------------------------------------------------------------------------------------

e2e_pass() { echo "PASS: $*"; }
e2e_fail() {
    echo "FAIL: $*"
    E2E_FAILURES=$((E2E_FAILURES + 1))
}
# e2e_check DESCRIPTION COMMAND...: passes when the command succeeds.
e2e_check() {
    local what=$1
    shift
    if "$@"; then e2e_pass "$what"; else e2e_fail "$what"; fi
}
# A failure after which the rest of the script means nothing.
e2e_abort() {
    echo "FAIL: $*"
    echo "aborted"
    E2E_FAILURES=$((E2E_FAILURES + 1))
    exit 1
}
e2e_finish() {
    if [ "$E2E_FAILURES" -gt 0 ]; then
        echo "$E2E_FAILURES check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# e2e_keep FILE NAME: keeps a picture that shows a failure where the build can still see it.
e2e_keep() {
    local dir=${TIDEWELL_E2E_OUT:-}/failures
    [ -n "${TIDEWELL_E2E_OUT:-}" ] || return 0
    mkdir -p "$dir" && cp "$1" "$dir/$2" && echo "  kept $dir/$2"
}

# --- waiting -------------------------------------------------------------------------------------

# Seconds since the epoch, with microseconds.
e2e_now() { echo "$EPOCHREALTIME"; }
# e2e_calc EXPRESSION: floating-point arithmetic and comparisons (1 or 0) through awk.
e2e_calc() { awk "BEGIN { OFMT = \"%.6f\"; print ($1) }"; }

# _e2e_micros SECONDS: the whole number of microseconds in SECONDS (such as 1.5).
_e2e_micros() {
    local whole=${1%%.*} fraction=
    [ "$whole" != "$1" ] && fraction=${1#*.}
    fraction=${fraction}000000
    echo $((10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
}
_e2e_clock() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# e2e_wait_until SECONDS COMMAND...: polls the command every 50 ms until it succeeds; fails,
# saying so on stderr, once SECONDS have passed. The command's output is dropped.
e2e_wait_until() {
    local end
    end=$(($(_e2e_clock) + $(_e2e_micros "$1")))
    shift
    while :; do
        "$@" >/dev/null 2>&1 && return 0
        [ "$(_e2e_clock)" -ge "$end" ] && break
        sleep 0.05
    done
    echo "e2e_wait_until: timed out: $*" >&2
    return 1
}

# e2e_holds SECONDS COMMAND...: polls the command every 50 ms for that long; fails at the first
# poll where it fails. For what must not happen (a count that stands still, a window that
# stays), which no condition can signal.
e2e_holds() {
    local end
    end=$(($(_e2e_clock) + $(_e2e_micros "$1")))
    shift
    while :; do
        "$@" >/dev/null 2>&1 || return 1
        [ "$(_e2e_clock)" -ge "$end" ] && return 0
        sleep 0.05
    done
}

# --- processes -----------------------------------------------------------------------------------

# e2e_spawn COMMAND...: starts the command in the background; its pid is in E2E_PID. It is
# stopped on the way out.
e2e_spawn() {
    "$@" &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# e2e_spawn_held COMMAND...: as e2e_spawn, with its input a pipe that stays open until the
# script ends, for programs that end at the end of their input (vde_switch, wirefilter).
E2E_HOLD_FD=
e2e_spawn_held() {
    if [ -z "$E2E_HOLD_FD" ]; then
        if ! { mkfifo "$E2E_SCRATCH/hold" && exec {E2E_HOLD_FD}<>"$E2E_SCRATCH/hold"; }; then
            e2e_abort "no pipe to hold"
        fi
    fi
    "$@" <&"$E2E_HOLD_FD" &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

# e2e_stop PID: TERM, then KILL after 3 s.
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

# e2e_xorg_dummy WIDTH HEIGHT: starts Xorg with the dummy video driver, whose RandR changes
# modes and adds monitors (Xvfb's cannot), on a virtual screen of that size, and points DISPLAY
# at it. The session's cookie serves it; -displayfd takes a free display number.
e2e_xorg_dummy() {
    local xorg=$E2E_SCRATCH/xorg cookie
    mkdir -p "$xorg"
    cat >"$xorg/xorg.conf" <<CONF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual $1 $2
    EndSubSection
EndSection
CONF
    cookie=$(xauth -f "$XAUTHORITY" list | awk 'NR == 1 { print $3 }')
    e2e_spawn Xorg -displayfd 3 -config "$xorg/xorg.conf" -noreset -nolisten tcp \
        -auth "$XAUTHORITY" -logfile "$xorg/xorg.log" -novtswitch -sharevts \
        3>"$xorg/display" >"$xorg/out.log" 2>&1
    e2e_wait_until 20 test -s "$xorg/display" ||
        e2e_abort "Xorg did not start: $(tail -n 5 "$xorg/out.log")"
    DISPLAY=:$(tr -dc '0-9' <"$xorg/display")
    export DISPLAY
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
    e2e_wait_until 10 xdpyinfo || e2e_abort "Xorg on $DISPLAY does not answer"
}

# e2e_two_monitors: e2e_xorg_dummy's screen at 3840 x 1080 split into the monitors A (left) and
# B (right), 1920 x 1080 each, with openbox managing it.
e2e_two_monitors() {
    e2e_xorg_dummy 3840 1080
    if ! { xrandr --newmode 3840x1080 297.00 3840 4016 4104 4400 1080 1084 1089 1125 +hsync +vsync &&
        xrandr --addmode DUMMY0 3840x1080 && xrandr --output DUMMY0 --mode 3840x1080; }; then
        e2e_abort "xrandr cannot set 3840x1080"
    fi
    if ! { xrandr --setmonitor A 1920/508x1080/286+0+0 DUMMY0 &&
        xrandr --setmonitor B 1920/508x1080/286+1920+0 none; }; then
        e2e_abort "xrandr cannot split it"
    fi
    e2e_spawn openbox --sm-disable
    e2e_wait_until 10 _e2e_wm_ready || e2e_abort "openbox did not start on $DISPLAY"
}
_e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# e2e_xvfb SCREEN: starts one more Xvfb, of SCREEN (such as 640x360x24), that the session's
# cookie opens; its display (":N") in E2E_DISPLAY. -displayfd takes a free display number.
e2e_xvfb() {
    local file cookie
    file=$(mktemp "$E2E_SCRATCH/xvfb.XXXXXX") || e2e_abort "no file for Xvfb's display"
    cookie=$(xauth -f "$XAUTHORITY" list "$DISPLAY" | awk '{ print $3; exit }')
    e2e_spawn Xvfb -displayfd 9 -screen 0 "$1" -nolisten tcp -auth "$XAUTHORITY" -noreset \
        9>"$file" >"$file.log" 2>&1
    e2e_wait_until 10 test -s "$file" || e2e_abort "Xvfb did not start: $(tail -n 5 "$file.log")"
    E2E_DISPLAY=:$(tr -dc '0-9' <"$file")
    xauth -q -f "$XAUTHORITY" add "$E2E_DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
}

# --- skipping, network namespaces --------------------------------------------------------------

# e2e_skip REASON...: ends the script as skipped (status 77), for what this machine cannot do.
e2e_skip() {
    echo "SKIP: $*"
    exit 77
}
# e2e_need_root WHY: skips unless the script runs as root.
e2e_need_root() { [ "$(id -u)" = 0 ] || e2e_skip "needs root for $1"; }
# e2e_need_tools COMMAND...: skips where one of the commands is not installed.
e2e_need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
    done
}
# e2e_netns NAME: makes a network namespace, deleted on the way out (after the processes are
# stopped); fails, as `ip netns add` does, where it cannot be made.
e2e_netns() {
    ip netns add "$1" || return 1
    E2E_NAMESPACES+=("$1")
}

_e2e_cleanup() {
    local status=$? pid ns
    declare -F e2e_on_exit >/dev/null && e2e_on_exit
    for pid in "${E2E_RECORD_PIDS[@]}" "${E2E_PIDS[@]}"; do
        e2e_stop "$pid"
    done
    for ns in "${E2E_NAMESPACES[@]}"; do
        ip netns del "$ns" 2>/dev/null
    done
    # A failure counted fails the script, whatever way it ends.
    [ "$E2E_FAILURES" -gt 0 ] && exit 1
    exit "$status"
}
trap _e2e_cleanup EXIT

# --- windows -------------------------------------------------------------------------------------

# e2e_wait_window --class REGEX | --classname REGEX | --name REGEX | --pid PID [TIMEOUT]
# Prints the id of the first visible window that matches, once there is one (default 30 s:
# a loaded two-core machine can take many seconds to start and map a client).
e2e_wait_window() {
    local how=$1 what=$2 timeout=${3:-30} ids top
    ids=$(timeout "$timeout" xdotool search --sync --onlyvisible "$how" "$what" 2>/dev/null) || {
        echo "e2e_wait_window: no window with $how $what after ${timeout}s" >&2
        return 1
    }
    # shellcheck disable=SC2086 # one id a word
    top=$(_e2e_top_level $ids)
    [ -z "$top" ] || ids=$top
    echo "${ids%%$'\n'*}"
}

# e2e_geometry WINDOW: prints "X Y WIDTH HEIGHT" of the window's inside, in root coordinates.
e2e_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { if (w == "") exit 1; print x, y, w, h }'
}

# e2e_wm_state WINDOW: the atoms of _NET_WM_STATE, one a line.
e2e_wm_state() {
    xprop -id "$1" _NET_WM_STATE | sed -n 's/^_NET_WM_STATE(ATOM) = //p' | tr -s ', ' '\n' |
        sed '/^$/d'
}

# e2e_has_wm_state WINDOW ATOM: succeeds if the atom (e.g. _NET_WM_STATE_ABOVE) is set.
e2e_has_wm_state() {
    e2e_wm_state "$1" 2>/dev/null | grep -qx "$2"
}

# e2e_stacking: the managed windows from bottom to top, one id a line.
e2e_stacking() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*window id # //p' | tr ',' ' '); do
        printf '%d\n' "$id"
    done
}

e2e_top_window() {
    e2e_stacking | tail -n 1
}

# e2e_above A B: window A stands above window B (both managed).
e2e_above() {
    e2e_stacking | awk -v a="$1" -v b="$2" '$1 == a { ia = NR } $1 == b { ib = NR }
        END { exit !(ia && ib && ia > ib) }'
}

e2e_active_window() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # //p')
    [ -n "$id" ] && printf '%d\n' "$id"
}

# e2e_click X Y [BUTTON]: moves the pointer there and clicks (button 1 by default).
e2e_click() {
    xdotool mousemove --sync "$1" "$2" click "${3:-1}"
}

# e2e_drag X Y DX DY [BUTTON]: presses at (X, Y), moves by (DX, DY) in four steps, releases.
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

# --- pixels --------------------------------------------------------------------------------------

# e2e_shot FILE [GEOMETRY]: the whole screen, or a crop of it (WxH+X+Y). The X server's image of
# the root, which shows a window that openbox stacks over the full-screen one (a dialog, a
# message box) as black: `import -window root` reads such a window as the screen shows it.
e2e_shot() {
    if [ $# -gt 1 ]; then
        xwd -root -silent | convert xwd:- -crop "$2" +repage "$1"
    else
        xwd -root -silent | convert xwd:- "$1"
    fi
}

# e2e_colour FILE X Y: the pixel as rrggbb.
e2e_colour() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | awk 'NR == 2 { print tolower(substr($3, 2, 6)) }'
}

# e2e_pixel X Y: the colour on the screen now, as rrggbb.
e2e_pixel() {
    e2e_shot "$E2E_SCRATCH/pixel.ppm" "1x1+$1+$2" 2>/dev/null || return 1
    e2e_colour "$E2E_SCRATCH/pixel.ppm" 0 0
}

# e2e_pixel_is X Y rrggbb
e2e_pixel_is() { [ "$(e2e_pixel "$1" "$2")" = "$3" ]; }

# e2e_differing A B: how many pixels differ between two pictures of the same size.
e2e_differing() {
    compare -metric AE "$1" "$2" null: 2>&1 | awk '{ print int($1) }'
}

# e2e_count_colour FILE rrggbb: how many pixels have exactly that colour.
e2e_count_colour() {
    convert "$1" -depth 8 -format %c histogram:info:- \
        | awk -v want="#$(echo "$2" | tr a-f A-F)" '$3 == want { n = $1 + 0 } END { print n + 0 }'
}

# e2e_screen_hash FILE: takes a screenshot into FILE and prints its digest.
e2e_screen_hash() {
    xwd -root -silent | convert xwd:- -write "$1" -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# e2e_screen_matches FILE REFERENCE: takes a screenshot into FILE; true if it equals REFERENCE.
e2e_screen_matches() {
    e2e_shot "$1" && [ "$(e2e_differing "$1" "$2")" = 0 ]
}

# e2e_await_picture SECONDS REFERENCE NAME: waits until the screen is the reference picture; a
# failure keeps the last screenshot as NAME.
e2e_await_picture() {
    local shot=$E2E_SCRATCH/await.png
    if e2e_wait_until "$1" e2e_screen_matches "$shot" "$2"; then
        return 0
    fi
    echo "  $(e2e_differing "$shot" "$2") pixels differ from the reference"
    e2e_keep "$shot" "$3.png"
    e2e_keep "$2" "$3-reference.png"
    return 1
}

# e2e_references DIR [--running] [--red] TEXT...: the pictures the screen must show for the texts,
# DIR/1.png and on; their layout boxes go to DIR/boxes, one "box L T W H MD5" line each.
e2e_references() {
    local dir=$1 flags=()
    shift
    while [ "$1" = --running ] || [ "$1" = --red ]; do
        flags+=("$1")
        shift
    done
    mkdir -p "$dir"
    if ! QT_QPA_PLATFORM="offscreen:configfile=$TIDEWELL_E2E_SCREEN" SDL_AUDIODRIVER=dummy \
        "$TIDEWELL_E2E_REFERENCE" "${flags[@]}" "$dir" "$@" >"$dir/boxes" 2>"$dir/errors" \
        || [ "$(wc -l <"$dir/boxes")" -ne "$#" ]; then
        e2e_abort "reference pictures: $(cat "$dir/errors")"
    fi
}

# e2e_name_pictures DIR TEXT...: makes the reference pictures of each TEXT, stopped and running,
# under DIR, and names them in the caller's associative array picture_of by digest: "stopped
# TEXT" or "running TEXT" (the pause icon). Names already there stay.
e2e_name_pictures() {
    local dir=$1 state i hash
    shift
    declare -gA picture_of
    e2e_references "$dir/stopped" "$@"
    e2e_references "$dir/running" --running "$@"
    local texts=("$@")
    for state in stopped running; do
        i=0
        while read -r _ _ _ _ _ hash; do
            picture_of[$hash]="$state ${texts[i]}"
            i=$((i + 1))
        done <"$dir/$state/boxes"
    done
}

# e2e_look: sets shown to the name picture_of gives what the screen shows now, or "unknown"; the
# screenshot stays in look.ppm. E2E_LOOK_MASK, where set, is a shape (as convert -draw takes it)
# filled with the ground before the comparison: a pointer that a compositor draws.
e2e_look() {
    local hash
    if [ -n "${E2E_LOOK_MASK:-}" ]; then
        hash=$(xwd -root -silent | convert xwd:- -fill "#$E2E_GROUND" -draw "$E2E_LOOK_MASK" \
            -write "$E2E_SCRATCH/look.ppm" -depth 8 rgb:- | md5sum | cut -d' ' -f1)
    else
        hash=$(e2e_screen_hash "$E2E_SCRATCH/look.ppm")
    fi
    shown=${picture_of[$hash]:-unknown}
}
# e2e_shows PATTERN: true if e2e_look names what the screen shows with a name that PATTERN (an
# extended regular expression) matches as a whole.
e2e_shows() {
    e2e_look
    [[ $shown =~ ^($1)$ ]]
}
# e2e_expect SECONDS PATTERN WHAT: waits until e2e_shows PATTERN; a failure keeps the last
# screenshot as E2E_NAME-PATTERN.png (E2E_NAME: the script's name, unless set).
e2e_expect() {
    if e2e_wait_until "$1" e2e_shows "$2"; then
        e2e_pass "$3 (shows $shown)"
        return 0
    fi
    e2e_fail "$3 (the screen shows: $shown)"
    convert "$E2E_SCRATCH/look.ppm" "$E2E_SCRATCH/look.png"
    e2e_keep "$E2E_SCRATCH/look.png" \
        "${E2E_NAME:-$(basename "$0" .sh)}-$(echo "$2" | tr -c 'a-z0-9\n' '-').png"
    return 1
}

# --- the program ---------------------------------------------------------------------------------

E2E_PROGRAM_PID=
E2E_WIN=

_e2e_window_of() {
    local ids
    # Both must match (--all): without it xdotool takes either, and finds another program's window.
    ids=$(xdotool search --all --onlyvisible --pid "$1" --name '^Tidewell( |$)' 2>/dev/null) || return 1
    # shellcheck disable=SC2086 # one id a word
    E2E_WIN=$(_e2e_top_level $ids | head -n 1)
    [ -n "$E2E_WIN" ]
}

# e2e_start PROGRAM [ARGS...]: starts it from an unrelated working directory, its output in
# $E2E_SCRATCH/program.log, and waits until its window is mapped and the screen shows the
# ground at the bottom-left corner. Sets E2E_PROGRAM_PID and E2E_WIN.
e2e_start() {
    mkdir -p "$E2E_SCRATCH/cwd"
    (cd "$E2E_SCRATCH/cwd" && exec "$@") >"$E2E_SCRATCH/program.log" 2>&1 &
    E2E_PROGRAM_PID=$!
    E2E_PIDS+=("$E2E_PROGRAM_PID")
    e2e_wait_until 30 _e2e_window_of "$E2E_PROGRAM_PID" || e2e_abort "no main window from $1"
    e2e_wait_until 30 e2e_pixel_is "${E2E_GROUND_POINT[@]}" "$E2E_GROUND" ||
        e2e_abort "the window shows no ground"
}

e2e_alive() { kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }
e2e_gone() { ! e2e_alive; }

# Stops the program started last.
e2e_stop_program() {
    e2e_stop "$E2E_PROGRAM_PID"
    E2E_PROGRAM_PID=
    E2E_WIN=
}

# Away from the buttons, in the lower part of the window.
e2e_pointer_away() { xdotool mousemove "${E2E_AWAY[@]}"; }
e2e_double_click() { xdotool mousemove "${E2E_AWAY[@]}" click --repeat 2 --delay 60 1; }

e2e_click_button() {
    # shellcheck disable=SC2046 # the centre is two arguments
    xdotool mousemove $(e2e_button_centre "$1") click 1
}

# e2e_leave_button K: moves the pointer off button K over its margin, where a button sees
# that the pointer left, waits until its face has lost the hover colour, then moves on.
# The face has no hover colour before the pointer came either: this does not show that a click
# before it has been taken; wait for the click's own effect.
e2e_leave_button() {
    local left box
    left=$(e2e_button_left "$1")
    box=$(e2e_button_box "$1")
    xdotool mousemove $((left + 1)) $((E2E_BUTTON_TOP + E2E_BUTTON_SIZE / 2))
    _e2e_hover_gone() {
        e2e_shot "$E2E_SCRATCH/leave.ppm" "$box" &&
            [ "$(e2e_count_colour "$E2E_SCRATCH/leave.ppm" e0e0e0)" = 0 ] &&
            [ "$(e2e_count_colour "$E2E_SCRATCH/leave.ppm" ff3333)" = 0 ]
    }
    e2e_wait_until 5 _e2e_hover_gone 2>/dev/null || echo "  button $1 kept its hover look"
    e2e_pointer_away
}

# _e2e_top_level IDS...: prints those of the windows given (decimal) whose parent is not a window
# of the same process: the program's native child windows (its buttons) share its pid and title.
_e2e_pid_of() { xprop -id "$1" _NET_WM_PID 2>/dev/null | sed -n 's/^_NET_WM_PID(CARDINAL) = //p'; }
_e2e_top_level() {
    local id parent pid
    for id in "$@"; do
        parent=$(xwininfo -children -id "$id" 2>/dev/null \
            | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        pid=$(_e2e_pid_of "$id")
        [ -n "$parent" ] && [ -n "$pid" ] && [ "$(_e2e_pid_of "$parent")" = "$pid" ] && continue
        echo "$id"
    done
}

# e2e_program_windows: prints the ids of the program's visible top-level windows, one a line.
e2e_program_windows() {
    local ids
    ids=$(xdotool search --onlyvisible --pid "$E2E_PROGRAM_PID" 2>/dev/null) || return 0
    # shellcheck disable=SC2086 # one id a word
    _e2e_top_level $ids
}

# e2e_dialog_window: prints the id of the program's visible set-time dialog, if one is open.
e2e_dialog_window() {
    local id
    for id in $(e2e_program_windows); do
        [ "$id" = "$E2E_WIN" ] && continue
        if [ "$(e2e_geometry "$id" | awk '{ print $3 "x" $4 }')" = \
            "${E2E_DIALOG_WIDTH}x$E2E_DIALOG_HEIGHT" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
_e2e_dialog_closed() { ! e2e_dialog_window >/dev/null; }

# e2e_set_preset HH MM: sets the count's duration through the set-time dialog: the set-time
# button, the hours typed, the minutes typed, OK.
e2e_set_preset() {
    e2e_click_button 4
    e2e_wait_until 10 e2e_dialog_window || e2e_abort "the set-time dialog did not open"
    # The hours are selected as it opens.
    xdotool type --delay 30 "$1"
    xdotool mousemove $((E2E_DIALOG_LEFT + E2E_DIALOG_MINUTES[0] + E2E_DIALOG_BOX_WIDTH / 2)) \
        $((E2E_DIALOG_TOP + E2E_DIALOG_MINUTES[1] + E2E_DIALOG_BOX_HEIGHT / 2)) click 1 key ctrl+a type --delay 30 "$2"
    xdotool mousemove $((E2E_DIALOG_LEFT + E2E_DIALOG_OK[0])) \
        $((E2E_DIALOG_TOP + E2E_DIALOG_OK[1])) click 1
    e2e_wait_until 10 _e2e_dialog_closed || e2e_abort "OK did not close the set-time dialog"
    e2e_pointer_away
}

# --- sound ---------------------------------------------------------------------------------------
# Recordings are raw 16-bit stereo at 44.1 kHz; positions in them are in seconds from their
# start. The null sink's monitor delivers data only while something plays, which would squeeze
# the silences out of the timeline: a stream of zeros plays alongside.

E2E_RECORDING=
E2E_RECORD_PIDS=()
E2E_RAW=(-t raw -r 44100 -e signed -b 16 -c 2)
E2E_BYTES_PER_SECOND=176400 # 44100 Hz, 16-bit, two channels

# e2e_tone FILE SILENCE TONE: a WAV of SILENCE seconds of silence, then TONE seconds of 880 Hz
# at half scale. The sound server drops the first few milliseconds of a new stream; the
# silence in front keeps the tone whole.
e2e_tone() {
    sox -n -r 44100 -c 1 -b 16 "$1" synth "$3" sine 880 vol 0.5 pad "$2" 0
}

_e2e_recording_grows() {
    [ "$(stat -c %s "$E2E_RECORDING" 2>/dev/null || echo 0)" -gt 0 ]
}

# e2e_record_start FILE: records the null sink "probe" into FILE from now on, and returns once
# data flows.
e2e_record_start() {
    local format=(--format=s16le --rate=44100 --channels=2 --latency-msec=20)
    E2E_RECORDING=$1
    : >"$E2E_RECORDING"
    parec -d probe.monitor "${format[@]}" >"$E2E_RECORDING" 2>"$E2E_SCRATCH/parec.log" &
    E2E_RECORD_PIDS=($!)
    pacat --playback "${format[@]}" /dev/zero 2>"$E2E_SCRATCH/pacat.log" &
    E2E_RECORD_PIDS+=($!)
    e2e_wait_until 20 _e2e_recording_grows || e2e_abort "the recording does not start"
}

# e2e_record_position: how far the recording has got, in seconds. Taken just before an
# action, it places the action on the recording's timeline (behind by the capture latency, some
# 20 ms, so that a bound measured against it errs on the strict side).
e2e_record_position() {
    e2e_calc "$(stat -c %s "$E2E_RECORDING") / $E2E_BYTES_PER_SECOND"
}

# e2e_record_past SECONDS: succeeds once the recording has got that far. With e2e_wait_until it
# puts a stretch of a known length on the recording's timeline, however busy the machine is.
e2e_record_past() { [ "$(e2e_calc "$(e2e_record_position) > $1")" = 1 ]; }

e2e_record_stop() {
    local pid
    for pid in "${E2E_RECORD_PIDS[@]}"; do
        e2e_stop "$pid"
    done
    E2E_RECORD_PIDS=()
}

# e2e_hear_whole_alarm WHAT FILE_LENGTH: starts a count that stands at zero, so time-up follows
# at once, records what plays, and checks that the alarm is heard whole: FILE_LENGTH seconds.
e2e_hear_whole_alarm() {
    local what=$1 file_length=$2 length
    e2e_record_start "$E2E_SCRATCH/alarm.raw"
    e2e_click_button 3
    if e2e_wait_until 15 e2e_heard_a_sound_end 1; then
        e2e_record_stop
        length=$(e2e_sound_content "$E2E_RECORDING")
        # The sound starts at its first sample, and the sound server drops the first few
        # milliseconds of a new stream: up to 30 ms may be missing at the front, none at the end.
        e2e_check "$what whole ($length s heard of $file_length s)" \
            test "$(e2e_calc "$length > $file_length - 0.03 && $length < $file_length + 0.005")" = 1
    else
        e2e_record_stop
        e2e_fail "$what (heard: $(e2e_sound_span "$E2E_RECORDING"))"
    fi
}
# e2e_heard_a_sound_end SECONDS: the recording holds a sound that ended at least SECONDS ago.
e2e_heard_a_sound_end() {
    local span
    span=$(e2e_sound_span "$E2E_RECORDING")
    [ "$span" != none ] &&
        [ "$(e2e_calc "$(e2e_record_position) > ${span#* } + $1")" = 1 ]
}

# e2e_sound_span FILE: "ONSET END" in seconds, the first and last sample above 1 % of full
# scale (measured by sox), or "none" for a silent recording.
e2e_sound_span() {
    local total rest core
    _e2e_length() { awk '/^Length/ { print $3 }'; }
    total=$(sox "${E2E_RAW[@]}" "$1" -n stat 2>&1 | _e2e_length)
    rest=$(sox "${E2E_RAW[@]}" "$1" -n silence 1 0 1% stat 2>&1 | _e2e_length)
    if [ -z "$rest" ] || [ "$(e2e_calc "$rest < 0.0001")" = 1 ]; then
        echo none
        return
    fi
    core=$(sox "${E2E_RAW[@]}" "$1" -n silence 1 0 1% reverse silence 1 0 1% reverse stat 2>&1 \
        | _e2e_length)
    e2e_calc "($total - $rest) \" \" ($total - $rest + $core)"
}

# e2e_sound_stretches FILE: how many separate stretches of sound (samples from 1000 of 32767
# on) the recording holds; silences under 30 ms, such as a tone's zero crossings, do not
# separate.
e2e_sound_stretches() {
    sox "${E2E_RAW[@]}" "$1" -t raw -e signed -b 16 -c 1 - remix 1 | od -An -v -t d2 -w2 |
        awk -v t=1000 -v r=44100 '
            { v = $1 < 0 ? -$1 : $1 }
            v >= t {
                if (last < 0 || NR - 1 - last > r * 0.03) n++
                last = NR - 1
            }
            BEGIN { last = -1; n = 0 }
            END { print n }'
}

# e2e_sound_content FILE: how many seconds of it are sound: the samples above 1 % of full scale
# and the short dips between them (a sine passes zero), leaving out every silence of 2 ms or
# more. Where the sound server ran dry and put silence into a sound, the span grows but the
# content does not.
e2e_sound_content() {
    sox "${E2E_RAW[@]}" "$1" -t dat - | awk '
        /^;/ { next }
        { loud = ($2 > 0.01 || $2 < -0.01) }
        loud { if (seen && quiet < 88) content += quiet; content += 1; quiet = 0; seen = 1; next }
        { quiet += 1 }
        END { printf "%.6f\n", content / 44100 }'
}
