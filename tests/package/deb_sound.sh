#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The program as the package installs it, unpacked into a scratch folder and started through its
# bin/ link on PATH: it opens its window and at time-up plays the package's Sound.wav, whole.
#   deb_sound.sh DEB_DIR
set -u
# shellcheck source=../e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
debs=("$1"/*.deb)
[ -f "${debs[0]}" ] || e2e_abort "no package in $1"

root=$E2E_SCRATCH/root
dpkg-deb -x "${debs[0]}" "$root" || e2e_abort "dpkg-deb -x ${debs[0]} failed"
program=$root/usr/libexec/tidewell/tidewell
sound=$root/usr/libexec/tidewell/Sound.wav
[ -f "$sound" ] || e2e_abort "the package holds no $sound"

# What the packaged sound itself measures, played the way the sink plays it.
sox "$sound" "${E2E_RAW[@]}" "$E2E_SCRATCH/file.raw"
file_length=$(e2e_sound_content "$E2E_SCRATCH/file.raw")

launcher=$(PATH="$root/usr/bin:$PATH" command -v tidewell)
e2e_check "the launcher on PATH is the unpacked one ($launcher)" test "$launcher" = "$root/usr/bin/tidewell"
e2e_start "$launcher"
e2e_pass "the unpacked program opens its window"
e2e_check "the process is the unpacked binary" \
    test "$(readlink "/proc/$E2E_PROGRAM_PID/exe")" = "$(readlink -f "$program")"

e2e_hear_whole_alarm "time-up plays the packaged Sound.wav" "$file_length"
e2e_check "the program printed nothing" test ! -s "$E2E_SCRATCH/program.log"
e2e_click_button 1
e2e_wait_until 10 e2e_gone
wait "$E2E_PROGRAM_PID"
e2e_check "its close button ends it with status 0" test "$?" = 0

e2e_finish
