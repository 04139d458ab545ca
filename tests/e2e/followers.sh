#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# A controller and eight windows that follow it, each on an X server of its own, the followers
# in network namespaces of their own behind links of 5 +- 2 ms each way (vde wirefilter: this
# kernel has no netem). A watcher per display notes when its minutes and seconds change; at each
# change the spread between the first and the last display must stay within 20 ms (99th
# percentile): over 60 s of counting, at a reset, while the controller is gone for 10 s (the
# followers count on by themselves), and after it is back.
#
#   followers.sh TIDEWELL DISPLAYWATCH
#
# Needs root (namespaces, tap devices); exits 77 (skipped) where they cannot be made.
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

tidewell=$1
watch=$2
followers=8
bound_ms=20
port=8710
pin=hall2026
# The minutes and seconds of the time on a 640 x 360 screen.
area=190x70+266+92
net=10.203.0
dir=$E2E_SCRATCH
tag=tw$$
ctl=${tag}c

e2e_need_root "network namespaces"
e2e_need_tools ip vde_switch wirefilter Xvfb xdotool
[ -c /dev/net/tun ] || e2e_skip "no /dev/net/tun"
e2e_netns "$ctl" 2>/dev/null || e2e_skip "cannot make a network namespace"

# --- the network: the controller's bridge, a delayed link to each follower ---------------------
in_ctl() { ip netns exec "$ctl" "$@"; }
in_ctl ip link set lo up
in_ctl ip link add name hall type bridge
in_ctl ip addr add "$net.1/24" dev hall
in_ctl ip link set hall up
has_link() { ip netns exec "$1" ip link show "$2"; }
for ((k = 1; k <= followers; k++)); do
    ns=${tag}f$k
    e2e_netns "$ns" || e2e_abort "cannot make namespace $ns"
    ip link add name "${tag}e$k" type veth peer name "${tag}v$k" || e2e_abort "no veth pair"
    ip link set "${tag}e$k" netns "$ns" name eth0
    ip link set "${tag}v$k" netns "$ctl" name "v$k"
    ip netns exec "$ns" ip link set lo up
    ip netns exec "$ns" ip addr add "$net.$((10 + k))/24" dev eth0
    ip netns exec "$ns" ip link set eth0 up
    # v(k) - bridge b(k) - tap a(k) = hub = wirefilter = tap t(k) - the hall's bridge.
    in_ctl ip link add name "b$k" type bridge
    in_ctl ip link set "v$k" master "b$k"
    e2e_spawn_held ip netns exec "$ctl" vde_switch --hub --tap "a$k" --sock "$dir/switch$k" >"$dir/switch$k.log" 2>&1
    e2e_wait_until 10 test -S "$dir/switch$k/ctl" || e2e_abort "vde_switch $k did not start"
    e2e_spawn_held ip netns exec "$ctl" wirefilter -v "$dir/switch$k:tap://t$k" -d 5+2 >"$dir/filter$k.log" 2>&1
    e2e_wait_until 10 has_link "$ctl" "t$k" || e2e_abort "wirefilter $k made no tap"
    in_ctl ip link set "a$k" master "b$k"
    in_ctl ip link set "t$k" master hall
    for link in "v$k" "b$k" "a$k" "t$k"; do
        in_ctl ip link set "$link" up
    done
done
# A connection refused by the controller's namespace: the link carries packets both ways. Its
# time is one round trip.
refused() {
    ip netns exec "$1" timeout 2 bash -c "exec 3<>/dev/tcp/$net.1/9" 2>&1 | grep -q refused
}
for ((k = 1; k <= followers; k++)); do
    e2e_wait_until 20 refused "${tag}f$k" || e2e_abort "no link to follower $k"
done
round_trip() {
    ip netns exec "${tag}f1" bash -c "s=\$(date +%s%N); (exec 3<>/dev/tcp/$net.1/9) 2>/dev/null
        echo \$(( (\$(date +%s%N) - s) / 1000 ))"
}
echo "round trips to follower 1, us: $(round_trip) $(round_trip) $(round_trip)"

# --- the displays: the session's for the controller, one more per follower -----------------------
displays=("$DISPLAY")
for ((k = 1; k <= followers; k++)); do
    e2e_xvfb 640x360x24
    displays+=("$E2E_DISPLAY")
done

# Every display watched for the whole run; a line per picture shown.
for ((k = 0; k <= followers; k++)); do
    DISPLAY=${displays[k]} e2e_spawn "$watch" 290 "$area" >"$dir/watch$k"
done

controller_pid=''
start_controller() {
    DISPLAY=${displays[0]} e2e_spawn ip netns exec "$ctl" "$tidewell" 3m --serve "$net.1:$port" --pin "$pin" \
        --new-window >>"$dir/controller.log" 2>&1
    controller_pid=$E2E_PID
}
start_controller
for ((k = 1; k <= followers; k++)); do
    DISPLAY=${displays[k]} e2e_spawn ip netns exec "${tag}f$k" "$tidewell" \
        --follow "ws://$net.1:$port/ws?token=$pin" >"$dir/follower$k.log" 2>&1
done

# now_ms: the watchers' clock.
now_ms() { "$watch" --now; }
# last_picture K: the picture display K shows now.
last_picture() { tail -n 1 "$dir/watch$1" | cut -d' ' -f2; }
# all_agree [FIRST]: displays FIRST.. (0: the controller too) show one picture, drawn since
# the watchers started.
all_agree() {
    local k first=${1:-0} picture
    picture=$(last_picture "$first")
    for ((k = first; k <= followers; k++)); do
        [ "$(wc -l <"$dir/watch$k")" -ge 2 ] && [ "$(last_picture "$k")" = "$picture" ] || return 1
    done
}
# changes_since MS K: display K's changes after MS.
changes_since() { awk -v t="$1" '$1 > t { n++ } END { print n + 0 }' "$dir/watch$2"; }
changed_at_most_once() {
    local k
    for ((k = 0; k <= followers; k++)); do
        [ "$(changes_since "$1" "$k")" -le 1 ] || return 1
    done
}
at_least() { [ "$(changes_since "$1" "$2")" -ge "$3" ]; }
# key K KEY: presses KEY in follower K's window, which sends the command to the controller.
key() {
    DISPLAY=${displays[$1]} xdotool search --sync --onlyvisible --class tidewell \
        windowfocus --sync key "$2"
}

for ((k = 0; k <= followers; k++)); do
    DISPLAY=${displays[k]} e2e_wait_window --class tidewell 60 >/dev/null \
        || e2e_abort "no window on display $k"
done
e2e_wait_until 60 all_agree || e2e_abort "the displays do not show one time"
e2e_pass "all displays show the controller's time"

# --- 60 s of counting, started from a follower --------------------------------------------------
started=$(now_ms)
key 1 space
e2e_wait_until 90 at_least "$started" 0 61 || e2e_fail "the count did not run for 60 s"
paused=$(now_ms)
key 2 space
e2e_check "paused: no display changes more than once" e2e_holds 2.5 changed_at_most_once "$paused"
e2e_check "paused: all displays stopped at the same second" all_agree
reset=$(now_ms)
key 3 r
e2e_wait_until 10 at_least "$reset" 0 1 || e2e_fail "the reset did not show"
e2e_wait_until 10 all_agree || e2e_fail "the displays disagree after the reset"

# --- the controller gone for 10 s and back ----------------------------------------------------------
rerun=$(now_ms)
key 4 space
e2e_wait_until 30 at_least "$rerun" 0 10 || e2e_fail "the count did not start again"
killed=$(now_ms)
kill -KILL "$controller_pid"
e2e_wait_until 30 at_least "$killed" 1 10 || e2e_fail "follower 1 stopped with its controller"
e2e_check "the followers count on by themselves" all_agree 1
restarted=$(now_ms)
start_controller
e2e_wait_until 60 all_agree || e2e_fail "the followers did not find the controller again"
back=$(now_ms)
key 5 space
e2e_wait_until 30 at_least "$back" 0 10 || e2e_fail "the count did not start after the restart"
ended=$(now_ms)

# --- the spreads ------------------------------------------------------------------------------
# spreads FROM TO FIRST: per picture that displays FIRST.. all showed, the k-th time each showed
# it, first seen in [FROM, TO): "FIRST_MS SPREAD_MS".
spreads() {
    local files=() k
    for ((k = $3; k <= followers; k++)); do
        files+=("$dir/watch$k")
    done
    awk -v from="$1" -v to="$2" -v n="${#files[@]}" '
        FNR == 1 { file++ }
        { key = $2 "#" seen[file, $2]++
          if (!(key in low) || $1 < low[key]) low[key] = $1
          if (!(key in high) || $1 > high[key]) high[key] = $1
          count[key]++ }
        END { for (key in count)
                  if (count[key] == n && low[key] >= from && low[key] < to)
                      printf "%.3f %.3f\n", low[key], high[key] - low[key] }' "${files[@]}"
}
within_bound() { [ -n "$1" ] && [ "$(e2e_calc "$1 <= $bound_ms")" = 1 ]; }
# report NAME FROM TO FIRST: p50, p99 and the largest spread, and the check of the bound.
report() {
    local name=$1 figures
    spreads "$2" "$3" "$4" | sort -n >"$dir/spreads-$name"
    figures=$(awk '{ print $2 }' "$dir/spreads-$name" | sort -g | awk '
        { v[NR] = $1 }
        END { if (NR == 0) { print "none"; exit }
              p50 = v[int((NR - 1) * 0.50) + 1]; p99 = v[int((NR - 1) * 0.99) + 1]
              printf "%d changes, p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", NR, p50, p99, v[NR] }')
    echo "$name: $figures"
    e2e_check "$name: spread within $bound_ms ms at the 99th percentile" \
        within_bound "$(sed -n 's/.*p99 \([0-9.]*\) ms.*/\1/p' <<<"$figures")"
}
# A change lands 150 ms after the command that made it at the earliest: the windows below
# start just after the key.
report "60 s of counting" "$started" "$paused" 0
report "the reset" "$reset" "$rerun" 0
report "counting again" "$rerun" "$killed" 0
report "without the controller" "$(e2e_calc "$killed + 1000")" "$restarted" 1
report "after the restart" "$back" "$ended" 0
[ -n "${TIDEWELL_E2E_OUT:-}" ] && cp "$dir"/spreads-* "$TIDEWELL_E2E_OUT"/ 2>/dev/null
e2e_finish
