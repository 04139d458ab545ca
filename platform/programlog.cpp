// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "programlog.h"

Q_LOGGING_CATEGORY(lcTidewell, "tidewell", QtWarningMsg)
