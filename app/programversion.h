// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The project's version, as the build names it ("0.1").
QString ProgramVersion();
