// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "outlinedstring.h"

using gdi::FillModeAlternate;
using gdi::GpFontFamily;
using gdi::GpGraphics;
using gdi::GpPath;
using gdi::GpPen;
using gdi::GpRect;
using gdi::GpSolidFill;
using gdi::GpStringFormat;
using gdi::HDC;
using gdi::SmoothingModeAntiAlias;
using gdi::StringAlignmentNear;
using gdi::UnitPixel;

namespace {

// Draws a string as one path of glyph outlines, optionally stroked and then filled. The graphics,
// font family, format, pen, brush and path are made first, the text is laid out into the path, the
// path is painted, and the handles are deleted in one straight run. Both strings reach the flat
// interface as pointers into the QString's own buffer, so a pointer holds only while its QString
// lives unchanged.
const char16_t *utf16Of(const QString &text)
{
    // QString keeps a terminating NUL after its characters.
    return reinterpret_cast<const char16_t *>(text.utf16());
}

} // namespace

void DrawOutlinedString(HDC hdc, const QString &text, const QString &familyName, float emSize,
                        qint32 fontStyle, qint32 x, qint32 y, qint32 width, qint32 height,
                        quint32 fillColour, quint32 outlineColour, qint32 outlineWidth,
                        bool drawOutline)
{
    // Statuses are not looked at: a failed step leaves its object null or its path empty, and
    // the steps after it draw nothing.
    GpGraphics *graphics = nullptr;
    GdipCreateFromHDC(hdc, &graphics);
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);

    GpFontFamily *family = nullptr;
    GdipCreateFontFamilyFromName(utf16Of(familyName), nullptr, &family);

    GpStringFormat *format = nullptr;
    GdipCreateStringFormat(0, 0, &format);
    GdipSetStringFormatAlign(format, StringAlignmentNear);

    GpPen *pen = nullptr;
    GdipCreatePen1(outlineColour, static_cast<float>(outlineWidth), UnitPixel, &pen);
    GpSolidFill *brush = nullptr;
    GdipCreateSolidFill(fillColour, &brush);
    GpPath *path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);

    const GpRect layoutRect{x, y, width, height};
    GdipAddPathStringI(path, utf16Of(text), -1, family, fontStyle, emSize, &layoutRect, format);

    // The pen is centred on the glyph edge and the fill then covers its inner half: with an opaque
    // fill and a width of 4, 2 pixels stay visible outside.
    if (drawOutline)
        GdipDrawPath(graphics, pen, path);
    GdipFillPath(graphics, AsBrush(brush), path);

    // Nothing returns before this point, so the handles are deleted after a failed step too.
    GdipDeletePen(pen);
    GdipDeleteBrush(AsBrush(brush));
    GdipDeleteGraphics(graphics);
    GdipDeleteFontFamily(family);
    GdipDeleteStringFormat(format);
    GdipDeletePath(path);
}
