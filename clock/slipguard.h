// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <optional>

// The lock of a running count: an action that would end it (a reset, closing the program, a
// duration handed over) is done only at its second press within ConfirmWindowMs; the first one
// is noted and asks for the second. Off, or with no count running, everything is done at once.
// The times are a steady clock's, in milliseconds, given by the caller.
class SlipGuard
{
public:
    enum class Action { Reset, Close, Request };
    static constexpr qint64 ConfirmWindowMs = 2000;

    void setOn(bool on);
    bool isOn() const { return m_on; }

    // True where the action is to be done now. A first press while locked returns false; the
    // same action again within the window returns true and ends the wait, later it is a first
    // press again. Another action in between starts its own wait.
    bool allow(Action action, bool counting, qint64 nowMs);
    // The action that waits for its second press at nowMs, if any.
    std::optional<Action> waiting(qint64 nowMs) const;

private:
    bool m_on = false;
    std::optional<Action> m_pending;
    qint64 m_pendingSince = 0;
};
