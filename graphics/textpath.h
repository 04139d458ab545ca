// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPainterPath>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

struct InstalledFamily;

// Font style bits of the flat interface.
namespace FontStyleBits {
inline constexpr qint32 Bold = 1;
inline constexpr qint32 Italic = 2;
inline constexpr qint32 Underline = 4;
inline constexpr qint32 Strikeout = 8;
inline constexpr qint32 All = Bold | Italic | Underline | Strikeout;
} // namespace FontStyleBits

// The glyph outlines of text in family at emSize pixels, laid out in the box at (x, y) of the
// given width and height: word wrap (inside a word where a word alone is too wide), near
// alignment, the first line's top on the box's top, line breaks at CR, LF and CR LF. A width or
// height of 0 or below sets no limit in that direction. Lines are added while their top lies
// inside the box. Every contour is closed. The glyphs come from the family's face for the style
// (FaceForStyle). Returns false, with path untouched, when the text engine cannot give the
// glyphs in that very face.
bool AppendTextOutlines(QPainterPath *path, const QString &text, const InstalledFamily &family,
                        qint32 style, qreal emSize, qreal x, qreal y, qreal width, qreal height);

// One character's glyphs as AppendTextOutlines places them: the first glyph's origin and the
// outlines at their place; both empty for a character without glyphs or past the box.
struct CharacterOutlines
{
    QPointF origin;
    QPainterPath path;
};
// The outlines of text laid out as AppendTextOutlines lays it out, one entry for each UTF-16
// unit of a text without line breaks; none where AppendTextOutlines would fail.
std::optional<std::vector<CharacterOutlines>>
CharacterTextOutlines(const QString &text, const InstalledFamily &family, qint32 style,
                      qreal emSize, qreal x, qreal y, qreal width, qreal height);

// The outlines of glyphs and texts laid out are kept for the next call: a clock draws the same
// few glyphs again and again. This drops them; the next call lays out afresh.
void ForgetTextOutlines();
