#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# An installed copy of the program, started through its launcher on PATH as a desktop starts it:
# it opens its window and at time-up plays the Sound.wav installed beside it, whole.
#   mainwindow_install.sh CMAKE BUILD_DIR
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cmake=$1
build=$2

prefix=$E2E_SCRATCH/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$E2E_SCRATCH/install.log" 2>&1 ||
    e2e_abort "cmake --install failed: $(tail -n 5 "$E2E_SCRATCH/install.log")"
sound=$prefix/libexec/tidewell/Sound.wav
[ -f "$sound" ] || e2e_abort "nothing installed at $sound"

# What the installed sound itself measures, played the way the sink plays it.
sox "$sound" -t raw -r 44100 -e signed -b 16 -c 2 "$E2E_SCRATCH/file.raw"
file_length=$(e2e_sound_content "$E2E_SCRATCH/file.raw")

launcher=$(PATH="$prefix/bin:$PATH" command -v tidewell)
e2e_check "the launcher on PATH is the installed one ($launcher)" test "$launcher" = "$prefix/bin/tidewell"
e2e_start "$launcher"
e2e_pass "the installed program opens its window"
e2e_check "the process is the installed binary" \
    test "$(readlink "/proc/$E2E_PROGRAM_PID/exe")" = "$(readlink -f "$prefix/libexec/tidewell/tidewell")"

e2e_hear_whole_alarm "time-up plays the installed Sound.wav" "$file_length"
e2e_click_button 1
e2e_wait_until 10 e2e_gone
wait "$E2E_PROGRAM_PID"
e2e_check "and its close button ends it with status 0" test "$?" = 0

e2e_finish
