#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Tidewell and the other countdown timers and clocks installed here, side by side in one session
# of their own (Xvfb, openbox, a PulseAudio null sink), each program with a session bus of its
# own, in interleaved rounds:
#   - CPU seconds a minute of the program, and of the X server while only it is on the screen
#     (threads that end while measured are left out);
#   - wake-ups a second: voluntary context switches of all its threads, those that ended too;
#   - the most threads seen, and the peak resident memory (VmHWM) at the end of the round;
#   - first frame: exec to the probe pixel of its window showing its settled colour, median of
#     starts 2 to N in the same round; the same probe for every program: the first pixel of the
#     window's middle row that is not black in a picture of the settled screen.
# Each program counts while it is measured: Tidewell an hour (1h --start) and, as a second row,
# flashing after a time-up (3s --start --flash); xclock -digital shows %H:%M:%S in a 218 px
# DejaVu Sans Mono face, updated every second; KTimer runs a one-hour job (its settings file
# says the job is started); GNOME Clocks runs a one-hour timer (set in its settings, started by
# a click on the timer page's start button). A program that shows no window, or whose window
# does not change within a few seconds, ends the script with a failure.
#
#   bench/peers.sh [--install] [--rounds N] [--seconds S] [--starts N] [--cores LIST]
#                  [--screen WxHxD] [--only NAME[,NAME...]] BUILD_DIR [BUILD_DIR...]
#
# Several build folders are measured as programs of their own, named by the folder.
# --install installs the missing peers first (setup-peers.sh: xclock, KTimer, GNOME Clocks).
# --cores runs the whole session on those cores (taskset); without it, on the last two the
# script may use. --only measures only the programs named (tidewell, tidewell-flash, xclock,
# ktimer, gnome-clocks). Prints the table; checks only that each program counts.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    args=("$@") cores='' install=0 screen=()
    while [ $# -gt 0 ]; do
        case $1 in
        --install) install=1; shift ;;
        --cores) cores=$2; shift 2 ;;
        --screen) screen=(--screen "$2"); shift 2 ;;
        *) shift ;;
        esac
    done
    if [ "$install" = 1 ]; then
        "$here/setup-peers.sh" || exit 1
    fi
    if [ -z "$cores" ]; then
        # The last two allowed cores: every program and the X server on the same two.
        cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
            awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }' | tail -n 2 |
            paste -sd,)
    fi
    exec taskset -c "$cores" "$here/../tests/e2e/session.sh" "${screen[@]}" -- \
        bash "${BASH_SOURCE[0]}" "${args[@]}"
fi

rounds=2 seconds=120 starts=5 builds=() only=''
while [ $# -gt 0 ]; do
    case $1 in
    --install) shift ;;
    --cores | --screen) shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    -*) echo "peers.sh: unknown option $1" >&2; exit 2 ;;
    *) builds+=("$(cd "$1" && pwd)") || exit 2; shift ;;
    esac
done
[ ${#builds[@]} -gt 0 ] || { echo "usage: peers.sh [options] BUILD_DIR..." >&2; exit 2; }
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"
command -v dbus-daemon >/dev/null || e2e_abort "dbus-daemon is not installed"

# session.sh started the X server and this script side by side.
xserver=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "Xvfb" { print $1; exit }')
[ -n "$xserver" ] || e2e_abort "cannot find the X server's process"

wanted() { [ -z "$only" ] || [[ $only == *",$1,"* ]]; }

# Each program: its command, the xdotool option and pattern that find its window, and how to set
# it counting (a function run before and after its start).
declare -A command window
programs=()
for build in "${builds[@]}"; do
    name=${build##*/}
    if wanted tidewell; then
        programs+=("$name")
        command[$name]="$build/app/tidewell --new-window 1h --start"
        window[$name]="--name ^Form1$"
    fi
    if wanted tidewell-flash; then
        programs+=("$name --flash")
        command[$name --flash]="$build/app/tidewell --new-window 3s --start --flash"
        window[$name --flash]="--name ^Form1$"
    fi
done
peer() {
    wanted "$1" && command -v "${2%% *}" >/dev/null || return 0
    programs+=("$1")
    command[$1]=$2
    window[$1]=$3
}
peer xclock "xclock -digital -update 1 -face DejaVu_Sans_Mono:pixelsize=218 -strftime %H:%M:%S" \
    "--class ^XClock$"
peer ktimer "ktimer" "--class ^ktimer$"
peer gnome-clocks "gnome-clocks" "--class ^org\.gnome\.clocks$"
build=${builds[0]}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# CPU time of all threads of PID, from the scheduler's nanoseconds (the clock ticks of
# /proc/PID/stat are 10 ms, too coarse for a minute of a clock).
cpu_seconds() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { print t / 1e9 }'; }
# Voluntary context switches of each thread of PID, as "TID COUNT" lines.
switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v t="${task##*/}" '/^voluntary_ctxt_switches/ { print t, $2 }' "$task/status" 2>/dev/null
    done
}
threads() { find "/proc/$1/task" -mindepth 1 -maxdepth 1 | wc -l; }

# A fresh session bus and settings folder for each start, so that no program finds what an
# earlier one left (an accessibility bus another activated, a timer another set).
bus_pid=''
fresh_session() {
    local dir=$E2E_SCRATCH/session
    end_session
    rm -rf "$dir"
    mkdir -p "$dir/config"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus" >/dev/null 2>&1 &
    bus_pid=$!
    E2E_PIDS+=("$bus_pid")
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus" XDG_CONFIG_HOME=$dir/config
    # GNOME Clocks keeps its timers in GSettings: a file in the settings folder, no dconf.
    export GSETTINGS_BACKEND=keyfile
    e2e_wait_until 10 test -S "$dir/bus" || e2e_abort "the session bus did not start"
    # KTimer: one job of an hour, started.
    printf '[Jobs]\nNumber=1\n\n[Job0]\nDelay=3600\nCommand=true\nLoop=false\n' >"$dir/config/ktimerrc"
    printf 'OneInstance=true\nConsecutive=false\nState=2\n' >>"$dir/config/ktimerrc"
    if command -v gsettings >/dev/null; then
        gsettings set org.gnome.clocks timers "[{'duration': <3600>, 'name': <'bench'>}]" 2>/dev/null
    fi
}
# Stops the bus and what it started for a program (the accessibility bus, say).
end_session() {
    [ -n "$bus_pid" ] || return 0
    local child
    for child in $(pgrep -P "$bus_pid"); do e2e_stop "$child"; done
    e2e_stop "$bus_pid"
    bus_pid=''
}

# Sets a started program counting where a click is needed: GNOME Clocks' timer page, then the
# start button of its one timer, at their places in its 870 x 690 window.
set_counting() {
    local x y w h
    [ "$1" = gnome-clocks ] || return 0
    read -r x y w h <<<"$(e2e_geometry "$2")"
    sleep 1
    xdotool mousemove $((x + 626)) $((y + 28)) click 1
    sleep 1
    xdotool mousemove $((x + 434)) $((y + 227)) click 1
    xdotool mousemove 0 0
}

# The window's picture, as a hash of its pixels.
window_hash() {
    local x y w h
    read -r x y w h <<<"$(e2e_geometry "$1")"
    e2e_shot "$E2E_SCRATCH/window.png"
    convert "$E2E_SCRATCH/window.png" -crop "${w}x${h}+${x}+${y}" +repage rgb:- | md5sum
}
changes() { [ "$(window_hash "$1")" != "$2" ]; }

# start NAME: starts the program counting; sets pid and win.
start() {
    local before
    fresh_session
    # shellcheck disable=SC2086 # the command is words
    (cd "$E2E_SCRATCH" && exec ${command[$1]}) >"$E2E_SCRATCH/program.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    # shellcheck disable=SC2086 # an option and its pattern
    win=$(e2e_wait_window ${window[$1]}) || e2e_abort "no window from $1 ($(head -c 300 "$E2E_SCRATCH/program.log"))"
    set_counting "$1" "$win"
    # A time-up first, for the flash.
    [[ $1 != *--flash ]] || sleep 5
    # Settled first: a click's own animation is no proof of a count.
    sleep 2
    before=$(window_hash "$win")
    e2e_wait_until 5 changes "$win" "$before" || e2e_abort "the window of $1 does not change: it does not count"
}
stop() {
    e2e_stop "$pid"
    end_session
}

# measure NAME ROUND: one row of the table, added to the rows file.
measure() {
    local name=$1 round=$2 cpu0 x0 cpu1 x1 t0 t1 most=0 n i wakes
    local -A before
    start "$name"
    sleep 2
    while read -r tid count; do before[$tid]=$count; done < <(switches "$pid")
    t0=$(e2e_now) cpu0=$(cpu_seconds "$pid") x0=$(cpu_seconds "$xserver")
    for ((i = 0; i < seconds; i++)); do
        n=$(threads "$pid")
        [ "$n" -gt "$most" ] && most=$n
        sleep 1
    done
    cpu1=$(cpu_seconds "$pid") x1=$(cpu_seconds "$xserver") t1=$(e2e_now)
    # A thread that was not there at the start counts from nought.
    wakes=0
    while read -r tid count; do
        wakes=$((wakes + count - ${before[$tid]:-0}))
    done < <(switches "$pid")
    local elapsed hwm
    elapsed=$(e2e_calc "$t1 - $t0")
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
    printf '| %s | %s | %.3f | %.3f | %.2f | %s | %.1f | %s |\n' "$name" "$round" \
        "$(e2e_calc "60 * ($cpu1 - $cpu0) / $elapsed")" "$(e2e_calc "60 * ($x1 - $x0) / $elapsed")" \
        "$(e2e_calc "$wakes / $elapsed")" "$most" "$(e2e_calc "$hwm / 1024")" \
        "${first[$name]}" >>"$E2E_SCRATCH/rows"
    stop "$name"
}

# probe NAME: "X Y RRGGBB" into the probe file: the first pixel of the window's middle row that is not black, once
# the program has settled; the same rule for every program.
probe() {
    local x y w h
    start "$1"
    sleep 2
    read -r x y w h <<<"$(e2e_geometry "$win")"
    e2e_shot "$E2E_SCRATCH/screen.png"
    convert "$E2E_SCRATCH/screen.png" -crop "${w}x1+${x}+$((y + h / 2))" +repage txt:- |
        awk -F'[,: ]+' -v x="$x" -v y="$((y + h / 2))" \
            'NR > 1 && $0 !~ /#000000/ { c = $0; sub(/.*#/, "", c); print x + $1, y, tolower(substr(c, 1, 6)); exit }' \
            >"$E2E_SCRATCH/probe"
    stop "$1"
}

# first_frame NAME: sets first[NAME] to the median over starts 2 to N of exec to the probe
# showing.
first_frame() {
    local probes cmd run out
    probe "$1"
    read -r -a probes <"$E2E_SCRATCH/probe"
    [ "${#probes[@]}" -ge 3 ] || e2e_abort "no pixel to probe in the window of $1 ($(cat "$E2E_SCRATCH/probe"))"
    read -r -a cmd <<<"${command[$1]}"
    : >"$E2E_SCRATCH/firsts"
    for ((run = 1; run <= starts; run++)); do
        fresh_session
        out=$(cd "$E2E_SCRATCH" && "$build/bench/firstframe" "${probes[@]}" -- "${cmd[@]}" 2>&1)
        grep -q ' ms$' <<<"$out" || e2e_abort "$1 never showed its first frame ($out)"
        [ "$run" -gt 1 ] || [ "$starts" -eq 1 ] || continue
        awk '/ ms$/ { print $3; exit }' <<<"$out" >>"$E2E_SCRATCH/firsts"
    done
    end_session
    first[$1]=$(median <"$E2E_SCRATCH/firsts")
}

echo "machine: $(nproc --all) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "cores allowed $(taskset -pc $$ | sed 's/.*: //'), screen $(xdpyinfo | awk '/dimensions:/ { print $2 }')"
declare -A first
: >"$E2E_SCRATCH/rows"
for ((round = 1; round <= rounds; round++)); do
    for name in "${programs[@]}"; do
        # The flash comes after a time-up: no first frame of its own.
        if [[ $name == *--flash ]]; then first[$name]='—'; else first_frame "$name"; fi
        measure "$name" "$round"
    done
done
echo "| program | round | CPU s/min | X server s/min | wake-ups/s | threads | peak RSS MiB | first frame ms |"
echo "|---|---|---|---|---|---|---|---|"
cat "$E2E_SCRATCH/rows"
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg); $seconds s of counting a row"
