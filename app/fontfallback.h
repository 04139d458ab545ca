#pragma once

#include <QString>

// The family to draw with: family itself where it is installed, otherwise the first installed
// of a few families that have the digits, the colon and the Chinese texts of the window.
// Returns family unchanged when none of them is installed either.
QString InstalledFamilyOrFallback(const QString &family);

// Whether family names an installed family exactly (any of its names, no substitution).
bool IsFamilyInstalled(const QString &family);
