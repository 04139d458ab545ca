// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "programversion.h"

QString ProgramVersion()
{
    return QStringLiteral(TIDEWELL_VERSION);
}
