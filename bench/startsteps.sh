#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Where a start's time goes, for one or more builds side by side in one session of its own
# (Xvfb 1920 x 1080, openbox, a PulseAudio null sink): each start is made by firstframe with
# TIDEWELL_START_TRACE set, and its steps are read off the program's trace, in milliseconds:
#   exec > main       the dynamic loader and the libraries' constructors
#   main > display    the command line and the display's check
#   display > bus     the probe of the session bus
#   bus > toolkit     the application object: the platform plugin, the X connection
#   toolkit > made    the instance channel and the window's construction
#   made > shown      the settings, the request and show()
#   shown > exposed   until the first expose, when the window is mapped
#   exposed > drawn   handling the expose, which draws the first picture
#   ground            exec to the ground seen on the screen (the screen probe)
# Medians of starts 2 to N of each build, the builds' starts interleaved.
#
#   bench/startsteps.sh [--starts N] [--cores LIST] [--bus] BUILD_DIR [BUILD_DIR...] [-- ARGS]
#
# --bus gives each start a session bus of its own, as a desktop has (the toolkit's
# accessibility bridge connects to it when the window is shown); without it there is none.
# ARGS go to each start after --new-window: `--bus -- 1h --start` starts as bench/peers.sh does,
# whose first frame is the same probe's (a pixel of the ground) under those conditions.
# Each BUILD_DIR needs app/tidewell and bench/firstframe. Exits non-zero where a start shows
# no ground or no trace.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    args=("$@") cores=''
    while [ $# -gt 0 ]; do
        case $1 in
        --cores) cores=$2; shift 2 ;;
        --) break ;;
        *) shift ;;
        esac
    done
    pin=()
    [ -n "$cores" ] && pin=(taskset -c "$cores")
    exec "${pin[@]}" "$here/../tests/e2e/session.sh" -- bash "${BASH_SOURCE[0]}" "${args[@]}"
fi

starts=12 builds=() bus=0 program_args=()
while [ $# -gt 0 ]; do
    case $1 in
    --) shift; program_args=("$@"); break ;;
    --starts) starts=$2; shift 2 ;;
    --bus) bus=1; shift ;;
    --cores) shift 2 ;;
    -*) echo "startsteps.sh: unknown option $1" >&2; exit 2 ;;
    *) builds+=("$(cd "$1" && pwd)") || exit 2; shift ;;
    esac
done
[ ${#builds[@]} -gt 0 ] || { echo "usage: startsteps.sh [options] BUILD_DIR..." >&2; exit 2; }
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"

steps=(main "display checked" "bus probed" toolkit "window made" shown exposed "exposed drawn")
columns="exec > main|main > display|display > bus|bus > toolkit|toolkit > made|made > shown|shown > exposed|exposed > drawn|ground"

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.1f\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

ground_gone() { ! e2e_pixel_is "${E2E_GROUND_POINT[@]}" "$E2E_GROUND"; }

# one BUILD OUT: one start, its row of nine figures in OUT, tab-separated; fails where a step or
# the ground is missing.
one() {
    local build=$1 log bus_pid=''
    if [ "$bus" = 1 ]; then
        rm -f "$E2E_SCRATCH/bus"
        dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_SCRATCH/bus" >/dev/null 2>&1 &
        bus_pid=$!
        E2E_PIDS+=("$bus_pid")
        e2e_wait_until 10 test -S "$E2E_SCRATCH/bus" || e2e_abort "the session bus did not start"
        export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_SCRATCH/bus"
    fi
    # The last start's window may still be on the screen for a moment after its end.
    e2e_wait_until 10 ground_gone || e2e_abort "the last start's window stays on the screen"
    log=$(cd "$E2E_SCRATCH" && TIDEWELL_START_TRACE=1 "$build/bench/firstframe" --linger 300 \
        "${E2E_GROUND_POINT[@]}" "$E2E_GROUND" -- "$build/app/tidewell" --new-window "${program_args[@]}" 2>&1)
    awk -v want="$(IFS='|'; echo "${steps[*]}")" '
        /^exec at / { exec_at = $3 }
        $1 == "tidewell:" && $2 == "start" {
            t = $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); if (!($0 in at)) at[$0] = t }
        / ms$/ && !ground { ground = $(NF - 1) }
        END {
            n = split(want, step, "|")
            if (exec_at == "" || ground == "") exit 1
            last = exec_at
            for (i = 1; i <= n; ++i) {
                if (!(step[i] in at)) exit 1
                printf "%.1f\t", at[step[i]] - last; last = at[step[i]]
            }
            printf "%.1f\n", ground
        }' <<<"$log" >>"$2" || { echo "$log" >&2; return 1; }
    [ -z "$bus_pid" ] || e2e_stop "$bus_pid"
}

echo "machine: $(nproc --all) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "cores allowed $(taskset -pc $$ | sed 's/.*: //')"
for ((run = 1; run <= starts; run++)); do
    for ((b = 0; b < ${#builds[@]}; b++)); do
        out=$E2E_SCRATCH/build$b.tsv
        [ "$run" -gt 1 ] || : >"$out"
        one "${builds[$b]}" "$E2E_SCRATCH/start.tsv" || e2e_abort "a start of ${builds[$b]} showed no ground or no trace"
        # The first start of each build fills the caches and is left out.
        if [ "$run" -gt 1 ] || [ "$starts" -eq 1 ]; then cat "$E2E_SCRATCH/start.tsv" >>"$out"; fi
        : >"$E2E_SCRATCH/start.tsv"
    done
done
echo "| build | ${columns//|/ | } |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for ((b = 0; b < ${#builds[@]}; b++)); do
    # A build's folder name, with the folder above it where two builds share one.
    name=${builds[$b]##*/}
    for other in "${builds[@]}"; do
        if [ "$other" != "${builds[$b]}" ] && [ "${other##*/}" = "$name" ]; then
            name=${builds[$b]%/*}
            name=${name##*/}/${builds[$b]##*/}
        fi
    done
    row="| $name"
    for ((c = 1; c <= 9; c++)); do
        row+=" | $(cut -f"$c" "$E2E_SCRATCH/build$b.tsv" | median)"
    done
    echo "$row |"
done
echo "milliseconds, medians of $((starts > 1 ? starts - 1 : 1)) starts each;" \
    "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
