#!/usr/bin/env bash
# Installs the Debian packages Tidewell needs to build, run and test, if any are missing.
# Quiet when everything is there already.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config make
    qt6-base-dev libsdl2-dev libasound2-dev libfontconfig-dev libxcb1-dev libbenchmark-dev
    # the fonts the windows fall back to, and one with localized family names for tests
    fonts-noto-cjk fonts-wqy-microhei
    # fonts the tests draw: style families (DejaVu Sans Light), families several foundries make
    # (Nimbus Sans), and the Latin-only set the fallback is tested with
    fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
    # a real display, a window manager, input and screenshots for the end-to-end tests
    xvfb xauth openbox xdotool x11-utils x11-apps wmctrl imagemagick
    # a sound server with a null sink, and tools to make and measure sound
    pulseaudio pulseaudio-utils sox
    # the formatting and shell-script checks, and the fuzzers
    clang-format shellcheck clang libclang-rt-14-dev
    # the locale definitions, for a locale that writes the decimal point as a comma
    locales
    # the Debian package: the libraries it needs (dpkg-shlibdeps, file), and the checks of what
    # it holds (lintian, the desktop entry, AppStream metadata and manual page validators)
    dpkg-dev file lintian desktop-file-utils appstream man-db groff-base
    # keeping the display awake: the X screen-saver extension's client library; the saver's
    # state and a private session bus for the tests
    libxcb-screensaver0-dev suckless-tools dbus-daemon dbus-bin
    # an X server whose screen can change size and gain monitors (Xorg's dummy video driver and
    # xrandr), for the end-to-end test of a window that follows the screen
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    # the toolkit's platform headers, for a widget test that changes the offscreen screens
    qt6-base-private-dev
    # a Wayland compositor with XWayland, and the toolkit's Wayland plugin, for the Wayland
    # end-to-end tests and native Wayland sessions
    weston xwayland qt6-wayland
    # reading the screen through shared memory every millisecond, for the test of whole frames
    libxext-dev
)
# Number reading is checked under it.
comma_locale=de_DE

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$package")
    fi
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qix "$comma_locale.utf8"; then
    echo "Making the $comma_locale.UTF-8 locale"
    "${sudo[@]}" localedef -i "$comma_locale" -f UTF-8 "$comma_locale.UTF-8"
fi
