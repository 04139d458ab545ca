#!/bin/bash
# The real program on a machine without the Chinese fonts. With DejaVu alone (the system's font
# rules, no other font folder) the time shows in DejaVu Sans Mono and time-up, whose glyphs no
# font has, in that family's missing-glyph boxes, with one line on stderr saying so. With no font
# at all nothing is drawn, one line on stderr says why, and the program goes on: it answers and
# its close button ends it with status 0.
#   mainwindow_fonts.sh PROGRAM
# shellcheck disable=SC2317 # the checks are called through mw_check and mw_wait_until
set -u
. "$(dirname "${BASH_SOURCE[0]}")/mainwindow_lib.sh"
program=$1
dejavu=/usr/share/fonts/truetype/dejavu
[ -d "$dejavu" ] || mw_abort "$dejavu is missing (fonts-dejavu-core)"

# font_set NAME FOLDER: a fonts.conf naming only FOLDER, with the system's rules (aliases such
# as "monospace"); FONTCONFIG_FILE points at it from now on.
font_set() {
    local dir=$MW_SCRATCH/$1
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
our_lines() { grep -c '^tidewell: ' "$MW_SCRATCH/program.log"; }
gone() { ! kill -0 "$MW_PID" 2>/dev/null; }
# closes WHAT: the close button ends the program with status 0.
closes() {
    local status
    mw_click_button 1
    if ! mw_wait_until 15 gone; then
        mw_fail "$1: the close button ends the program (still running after 15 s)"
        mw_stop
        return
    fi
    wait "$MW_PID"
    status=$?
    mw_check "$1: the close button ends the program with status 0 (status $status)" \
        test "$status" = 0
    MW_PID=
}
# Other windows of the program than the main window, such as message boxes.
other_windows() {
    local id count=0
    for id in $(xdotool search --onlyvisible --pid "$MW_PID" 2>/dev/null); do
        [ "$id" = "$MW_WIN" ] || count=$((count + 1))
    done
    echo "$count"
}
keep_shot() {
    [ -n "${TIDEWELL_MW_OUT:-}" ] || return 0
    mkdir -p "$TIDEWELL_MW_OUT" && convert "$1" "$TIDEWELL_MW_OUT/$2"
}

# --- DejaVu alone ------------------------------------------------------------------------------
font_set dejavu "$dejavu"
refs=$MW_SCRATCH/dejavu/references
mw_references "$refs" 00:00:00 时间到！
read -r _ left top width height _ <"$refs/boxes"
box="${width}x${height}+$left+$top"

mw_start "$program"
mw_pointer_away
if mw_await_picture 10 "$refs/1.png" fonts-dejavu-time; then
    mw_pass "with DejaVu alone the screen shows 00:00:00 as drawn in the family chosen"
else
    mw_fail "with DejaVu alone the screen shows 00:00:00 as drawn in the family chosen"
fi
mw_shot "$MW_SCRATCH/time.png"
keep_shot "$MW_SCRATCH/time.png" fonts-dejavu-time.png
mw_shot "$MW_SCRATCH/timebox.png" "$box"
white=$(mw_count_colour "$MW_SCRATCH/timebox.png" ffffff)
mw_check "white glyphs inside the time box ($white pixels)" test "$white" -gt 20000
echo "  the program wrote:"
sed 's/^/    /' "$MW_SCRATCH/program.log"
mw_check "one line on stderr, about the glyphs of time-up ($(our_lines) of ours)" \
    test "$(our_lines)" = 1
mw_check "and it names time-up and the family drawn in" \
    grep -q '^tidewell: .*时间到！.*DejaVu Sans Mono' "$MW_SCRATCH/program.log"

mw_click_button 3
mw_leave_button 3
if mw_await_picture 10 "$refs/2.png" fonts-dejavu-timeup; then
    mw_pass "a second after a start at 00:00:00 the screen shows time-up as drawn in that family"
else
    mw_fail "a second after a start at 00:00:00 the screen shows time-up as drawn in that family"
fi
mw_shot "$MW_SCRATCH/timeup.png"
keep_shot "$MW_SCRATCH/timeup.png" fonts-dejavu-timeup.png
mw_shot "$MW_SCRATCH/timeupbox.png" "$box"
white=$(mw_count_colour "$MW_SCRATCH/timeupbox.png" ffffff)
mw_check "time-up shows the family's missing-glyph boxes ($white white pixels)" \
    test "$white" -gt 1000
mw_check "and nothing more on stderr" test "$(our_lines)" = 1
mw_check "no other window came up" test "$(other_windows)" = 0
closes "DejaVu alone"

# --- no font at all ----------------------------------------------------------------------------
mkdir -p "$MW_SCRATCH/nofonts/folder"
font_set nofonts "$MW_SCRATCH/nofonts/folder"
# Below the buttons only the ground: 1920 x 1000 pixels.
below=1920x1000+0+80
ground_only() {
    mw_shot "$MW_SCRATCH/below.ppm" "$below" &&
        [ "$(mw_count_colour "$MW_SCRATCH/below.ppm" "$MW_GROUND")" = 1920000 ]
}
mw_start "$program"
mw_pointer_away
mw_check "with no font the window shows the ground and no time" ground_only
mw_shot "$MW_SCRATCH/nofont.png"
keep_shot "$MW_SCRATCH/nofont.png" fonts-none.png
echo "  the program wrote:"
sed 's/^/    /' "$MW_SCRATCH/program.log"
mw_check "one line on stderr ($(our_lines) of ours)" test "$(our_lines)" = 1
mw_check "and it says the time cannot be shown" \
    grep -qx 'tidewell: no installed font has the digits; the time cannot be shown' \
    "$MW_SCRATCH/program.log"

# It still answers: the close button takes the hover colour under the pointer, and a start at
# 00:00:00 is time-up a second later (the pause icon comes and goes again).
xdotool mousemove "$(mw_button_centre 1 | cut -d' ' -f1)" 30
hovered() {
    mw_shot "$MW_SCRATCH/hover.ppm" "45x45+$(mw_button_left 1)+$MW_BUTTON_TOP" &&
        [ "$(mw_count_colour "$MW_SCRATCH/hover.ppm" ff3333)" -gt 0 ]
}
mw_check "the close button lights up under the pointer" mw_wait_until 10 hovered
mw_leave_button 1
start_icon=$MW_SCRATCH/start-icon.png
mw_shot "$start_icon" "45x45+$(mw_button_left 3)+$MW_BUTTON_TOP"
mw_click_button 3
mw_leave_button 3
icon_is_start() {
    mw_shot "$MW_SCRATCH/icon.png" "45x45+$(mw_button_left 3)+$MW_BUTTON_TOP" &&
        [ "$(mw_differing "$MW_SCRATCH/icon.png" "$start_icon")" = 0 ]
}
# The start shows the pause icon for a second; time-up brings the start icon back.
icon_changed() { ! icon_is_start; }
mw_wait_until 3 icon_changed || echo "  NOTE: the pause icon was not seen (the count is short)"
mw_check "time-up a second after the start: the start icon is back" mw_wait_until 10 icon_is_start
mw_check "still no time on the screen" ground_only
mw_check "and nothing more on stderr" test "$(our_lines)" = 1
mw_check "no message box came up" test "$(other_windows)" = 0
mw_check "the program still runs" mw_alive
closes "no font"

mw_finish
