#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Runs a command inside a private desktop session and tears the session down again:
#   Xvfb (1920x1080x24, a free display number), openbox, and a PulseAudio server whose only
#   sink is the null sink "probe".
#
#   session.sh [--no-wm] [--no-sound] [--screen WxHxD] [--] command [args...]
#
# --screen gives Xvfb another screen than 1920x1080x24.
#
# The command sees DISPLAY, XAUTHORITY, TIDEWELL_E2E_XVFB_PID (the X server's process),
# PULSE_SERVER, TIDEWELL_E2E_PULSE_PID (the sound server's process), HOME, XDG_RUNTIME_DIR and
# TIDEWELL_E2E_DIR (a scratch directory of its own, removed afterwards) and QT_QPA_PLATFORM=xcb.
# The exit status is the command's; 125 if the session could not be set up. Everything started
# here, the command's left-over children included, is stopped by process id on the way out.
# TIDEWELL_E2E_TIMEOUT (seconds) stops a command that runs longer; TIDEWELL_E2E_KEEP=1 keeps the
# scratch directory and the server logs.
set -u

want_wm=1
want_sound=1
screen=1920x1080x24
while [ $# -gt 0 ]; do
    case $1 in
    --no-wm) want_wm=0; shift ;;
    --no-sound) want_sound=0; shift ;;
    --screen) screen=${2:-}; shift 2 || { echo "session.sh: --screen needs WxHxD" >&2; exit 125; } ;;
    --) shift; break ;;
    -*) echo "session.sh: unknown option $1" >&2; exit 125 ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: session.sh [--no-wm] [--no-sound] [--screen WxHxD] [--] command [args...]" >&2
    exit 125
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tidewell-e2e.XXXXXX") || exit 125
xvfb_pid='' wm_pid='' pulse_pid='' cmd_pid='' watchdog_pid=''

stop_pid() {
    # TERM, up to 5 s of grace, then KILL.
    local pid=$1 i
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    local rc=$?
    trap - EXIT INT TERM HUP
    [ -n "$watchdog_pid" ] && stop_pid "$watchdog_pid"
    if [ -n "$cmd_pid" ]; then
        # The command runs as the leader of its own process group: whatever it left running in
        # that group goes too.
        kill -TERM -- "-$cmd_pid" 2>/dev/null
        sleep 0.2
        kill -KILL -- "-$cmd_pid" 2>/dev/null
        wait "$cmd_pid" 2>/dev/null
    fi
    stop_pid "$pulse_pid"
    stop_pid "$wm_pid"
    stop_pid "$xvfb_pid"
    if [ "${TIDEWELL_E2E_KEEP:-0}" = 1 ]; then
        echo "session.sh: kept $dir" >&2
    else
        rm -rf "$dir"
    fi
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() {
    echo "session.sh: $*" >&2
    local log
    for log in "$dir"/log/*.log; do
        [ -s "$log" ] || continue
        echo "--- $log" >&2
        tail -n 20 "$log" >&2
    done
    exit 125
}

# Polls "$@" every 50 ms until it succeeds; fails after $timeout seconds.
wait_until() {
    local timeout=$1 i
    shift
    for ((i = 0; i < timeout * 20; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

mkdir -p "$dir/home" "$dir/run" "$dir/log" "$dir/scratch" || fail "cannot create $dir"
chmod 700 "$dir/run"
export HOME=$dir/home
export XDG_RUNTIME_DIR=$dir/run
export XDG_CONFIG_HOME=$dir/home/.config
export XDG_CACHE_HOME=$dir/home/.cache
export TIDEWELL_E2E_DIR=$dir/scratch
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

# --- X server -------------------------------------------------------------------------------
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
# A random cookie keeps other users of the machine off the server. Xvfb takes every cookie of
# the file whatever display it names; the entry for the display found is added afterwards.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$dir/Xauthority
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie" || fail "xauth failed"
# -displayfd lets the server take the first free display number itself and report it once it
# accepts connections, so that parallel sessions cannot race for a number.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -auth "$XAUTHORITY" -noreset \
    3>"$dir/display" >"$dir/log/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until 10 test -s "$dir/display" || fail "Xvfb did not report a display"
display=$(tr -dc '0-9' <"$dir/display")
[ -n "$display" ] || fail "Xvfb reported no display number"
export DISPLAY=:$display
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" || fail "xauth failed"
wait_until 10 xdpyinfo || fail "X server $DISPLAY does not answer"
# Tests that limit the server's memory find it by this.
export TIDEWELL_E2E_XVFB_PID=$xvfb_pid

# --- window manager -------------------------------------------------------------------------
if [ "$want_wm" = 1 ]; then
    command -v openbox >/dev/null || fail "openbox is not installed"
    openbox --sm-disable >"$dir/log/openbox.log" 2>&1 &
    wm_pid=$!
    # openbox announces itself through _NET_SUPPORTING_WM_CHECK once it manages the screen.
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_until 10 wm_ready || fail "openbox did not start"
fi

# --- sound server ---------------------------------------------------------------------------
if [ "$want_sound" = 1 ]; then
    command -v pulseaudio >/dev/null || fail "pulseaudio is not installed"
    export PULSE_RUNTIME_PATH=$dir/run
    export PULSE_SERVER=unix:$dir/run/native
    export PULSE_SINK=probe
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --disable-shm=yes --log-target=stderr \
        -L "module-null-sink sink_name=probe" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/run/native" \
        -L module-always-sink >"$dir/log/pulseaudio.log" 2>&1 &
    pulse_pid=$!
    # Tests that make the server hang stop and resume it by this.
    export TIDEWELL_E2E_PULSE_PID=$pulse_pid
    wait_until 10 pactl info || fail "pulseaudio did not start"
    pactl set-default-sink probe >/dev/null 2>&1
else
    unset PULSE_SERVER PULSE_SINK PULSE_RUNTIME_PATH TIDEWELL_E2E_PULSE_PID
fi

# --- the command ----------------------------------------------------------------------------
export QT_QPA_PLATFORM=xcb
export NO_AT_BRIDGE=1
# setsid makes the command the leader of a new process group (job control is off in this
# shell, so it does not fork and $! is the group's id).
setsid "$@" &
cmd_pid=$!
if [ -n "${TIDEWELL_E2E_TIMEOUT:-}" ]; then
    (
        # The sleep goes with this subshell when the command ends in time.
        trap 'kill "$sleep_pid" 2>/dev/null; exit 0' TERM
        sleep "$TIDEWELL_E2E_TIMEOUT" &
        sleep_pid=$!
        wait "$sleep_pid"
        echo "session.sh: command timed out after ${TIDEWELL_E2E_TIMEOUT}s" >&2
        kill -TERM -- "-$cmd_pid" 2>/dev/null
        sleep 2
        kill -KILL -- "-$cmd_pid" 2>/dev/null
    ) &
    watchdog_pid=$!
fi
wait "$cmd_pid"
rc=$?
exit "$rc"
