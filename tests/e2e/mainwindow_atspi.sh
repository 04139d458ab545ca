#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The time as a screen reader finds it, over AT-SPI on a private session bus: a label named
# with the time left in words, read again as it changes, and no name change said at the ticks.
#   mainwindow_atspi.sh PROGRAM ATSPIPROBE
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
probe=$2
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ]; then
    echo "  skipped: $launcher (at-spi2-core) is not installed"
    exit 0
fi
command -v dbus-daemon >/dev/null || e2e_abort "dbus-daemon is not installed"

e2e_spawn dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_SCRATCH/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_SCRATCH/bus
bus_up() { dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply \
    /org/freedesktop/DBus org.freedesktop.DBus.ListNames >/dev/null 2>&1; }
e2e_wait_until 10 bus_up || e2e_abort "the private bus does not answer"
e2e_spawn "$launcher" --launch-immediately
a11y_up() { "$probe" tree >/dev/null 2>&1; }
e2e_wait_until 10 a11y_up || e2e_abort "no accessibility bus"

# The toolkit's bridge, on without a screen reader's setting.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start "$program" 25m
tree=$E2E_SCRATCH/tree
named() { "$probe" tree >"$tree" 2>/dev/null && grep -qxF "$(printf 'label\t%s' "$1")" "$tree"; }
e2e_check "a label reads 还剩 25 分钟" e2e_wait_until 10 named "还剩 25 分钟"

events=$E2E_SCRATCH/events
e2e_spawn "$probe" events >"$events"
e2e_wait_until 10 grep -qx ready "$events" || e2e_abort "the probe does not listen"
title() { xprop -id "$E2E_WIN" _NET_WM_NAME; }
xdotool key --window "$E2E_WIN" space
# Counting: the label reads seconds; the title keeps the whole minute, rounded up.
named_now() { "$probe" tree 2>/dev/null | grep -qP '^label\t还剩 24 分钟 [0-9]+ 秒$'; }
e2e_check "the label reads the time left as it is now" e2e_wait_until 10 named_now
e2e_check "the title tells the whole minutes left ($(title))" \
    eval 'title | grep -q "Tidewell — 还剩 25 分钟"'
e2e_check "no name change was said at the ticks ($(grep -c name-change "$events") said)" \
    test "$(grep -c name-change "$events")" = 0
# The probe hears what the program says: the set-time dialog takes the focus.
xdotool key --window "$E2E_WIN" t
e2e_check "the probe hears the set-time dialog's focus" \
    e2e_wait_until 10 grep -q "$(printf 'event\tStateChanged\tfocused')" "$events"
if [ "$E2E_FAILURES" -gt 0 ]; then
    cp "$tree" "$events" "${TIDEWELL_E2E_OUT:-$E2E_SCRATCH}/" 2>/dev/null
fi
e2e_finish
