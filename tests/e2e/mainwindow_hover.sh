#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The buttons' hover look leaves with the pointer: onto each button, the face takes its hover
# look; one jump of 100 px straight down, over no margin, and the face is its normal picture
# again, pixel for pixel.
#   mainwindow_hover.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

# The hover faces: red for the close button, light grey for the others.
hover_pixels() {
    e2e_shot "$E2E_SCRATCH/hover.ppm" "$1" || return 1
    echo $(($(e2e_count_colour "$E2E_SCRATCH/hover.ppm" e0e0e0) +
        $(e2e_count_colour "$E2E_SCRATCH/hover.ppm" ff3333)))
}
hovered() { [ "$(hover_pixels "$1")" -gt 0 ]; }
looks_like() { e2e_shot "$E2E_SCRATCH/now.png" "$1" && [ "$(e2e_differing "$E2E_SCRATCH/now.png" "$2")" = 0 ]; }

e2e_start "$program"
e2e_pointer_away
for k in 1 2 3 4 5; do
    box=$(e2e_button_box "$k")
    normal=$E2E_SCRATCH/normal$k.png
    e2e_shot "$normal" "$box"
    read -r x y <<<"$(e2e_button_centre "$k")"
    xdotool mousemove --sync "$x" "$y"
    if ! e2e_wait_until 5 hovered "$box"; then
        e2e_fail "button $k takes its hover look under the pointer"
        continue
    fi
    xdotool mousemove --sync "$x" $((y + 100))
    if e2e_wait_until 5 looks_like "$box" "$normal"; then
        e2e_pass "button $k drops its hover look when the pointer jumps 100 px away"
    else
        e2e_fail "button $k keeps its hover look after the jump ($(hover_pixels "$box") hover pixels)"
        e2e_keep "$E2E_SCRATCH/now.png" "hover-button$k.png"
    fi
    e2e_pointer_away
done

e2e_finish
