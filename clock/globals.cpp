#include "globals.h"

qint32 PresetSeconds = 0;
bool HourWheelArmed = false;
bool MinuteWheelArmed = false;
