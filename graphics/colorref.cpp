// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "colorref.h"

namespace {

// Swaps a colour's red and blue bytes, with green staying in place.
constexpr quint32 OpaqueAlpha = 0xFF000000u;

} // namespace

qint32 ColorToArgb(qint32 colour)
{
    // For example, 0x80332211 gives 0x00112233.
    const auto c = static_cast<quint32>(colour);
    return static_cast<qint32>(((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
}

quint32 OpaqueArgb(qint32 colour)
{
    // The top byte arrives as zero, so OR suffices.
    return static_cast<quint32>(ColorToArgb(colour)) | OpaqueAlpha;
}
