/*
 * Defines the one PresetSeconds shared by all includers of the header.
 */
#include "globals.h"

qint32 PresetSeconds = 0;
