#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# A controller published on the local network and found by followers: two network namespaces
# joined by a veth pair, each with a system bus and an mDNS daemon of its own. A follower with
# --follow alone takes the first controller found, one with --follow NAME the one of that name;
# both then show the controller's running count.
#
#   dnssd.sh TIDEWELL DISPLAYWATCH
#
# Needs root (namespaces, a mount namespace for the daemon); exits 77 (skipped) where they
# cannot be made or the daemons are not installed.
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

tidewell=$1
watch=$2
dir=$E2E_SCRATCH
tag=td$$
net=10.204.0
# The minutes and seconds of the time on a 640 x 360 screen.
area=190x70+266+92
e2e_need_root "network namespaces"
e2e_need_tools ip unshare dbus-daemon avahi-daemon Xvfb
e2e_netns "${tag}a" 2>/dev/null || e2e_skip "cannot make a network namespace"
e2e_netns "${tag}b" || e2e_abort "cannot make a second namespace"
ip link add name "${tag}x" type veth peer name "${tag}y" || e2e_abort "no veth pair"
ip link set "${tag}x" netns "${tag}a" name eth0
ip link set "${tag}y" netns "${tag}b" name eth0
host=1
for side in a b; do
    ns=$tag$side
    ip netns exec "$ns" ip link set lo up
    ip netns exec "$ns" ip addr add "$net.$host/24" dev eth0
    ip netns exec "$ns" ip link set eth0 up
    ip netns exec "$ns" ip route add 224.0.0.0/4 dev eth0
    host=$((host + 1))
    # A system bus of the namespace's own, open to all.
    cat >"$dir/bus-$side.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus-$side</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
    e2e_spawn ip netns exec "$ns" dbus-daemon --config-file="$dir/bus-$side.conf" --nofork \
        >"$dir/bus-$side.log" 2>&1
    e2e_wait_until 10 test -S "$dir/bus-$side" || e2e_abort "the bus of $side did not start"
    cat >"$dir/avahi-$side.conf" <<EOF
[server]
allow-interfaces=eth0
use-ipv6=no
[publish]
publish-workstation=no
EOF
    mkdir -p /run/avahi-daemon
    e2e_spawn ip netns exec "$ns" unshare -m sh -c "mount -t tmpfs tmpfs /run/avahi-daemon &&
        DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus-$side exec avahi-daemon --no-drop-root \
        --no-chroot --no-rlimits -f $dir/avahi-$side.conf" >"$dir/avahi-$side.log" 2>&1
done
avahi_up() { grep -q "Server startup complete" "$dir/avahi-$1.log"; }
for side in a b; do
    e2e_wait_until 20 avahi_up "$side" || e2e_abort "avahi-daemon in $side did not start"
done

# The controller on the session's display; the followers each on an X server of its own.
DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus-a e2e_spawn ip netns exec "${tag}a" "$tidewell" 7m --start \
    --serve "$net.1:8710" --new-window >"$dir/controller.log" 2>&1
controller_display=$DISPLAY
displays=()
for k in 1 2; do
    e2e_xvfb 640x360x24
    displays[k]=$E2E_DISPLAY
done
follow_on() {
    local display=$1 log=$2
    shift 2
    DISPLAY=$display DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus-b \
        e2e_spawn ip netns exec "${tag}b" "$tidewell" "$@" >"$dir/$log" 2>&1
}
name="Tidewell on $(hostname)"
follow_on "${displays[1]}" first.log --follow
follow_on "${displays[2]}" named.log --follow "$name"

found() { grep -q "following $name at ws://$net.1:8710/ws" "$dir/$1"; }
picture() { DISPLAY=$1 "$watch" 0 "$area" | cut -d' ' -f2; }
same_time() { [ "$(picture "$controller_display")" = "$(picture "$1")" ]; }
e2e_check "--follow alone finds the controller" e2e_wait_until 30 found first.log
e2e_check "--follow NAME finds it by its name" e2e_wait_until 30 found named.log
e2e_check "the first follower shows the controller's time" e2e_wait_until 20 same_time "${displays[1]}"
e2e_check "the second follower shows the controller's time" e2e_wait_until 20 same_time "${displays[2]}"
e2e_finish
