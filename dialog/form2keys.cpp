// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "form2keys.h"

namespace {

// Space in a time box gives None, so it clicks neither button there.
Form2Command focusedButton(Form2Focus focus)
{
    switch (focus) {
    case Form2Focus::OkButton:
        return Form2Command::Ok;
    case Form2Focus::CloseButton:
        return Form2Command::Close;
    case Form2Focus::Box:
        break;
    }
    return Form2Command::None;
}

} // namespace

Form2Command Form2KeyCommand(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                             Form2Focus focus)
{
    // Clearing KeypadModifier first lets the keypad's Enter through, since Qt sets that flag on
    // it; Shift+Enter still leaves a bit and gives None.
    if (autoRepeat || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return Form2Command::None;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Focus in a box counts as OK here, unlike for Space.
        return focus == Form2Focus::CloseButton ? Form2Command::Close : Form2Command::Ok;
    case Qt::Key_Space:
        return focusedButton(focus);
    case Qt::Key_Escape:
        return Form2Command::Close;
    default:
        return Form2Command::None;
    }
}
