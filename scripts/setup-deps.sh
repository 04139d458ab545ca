#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing from one set, and quiet when they are all there:
#   setup-deps.sh run       what building and running Tidewell need (scripts/run.sh)
#   setup-deps.sh package   that and what packing the Debian package needs
#   setup-deps.sh test      that and what the tests add (scripts/test.sh)
#   setup-deps.sh fuzz      what building runs and clang with its fuzzer runtime (fuzz preset)
# With no set it takes run. Another install that holds the package manager's lock is waited
# for; apt's own output is shown only when it fails.
set -euo pipefail
usage="usage: setup-deps.sh [run|package|test|fuzz]"
set_name=${1:-run}
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
# How long to wait for another install to let go of the lock.
lock_timeout=600
lock_retry_seconds=5

run_packages=(
    # the compiler, the build tools, the toolkit and the libraries the program links
    cmake ninja-build g++ pkg-config
    qt6-base-dev libsdl2-dev libasound2-dev libfontconfig-dev libxcb1-dev
    libxcb-screensaver0-dev
    # the font the windows' Chinese texts fall back to
    fonts-noto-cjk
    # lrelease, which builds the translations, and the toolkit's own translations of its buttons
    qt6-l10n-tools qt6-translations-l10n
    # the controller's WebSocket (--serve) and the QR code of its control page
    qt6-websockets-dev libqrcodegencpp-dev
)
package_packages=(
    # the libraries the package depends on (dpkg-shlibdeps, file)
    dpkg-dev file
)
test_packages=(
    # the benchmarks' library
    libbenchmark-dev
    # a font with localized family names; style families (DejaVu Sans Light), families several
    # foundries make (Nimbus Sans), and the Latin-only set the fallback is tested with
    fonts-wqy-microhei fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
    # a real display, a window manager, input and screenshots for the end-to-end tests
    xvfb xauth openbox xdotool x11-utils x11-apps wmctrl imagemagick
    # a sound server with a null sink, and tools to make and measure sound
    pulseaudio pulseaudio-utils sox
    # the formatting and shell-script checks
    clang-format shellcheck
    # the locale definitions, for a locale that writes the decimal point as a comma
    locales
    # the checks of what the package holds (lintian, the desktop entry, AppStream metadata and
    # manual page validators)
    lintian desktop-file-utils appstream man-db groff-base
    # the X screen saver's state and a private session bus for the display-awake tests
    suckless-tools dbus-daemon dbus-bin
    # an X server whose screen can change size and gain monitors (Xorg's dummy video driver and
    # xrandr), for the end-to-end test of a window that follows the screen
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    # the toolkit's platform headers, for a widget test that changes the offscreen screens
    qt6-base-private-dev
    # a Wayland compositor with XWayland, and the toolkit's Wayland plugin, for the Wayland
    # end-to-end tests
    weston xwayland qt6-wayland
    # reading the screen through shared memory every millisecond, for the test of whole frames
    libxext-dev
    # the X server's memory for each client's pixmaps (X-Resource), for bench/xserver_memory.sh
    xrestop
    # OCR in English and both Chinese scripts, for the test that reads the window's language
    # back from the screen
    tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim tesseract-ocr-chi-tra
    # the cursor image the X server draws, for the test of the pointer's hiding
    libxfixes-dev
    # the accessibility bus and registry, for the test that reads the time as a screen reader
    at-spi2-core
    # a browser driven through its DevTools protocol, for the end-to-end tests of the
    # controller's pages, and a WebSocket client for its bad-input test
    chromium chromium-headless-shell python3-websockets
    # network namespaces joined by links of a given delay (this kernel has no netem), for the
    # end-to-end test of eight followers; an mDNS daemon per namespace, for finding a controller
    iproute2 vde2 avahi-daemon
)
fuzz_packages=(clang libclang-rt-14-dev)

case $set_name in
run) packages=("${run_packages[@]}") ;;
package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
fuzz) packages=("${run_packages[@]}" "${fuzz_packages[@]}") ;;
*) echo "$usage" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$package")
    fi
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs apt-get quietly; on failure shows what it said. The lock of the package lists has no
# timeout of its own in apt, so a held one is tried again for as long as dpkg's is waited for.
apt() {
    local waited=0
    while ! "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=$lock_timeout "$@" >"$log" 2>&1; do
        if grep -q 'Could not get lock' "$log" && ((waited < lock_timeout)); then
            sleep $lock_retry_seconds
            waited=$((waited + lock_retry_seconds))
            continue
        fi
        cat "$log" >&2
        return 1
    done
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt update -qq
    apt install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number reading is checked under a locale that writes the decimal point as a comma.
comma_locale=de_DE
if [ "$set_name" = test ] && ! locale -a 2>/dev/null | grep -qix "$comma_locale.utf8"; then
    echo "Making the $comma_locale.UTF-8 locale"
    "${sudo[@]}" localedef -i "$comma_locale" -f UTF-8 "$comma_locale.UTF-8"
fi
