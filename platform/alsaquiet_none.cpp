// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alsaquiet.h"

void QuietAlsaErrors() {}
