// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class Form1;

// Makes window follow the controller that --follow names: a URL, or a name (empty: the first)
// looked for on the local network. False, with a line on stderr, where it cannot.
bool StartFollowing(Form1 &window, const QString &target);
