#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The time sized to the screen: on a screen of W x H pixels it is the time of the 1920 x 1080
# screen scaled by min(W / 1920, H / 1080), whole, and placed by the same rule; a toolkit scale
# factor makes the logical screen smaller and the pixels larger, which comes to the same.
#   mainwindow_size.sh PROGRAM WIDTH HEIGHT [QT_SCALE_FACTOR]
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
width=$2
height=$3
factor=${4:-1}
scale=$(e2e_calc "$width / 1920 < $height / 1080 ? $width / 1920 : $height / 1080")
# The buttons stand in this band at the top; their icons are white too.
band=$(((E2E_BUTTON_TOP + E2E_BUTTON_SIZE + 2) * factor))

# _size_box FILE white|ink: the bounding box "W H X Y" below the button band of the pure white
# pixels, or of every pixel that is not the ground.
_size_box() {
    local mask
    if [ "$2" = white ]; then
        mask=(-fill black +opaque white)
    else
        mask=(-fill white +opaque "#$E2E_GROUND" -fill black -opaque "#$E2E_GROUND")
    fi
    convert "$1" "${mask[@]}" -fill black -draw "rectangle 0,0 $(($(identify -format %w "$1") - 1)),$band" \
        -format '%@' info: | tr 'x+' '  '
}
# _size_within VALUE EXPECTED SLACK: |VALUE - EXPECTED| <= SLACK.
_size_within() { [ "$(e2e_calc "($1 - ($2)) <= ($3) && ($2) - $1 <= ($3)")" = 1 ]; }

refs=$E2E_SCRATCH/refs
e2e_references "$refs" 00:00:00
# shellcheck disable=SC2046 # four numbers
set -- $(_size_box "$refs/1.png" white)
ref_w=$1 ref_h=$2 ref_x=$3 ref_y=$4

E2E_GROUND_POINT=(3 $((height - 4)))
E2E_AWAY=($((width / 2)) $((height - 10)))
QT_SCALE_FACTOR=$factor e2e_start "$program"
e2e_pointer_away

# shellcheck disable=SC2046 # four numbers
set -- $(e2e_geometry "$E2E_WIN")
e2e_check "the window covers the $width x $height screen (at $1,$2, $3 x $4)" \
    test "$1 $2 $3 $4" = "0 0 $width $height"

shot=$E2E_SCRATCH/size.png
_size_time_shown() { e2e_shot "$shot" && [ "$(_size_box "$shot" white | cut -d' ' -f1)" -gt 0 ]; }
e2e_check "the time is drawn" e2e_wait_until 10 _size_time_shown
if [ "$width x $height x $factor" = "1920 x 1080 x 1" ]; then
    e2e_check "the screen is the 1920 x 1080 picture of old" \
        e2e_await_picture 10 "$refs/1.png" size
fi
mkdir -p "$TIDEWELL_E2E_OUT" && cp "$shot" "$TIDEWELL_E2E_OUT/size-${width}x$height-$factor.png"

# shellcheck disable=SC2046 # four numbers
set -- $(_size_box "$shot" ink)
e2e_check "the whole time is inside the screen ($1 x $2 at $3,$4)" \
    test "$3" -ge 1 -a "$4" -gt "$band" -a $(($3 + $1)) -le $((width - 1)) \
    -a $(($4 + $2)) -le $((height - 1))
# shellcheck disable=SC2046 # four numbers
set -- $(_size_box "$shot" white)
e2e_check "its height $2 is within 3 % of $scale times $ref_h" \
    _size_within "$2" "$scale * $ref_h" "0.03 * $scale * $ref_h"
e2e_check "its width $1 is within 3 % of $scale times $ref_w" \
    _size_within "$1" "$scale * $ref_w" "0.03 * $scale * $ref_w"
# Placed by the same rule: the offsets from the screen's middle scale too.
e2e_check "it starts at $3,$4, where the scaled offsets from the middle put it" \
    _size_within "$3" "$width / 2 + $scale * ($ref_x - 960)" "0.03 * $scale * $ref_h" &&
    _size_within "$4" "$height / 2 + $scale * ($ref_y - 540)" "0.03 * $scale * $ref_h"
if [ "$E2E_FAILURES" -gt 0 ]; then
    e2e_keep "$shot" "size-${width}x$height-$factor.png"
fi
e2e_finish
