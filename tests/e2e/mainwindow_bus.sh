#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The real program asks the session bus's screen-saver service to hold off idleness while a
# count runs or the alarm sounds, and gives every hold back: after a pause, a reset, the alarm
# silenced, the close button and a close by the window manager. A stand-in service records the
# calls on a private bus: org.freedesktop.ScreenSaver at either of its paths, or GNOME's
# session manager where only that is there. A bus that stops answering, before the first hold or
# while one is held, must not stop the window.
#   mainwindow_bus.sh PROGRAM BUSRECORDER
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
recorder=$2

command -v dbus-daemon >/dev/null || e2e_abort "dbus-daemon is not installed"
calls=$E2E_SCRATCH/calls.log

# --- no bus named: the program launches none ------------------------------------------------------
# The session names no bus here. The D-Bus library would launch one through dbus-launch, from the
# toolkit as it starts and from SDL on the sound thread as the sound starts; a stand-in first on
# the PATH records each call. Where a real one is installed the library runs that one instead.
if [ -e /usr/bin/dbus-launch ]; then
    echo "  skipped: /usr/bin/dbus-launch runs before any stand-in"
else
    launched=$E2E_SCRATCH/launched
    mkdir -p "$E2E_SCRATCH/launcher"
    printf '#!/bin/sh\necho "$*" >>%q\nexit 1\n' "$launched" >"$E2E_SCRATCH/launcher/dbus-launch"
    chmod +x "$E2E_SCRATCH/launcher/dbus-launch"
    PATH=$E2E_SCRATCH/launcher:$PATH e2e_start "$program"
    # The preset is 0 at first: time-up one second after the start, and the alarm sounds.
    e2e_click_button 3
    e2e_pointer_away
    sounding() { pactl list short sink-inputs | grep -q .; }
    e2e_check "the alarm sounds without a session bus" e2e_wait_until 15 sounding
    e2e_check "and nothing launched a bus ($(sort "$launched" 2>/dev/null | wc -l) launches)" \
        test ! -e "$launched"
    e2e_stop_program
fi

# A private bus of this test's own, at a socket in its scratch directory.
e2e_spawn dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_SCRATCH/bus"
bus_pid=$E2E_PID
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_SCRATCH/bus
bus_up() { dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply \
    /org/freedesktop/DBus org.freedesktop.DBus.ListNames; }
e2e_wait_until 10 bus_up || e2e_abort "the private bus does not answer"

# Both ways are used where both are there: the X server's saver stays off beside the bus's hold.
xset s 3 0
saver_off() { [ "$(xssstate -s)" = off ]; }

recorder_pid=
# serve MODE [PATH]: a new recorder, its calls in $calls.
serve() {
    : >"$calls"
    e2e_spawn "$recorder" "$@" >"$calls"
    recorder_pid=$E2E_PID
    e2e_wait_until 10 grep -qx ready "$calls" || e2e_abort "the recorder does not serve $*"
}
stop_serving() {
    e2e_stop "$recorder_pid"
    recorder_pid=
}
count() { grep -c "^$1 " "$calls"; }
# has N WORD: the recording holds N calls of WORD (Inhibit, UnInhibit, Uninhibit).
has() { [ "$(count "$2")" = "$1" ]; }
# await N WORD WHAT: waits for the Nth call of WORD.
await() { e2e_check "$3 (calls: $(tr '\n' ' ' <"$calls"))" e2e_wait_until 10 has "$1" "$2"; }
# paired RELEASE: every hold was given back, each cookie once, in order, by the app tidewell.
paired() {
    awk -v release="$1" '
        $1 == "Inhibit" { if (held != "" || $2 != "tidewell") bad = 1; held = $NF }
        $1 == release { if ($2 != held) bad = 1; held = "" }
        END { exit bad || held != "" }' "$calls"
}
click() {
    e2e_click_button "$1"
    e2e_leave_button "$1"
}

# --- org.freedesktop.ScreenSaver ----------------------------------------------------------------
serve freedesktop
e2e_start "$program"
e2e_pointer_away
e2e_check "a program that is not counting holds nothing" e2e_holds 2 has 0 Inhibit
# The preset is 0 at first: time-up one second after the start, and the alarm sounds.
click 3
await 1 Inhibit "a start asks for a hold"
e2e_check "time-up with the alarm on keeps it" e2e_holds 3 has 0 UnInhibit
e2e_double_click
await 1 UnInhibit "the double-click that silences the alarm gives it back"
e2e_set_preset 00 01
click 3
await 2 Inhibit "a start of a one-minute count asks again"
e2e_check "the X server's screen saver stays off beside the bus's hold" e2e_holds 5 saver_off
click 3
await 2 UnInhibit "a pause gives it back"
click 3
await 3 Inhibit "a start after the pause asks again"
click 2
await 3 UnInhibit "a reset gives it back"
click 3
await 4 Inhibit "a start after the reset asks again"
e2e_click_button 1
e2e_check "the close button ends the program" e2e_wait_until 15 e2e_gone
await 4 UnInhibit "the close button gives it back first"
e2e_check "every hold of tidewell given back once, with its cookie" paired UnInhibit
e2e_check "with a reason" grep -q '^Inhibit tidewell [^ ]' "$calls"
echo "  recorded: $(tr '\n' ' ' <"$calls")"
e2e_check "the program says nothing about the display" \
    test "$(grep -c 'display awake' "$E2E_SCRATCH/program.log")" = 0
stop_serving

# --- the older path /ScreenSaver ------------------------------------------------------------
serve freedesktop /ScreenSaver
e2e_start "$program"
click 3
await 1 Inhibit "a start asks at /ScreenSaver where only that path serves"
wmctrl -i -c "$E2E_WIN"
e2e_check "a close by the window manager ends the program" e2e_wait_until 15 e2e_gone
await 1 UnInhibit "and gives the hold back there"
e2e_check "paired at /ScreenSaver" paired UnInhibit
stop_serving

# --- GNOME's session manager, where the freedesktop name is not on the bus ---------------------
serve gnome
e2e_start "$program"
click 3
await 1 Inhibit "a start asks GNOME's session manager"
# shellcheck disable=SC2016 # an awk program
e2e_check "for idleness (flags 8), naming the window" \
    awk -v win="$E2E_WIN" '$1 == "Inhibit" && $3 == win && $5 == 8 { ok = 1 } END { exit !ok }' \
    "$calls"
e2e_double_click
await 1 Uninhibit "the double-click that silences the alarm gives it back"
click 3
await 2 Inhibit "a new start asks again"
e2e_click_button 1
e2e_check "the close button ends the program" e2e_wait_until 15 e2e_gone
await 2 Uninhibit "and gives it back first"
e2e_check "paired with GNOME's session manager" paired Uninhibit
echo "  recorded: $(tr '\n' ' ' <"$calls")"
stop_serving

# --- no service, then a bus that never answers ------------------------------------------------
# The X server's suspend still works: nothing is said.
e2e_start "$program"
click 3
e2e_check "with no service on the bus the program goes on" e2e_holds 3 e2e_alive
e2e_stop_program
e2e_check "and the program says nothing about the display" \
    test "$(grep -c 'display awake' "$E2E_SCRATCH/program.log")" = 0

# The bus hangs after the start, before any hold: the first take waits on the bus, not the
# window, and so does the close.
serve freedesktop
e2e_start "$program"
e2e_set_preset 00 01
kill -STOP "$bus_pid"
e2e_on_exit() { kill -CONT "$bus_pid" 2>/dev/null; }
click 3
started=$(e2e_now)
e2e_click_button 4
e2e_check "the window answers a start on a bus hung before it: the set-time dialog opens within 3 s" \
    e2e_wait_until 3 e2e_dialog_window
echo "  the dialog opened $(e2e_calc "$(e2e_now) - $started") s after the click"
xdotool mousemove $((E2E_DIALOG_LEFT + E2E_DIALOG_CLOSE[0])) \
    $((E2E_DIALOG_TOP + E2E_DIALOG_CLOSE[1])) click 1
e2e_wait_until 10 _e2e_dialog_closed || e2e_fail "the set-time dialog does not close"
e2e_pointer_away
started=$(e2e_now)
xdotool key ctrl+q
e2e_check "Ctrl+Q ends it within 2 s while the bus hangs" e2e_wait_until 2 e2e_gone
echo "  it ended $(e2e_calc "$(e2e_now) - $started") s after the key"
kill -CONT "$bus_pid"
stop_serving

# The toolkit itself talks to the bus as it starts; the bus hangs once a hold is taken. The
# pause's release then waits on the bus, not on the window.
serve freedesktop
e2e_start "$program"
e2e_set_preset 00 01
click 3
await 1 Inhibit "a start asks before the bus hangs"
kill -STOP "$bus_pid"
e2e_on_exit() { kill -CONT "$bus_pid" 2>/dev/null; }
started=$(e2e_now)
e2e_click_button 4
e2e_check "the window answers while the bus hangs: the set-time dialog opens within 3 s" \
    e2e_wait_until 3 e2e_dialog_window
echo "  the dialog opened $(e2e_calc "$(e2e_now) - $started") s after the click"
xdotool mousemove $((E2E_DIALOG_LEFT + E2E_DIALOG_CLOSE[0])) \
    $((E2E_DIALOG_TOP + E2E_DIALOG_CLOSE[1])) click 1
e2e_wait_until 10 _e2e_dialog_closed || e2e_fail "the set-time dialog does not close"
e2e_pointer_away
click 3
started=$(e2e_now)
e2e_click_button 1
e2e_check "the close button ends it within 2 s while the bus hangs" e2e_wait_until 2 e2e_gone
echo "  it ended $(e2e_calc "$(e2e_now) - $started") s after the click"
kill -CONT "$bus_pid"
stop_serving

e2e_finish
