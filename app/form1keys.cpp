// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "form1keys.h"

#include <array>

namespace {

// Where a key must come from: either side, or the keypad only, or the main keyboard only.
enum class Side { Any, Keypad, Main };

// One row of the key table. A press matches when key and modifiers are equal to the row's, with
// Qt::KeypadModifier already taken out by the lookup, and side then admits the press. Rows that
// name no side get Side::Any from the default initializer.
struct KeyBinding
{
    int key;
    Qt::KeyboardModifiers modifiers;
    Form1Command command;
    Side side = Side::Any;
};

constexpr int SecondsPerMinute = 60;
constexpr int FiveMinutes = 5 * SecondsPerMinute;

// Searched from the top, and the first match wins, so a row added with the same key, the same
// modifiers and an overlapping side would hide the lower one. Shift with + appears twice without a
// clash because the sides differ: 60 seconds on the main keyboard, 300 on the keypad.
constexpr std::array Bindings{
        KeyBinding{Qt::Key_Space, Qt::NoModifier, Form1Command::StartPause},
        KeyBinding{Qt::Key_R, Qt::NoModifier, Form1Command::Reset},
        KeyBinding{Qt::Key_Backspace, Qt::NoModifier, Form1Command::Reset},
        KeyBinding{Qt::Key_Return, Qt::NoModifier, Form1Command::SetTime},
        KeyBinding{Qt::Key_Enter, Qt::NoModifier, Form1Command::SetTime},
        KeyBinding{Qt::Key_T, Qt::NoModifier, Form1Command::SetTime},
        KeyBinding{Qt::Key_Escape, Qt::NoModifier, Form1Command::Silence},
        KeyBinding{Qt::Key_F1, Qt::NoModifier, Form1Command::About},
        KeyBinding{Qt::Key_Q, Qt::ControlModifier, Form1Command::Close},
        KeyBinding{Qt::Key_Plus, Qt::NoModifier, Form1Command::AddMinute},
        KeyBinding{Qt::Key_Plus, Qt::ShiftModifier, Form1Command::AddMinute, Side::Main},
        KeyBinding{Qt::Key_Plus, Qt::ShiftModifier, Form1Command::AddFiveMinutes, Side::Keypad},
        KeyBinding{Qt::Key_Equal, Qt::NoModifier, Form1Command::AddMinute},
        KeyBinding{Qt::Key_Minus, Qt::NoModifier, Form1Command::TakeMinute},
        KeyBinding{Qt::Key_Minus, Qt::ShiftModifier, Form1Command::TakeFiveMinutes},
        KeyBinding{Qt::Key_Underscore, Qt::ShiftModifier, Form1Command::TakeFiveMinutes},
        KeyBinding{Qt::Key_PageDown, Qt::NoModifier, Form1Command::StartPause},
        KeyBinding{Qt::Key_PageUp, Qt::NoModifier, Form1Command::StartPause},
        KeyBinding{Qt::Key_B, Qt::NoModifier, Form1Command::Silence},
        KeyBinding{Qt::Key_Period, Qt::NoModifier, Form1Command::Silence},
        KeyBinding{Qt::Key_PageUp, Qt::ShiftModifier, Form1Command::AddMinute},
        KeyBinding{Qt::Key_PageDown, Qt::ShiftModifier, Form1Command::TakeMinute},
        KeyBinding{Qt::Key_F11, Qt::NoModifier, Form1Command::ToggleWindow},
        KeyBinding{Qt::Key_Question, Qt::NoModifier, Form1Command::ShowKeys},
        KeyBinding{Qt::Key_Question, Qt::ShiftModifier, Form1Command::ShowKeys},
        KeyBinding{Qt::Key_F1, Qt::ShiftModifier, Form1Command::ShowKeys},
};

} // namespace

Form1Command Form1KeyCommand(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    if (autoRepeat)
        return Form1Command::None;
    // The keypad's Enter comes with it; only the + with Shift means something else there.
    const Side side = modifiers.testFlag(Qt::KeypadModifier) ? Side::Keypad : Side::Main;
    // Cleared only after side has been read from it. Left in, the flag would make the keypad's
    // Enter or - differ from Qt::NoModifier, and their rows would not match.
    modifiers &= ~Qt::KeypadModifier;
    for (const KeyBinding &binding : Bindings) {
        // The modifiers are compared whole, not tested for a flag: Ctrl+Shift+Q carries two flags,
        // equals no row and ends as None.
        if (binding.key == key && binding.modifiers == modifiers
            && (binding.side == Side::Any || binding.side == side))
            return binding.command;
    }
    return Form1Command::None;
}

int Form1CommandButton(Form1Command command)
{
    // The commands are listed without a default, so a compiler that warns of unhandled enumerators
    // points here when one is added.
    switch (command) {
    case Form1Command::Close:
    case Form1Command::Reset:
    case Form1Command::StartPause:
    case Form1Command::SetTime:
    case Form1Command::About:
        // The cast relies on the header giving these five their button numbers, so SetTime returns
        // 4. Silence counts on from About to 6, which is no button, and so must not reach it.
        return static_cast<int>(command);
    case Form1Command::None:
    case Form1Command::Silence:
    case Form1Command::AddMinute:
    case Form1Command::TakeMinute:
    case Form1Command::AddFiveMinutes:
    case Form1Command::TakeFiveMinutes:
    case Form1Command::ToggleWindow:
    case Form1Command::ShowKeys:
        break;
    }
    return 0;
}

int Form1CommandStepSeconds(Form1Command command)
{
    switch (command) {
    case Form1Command::AddMinute:
        return SecondsPerMinute;
    case Form1Command::TakeMinute:
        return -SecondsPerMinute;
    case Form1Command::AddFiveMinutes:
        return FiveMinutes;
    case Form1Command::TakeFiveMinutes:
        return -FiveMinutes;
    // A new step command returns 0 until it gets a case of its own here.
    default:
        return 0;
    }
}
