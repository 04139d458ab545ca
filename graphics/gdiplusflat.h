// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

class QImage;

// Our own flat drawing interface, on top of QPainter: status results, opaque handles, and a
// count of live objects so that tests can see that nothing outlives a drawing call. Only the
// operations the program uses are here.

// The types and values are in their own namespace, so that they can sit beside the window
// system's headers of the same names; the routines keep their names.
namespace gdi {

// A device context is a handle to a surface's persistent image.
using HDC = QImage *;

enum GpStatus : qint32 {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    NotImplemented = 6,
    WrongState = 8,
    FontFamilyNotFound = 14,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
};

enum SmoothingMode : qint32 {
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};
enum Unit : qint32 { UnitPixel = 2 };
enum FillMode : qint32 { FillModeAlternate = 0, FillModeWinding = 1 };
enum StringAlignment : qint32 { StringAlignmentNear = 0 };

struct GdiplusStartupInput
{
    quint32 GdiplusVersion = 1;
    void *DebugEventCallback = nullptr;
    bool SuppressBackgroundThread = false;
    bool SuppressExternalCodecs = false;
};

struct GpRect
{
    qint32 X;
    qint32 Y;
    qint32 Width;
    qint32 Height;
};

struct GpGraphics;
struct GpPen;
struct GpBrush;
struct GpSolidFill;
struct GpPath;
struct GpFontFamily;
struct GpStringFormat;
struct GpFontCollection;

} // namespace gdi

// Start-up is counted: drawing works while at least one start-up token is live.
gdi::GpStatus GdiplusStartup(quint32 *token, const gdi::GdiplusStartupInput *input, void *output);
void GdiplusShutdown(quint32 token);

gdi::GpStatus GdipCreateFromHDC(gdi::HDC hdc, gdi::GpGraphics **graphics);
gdi::GpStatus GdipDeleteGraphics(gdi::GpGraphics *graphics);
gdi::GpStatus GdipSetSmoothingMode(gdi::GpGraphics *graphics, gdi::SmoothingMode mode);
gdi::GpStatus GdipResetClip(gdi::GpGraphics *graphics);

gdi::GpStatus GdipCreatePen1(quint32 argb, float width, gdi::Unit unit, gdi::GpPen **pen);
gdi::GpStatus GdipDeletePen(gdi::GpPen *pen);
gdi::GpStatus GdipCreateSolidFill(quint32 argb, gdi::GpSolidFill **brush);
gdi::GpStatus GdipDeleteBrush(gdi::GpBrush *brush);
gdi::GpBrush *AsBrush(gdi::GpSolidFill *fill);

gdi::GpStatus GdipDrawLineI(gdi::GpGraphics *graphics, gdi::GpPen *pen, qint32 x1, qint32 y1,
                            qint32 x2, qint32 y2);
gdi::GpStatus GdipFillRectangleI(gdi::GpGraphics *graphics, gdi::GpBrush *brush, qint32 x, qint32 y,
                                 qint32 width, qint32 height);
gdi::GpStatus GdipDrawRectangleI(gdi::GpGraphics *graphics, gdi::GpPen *pen, qint32 x, qint32 y,
                                 qint32 width, qint32 height);
gdi::GpStatus GdipFillEllipseI(gdi::GpGraphics *graphics, gdi::GpBrush *brush, qint32 x, qint32 y,
                               qint32 width, qint32 height);
gdi::GpStatus GdipDrawEllipseI(gdi::GpGraphics *graphics, gdi::GpPen *pen, qint32 x, qint32 y,
                               qint32 width, qint32 height);

gdi::GpStatus GdipCreatePath(gdi::FillMode fillMode, gdi::GpPath **path);
gdi::GpStatus GdipDeletePath(gdi::GpPath *path);
gdi::GpStatus GdipAddPathArcI(gdi::GpPath *path, qint32 x, qint32 y, qint32 width, qint32 height,
                              float startAngle, float sweepAngle);
gdi::GpStatus GdipAddPathLineI(gdi::GpPath *path, qint32 x1, qint32 y1, qint32 x2, qint32 y2);
gdi::GpStatus GdipAddPathPath(gdi::GpPath *path, const gdi::GpPath *addingPath, bool connect);
gdi::GpStatus GdipDrawPath(gdi::GpGraphics *graphics, gdi::GpPen *pen, gdi::GpPath *path);
gdi::GpStatus GdipFillPath(gdi::GpGraphics *graphics, gdi::GpBrush *brush, gdi::GpPath *path);

// Looks the family up exactly among the installed fonts; no fallback.
gdi::GpStatus GdipCreateFontFamilyFromName(const char16_t *name, gdi::GpFontCollection *collection,
                                           gdi::GpFontFamily **family);
gdi::GpStatus GdipDeleteFontFamily(gdi::GpFontFamily *family);
gdi::GpStatus GdipCreateStringFormat(qint32 formatAttributes, quint16 language,
                                     gdi::GpStringFormat **format);
gdi::GpStatus GdipSetStringFormatAlign(gdi::GpStringFormat *format, gdi::StringAlignment align);
gdi::GpStatus GdipDeleteStringFormat(gdi::GpStringFormat *format);
// length -1 takes the text up to its first NUL.
gdi::GpStatus GdipAddPathStringI(gdi::GpPath *path, const char16_t *text, qint32 length,
                                 const gdi::GpFontFamily *family, qint32 style, float emSize,
                                 const gdi::GpRect *layoutRect, const gdi::GpStringFormat *format);

// Objects created and not yet deleted, of every kind together.
qint64 GdipLiveObjectCount();
