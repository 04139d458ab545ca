#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# What the real program shows on a 1920 x 1080 screen: the window over the whole screen, the
# ground everywhere but the time and the buttons, the time in white inside its layout box, the
# five buttons at their places and the hover look of each under the pointer.
#   mainwindow_screen.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
buttons=$(cd "$(dirname "${BASH_SOURCE[0]}")/../controls/reference" && pwd)

refs=$E2E_SCRATCH/refs
e2e_references "$refs" 00:00:00
read -r _ box_left box_top box_width box_height _ <"$refs/boxes"
box_right=$((box_left + box_width - 1))
box_bottom=$((box_top + box_height - 1))

e2e_start "$program"
e2e_pointer_away

# shellcheck disable=SC2046 # four numbers
set -- $(e2e_geometry "$E2E_WIN")
e2e_check "the window covers the screen (at $1,$2, $3 x $4)" \
    test "$1 $2 $3 $4" = "0 0 $E2E_WIDTH $E2E_HEIGHT"

e2e_check "the screen is what a full redraw of 00:00:00 with the buttons gives" \
    e2e_await_picture 10 "$refs/1.png" start
shot=$E2E_SCRATCH/start.png
e2e_shot "$shot"
mkdir -p "$TIDEWELL_E2E_OUT" && cp "$shot" "$TIDEWELL_E2E_OUT/start.png"

# Outside the time's layout box and the button row only the ground.
outside=$(convert "$shot" -fill "#$E2E_GROUND" \
    -draw "rectangle $box_left,$box_top $box_right,$box_bottom" \
    -draw "rectangle $(e2e_button_left 5),$E2E_BUTTON_TOP $(($(e2e_button_left 1) + E2E_BUTTON_SIZE - 1)),$((E2E_BUTTON_TOP + E2E_BUTTON_SIZE - 1))" \
    -format %k info:)
e2e_check "outside the time and the buttons every pixel is the ground 0x$E2E_GROUND" \
    test "$outside" = 1 -a "$(e2e_colour "$shot" 0 0)" = "$E2E_GROUND"

# The time: white, blended into the ground only at the edges of the glyphs (no outline, no
# other colour), inside the box it is laid out in.
convert "$shot" -crop "${box_width}x${box_height}+$box_left+$box_top" +repage \
    "$E2E_SCRATCH/time.png"
white=$(e2e_count_colour "$E2E_SCRATCH/time.png" ffffff)
e2e_check "the time is drawn in white ($white white pixels in the box at $box_left,$box_top)" \
    test "$white" -gt 5000
off_blend=$(convert "$E2E_SCRATCH/time.png" -depth 8 -format %c histogram:info:- | awk '
    { if (match($0, /#[0-9A-F]{6}/) == 0) next
      hex = substr($0, RSTART + 1, 6)
      r = index("0123456789ABCDEF", substr(hex, 1, 1)) * 16 + index("0123456789ABCDEF", substr(hex, 2, 1)) - 17
      g = index("0123456789ABCDEF", substr(hex, 3, 1)) * 16 + index("0123456789ABCDEF", substr(hex, 4, 1)) - 17
      b = index("0123456789ABCDEF", substr(hex, 5, 1)) * 16 + index("0123456789ABCDEF", substr(hex, 6, 1)) - 17
      # between ground (51,204,255) and white: blue stays 255, red and green move together
      t = (r - 51) / 204; u = (g - 204) / 51
      if (b != 255 || t < 0 || t > 1 || u - t > 0.05 || t - u > 0.05) bad += $1 }
    END { print bad + 0 }')
e2e_check "every pixel of the time is the ground, white or a blend of the two ($off_blend are not)" \
    test "$off_blend" = 0

# The buttons, normal: each where it belongs, looking as the button's checked picture.
for k in 1 2 3 4 5; do
    left=$(e2e_button_left "$k")
    convert "$shot" -crop "$(e2e_button_box "$k")" +repage "$E2E_SCRATCH/button$k.png"
    e2e_check "button $k at left $left, top $E2E_BUTTON_TOP looks as its normal picture" \
        test "$(e2e_differing "$E2E_SCRATCH/button$k.png" \
            "$buttons/form1_sGraphicsButton${k}_normal.png")" = 0
done

# The buttons under the pointer. The pointer rests low on the face: the tooltips of the set-time
# and about buttons open below it and so stay clear of the face. A button learns that the
# pointer left only from a move over its margin, so the pointer leaves each one that way, as a
# real mouse does.
hover_face=(ff3333 e0e0e0 e0e0e0 e0e0e0 e0e0e0)
for k in 1 2 3 4 5; do
    left=$(e2e_button_left "$k")
    xdotool mousemove $((left + E2E_BUTTON_SIZE / 2)) $((E2E_BUTTON_TOP + 40))
    crop=$(e2e_button_box "$k")
    hover_matches() {
        e2e_shot "$E2E_SCRATCH/hover$k.png" "$crop" &&
            [ "$(e2e_differing "$E2E_SCRATCH/hover$k.png" \
                "$buttons/form1_sGraphicsButton${k}_hover.png")" = 0 ]
    }
    if e2e_wait_until 5 hover_matches; then
        e2e_pass "button $k under the pointer looks as its hover picture"
    else
        e2e_fail "button $k under the pointer looks as its hover picture"
        e2e_keep "$E2E_SCRATCH/hover$k.png" "hover$k.png"
    fi
    # The face's extent, measured as what the hover changed against the normal look.
    extent=$(convert "$E2E_SCRATCH/button$k.png" "$E2E_SCRATCH/hover$k.png" -compose difference \
        -composite -threshold 0 -format %@ info:)
    # The face is the circle of diameter 35 inside the picture box 4 pixels within the button,
    # one pixel of ground around it: from 5 pixels inside the button's edges.
    e2e_check "button $k's face is the circle from $((left + 5)),$((E2E_BUTTON_TOP + 5)) ($extent)" \
        test "$extent" = "35x35+5+5"
    face=$(e2e_count_colour "$E2E_SCRATCH/hover$k.png" "${hover_face[k - 1]}")
    e2e_check "button $k's hover face is 0x${hover_face[k - 1]} ($face pixels)" test "$face" -gt 500
    if [ "$k" -gt 1 ]; then
        ink=$(e2e_count_colour "$E2E_SCRATCH/hover$k.png" 808080)
        e2e_check "button $k's hover icon is grey 0x808080 ($ink pixels)" test "$ink" -gt 10
    fi
    # The neighbours keep their normal look meanwhile.
    others=0
    for j in 1 2 3 4 5; do
        [ "$j" = "$k" ] && continue
        e2e_shot "$E2E_SCRATCH/other.png" "$(e2e_button_box "$j")"
        [ "$(e2e_differing "$E2E_SCRATCH/other.png" \
            "$buttons/form1_sGraphicsButton${j}_normal.png")" = 0 ] && continue
        others=$((others + 1))
        e2e_keep "$E2E_SCRATCH/other.png" "hover$k-other$j.png"
    done
    e2e_check "while button $k is under the pointer the others look normal" test "$others" = 0
    e2e_leave_button "$k"
done

e2e_pointer_away
e2e_finish
