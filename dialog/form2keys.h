// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <Qt>

// What a key does in the set-time dialog: the click of OK or of the close button, or nothing.
enum class Form2Command { None, Ok, Close };

// Where the keyboard focus is when the key comes.
enum class Form2Focus { Box, OkButton, CloseButton };

// Enter (either one) is OK, but on the focused close button it is that button's; Space clicks
// the focused button; Escape is the close button. Any modifier (the keypad's own flag aside)
// or an auto-repeated press does nothing: a key held down from the main window, which opened
// the dialog with it, must not confirm it at once.
Form2Command Form2KeyCommand(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                             Form2Focus focus);
