#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Watches every frame the screen shows (framewatch, a reading every millisecond or so) while the
# real program starts, ticks, reaches time-up and is uncovered, and counts the frames that show
# neither the picture before nor the one after: a torn change ("mixed") or a part missing or
# bare ("other"). Prints one line a case, "CASE: N watched, mixed M, other O"; with --check,
# fails where any case saw one.
#
#   frames.sh [--check] PROGRAM FRAMEWATCH [STARTS [TICKS [COVERS [ABOUTS]]]]
#
# STARTS runs of a 3 s count give the starts and time-ups, one count from 00:01:02 or more the
# TICKS ticks (the 00:01:00 to 00:00:59 one among them from the third), and COVERS uncovers a
# window of framewatch's own over the buttons and the time while counting, ABOUTS closes of the
# About box (Enter) over the counting window.
set -u
check=0
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
program=$1
watch=$2
starts=${3:-20}
ticks=${4:-60}
covers=${5:-20}
abouts=${6:-10}
# The buttons, the time and the time-up text, all in one reading.
region=0,0,$E2E_WIDTH,640
cover=1300,0,620,450
status=$E2E_SCRATCH/pictures
log=$E2E_SCRATCH/watch.log

declare -A mixed other watched
for c in start tick time-up uncover about; do
    mixed[$c]=0
    other[$c]=0
    watched[$c]=0
done

pictures() { local n=0 now=0; read -r n now <"$status" 2>/dev/null; echo "$n $now"; }
# showing_picture_after N: the screen shows a picture, the (N+1)th or later.
showing_picture_after() {
    local n now
    read -r n now < <(pictures)
    [ "$now" = 1 ] && [ "$n" -gt "$1" ]
}
pictures_seen() { pictures | cut -d' ' -f1; }

watch_start() {
    rm -f "$E2E_SCRATCH/stop" "$status"
    "$watch" --region "$region" --status "$status" --until "$E2E_SCRATCH/stop" \
        --save "$E2E_SCRATCH" >"$log" 2>&1 &
    watch_pid=$!
    E2E_PIDS+=("$watch_pid")
    e2e_wait_until 10 showing_picture_after 0 || e2e_abort "framewatch sees no picture"
}
watch_end() {
    touch "$E2E_SCRATCH/stop"
    wait "$watch_pid"
    grep '^framewatch:' "$log" >&2
}
# count CASE FIRST LAST [SINCE]: the passing frames after pictures FIRST to LAST (first seen
# at SINCE or later, in seconds since the epoch) go to CASE.
count() {
    local case=$1 first=$2 last=$3 since=${4:-0} kind k at
    while read -r kind _ _ _ _ _ _ k _ at _; do
        if [ "$k" -lt "$first" ] || [ "$k" -gt "$last" ] ||
            [ "$(e2e_calc "$at < $since")" = 1 ]; then
            continue
        fi
        if [ "$kind" = mixed ]; then
            mixed[$case]=$((mixed[$case] + 1))
        else
            other[$case]=$((other[$case] + 1))
        fi
        echo "  $case: $kind frame after picture $k" >&2
    done < <(grep -E '^(mixed|other) frame' "$log")
}

declare -A picture_of
e2e_name_pictures "$E2E_SCRATCH/references" 时间到！
shown=
shows() {
    e2e_look
    [ "$shown" = "$1" ]
}

# --- starts and time-ups: the screen's ground picture, then 00:00:03, 02, 01, 时间到！ --------
for ((i = 1; i <= starts; i++)); do
    watch_start
    e2e_start "$program" 3s --start
    e2e_wait_until 20 shows "stopped 时间到！" || e2e_abort "no time-up in start $i"
    e2e_wait_until 5 showing_picture_after 0
    seen=$(pictures_seen)
    e2e_stop_program
    e2e_wait_until 10 showing_picture_after "$seen"
    watch_end
    # Picture 1 is the screen before, the last but one 时间到！, the last the screen after.
    total=$(pictures_seen)
    count start 1 1
    count tick 2 $((total - 3))
    count time-up $((total - 2)) $((total - 2))
    watched[start]=$((watched[start] + 1))
    watched[time-up]=$((watched[time-up] + 1))
    watched[tick]=$((watched[tick] + total - 5))
done

# --- ticks -------------------------------------------------------------------------------------
if [ "$ticks" -gt 0 ]; then
    watch_start
    e2e_start "$program" $((ticks > 60 ? ticks + 2 : 62))s --start
    # The screen before, the first picture, then a picture a tick.
    e2e_wait_until $((ticks + 30)) showing_picture_after $((ticks + 1)) ||
        e2e_abort "fewer than $ticks ticks seen"
    e2e_stop_program
    watch_end
    count start 1 1
    count tick 2 $((ticks + 1))
    watched[start]=$((watched[start] + 1))
    watched[tick]=$((watched[tick] + ticks))
fi

# --- uncovers while counting ------------------------------------------------------------------
if [ "$covers" -gt 0 ]; then
    e2e_start "$program" 1h --start
    rm -f "$status"
    "$watch" --region "$region" --status "$status" --cover "$cover" --covers "$covers" \
        --save "$E2E_SCRATCH" >"$log" 2>&1
    grep '^framewatch:' "$log" >&2
    e2e_stop_program
    count uncover 0 1000000
    watched[uncover]=$covers
fi

# --- the About box closed --------------------------------------------------------------------
about_open() { xdotool search --onlyvisible --name '^关于$' >/dev/null 2>&1; }
about_closed() { ! about_open; }
if [ "$abouts" -gt 0 ]; then
    watch_start
    e2e_start "$program" 1h --start
    for ((i = 1; i <= abouts; i++)); do
        seen=$(pictures_seen)
        e2e_click_button 5
        e2e_pointer_away
        e2e_wait_until 10 about_open || e2e_abort "no About box"
        # Drawn and shown long enough to be a picture; closed just after the next tick shows,
        # so that no tick comes with the close.
        e2e_wait_until 5 showing_picture_after "$seen"
        seen=$(pictures_seen)
        e2e_wait_until 5 showing_picture_after "$seen"
        seen=$(pictures_seen)
        since=$(e2e_now)
        xdotool key Return
        e2e_wait_until 10 about_closed || e2e_abort "Enter did not close the About box"
        e2e_wait_until 5 showing_picture_after "$seen"
        # From the Enter to the first picture without the box; what the box's own drawing
        # showed while it opened is the toolkit's and not counted.
        count about "$seen" "$(($(pictures_seen) - 1))" "$since"
    done
    e2e_stop_program
    watch_end
    watched[about]=$abouts
fi

bad=0
for c in start tick time-up uncover about; do
    echo "$c: ${watched[$c]} watched, mixed ${mixed[$c]}, other ${other[$c]}"
    bad=$((bad + mixed[$c] + other[$c]))
done
if [ "$check" = 1 ] && [ "$bad" -gt 0 ]; then
    for f in "$E2E_SCRATCH"/passing-*.png; do
        [ -e "$f" ] && e2e_keep "$f" "frames-$(basename "$f")"
    done
    e2e_fail "$bad frames showed neither the picture before nor the one after"
fi
[ "$check" = 1 ] && [ "$bad" = 0 ] && e2e_pass "every frame was a whole picture"
e2e_finish
