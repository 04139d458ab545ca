#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Bad input against the controller (remote_attack.py: 10,000 connections one after another,
# bursts of concurrent ones, slow clients, 1 MB frames, malformed JSON, wrong tokens, a flood of
# commands) while its count runs: the program stays alive, its memory bounded, and the count on
# its screen goes on a second a second. Loopback only.
#   remote_badinput.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
here=$(dirname "${BASH_SOURCE[0]}")
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import websockets' 2>/dev/null || { echo "SKIP: no python3-websockets"; exit 0; }
# The growth of the resident memory over the attack that is taken as bounded.
max_growth_kb=65536

port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
token=pin-$RANDOM$RANDOM

# The running count's pictures from 00:05:00 for two and a half minutes.
declare -A picture_of
texts=()
for ((s = 300; s >= 150; s--)); do texts+=("$(printf '00:%02d:%02d' $((s / 60)) $((s % 60)))"); done
e2e_name_pictures "$E2E_SCRATCH" "${texts[@]}"

e2e_start "$program" --serve "127.0.0.1:$port" --pin "$token" 5m --start
e2e_pointer_away
shown=
running() { e2e_look; [ "${shown%% *}" = running ]; }
e2e_wait_until 15 running || e2e_abort "the count does not run (screen: $shown)"
kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$E2E_PROGRAM_PID/status"; }
rss_before=$(kb VmRSS)

# Seconds shown on the screen, with the moment each look was taken, until told to stop.
watch_log=$E2E_SCRATCH/seconds
watch() {
    while [ ! -e "$E2E_SCRATCH/stop-watch" ]; do
        e2e_look
        echo "$(e2e_now) $shown"
    done >"$watch_log"
}
watch &
watcher=$!
E2E_PIDS+=("$watcher")

"$python" "$here/remote_attack.py" "$port" "$token"
attack=$?
touch "$E2E_SCRATCH/stop-watch"
wait "$watcher"

e2e_check "the attack's checks pass" test "$attack" -eq 0
e2e_check "the program is alive" e2e_alive
rss_after=$(kb VmRSS)
echo "memory: resident $rss_before kB before, $rss_after kB after, peak $(kb VmHWM) kB"
e2e_check "the resident memory grew by less than $max_growth_kb kB" \
    test $((rss_after - rss_before)) -lt "$max_growth_kb"

# Between two looks the count went down by the seconds that passed, give or take the one that
# may change between a look and its moment: no stall, no jump.
verdict=$(awk '
    $2 != "running" { next }
    { split($3, p, ":"); v = p[1] * 3600 + p[2] * 60 + p[3]; t = $1 }
    n++ && (prev_v - v > int(t - prev_t) + 1 || prev_v - v < int(t - prev_t) - 1) {
        bad = bad sprintf(" %s at %.1f s after %s;", $3, t - first, prev_s)
    }
    n == 1 { first = t; first_v = v }
    { prev_v = v; prev_t = t; prev_s = $3; last = t; last_v = v }
    END { printf "%d looks over %.1f s, %d seconds counted;%s", n, last - first, first_v - last_v, bad }
' "$watch_log")
echo "screen: $verdict"
e2e_check "the count on the screen went on a second a second" \
    sh -c "case '$verdict' in *\;*\;*) exit 1 ;; *) exit 0 ;; esac"
e2e_finish
