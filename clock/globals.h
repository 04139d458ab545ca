// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// The duration last confirmed in the set-time dialog, in whole seconds; 0 at program start.
extern qint32 PresetSeconds;

// Which box of the dialog the wheel steps: moving the pointer over a box arms it, moving it over
// the dialog's bare background disarms both. They outlive the dialog, so a box armed when the
// dialog closes is still armed when it opens again.
extern bool HourWheelArmed;
extern bool MinuteWheelArmed;
