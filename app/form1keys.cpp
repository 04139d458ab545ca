#include "form1keys.h"

#include <array>

namespace {

struct KeyBinding
{
    int key;
    Qt::KeyboardModifiers modifiers;
    Form1Command command;
};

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
        KeyBinding{Qt::Key_F11, Qt::NoModifier, Form1Command::ToggleWindow},
};

} // namespace

Form1Command Form1KeyCommand(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    if (autoRepeat)
        return Form1Command::None;
    // The keypad's Enter comes with it; no key here means something else on the keypad.
    modifiers &= ~Qt::KeypadModifier;
    for (const KeyBinding &binding : Bindings) {
        if (binding.key == key && binding.modifiers == modifiers)
            return binding.command;
    }
    return Form1Command::None;
}

int Form1CommandButton(Form1Command command)
{
    switch (command) {
    case Form1Command::Close:
    case Form1Command::Reset:
    case Form1Command::StartPause:
    case Form1Command::SetTime:
    case Form1Command::About:
        return static_cast<int>(command);
    case Form1Command::None:
    case Form1Command::Silence:
    case Form1Command::ToggleWindow:
        break;
    }
    return 0;
}
