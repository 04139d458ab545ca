#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The theme as a start takes it: the settings file's, the command line's over it, and a value
# that cannot be used said in one line on stderr, the sky shown instead.
#   mainwindow_theme.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
settings=$XDG_CONFIG_HOME/tidewell/tidewell.conf
mkdir -p "$(dirname "$settings")"
log=$E2E_SCRATCH/program.log

# start GROUND ARGUMENTS...: the program started, its ground GROUND (rrggbb) once shown.
start() {
    E2E_GROUND=$1
    shift
    e2e_start "$program" "$@"
}

printf '[ui]\ntheme=dark\n' >"$settings"
start 000000 25m
e2e_pass "the file's dark theme shows a black ground"
e2e_stop_program

start ffffff --theme light 25m
e2e_pass "--theme light wins over the file: a white ground"
shot=$E2E_SCRATCH/light.png
# The digits are black: the share of black pixels of the screen in thousandths.
black() {
    e2e_shot "$shot" &&
        [ "$(convert "$shot" -fill white +opaque black -negate -format '%[fx:int(mean * 1000)]' info:)" -ge 10 ]
}
e2e_check "with black digits" e2e_wait_until 10 black
e2e_stop_program

printf '[ui]\ntheme=custom\nground=#000040\ntext=#FFE066\n' >"$settings"
start 000040 25m
e2e_pass "custom colours from the file"
e2e_stop_program

printf '[ui]\ntheme=custom\nground=#AAAAAA\n' >"$settings"
start 33ccff 25m
e2e_pass "colours below 3:1 leave the sky"
e2e_check "said in one line ($(grep -c . "$log") lines)" test "$(grep -c . "$log")" = 1
e2e_check "which names the key and the contrast" grep -q '^tidewell: ui/ground #AAAAAA .* 2.32:1' "$log"
e2e_stop_program
e2e_finish
