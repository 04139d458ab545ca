#pragma once

#include <QtGlobal>

// The duration last confirmed in the set-time dialog, in whole seconds; 0 at program start.
extern qint32 PresetSeconds;
