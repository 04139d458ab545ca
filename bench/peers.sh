#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Tidewell and the other countdown timers and clocks installed here, side by side, in interleaved
# rounds, all in one table. Two sessions of their own run at the same time, each on two cores of
# its own (taskset) with its own Xvfb, openbox and PulseAudio null sink: one of 1920 x 1080 for
# every program, one of 3840 x 2160 for the Tidewell builds alone. Each program has a session
# bus of its own. For each:
#   - CPU seconds a minute of the program (all its threads, from the scheduler's nanoseconds;
#     threads that end while measured are left out), and of the X server while only it is on
#     the screen;
#   - wake-ups a second: voluntary context switches of all its threads, those that ended too;
#   - the most threads seen, and the peak resident memory (VmHWM) at the end of the round;
#   - first frame: exec to the probe pixel of its window showing its settled colour, median of
#     starts 2 to N in the same round; the same probe for every program: the first pixel of the
#     window's middle row that is not black in a picture of the settled screen.
# Each program counts while it is measured: Tidewell an hour (1h --start) and, as a row of its
# own, flashing after a time-up (3s --start --flash); xclock -digital shows %H:%M:%S in a 218 px
# DejaVu Sans Mono face, updated every second; KTimer runs a one-hour job (its settings file
# says the job is started); GNOME Clocks runs a one-hour timer (set in its settings, started by
# a click on the timer page's start button). A program that shows no window, or whose window
# does not change within a few seconds, gets a row that says so, and the script ends with
# status 1 once the table is out.
#
#   bench/peers.sh [--install] [--rounds N] [--seconds S] [--starts N] [--cores LIST]
#                  [--cores-4k LIST] [--screen WxHxD] [--only NAME[,NAME...]]
#                  BUILD_DIR [BUILD_DIR...]
#
# Several build folders are measured as programs of their own, named by the folder.
# --install installs the missing peers first (setup-peers.sh: xclock, KTimer, GNOME Clocks).
# --cores runs the first session on those cores, --cores-4k the second; without them, on the
# last two and the two before them that the script may use. --screen gives the first session
# another screen. --only measures only the programs named (tidewell, tidewell-flash,
# tidewell-4k, xclock, ktimer, gnome-clocks). The bench/firstframe of the first build that has
# one times the starts. Prints the table; checks only that each program counts.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    args=("$@") cores='' cores4k='' install=0 screen=1920x1080x24 only=''
    while [ $# -gt 0 ]; do
        case $1 in
        --install) install=1; shift ;;
        --cores) cores=$2; shift 2 ;;
        --cores-4k) cores4k=$2; shift 2 ;;
        --screen) screen=$2; shift 2 ;;
        --only) only=",$2,"; shift 2 ;;
        --rounds | --seconds | --starts) shift 2 ;;
        -*) echo "peers.sh: unknown option $1" >&2; exit 2 ;;
        *) shift ;;
        esac
    done
    if [ "$install" = 1 ]; then
        "$here/setup-peers.sh" || exit 1
    fi
    # The allowed cores, one a line.
    allowed=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
        awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }')
    [ -n "$cores" ] || cores=$(tail -n 2 <<<"$allowed" | paste -sd,)
    [ -n "$cores4k" ] || cores4k=$(tail -n 4 <<<"$allowed" | head -n 2 | paste -sd,)
    out=$(mktemp -d "${TMPDIR:-/tmp}/tidewell-peers.XXXXXX") || exit 2
    trap 'rm -rf "$out"' EXIT
    began=$(date +%s)
    TIDEWELL_PEERS_PART=screen taskset -c "$cores" "$here/../tests/e2e/session.sh" \
        --screen "$screen" -- bash "${BASH_SOURCE[0]}" "${args[@]}" >"$out/screen" 2>&1 &
    first=$!
    second=''
    if [ -z "$only" ] || [[ $only == *,tidewell-4k,* ]]; then
        TIDEWELL_PEERS_PART=4k taskset -c "$cores4k" "$here/../tests/e2e/session.sh" \
            --screen 3840x2160x24 -- bash "${BASH_SOURCE[0]}" "${args[@]}" >"$out/4k" 2>&1 &
        second=$!
    fi
    status=0
    wait "$first" || status=1
    [ -z "$second" ] || wait "$second" || status=1
    # What each session said besides its rows: the machine, failures.
    for part in "$out"/*; do
        grep -v '^row ' "$part" | sed "s|^|${part##*/}: |"
    done
    echo "| program | screen | round | CPU s/min | X server s/min | wake-ups/s | threads | peak RSS MiB | first frame ms |"
    echo "|---|---|---|---|---|---|---|---|---|"
    # Round by round, the first session's rows before the second's, each in its order.
    cat "$out"/* | sed -n 's/^row //p' | sort -t ' ' -k1,1n -k2,2n -k3,3n -s | cut -d ' ' -f 4-
    echo "took $(($(date +%s) - began)) s; load at the end $(cut -d ' ' -f 1-3 /proc/loadavg)"
    exit "$status"
fi

rounds=2 seconds=120 starts=5 builds=() only=''
while [ $# -gt 0 ]; do
    case $1 in
    --install) shift ;;
    --cores | --cores-4k | --screen) shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    -*) echo "peers.sh: unknown option $1" >&2; exit 2 ;;
    *) builds+=("$(cd "$1" && pwd)") || exit 2; shift ;;
    esac
done
[ ${#builds[@]} -gt 0 ] || { echo "usage: peers.sh [options] BUILD_DIR..." >&2; exit 2; }
part=${TIDEWELL_PEERS_PART:-screen}
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"
command -v dbus-daemon >/dev/null || e2e_abort "dbus-daemon is not installed"

# session.sh started the X server and this script side by side.
xserver=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "Xvfb" { print $1; exit }')
[ -n "$xserver" ] || e2e_abort "cannot find the X server's process"
size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')

wanted() { [ -z "$only" ] || [[ $only == *",$1,"* ]]; }

# A build's name: its folder's, with the folder above it where two builds share one.
build_name() {
    local base=${1##*/} other
    for other in "${builds[@]}"; do
        if [ "$other" != "$1" ] && [ "${other##*/}" = "$base" ]; then
            base=${1%/*}
            echo "${base##*/}/${1##*/}"
            return
        fi
    done
    echo "$base"
}

# Each program: its command, the xdotool option and pattern that find its window, and how to set
# it counting (a function run before and after its start).
declare -A command window
programs=()
for build in "${builds[@]}"; do
    name=$(build_name "$build")
    if { [ "$part" = screen ] && wanted tidewell; } || { [ "$part" = 4k ] && wanted tidewell-4k; }; then
        programs+=("$name")
        command[$name]="$build/app/tidewell --new-window 1h --start"
        window[$name]="--name ^(Form1|Tidewell)"
    fi
    if [ "$part" = screen ] && wanted tidewell-flash; then
        programs+=("$name --flash")
        command[$name --flash]="$build/app/tidewell --new-window 3s --start --flash"
        window[$name --flash]="--name ^(Form1|Tidewell)"
    fi
done
peer() {
    [ "$part" = screen ] && wanted "$1" || return 0
    if ! command -v "${2%% *}" >/dev/null; then
        echo "$1 is not installed (bench/setup-peers.sh installs it): left out"
        return 0
    fi
    programs+=("$1")
    command[$1]=$2
    window[$1]=$3
}
peer xclock "xclock -digital -update 1 -face DejaVu_Sans_Mono:pixelsize=218 -strftime %H:%M:%S" \
    "--class ^XClock$"
peer ktimer "ktimer" "--class ^ktimer$"
peer gnome-clocks "gnome-clocks" "--class ^org\.gnome\.clocks$"
firstframe=''
for build in "${builds[@]}"; do
    if [ -x "$build/bench/firstframe" ]; then
        firstframe=$build/bench/firstframe
        break
    fi
done
[ -n "$firstframe" ] || e2e_abort "no build has bench/firstframe"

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

# A row of the table, keyed for the merge: round, session, place in the round.
row() {
    echo "row $round $([ "$part" = screen ] && echo 1 || echo 2) $place | $1 | $size | $round | $2 |"
}
failed=0
# A program that does not count: its row says why.
no_count() {
    echo "FAIL: $1: $2"
    row "$1" "$2 | — | — | — | — | — | —"
    failed=1
}

# start NAME: starts the program counting; sets pid and win, or says why not and fails.
start() {
    local before
    fresh_session
    # shellcheck disable=SC2086 # the command is words
    (cd "$E2E_SCRATCH" && exec ${command[$1]}) >"$E2E_SCRATCH/program.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    # shellcheck disable=SC2086 # an option and its pattern
    if ! win=$(e2e_wait_window ${window[$1]}); then
        no_count "$1" "no window ($(head -c 200 "$E2E_SCRATCH/program.log" | tr '\n|' '  '))"
        return 1
    fi
    set_counting "$1" "$win"
    # A time-up first, for the flash.
    [[ $1 != *--flash ]] || sleep 5
    # Settled first: a click's own animation is no proof of a count.
    sleep 2
    before=$(window_hash "$win")
    if ! e2e_wait_until 5 changes "$win" "$before"; then
        no_count "$1" "the window does not change: it does not count"
        return 1
    fi
}
stop() {
    e2e_stop "$pid"
    end_session
}

# probe: "X Y RRGGBB" into the probe file, from the window shown now: the first pixel of its
# middle row that is not black; the same rule for every program.
probe() {
    local x y w h
    read -r x y w h <<<"$(e2e_geometry "$win")"
    e2e_shot "$E2E_SCRATCH/screen.png"
    convert "$E2E_SCRATCH/screen.png" -crop "${w}x1+${x}+$((y + h / 2))" +repage txt:- |
        awk -F'[,: ]+' -v x="$x" -v y="$((y + h / 2))" \
            'NR > 1 && $0 !~ /#000000/ { c = $0; sub(/.*#/, "", c); print x + $1, y, tolower(substr(c, 1, 6)); exit }' \
            >"$E2E_SCRATCH/probe"
}

# first_frame NAME: sets first to the median over starts 2 to N of exec to the probe showing.
first_frame() {
    local probes cmd run out
    read -r -a probes <"$E2E_SCRATCH/probe"
    if [ "${#probes[@]}" -lt 3 ]; then
        echo "FAIL: $1: no pixel to probe in its window ($(cat "$E2E_SCRATCH/probe"))"
        return 1
    fi
    read -r -a cmd <<<"${command[$1]}"
    : >"$E2E_SCRATCH/firsts"
    for ((run = 1; run <= starts; run++)); do
        fresh_session
        out=$(cd "$E2E_SCRATCH" && "$firstframe" "${probes[@]}" -- "${cmd[@]}" 2>&1)
        if ! grep -q ' ms$' <<<"$out"; then
            echo "FAIL: $1 never showed its first frame ($(head -c 200 <<<"$out" | tr '\n' ' '))"
            end_session
            return 1
        fi
        [ "$run" -gt 1 ] || [ "$starts" -eq 1 ] || continue
        awk '/ ms$/ { print $3; exit }' <<<"$out" >>"$E2E_SCRATCH/firsts"
    done
    end_session
    first=$(median <"$E2E_SCRATCH/firsts")
}

# measure NAME: one row of the table: the program counting for SECONDS, then its first frame
# over STARTS starts of its own (the flash has none: it comes after a time-up).
measure() {
    local name=$1 cpu0 x0 cpu1 x1 t0 t1 most=0 n i wakes first='—'
    local -A before
    start "$name" || { stop; return; }
    [[ $name == *--flash ]] || probe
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
    stop
    if [[ $name != *--flash ]] && ! first_frame "$name"; then
        first='—'
        failed=1
    fi
    row "$name" "$(printf '%.3f | %.3f | %.2f | %s | %.1f | %s' \
        "$(e2e_calc "60 * ($cpu1 - $cpu0) / $elapsed")" "$(e2e_calc "60 * ($x1 - $x0) / $elapsed")" \
        "$(e2e_calc "$wakes / $elapsed")" "$most" "$(e2e_calc "$hwm / 1024")" "$first")"
}

echo "$size: $(nproc --all) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "cores allowed $(taskset -pc $$ | sed 's/.*: //'), $seconds s of counting a row"
for ((round = 1; round <= rounds; round++)); do
    place=0
    for name in "${programs[@]}"; do
        place=$((place + 1))
        measure "$name"
    done
done
exit "$failed"
