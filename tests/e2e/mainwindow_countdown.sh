#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The countdown of the real program as the screen shows it: a start at 00:00:00 is time-up one
# second later; reset and double-click; a preset of one minute set in the dialog counts down a
# second a tick, pauses and goes on. Every picture on the screen must be exactly what a full
# redraw of its text gives. Writes the README's screenshot of a running count.
#   mainwindow_countdown.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

# The pictures the screen may show, by name: "stopped TEXT" or "running TEXT" (pause icon).
declare -A picture_of
texts=(00:00:00 时间到！ 00:01:00)
for s in 59 58 57 56 55 54 53 52 51 50 49 48 47 46 45; do texts+=("00:00:$s"); done
e2e_name_pictures "$E2E_SCRATCH" "${texts[@]}"

shown=
# The pointer leaves a clicked button over its margin, so that it drops its hover look, and
# moves on only once it has.
click() {
    e2e_click_button "$1"
    e2e_leave_button "$1"
}

e2e_start "$program"
e2e_pointer_away
e2e_expect 15 "stopped 00:00:00" "the program starts showing 00:00:00"

# --- time-up from the start ----------------------------------------------------------------
# The program takes the click some time after xdotool returns, on a busy machine much later:
# what counts is the first picture after the one before the click.
not_shows() { e2e_look; [ "$shown" != "$1" ] && [ "$shown" != unknown ]; }
start=$(e2e_now)
click 3
e2e_wait_until 15 not_shows "stopped 00:00:00"
early=$(e2e_calc "$(e2e_now) - $start")
if [ "$(e2e_calc "$early < 0.8")" = 1 ]; then
    e2e_check "started: the pause icon at once, 00:00:00 still shown ($early s after the click)" \
        test "$shown" = "running 00:00:00"
else
    echo "NOTE: the first look came $early s after the click, too late to see the count before" \
        "its first tick"
fi
if e2e_expect 15 "stopped 时间到！" "one tick after a start at 00:00:00 the screen shows 时间到！"; then
    after=$(e2e_calc "$(e2e_now) - $start")
    e2e_check "时间到！ came with the tick one second after the start ($after s)" \
        test "$(e2e_calc "$after >= 0.9")" = 1
fi

click 2
e2e_expect 15 "stopped 00:00:00" "reset after time-up shows 00:00:00"
click 3
e2e_expect 15 "stopped 时间到！" "a start from 00:00:00 again is time-up a second later"
e2e_double_click
e2e_expect 15 "stopped 00:00:00" "a double-click after time-up shows 00:00:00"

# --- a preset of one minute -------------------------------------------------------------------
e2e_set_preset 00 01
e2e_pointer_away
e2e_expect 15 "stopped 00:01:00" "OK in the dialog with 00 hours and 01 minutes shows 00:01:00"

# Started, the count goes down one second a tick; each picture is what a full redraw gives.
# A look takes some 0.1 s, several times that on a busy machine. Two screenshots lie between the
# start of the earlier look and the end of the later one; a time shown for less than that may
# fall between them, and then the gap is allowed. A time is shown for a second, less the
# lateness allowed to its tick.
seconds_of() { local t=${1##*:}; echo $((10#$t + 60 * 10#$(echo "$1" | cut -d: -f2))); }
clicked=$(e2e_now)
e2e_click_button 3
e2e_leave_button 3
seen=()
timeline=()
stale=0
unknown_in_a_row=0
order_ok=1
early=0
late=0
last_before=$clicked
# The start came after the click was sent and before the end of the first look that shows the
# count running: tick n is due no earlier than n s after the one and no later than n s after
# the other. A tick may still be this late on a loaded two-core machine (a one-second timer,
# drawing and the screenshot) before it counts as late; a missed tick is a second late.
late_margin=0.5
started_by=
deadline=$(e2e_calc "$clicked + 4.6")
while [ "$(e2e_calc "$(e2e_now) < $deadline")" = 1 ]; do
    before=$(e2e_now)
    e2e_look
    now=$(e2e_now)
    gap=$(e2e_calc "$now - $last_before")
    last_before=$before
    if [ "$shown" = unknown ]; then
        # A screenshot may fall between the pieces of one update; the next one must not.
        unknown_in_a_row=$((unknown_in_a_row + 1))
        if [ "$unknown_in_a_row" -ge 2 ] && [ "$stale" = 0 ]; then
            stale=1
            convert "$E2E_SCRATCH/look.ppm" "$E2E_SCRATCH/look.png"
            e2e_keep "$E2E_SCRATCH/look.png" countdown-unknown.png
        fi
        continue
    fi
    unknown_in_a_row=0
    if [ -z "$started_by" ]; then
        # Until the program has taken the click the screen shows the preset, stopped.
        [ "$shown" = "stopped 00:01:00" ] && continue
        started_by=$now
        deadline=$(e2e_calc "$started_by + 4.6")
    fi
    [ "${#seen[@]}" -gt 0 ] && [ "${seen[-1]}" = "$shown" ] && continue
    case $shown in
    "running 00:0"*) ;;
    *) order_ok=0 ;;
    esac
    ticks=$((60 - $(seconds_of "${shown#* }")))
    if [ "${#seen[@]}" -gt 0 ]; then
        step=$(($(seconds_of "${seen[-1]#* }") - $(seconds_of "${shown#* }")))
        if [ "$step" -ne 1 ] &&
            ! { [ "$step" -gt 1 ] && [ "$(e2e_calc "$gap > 1 - $late_margin")" = 1 ]; }; then
            order_ok=0
        fi
    fi
    # No look can see tick n before n s after the click; every look that began late_margin
    # after it was due at the latest must see it.
    [ "$(e2e_calc "$now - $clicked < $ticks - 0.05")" = 1 ] && early=1
    [ "$(e2e_calc "$ticks < int($before - $started_by - $late_margin)")" = 1 ] && late=1
    seen+=("$shown")
    # When each time was first seen: the window its screenshot lies in, from the click.
    timeline+=("${shown#* }@$(e2e_calc "$before - $clicked")-$(e2e_calc "$now - $clicked")")
    if [ "$shown" = "running 00:00:57" ] && [ -n "${TIDEWELL_E2E_OUT:-}" ]; then
        mkdir -p "$TIDEWELL_E2E_OUT"
        convert "$E2E_SCRATCH/look.ppm" "$TIDEWELL_E2E_OUT/screenshot.png"
    fi
done
echo "  seen: ${seen[*]}"
echo "  first seen (s after the click): ${timeline[*]}; the start seen by" \
    "$(e2e_calc "$started_by - $clicked")"
e2e_check "while counting, every picture on the screen is a full redraw of a time" test "$stale" = 0
e2e_check "the count runs down one second a tick, with the pause icon" test "$order_ok" = 1
e2e_check "no time came before its tick" test "$early" = 0
e2e_check "and none came late" test "$late" = 0
[ "${#seen[@]}" -gt 0 ] || e2e_abort "the count did not start"
final=$((60 - $(seconds_of "${seen[-1]#* }")))
e2e_check "in 4.6 s from the start the count went down by at least 4 ($final)" test "$final" -ge 4

# Pause: the count stands; a start goes on from there, a full second after it.
shows_stopped() { e2e_look; case $shown in "stopped "*) return 0 ;; esac; return 1; }
click 3
e2e_wait_until 15 shows_stopped
paused=$shown
case $paused in
"stopped 00:00:"*)
    e2e_pass "pause shows the start icon and keeps the count ($paused)"
    e2e_check "paused, the count stands still for 1.5 s" e2e_holds 1.5 e2e_shows "$paused"
    held=${paused#stopped }
    next=$(printf '00:00:%02d' $((10#${held##*:} - 1)))
    resumed=$(e2e_now)
    click 3
    # The first time after the held one: normally the next, but a look that a busy machine
    # holds up for seconds sees a later one. Counted from the held time at a second a tick
    # from the start, it must not come before its tick.
    past_held() {
        e2e_look
        case $shown in
        # Stopped until the program has taken the click.
        "stopped $held" | "running $held" | unknown) return 1 ;;
        esac
        return 0
    }
    if e2e_wait_until 15 past_held; then
        took=$(e2e_calc "$(e2e_now) - $resumed")
        resumed_at=${shown#running }
        ticks=$(($(seconds_of "$held") - $(seconds_of "$resumed_at")))
        case $shown in "running 00:00:"*) ;; *) ticks=-1 ;; esac
        e2e_check "a start after the pause goes on from $held with $next ($shown, $took s after it)" \
            test "$ticks" -ge 1
        e2e_check "its first tick comes a full second after the start" \
            test "$(e2e_calc "$ticks >= 1 && $took >= $ticks - 0.05")" = 1
    else
        e2e_fail "a start after the pause goes on with $next (the screen shows: $shown)"
    fi
    ;;
*) e2e_fail "pause shows the start icon and keeps the count (the screen shows: $paused)" ;;
esac

# Reset and double-click while running go back to the preset and stop.
click 2
e2e_expect 15 "stopped 00:01:00" "reset while counting shows the preset 00:01:00, stopped"
e2e_check "and the count stays stopped" e2e_holds 1.2 e2e_shows "stopped 00:01:00"
click 3
running_again() {
    e2e_look
    case $shown in "running 00:00:"*) return 0 ;; esac
    return 1
}
e2e_check "started again from the preset, the count runs" e2e_wait_until 15 running_again
e2e_double_click
e2e_expect 15 "stopped 00:01:00" "a double-click while counting shows the preset 00:01:00, stopped"
e2e_check "and the count stays stopped" e2e_holds 1.2 e2e_shows "stopped 00:01:00"

e2e_finish
