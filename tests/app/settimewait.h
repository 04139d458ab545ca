// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "form1.h"

#include <QTest>

// The set-time dialog opens without a loop of its own: waits until it has gone and its close
// has been carried out.
inline bool setTimeClosed(const Form1 &form)
{
    return QTest::qWaitFor([&form] { return !form.requests().dialogOpen(); });
}
