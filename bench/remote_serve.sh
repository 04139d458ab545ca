#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# What serving as a controller costs the running program, on its own Xvfb, openbox and sound
# server, a count running throughout: CPU seconds per minute and memory (VmRSS, VmHWM)
#   - not serving;
#   - serving (--serve on the loopback address), no client;
#   - serving 10 views and 8 displays that ping 4 times a second (remote_clients.py).
#
#   bench/remote_serve.sh BUILD_DIR [MINUTES]
#
# Takes 3 x MINUTES minutes. Prints the figures; nothing is checked.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    exec "$here/../tests/e2e/session.sh" -- bash "${BASH_SOURCE[0]}" "$@"
fi
build=$(cd "$1" && pwd)
minutes=${2:-1}
program=$build/app/tidewell
python=/usr/bin/python3
[ -x "$python" ] || python=python3
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"

cpu_stat() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"; }
kib() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
# measure WHAT: the program's CPU seconds per minute over MINUTES, and its memory after.
measure() {
    local stat0 stat1 start
    start=$(e2e_now)
    stat0=$(cpu_stat "$E2E_PROGRAM_PID")
    sleep $((minutes * 60))
    stat1=$(cpu_stat "$E2E_PROGRAM_PID")
    printf '%-36s %6.2f CPU s/min   VmRSS %6d KiB   VmHWM %6d KiB\n' "$1" \
        "$(e2e_calc "($stat1 - $stat0) * 60 / ($(e2e_now) - $start)")" \
        "$(kib "$E2E_PROGRAM_PID" VmRSS)" "$(kib "$E2E_PROGRAM_PID" VmHWM)"
}

port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

e2e_start "$program" --new-window 30m --start
e2e_pointer_away
measure "not serving"
e2e_stop_program

e2e_start "$program" --new-window --serve "127.0.0.1:$port" 30m --start
e2e_pointer_away
measure "serving, no client"
e2e_spawn "$python" "$here/remote_clients.py" "$port" 10 8 4
measure "serving 10 views and 8 pinging displays"
e2e_stop "$E2E_PID"
e2e_stop_program
