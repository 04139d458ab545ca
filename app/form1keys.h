// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <Qt>

// What a key does on the main window. Each command but Silence is the click of the button of
// that number; Silence only ends a sounding alarm.
enum class Form1Command {
    None = 0,
    Close = 1,
    Reset = 2,
    StartPause = 3,
    SetTime = 4,
    About = 5,
    Silence,
    // Steps of the time left.
    AddMinute,
    TakeMinute,
    AddFiveMinutes,
    TakeFiveMinutes,
    // Full screen or a window of its own, by turns.
    ToggleWindow,
    // The sheet of the keys and the menu.
    ShowKeys,
};

// The main window's keys: Space start/pause, R and Backspace reset, Enter (either one) and T
// set time, Escape silence, F1 about, Ctrl+Q close, F11 a window of its own or full screen. Any
// other modifier makes a key do nothing (the keypad's own flag aside), and so does an
// auto-repeated press: holding a key does what one press does.
// Beside them, keys that had no meaning: + (and =, its key unshifted) and - a minute more or
// less, on the keypad too; Shift with the keypad's + and -, or with the main -, five (the
// main + needs Shift to be typed on many layouts, so Shift there stays one minute). What
// presentation remotes send: PageDown and PageUp as Space, B and . as Escape, Shift+PageUp and
// Shift+PageDown a minute more or less. ? (with or without Shift, as layouts type it) and
// Shift+F1 show the sheet of the keys.
Form1Command Form1KeyCommand(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// The button a command clicks (1 to 5), or 0 where it clicks none.
int Form1CommandButton(Form1Command command);

// The seconds a step command adds (negative: takes); 0 for any other command.
int Form1CommandStepSeconds(Form1Command command);
