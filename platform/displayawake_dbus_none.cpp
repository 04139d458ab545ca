// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawakemechanisms.h"

using namespace Qt::StringLiterals;

// Built without the toolkit's D-Bus module.
void InhibitOnSessionBus(bool on, quint32, const std::function<void(const QString &)> &problem)
{
    if (on && problem)
        problem(u"built without D-Bus"_s);
}

bool WaitForSessionBus(int)
{
    return true;
}
