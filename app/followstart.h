// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class Form1;
class QObject;

// Makes window follow the controller that --follow names: a URL, or a name (empty: the first)
// looked for on the local network. False, with a line on stderr, where it cannot.
bool StartFollowing(Form1 &window, const QString &target);

// Publishes the controller serving on port on the local network while owner lives, or (port
// 0) ends what was published for owner. Nothing where loopback alone is served or no mDNS
// daemon runs.
void PublishController(QObject &owner, const QString &host, quint16 port);
