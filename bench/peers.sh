#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Tidewell and the other countdown timers and clocks installed here, side by side in one session
# of their own (Xvfb 1920 x 1080, openbox, a PulseAudio null sink), in interleaved rounds:
#   - CPU seconds a minute of the program, and of the X server while only it is on the screen;
#   - wake-ups a second: voluntary context switches of all its threads, those that ended too;
#   - the most threads seen, and the peak resident memory (VmHWM) at the end of the round;
#   - first frame: exec to a pixel of its window showing its final colour, median of starts 2
#     to N in the same round.
# Tidewell counts down from an hour set in its dialog; xclock -digital updates every second; the
# others are measured as they start (their count is not set), which the state column says.
#
#   bench/peers.sh [--install] [--rounds N] [--seconds S] [--starts N] [--cores LIST] BUILD_DIR
#
# --install installs the missing peers first (setup-peers.sh: xclock, KTimer, KTeaTime, GNOME
# Clocks).
# --cores runs the whole session on those cores (taskset). Prints the table; checks nothing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    args=("$@") cores='' install=0
    while [ $# -gt 0 ]; do
        case $1 in
        --install) install=1; shift ;;
        --cores) cores=$2; shift 2 ;;
        *) shift ;;
        esac
    done
    if [ "$install" = 1 ]; then
        "$here/setup-peers.sh" || exit 1
    fi
    pin=()
    [ -n "$cores" ] && pin=(taskset -c "$cores")
    exec "${pin[@]}" "$here/../tests/e2e/session.sh" -- bash "${BASH_SOURCE[0]}" "${args[@]}"
fi

rounds=2 seconds=120 starts=5 build=''
while [ $# -gt 0 ]; do
    case $1 in
    --install) shift ;;
    --cores) shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    -*) echo "peers.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
[ -n "$build" ] || { echo "usage: peers.sh [options] BUILD_DIR" >&2; exit 2; }
build=$(cd "$build" && pwd)
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"

hz=$(getconf CLK_TCK)
# session.sh started the X server and this script side by side.
xserver=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "Xvfb" { print $1; exit }')
[ -n "$xserver" ] || e2e_abort "cannot find the X server's process"

# name|command|window class (xdotool --class) for each peer; Tidewell is started on its own.
peers=(
    "xclock|xclock -digital -update 1|^XClock$"
    "ktimer|ktimer|ktimer"
    "kteatime|kteatime|kteatime"
    "gnome-clocks|gnome-clocks|gnome-clocks|org.gnome.clocks"
)
programs=(tidewell)
declare -A command class
for peer in "${peers[@]}"; do
    IFS='|' read -r name cmd cls <<<"$peer"
    command -v "${cmd%% *}" >/dev/null || continue
    programs+=("$name")
    command[$name]=$cmd
    class[$name]=$cls
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
cpu_seconds() { awk -v hz="$hz" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"; }
# Voluntary context switches of each thread of PID, as "TID COUNT" lines.
switches() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v t="${task##*/}" '/^voluntary_ctxt_switches/ { print t, $2 }' "$task/status" 2>/dev/null
    done
}
threads() { find "/proc/$1/task" -mindepth 1 -maxdepth 1 | wc -l; }

# start NAME: starts the program and sets pid (and, for Tidewell, starts an hour's count).
start() {
    if [ "$1" = tidewell ]; then
        e2e_start "$build/app/tidewell"
        pid=$E2E_PROGRAM_PID
        e2e_pointer_away
        e2e_set_preset 01 00
        e2e_click_button 3
        e2e_leave_button 3
        state="counting"
        return
    fi
    (cd "$E2E_SCRATCH" && exec ${command[$1]}) >"$E2E_SCRATCH/$1.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    e2e_wait_window --class "${class[$1]}" >/dev/null || e2e_abort "no window from $1"
    state=$([ "$1" = xclock ] && echo "1 s updates" || echo "started")
}
stop() {
    if [ "$1" = tidewell ]; then e2e_stop_program; else e2e_stop "$pid"; fi
}

# measure NAME ROUND: one row of the table.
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
    printf '| %s | %s | %s | %.3f | %.3f | %.1f | %s | %.1f | %s |\n' "$name" "$round" "$state" \
        "$(e2e_calc "60 * ($cpu1 - $cpu0) / $elapsed")" "$(e2e_calc "60 * ($x1 - $x0) / $elapsed")" \
        "$(e2e_calc "$wakes / $elapsed")" "$most" "$(e2e_calc "$hwm / 1024")" \
        "${first[$name]:-?}"
    stop "$name"
}

# probe NAME: "X Y RRGGBB" probes for firstframe: Tidewell's ground and the white of its time,
# else a pixel of the window's middle row that is not black, once it has settled.
probe() {
    local x y w h
    start "$1"
    sleep 2
    if [ "$1" = tidewell ]; then
        e2e_shot "$E2E_SCRATCH/screen.png"
        white=$(convert "$E2E_SCRATCH/screen.png" -crop "${E2E_WIDTH}x1+0+400" +repage txt:- |
            awk -F'[,:]' '/#FFFFFF/ { print $1; exit }')
        echo "${E2E_GROUND_POINT[*]} $E2E_GROUND ${white:-0} 400 ffffff"
    else
        read -r x y w h <<<"$(e2e_geometry "$(e2e_wait_window --class "${class[$1]}")")"
        e2e_shot "$E2E_SCRATCH/screen.png"
        convert "$E2E_SCRATCH/screen.png" -crop "${w}x1+${x}+$((y + h / 2))" +repage txt:- |
            awk -F'[,: ]+' -v x="$x" -v y="$((y + h / 2))" \
                'NR > 1 && $0 !~ /#000000/ { c = $0; sub(/.*#/, "", c); print x + $1, y, tolower(substr(c, 1, 6)); exit }'
    fi
    stop "$1"
}

# first_frame NAME: the median over starts 2 to N of exec to the last probe showing.
first_frame() {
    local probes cmd run out
    read -r -a probes <<<"$(probe "$1")"
    [ "${#probes[@]}" -ge 3 ] || { echo "?"; return; }
    if [ "$1" = tidewell ]; then cmd=("$build/app/tidewell"); else read -r -a cmd <<<"${command[$1]}"; fi
    for ((run = 1; run <= starts; run++)); do
        out=$(cd "$E2E_SCRATCH" && "$build/bench/firstframe" "${probes[@]}" -- "${cmd[@]}" 2>&1)
        [ "$run" -gt 1 ] || [ "$starts" -eq 1 ] || continue
        echo "$out" | awk '/ ms$/ { if ($3 > m) m = $3 } /never/ { m = "never"; exit } END { print m }'
    done | median
}

echo "machine: $(nproc --all) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "cores allowed $(taskset -pc $$ | sed 's/.*: //')"
declare -A first
rows=()
for ((round = 1; round <= rounds; round++)); do
    for name in "${programs[@]}"; do
        first[$name]=$(first_frame "$name")
        rows+=("$(measure "$name" "$round")")
    done
done
echo "| program | round | state | CPU s/min | X server s/min | wake-ups/s | threads | peak RSS MiB | first frame ms |"
echo "|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
