// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// A path for a line on stderr: whole where it is short, else its start and its end around an
// ellipsis, so that one name cannot flood the line. In the local encoding.
QByteArray ElidedPath(const QString &path);
