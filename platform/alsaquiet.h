// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

// Stops the ALSA library from writing its own error lines to stderr (where there is one);
// callers report failures themselves.
void QuietAlsaErrors();
