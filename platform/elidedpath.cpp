// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "elidedpath.h"

namespace {

// Characters kept on each side of the ellipsis: the directory a path starts in and its file
// name are what a reader looks for.
constexpr qsizetype KeptEachSide = 120;

} // namespace

QByteArray ElidedPath(const QString &path)
{
    if (path.size() <= 2 * KeptEachSide + 1)
        return path.toLocal8Bit();
    return (path.left(KeptEachSide) + QChar(0x2026) + path.right(KeptEachSide)).toLocal8Bit();
}
