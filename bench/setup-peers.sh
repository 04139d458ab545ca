#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Installs the clocks bench/peers.sh compares Tidewell with, if any are missing: xclock (from
# x11-apps), KTimer and GNOME Clocks, and what the script needs to set them counting: a session
# bus for each (dbus-daemon) and GNOME Clocks' timer set in its settings (gsettings). Waits for the package manager's lock when another
# install runs. Quiet when everything is there already.
set -euo pipefail
lock_timeout=600

packages=(x11-apps ktimer gnome-clocks dbus-daemon libglib2.0-bin)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -gt 0 ] || exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing the peers: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=$lock_timeout update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=$lock_timeout \
    "${missing[@]}"
