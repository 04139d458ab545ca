#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Memory of the program and of the X server on its behalf, on an Xvfb of its own:
#   bench/xserver_memory.sh PROGRAM [WxH]
# Prints the X server's VmRSS before the start and 8 s after "PROGRAM 1h --start" (a pixmap the
# server keeps for a window is in it), and the program's VmHWM and VmRSS then. Checks nothing.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${TIDEWELL_E2E_DIR:-}" ]; then
    exec "$here/../tests/e2e/session.sh" --no-sound --screen "${2:-1920x1080}x24" -- \
        bash "${BASH_SOURCE[0]}" "$@"
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=../tests/e2e/lib.sh
. "$here/../tests/e2e/lib.sh"
xserver=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 ~ /^X/ { print $1; exit }')
[ -n "$xserver" ] || e2e_abort "cannot find the X server's process"
kib() { awk -v key="^$2:" '$0 ~ key { print $2 }' "/proc/$1/status"; }

before=$(kib "$xserver" VmRSS)
(cd "$E2E_SCRATCH" && exec "$program" 1h --start) >"$E2E_SCRATCH/program.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
sleep 8
echo "X server VmRSS: $before KiB before, $(kib "$xserver" VmRSS) KiB with the program"
echo "program: VmHWM $(kib "$pid" VmHWM) KiB, VmRSS $(kib "$pid" VmRSS) KiB"
e2e_stop "$pid"
