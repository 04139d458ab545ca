#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The program without its network module beside it: a plain start shows its window all the
# same; a start that needs the module (following, serving) says so in one line naming the
# module and ends with status 1. Offscreen: no display is needed.
#   networkmodule_missing.sh PROGRAM
set -u
program=$1
dir=$(mktemp -d)
pid=
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
cp "$program" "$dir/tidewell"
mkdir -p "$dir/run" && chmod 700 "$dir/run"
export QT_QPA_PLATFORM=offscreen HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/run
unset DBUS_SESSION_BUS_ADDRESS
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

for args in "--follow ws://127.0.0.1:9/ws" "--serve 127.0.0.1:9"; do
    # shellcheck disable=SC2086 # the words of the case
    timeout 60 "$dir/tidewell" $args >/dev/null 2>"$dir/err"
    status=$?
    [ "$status" = 1 ] || fail "$args: status $status, not 1"
    grep -qE '^tidewell: .* needs the network module .*tidewell-network\.so, which cannot be loaded: it is not there$' "$dir/err" \
        || fail "$args: no line naming the module: $(cat "$dir/err")"
done

# A plain start needs no module: its window is shown (the start's trace says when).
TIDEWELL_START_TRACE=1 "$dir/tidewell" 1h --start >/dev/null 2>"$dir/err" &
pid=$!
for _ in $(seq 300); do
    grep -q ' shown$' "$dir/err" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
grep -q ' shown$' "$dir/err" || fail "a plain start shows no window: $(cat "$dir/err")"
! grep -q 'network module' "$dir/err" || fail "a plain start speaks of the module: $(cat "$dir/err")"

[ "$failures" = 0 ] && echo "PASS"
exit $((failures > 0))
