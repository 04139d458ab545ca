#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The real program on a machine without the Chinese fonts. With DejaVu alone (the system's font
# rules, no other font folder) the time shows in DejaVu Sans Mono and time-up, whose glyphs no
# font has, in that family's missing-glyph boxes, with one line on stderr saying so. With no font
# at all nothing is drawn, one line on stderr says why, and the program goes on: it answers and
# its close button ends it with status 0. In English, with DejaVu alone, nothing is said.
#   mainwindow_fonts.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
dejavu=/usr/share/fonts/truetype/dejavu
[ -d "$dejavu" ] || e2e_abort "$dejavu is missing (fonts-dejavu-core)"

# font_set NAME FOLDER: a fonts.conf naming only FOLDER, with the system's rules (aliases such
# as "monospace"); FONTCONFIG_FILE points at it from now on.
font_set() {
    local dir=$E2E_SCRATCH/$1
    mkdir -p "$dir/cache"
    cat >"$dir/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$2</dir>
  <cachedir>$dir/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
EOF
    export FONTCONFIG_FILE=$dir/fonts.conf
}

# Our own lines in what the program wrote.
our_lines() { grep -c '^tidewell: ' "$E2E_SCRATCH/program.log"; }
# closes WHAT: the close button ends the program with status 0.
closes() {
    local status
    e2e_click_button 1
    if ! e2e_wait_until 15 e2e_gone; then
        e2e_fail "$1: the close button ends the program (still running after 15 s)"
        e2e_stop_program
        return
    fi
    wait "$E2E_PROGRAM_PID"
    status=$?
    e2e_check "$1: the close button ends the program with status 0 (status $status)" \
        test "$status" = 0
    E2E_PROGRAM_PID=
}
# Other windows of the program than the main window, such as message boxes.
other_windows() {
    local id count=0
    for id in $(e2e_program_windows); do
        [ "$id" = "$E2E_WIN" ] || count=$((count + 1))
    done
    echo "$count"
}
keep_shot() {
    [ -n "${TIDEWELL_E2E_OUT:-}" ] || return 0
    mkdir -p "$TIDEWELL_E2E_OUT" && convert "$1" "$TIDEWELL_E2E_OUT/$2"
}

# --- DejaVu alone ------------------------------------------------------------------------------
font_set dejavu "$dejavu"
refs=$E2E_SCRATCH/dejavu/references
e2e_references "$refs" 00:00:00 时间到！
read -r _ left top width height _ <"$refs/boxes"
box="${width}x${height}+$left+$top"

e2e_start "$program"
e2e_pointer_away
if e2e_await_picture 10 "$refs/1.png" fonts-dejavu-time; then
    e2e_pass "with DejaVu alone the screen shows 00:00:00 as drawn in the family chosen"
else
    e2e_fail "with DejaVu alone the screen shows 00:00:00 as drawn in the family chosen"
fi
e2e_shot "$E2E_SCRATCH/time.png"
keep_shot "$E2E_SCRATCH/time.png" fonts-dejavu-time.png
e2e_shot "$E2E_SCRATCH/timebox.png" "$box"
white=$(e2e_count_colour "$E2E_SCRATCH/timebox.png" ffffff)
e2e_check "white glyphs inside the time box ($white pixels)" test "$white" -gt 20000
echo "  the program wrote:"
sed 's/^/    /' "$E2E_SCRATCH/program.log"
e2e_check "one line on stderr, about the glyphs of time-up ($(our_lines) of ours)" \
    test "$(our_lines)" = 1
e2e_check "and it names time-up and the family drawn in" \
    grep -q '^tidewell: .*时间到！.*DejaVu Sans Mono' "$E2E_SCRATCH/program.log"
e2e_check "and the packages that bring the glyphs" \
    grep -q '^tidewell: .*时间到！.*fonts-noto-cjk or fonts-wqy-microhei' "$E2E_SCRATCH/program.log"

e2e_click_button 3
e2e_leave_button 3
if e2e_await_picture 10 "$refs/2.png" fonts-dejavu-timeup; then
    e2e_pass "a second after a start at 00:00:00 the screen shows time-up as drawn in that family"
else
    e2e_fail "a second after a start at 00:00:00 the screen shows time-up as drawn in that family"
fi
e2e_shot "$E2E_SCRATCH/timeup.png"
keep_shot "$E2E_SCRATCH/timeup.png" fonts-dejavu-timeup.png
e2e_shot "$E2E_SCRATCH/timeupbox.png" "$box"
white=$(e2e_count_colour "$E2E_SCRATCH/timeupbox.png" ffffff)
e2e_check "time-up shows the family's missing-glyph boxes ($white white pixels)" \
    test "$white" -gt 1000
e2e_check "and nothing more on stderr" test "$(our_lines)" = 1
e2e_check "no other window came up" test "$(other_windows)" = 0
closes "DejaVu alone"

# In English no text needs the Chinese glyphs: nothing to say.
e2e_start "$program" --language en
e2e_pointer_away
e2e_check "with DejaVu alone in English nothing on stderr ($(our_lines) of ours)" \
    test "$(our_lines)" = 0
closes "DejaVu alone, in English"

# --- no font at all ----------------------------------------------------------------------------
mkdir -p "$E2E_SCRATCH/nofonts/folder"
font_set nofonts "$E2E_SCRATCH/nofonts/folder"
# Below the buttons only the ground: the screen's width by 1000 pixels.
below=${E2E_WIDTH}x1000+0+80
ground_only() {
    e2e_shot "$E2E_SCRATCH/below.ppm" "$below" &&
        [ "$(e2e_count_colour "$E2E_SCRATCH/below.ppm" "$E2E_GROUND")" = $((E2E_WIDTH * 1000)) ]
}
e2e_start "$program"
e2e_pointer_away
e2e_check "with no font the window shows the ground and no time" ground_only
e2e_shot "$E2E_SCRATCH/nofont.png"
keep_shot "$E2E_SCRATCH/nofont.png" fonts-none.png
echo "  the program wrote:"
sed 's/^/    /' "$E2E_SCRATCH/program.log"
e2e_check "one line on stderr ($(our_lines) of ours)" test "$(our_lines)" = 1
e2e_check "and it says the time cannot be shown" \
    grep -qx 'tidewell: no installed font has the digits; the time cannot be shown' \
    "$E2E_SCRATCH/program.log"

# It still answers: the close button takes the hover colour under the pointer, and a start at
# 00:00:00 is time-up a second later (the pause icon comes and goes again).
xdotool mousemove "$(e2e_button_centre 1 | cut -d' ' -f1)" $((E2E_BUTTON_TOP + 22))
hovered() {
    e2e_shot "$E2E_SCRATCH/hover.ppm" "$(e2e_button_box 1)" &&
        [ "$(e2e_count_colour "$E2E_SCRATCH/hover.ppm" ff3333)" -gt 0 ]
}
e2e_check "the close button lights up under the pointer" e2e_wait_until 10 hovered
e2e_leave_button 1
start_icon=$E2E_SCRATCH/start-icon.png
e2e_shot "$start_icon" "$(e2e_button_box 3)"
e2e_click_button 3
e2e_leave_button 3
icon_is_start() {
    e2e_shot "$E2E_SCRATCH/icon.png" "$(e2e_button_box 3)" &&
        [ "$(e2e_differing "$E2E_SCRATCH/icon.png" "$start_icon")" = 0 ]
}
# The start shows the pause icon for a second; time-up brings the start icon back.
icon_changed() { ! icon_is_start; }
e2e_wait_until 3 icon_changed || echo "  NOTE: the pause icon was not seen (the count is short)"
e2e_check "time-up a second after the start: the start icon is back" e2e_wait_until 10 icon_is_start
e2e_check "still no time on the screen" ground_only
e2e_check "and nothing more on stderr" test "$(our_lines)" = 1
e2e_check "no message box came up" test "$(other_windows)" = 0
e2e_check "the program still runs" e2e_alive
closes "no font"

e2e_finish
