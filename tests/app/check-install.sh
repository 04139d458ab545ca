#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and checks what a desktop needs: the program with
# its sound beside it, a launcher on PATH that resolves to it, the menu entry and the icon. Then
# starts the installed program through the launcher (offscreen, no sound device) and checks
# that the running process is the real binary, so it looks for Sound.wav beside that file.
# usage: check-install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$prefix"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

program="$prefix/libexec/tidewell/tidewell"
[ -f "$program" ] || fail "no $program"
[ -x "$program" ] || fail "$program is not executable"
# The alarm and the warning sound.
for sound in "$prefix/libexec/tidewell/Sound.wav" "$prefix/libexec/tidewell/Warn.wav"; do
    [ -f "$sound" ] || fail "no $sound"
    [ "$(head -c 4 "$sound")" = RIFF ] || fail "$sound is not a RIFF file"
    [ "$(dd if="$sound" bs=1 skip=8 count=4 status=none)" = WAVE ] || fail "$sound is not a WAV"
    [ "$(stat -c %s "$sound")" -gt 1000 ] || fail "$sound is too short"
done

launcher="$prefix/bin/tidewell"
[ -L "$launcher" ] || fail "no launcher link $launcher"
[ "$(readlink -f "$launcher")" = "$(readlink -f "$program")" ] || fail "launcher points elsewhere"
# Relative, so the installed tree can be moved or staged with DESTDIR.
case "$(readlink "$launcher")" in /*) fail "launcher link is absolute" ;; esac

desktop="$prefix/share/applications/tidewell.desktop"
[ -f "$desktop" ] || fail "no $desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Tidewell' 'Exec=tidewell' 'Icon=tidewell'; do
    grep -qxF "$line" "$desktop" || fail "$desktop lacks $line"
done
icon="$prefix/share/icons/hicolor/scalable/apps/tidewell.svg"
[ -f "$icon" ] || fail "no $icon"
grep -q '<svg' "$icon" || fail "$icon is not SVG"

# Through PATH, as a desktop starts it.
PATH="$prefix/bin:$PATH" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy tidewell \
    >"$prefix/out.txt" 2>&1 &
pid=$!
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "the installed program did not keep running"
[ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$program")" ] || fail "runs another binary"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
[ ! -s "$prefix/out.txt" ] || fail "the program printed: $(cat "$prefix/out.txt")"
echo "installed tree is complete"
