#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# What the X server keeps for the program's window, on an Xvfb of its own with openbox:
#   bench/xserver_memory.sh [--cores LIST] [--screen WxH] [--cases LIST] PROGRAM
# Each case is a start of its own (pinned with taskset to --cores, 4,5 by default; the X server
# too), sampled as it goes:
#   count  "1h --start": at 10 s and 70 s of counting
#   flash  "--start --flash 3s": after 10 s and 30 s of flashing
#   cap    "--start --warn 2m,1m --overtime --flash 3m": three grounds while counting, then
#          the flash with the time over, every 30 s up to 5 min (the window's kept pictures
#          stop at 32 MiB)
# A sample is the pixmaps the server holds for the program's client and their bytes (the
# X-Resource extension, read with xrestop), what of them is beyond the window's own picture
# (its size x 4 bytes; the buttons' pictures and the kept ones), the server's VmRSS and the
# program's. Prints one table row a sample; checks nothing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cores=4,5
screen=1920x1080
cases="count flash cap"
while [ $# -gt 0 ]; do
    case $1 in
    --cores) cores=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] || {
    echo "usage: xserver_memory.sh [--cores LIST] [--screen WxH] [--cases LIST] PROGRAM" >&2
    exit 2
}
command -v xrestop >/dev/null || { echo "xrestop is not installed" >&2; exit 2; }
if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    exec "$here/../tests/e2e/session.sh" --screen "${screen}x24" -- \
        bash "${BASH_SOURCE[0]}" --cores "$cores" --screen "$screen" --cases "$cases" "$@"
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"
xserver=$TIDEWELL_E2E_XVFB_PID
taskset -pc "$cores" "$xserver" >/dev/null
window_bytes=$((${screen%x*} * ${screen#*x} * 4))
mib() { e2e_calc "$1 / 1048576"; }
status_mib() { awk -v key="^$2:" '$0 ~ key { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# The client's pixmaps and their bytes, from the block xrestop prints for its process.
client_pixmaps() {
    xrestop -b -m 1 | awk -v pid="$1" '
        /^[0-9]+ - / { mine = ($0 ~ "PID: *" pid " \\)") }
        mine && /^\tpixmaps / { count = $3 }
        mine && /^\tpixmap bytes / { bytes = $4 }
        END { print count + 0, bytes + 0 }'
}
sample() {
    local count bytes
    read -r count bytes < <(client_pixmaps "$pid")
    printf '| %s | %s | %s | %d | %.1f | %.1f | %s | %s |\n' "$screen" "$1" "$2" "$count" \
        "$(mib "$bytes")" "$(mib "$((bytes - window_bytes))")" "$(status_mib "$xserver" VmRSS)" \
        "$(status_mib "$pid" VmRSS)"
}
# run CASE ARGS... -- SECONDS...: starts the program and samples it at each moment (seconds
# after its window showed the ground).
run() {
    local name=$1 start at left
    shift
    local args=()
    while [ "$1" != -- ]; do args+=("$1"); shift; done
    shift
    XDG_CONFIG_HOME=$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")
    export XDG_CONFIG_HOME
    e2e_start taskset -c "$cores" "$program" --new-window "${args[@]}"
    pid=$E2E_PROGRAM_PID
    e2e_pointer_away
    start=$(e2e_now)
    for at in "$@"; do
        left=$(e2e_calc "$at - ($(e2e_now) - $start)")
        [ "$(e2e_calc "$left > 0")" = 1 ] && sleep "$left"
        sample "$name" "$at"
    done
    e2e_stop_program
}

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); cores $cores"
echo "X server VmRSS with no program: $(status_mib "$xserver" VmRSS) MiB"
echo "| screen | case | s | pixmaps | pixmap MiB | beyond the window's MiB | X server VmRSS MiB | program VmRSS MiB |"
echo "|---|---|---|---|---|---|---|---|"
for name in $cases; do
    case $name in
    count) run count 1h --start -- 10 70 ;;
    flash) run flash --start --flash 3s -- 13 33 ;;
    cap) run cap --start --warn 2m,1m --overtime --flash 3m -- 30 60 90 120 150 180 210 240 270 300 ;;
    *) e2e_abort "unknown case $name" ;;
    esac
done
