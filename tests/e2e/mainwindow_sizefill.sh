#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# --size fill: on a screen of W x H pixels the time, as drawn, is inside the screen, centred, and
# takes at least 85 % of its width (or of its height, where that binds).
#   mainwindow_sizefill.sh PROGRAM WIDTH HEIGHT
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
width=$2
height=$3
# The buttons stand in this band at the top; the time may reach up to it, not into it.
band=$((E2E_BUTTON_TOP + E2E_BUTTON_SIZE + 2))

# _fill_box FILE: the bounding box "W H X Y" below the button band of every pixel that is not
# the ground.
_fill_box() {
    convert "$1" -fill white +opaque "#$E2E_GROUND" -fill black -opaque "#$E2E_GROUND" \
        -fill black -draw "rectangle 0,0 $((width - 1)),$band" -format '%@' info: | tr 'x+' '  '
}

E2E_GROUND_POINT=(3 $((height - 4)))
E2E_AWAY=($((width / 2)) $((height - 2)))
e2e_start "$program" --size fill 25m
e2e_pointer_away

shot=$E2E_SCRATCH/fill.png
_fill_shown() { e2e_shot "$shot" && [ "$(_fill_box "$shot" | cut -d' ' -f1)" -gt $((width / 2)) ]; }
e2e_check "the time is drawn" e2e_wait_until 10 _fill_shown
mkdir -p "$TIDEWELL_E2E_OUT" && cp "$shot" "$TIDEWELL_E2E_OUT/fill-${width}x$height.png"

# shellcheck disable=SC2046 # four numbers
set -- $(_fill_box "$shot")
e2e_check "the whole time is inside the screen ($1 x $2 at $3,$4)" \
    test "$3" -ge 1 -a "$4" -gt "$band" -a $(($3 + $1)) -le $((width - 1)) \
    -a $(($4 + $2)) -le $((height - 1))
e2e_check "it takes at least 85 % of the width or of the height ($1 x $2 on $width x $height)" \
    test $(($1 * 100)) -ge $((width * 85)) -o $(($2 * 100)) -ge $((height * 85))
e2e_check "it is centred across (from $3 to $(($3 + $1)))" \
    test $((2 * $3 + $1 - width)) -le $((width / 50)) -a $((width - 2 * $3 - $1)) -le $((width / 50))
e2e_check "and up and down (from $4 to $(($4 + $2)))" \
    test $((2 * $4 + $2 - height)) -le $((height / 10)) -a $((height - 2 * $4 - $2)) -le $((height / 10))
if [ "$E2E_FAILURES" -gt 0 ]; then
    e2e_keep "$shot" "fill-${width}x$height.png"
fi
e2e_finish
