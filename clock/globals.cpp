// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "globals.h"

qint32 PresetSeconds = 0;
bool HourWheelArmed = false;
bool MinuteWheelArmed = false;
