#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The window's language on the real display, read back from the screen by OCR: --language en
# shows time-up and the right-click menu in English; --language system with LANG=zh_TW.UTF-8
# shows time-up in Traditional Chinese; with neither option nor setting the texts stay the
# Simplified Chinese ones. Pictures of the window, the menu, the dialog, the About box and
# time-up in each language go to TIDEWELL_E2E_OUT/language.
#   mainwindow_language.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

command -v tesseract >/dev/null || e2e_abort "tesseract is not installed"
shots=${TIDEWELL_E2E_OUT:-$E2E_SCRATCH/out}/language
rm -rf "$shots"
mkdir -p "$shots"
menu_at=(300 500)
# Below the buttons, whose start icon changes at once.
below_buttons=1920x960+0+120

# ocr_time FILE LANGS: the text tesseract reads below the buttons, the white time turned to black
# on white first, with blanks taken out (Chinese comes back with blanks between characters).
ocr_time() {
    convert "$1" -crop "$below_buttons" +repage -colorspace gray -threshold 90% -negate \
        "$E2E_SCRATCH/ocr.png"
    tesseract "$E2E_SCRATCH/ocr.png" - -l "$2" 2>/dev/null | tr -d ' \n'
}
# ocr_menu FILE LANGS: the menu's rows, read at twice the size, from the check boxes' right to
# the submenu arrows' left, blanks taken out.
ocr_menu() {
    local id x y width height
    id=$(e2e_program_windows | grep -vx "$E2E_WIN" | head -n 1)
    read -r x y width height < <(e2e_geometry "$id")
    convert "$1" -crop "$((width - 40))x$height+$((x + 20))+$y" +repage -colorspace gray \
        -resize 200% "$E2E_SCRATCH/ocr.png"
    tesseract "$E2E_SCRATCH/ocr.png" - -l "$2" --psm 6 2>/dev/null | tr -d ' '
}
menu_shows() { ! e2e_pixel_is $((menu_at[0] + 40)) $((menu_at[1] + 10)) "$E2E_GROUND"; }
other_window() { e2e_program_windows | grep -qvx "$E2E_WIN"; }
no_other_window() { ! other_window; }
# box_painted FILE: takes the program's other window (the About box) alone into FILE, and succeeds
# once it is painted: a new window is black until then. The window alone, as the screen's copy of
# it was seen to stay black under Xvfb.
box_painted() {
    local id
    id=$(e2e_program_windows | grep -vx "$E2E_WIN" | head -n 1)
    [ -n "$id" ] && xwd -id "$id" -silent | convert xwd:- "$1" &&
        ! e2e_colour "$1" 2 2 | grep -qx 000000
}
time_up_shows() {
    e2e_shot "$E2E_SCRATCH/now.png" "$below_buttons"
    [ "$(e2e_differing "$E2E_SCRATCH/now.png" "$E2E_SCRATCH/before.png")" != 0 ]
}

# look NAME OCRLANGS ARGS...: starts the program with ARGS in a fresh settings folder (with the
# settings file LOOK_SETTINGS where set), takes the pictures, and leaves the OCR of time-up in
# NAME.timeup.txt and of the menu in NAME.menu.txt, and what it wrote in NAME.log.
look() {
    local name=$1 langs=$2
    shift 2
    XDG_CONFIG_HOME=$(mktemp -d "$E2E_SCRATCH/config.XXXXXX")
    export XDG_CONFIG_HOME
    if [ -n "${LOOK_SETTINGS:-}" ]; then
        mkdir -p "$XDG_CONFIG_HOME/tidewell"
        printf '%s\n' "$LOOK_SETTINGS" >"$XDG_CONFIG_HOME/tidewell/tidewell.conf"
    fi
    e2e_start "$@"
    e2e_pointer_away
    e2e_shot "$shots/$name-window.png"

    xdotool mousemove "${menu_at[@]}" click 3
    if e2e_wait_until 5 menu_shows; then
        # Submenus open on a hover: the pointer stays at the menu's corner.
        e2e_shot "$shots/$name-menu.png"
        ocr_menu "$shots/$name-menu.png" "$langs" >"$E2E_SCRATCH/$name.menu.txt"
        xdotool key Escape
        e2e_wait_until 5 eval '! menu_shows' || e2e_fail "$name: Escape closes the menu"
    else
        e2e_fail "$name: a right click shows the menu"
    fi

    e2e_click_button 4
    if e2e_wait_until 10 e2e_dialog_window >/dev/null; then
        e2e_pointer_away
        e2e_shot "$shots/$name-dialog.png"
        xdotool key Escape
        e2e_wait_until 10 _e2e_dialog_closed || e2e_fail "$name: Escape closes the dialog"
    else
        e2e_fail "$name: the set-time button opens the dialog"
    fi

    e2e_click_button 5
    if e2e_wait_until 10 box_painted "$shots/$name-about.png"; then
        xdotool key Return
        e2e_wait_until 10 no_other_window || e2e_fail "$name: Return closes the About box"
    else
        e2e_fail "$name: the about button opens the About box"
    fi

    # A start at 00:00:00 is time-up at the next tick.
    e2e_leave_button 5
    e2e_pointer_away
    e2e_shot "$E2E_SCRATCH/before.png" "$below_buttons"
    e2e_click_button 3
    e2e_pointer_away
    if e2e_wait_until 10 time_up_shows; then
        e2e_shot "$shots/$name-timeup.png"
        ocr_time "$shots/$name-timeup.png" "$langs" >"$E2E_SCRATCH/$name.timeup.txt"
    else
        e2e_fail "$name: a start at 00:00:00 shows time-up"
    fi
    e2e_stop_program
    cp "$E2E_SCRATCH/program.log" "$E2E_SCRATCH/$name.log"
}

look en eng "$program" --new-window --language en
e2e_references "$E2E_SCRATCH/refs" "Time's up!"
e2e_check "Time's up! is sized and placed by the rule of the time, as its reference shows" \
    test "$(e2e_differing "$shots/en-timeup.png" "$E2E_SCRATCH/refs/1.png")" = 0
echo "  OCR of time-up: $(cat "$E2E_SCRATCH/en.timeup.txt")"
e2e_check "--language en shows Time's up! at time-up" \
    grep -qiE "time.?s.?up" "$E2E_SCRATCH/en.timeup.txt"
echo "  OCR of the menu:"
sed 's/^/    /' "$E2E_SCRATCH/en.menu.txt"
for item in Repeatthealarm Warnbeforetheend Rememberthelastduration; do
    e2e_check "--language en shows the menu item \"$item\"" \
        grep -qiF "$item" "$E2E_SCRATCH/en.menu.txt"
done

look system chi_tra env LANG=zh_TW.UTF-8 "$program" --new-window --language system
echo "  OCR of time-up: $(cat "$E2E_SCRATCH/system.timeup.txt")"
e2e_check "--language system with LANG=zh_TW.UTF-8 shows 時間到 at time-up" \
    grep -qF "時間到" "$E2E_SCRATCH/system.timeup.txt"
echo "  OCR of the menu:"
sed 's/^/    /' "$E2E_SCRATCH/system.menu.txt"
# OCR misreads a character of small Chinese now and then: three rows of five do.
menu_rows_read() {
    local file=$1 item found=0
    shift
    for item in "$@"; do
        grep -qF "$item" "$file" && found=$((found + 1))
    done
    echo "$found"
}
read_rows=$(menu_rows_read "$E2E_SCRATCH/system.menu.txt" 提醒時響一聲 時間到後繼續計時 以視窗顯示 \
    記住上次設定的時間 暫停時顯示)
e2e_check "and the menu in Traditional Chinese ($read_rows of 5 rows read)" test "$read_rows" -ge 3

look default chi_sim "$program" --new-window
echo "  OCR of time-up: $(cat "$E2E_SCRATCH/default.timeup.txt")"
e2e_check "with no option time-up is 时间到, as before" \
    grep -qF "时间到" "$E2E_SCRATCH/default.timeup.txt"
read_rows=$(menu_rows_read "$E2E_SCRATCH/default.menu.txt" 提醒时响一声 超时后继续计时 在窗口中显示 \
    记住上次的时长 暂停时显示)
e2e_check "and the menu in Simplified Chinese ($read_rows of 5 rows read)" test "$read_rows" -ge 3

# The setting, and one that names no language of the program's.
LOOK_SETTINGS=$'[ui]\nlanguage=zh_TW' look setting chi_tra "$program" --new-window
echo "  OCR of time-up: $(cat "$E2E_SCRATCH/setting.timeup.txt")"
e2e_check "ui/language=zh_TW shows 時間到 at time-up" \
    grep -qF "時間到" "$E2E_SCRATCH/setting.timeup.txt"
LOOK_SETTINGS=$'[ui]\nlanguage=tlh' look unknown chi_sim "$program" --new-window
echo "  OCR of time-up: $(cat "$E2E_SCRATCH/unknown.timeup.txt")"
e2e_check "ui/language=tlh leaves time-up 时间到" \
    grep -qF "时间到" "$E2E_SCRATCH/unknown.timeup.txt"
sed 's/^/    /' "$E2E_SCRATCH/unknown.log"
e2e_check "and says so in one line" \
    test "$(grep -c '^tidewell: ui/language is "tlh", not zh_CN, zh_TW, en or system' \
        "$E2E_SCRATCH/unknown.log")" = 1
e2e_finish
