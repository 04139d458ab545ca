#pragma once

#include <QtGlobal>

class QImage;

// Our own flat drawing interface, on top of QPainter: status results, opaque handles, and a
// count of live objects so that tests can see that nothing outlives a drawing call. Only the
// operations the program uses are here.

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

enum SmoothingMode : qint32 { SmoothingModeAntiAlias = 4 };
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

// Start-up is counted: drawing works while at least one start-up token is live.
GpStatus GdiplusStartup(quint32 *token, const GdiplusStartupInput *input, void *output);
void GdiplusShutdown(quint32 token);

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics **graphics);
GpStatus GdipDeleteGraphics(GpGraphics *graphics);
GpStatus GdipSetSmoothingMode(GpGraphics *graphics, qint32 mode);
GpStatus GdipResetClip(GpGraphics *graphics);

GpStatus GdipCreatePen1(quint32 argb, float width, qint32 unit, GpPen **pen);
GpStatus GdipDeletePen(GpPen *pen);
GpStatus GdipCreateSolidFill(quint32 argb, GpSolidFill **brush);
GpStatus GdipDeleteBrush(GpBrush *brush);
GpBrush *AsBrush(GpSolidFill *fill);

GpStatus GdipDrawLineI(GpGraphics *graphics, GpPen *pen, qint32 x1, qint32 y1, qint32 x2,
                       qint32 y2);
GpStatus GdipFillRectangleI(GpGraphics *graphics, GpBrush *brush, qint32 x, qint32 y, qint32 width,
                            qint32 height);
GpStatus GdipDrawRectangleI(GpGraphics *graphics, GpPen *pen, qint32 x, qint32 y, qint32 width,
                            qint32 height);
GpStatus GdipFillEllipseI(GpGraphics *graphics, GpBrush *brush, qint32 x, qint32 y, qint32 width,
                          qint32 height);
GpStatus GdipDrawEllipseI(GpGraphics *graphics, GpPen *pen, qint32 x, qint32 y, qint32 width,
                          qint32 height);

GpStatus GdipCreatePath(qint32 fillMode, GpPath **path);
GpStatus GdipDeletePath(GpPath *path);
GpStatus GdipAddPathArcI(GpPath *path, qint32 x, qint32 y, qint32 width, qint32 height,
                         float startAngle, float sweepAngle);
GpStatus GdipAddPathLineI(GpPath *path, qint32 x1, qint32 y1, qint32 x2, qint32 y2);
GpStatus GdipAddPathPath(GpPath *path, const GpPath *addingPath, bool connect);
GpStatus GdipDrawPath(GpGraphics *graphics, GpPen *pen, GpPath *path);
GpStatus GdipFillPath(GpGraphics *graphics, GpBrush *brush, GpPath *path);

// Looks the family up exactly among the installed fonts; no fallback.
GpStatus GdipCreateFontFamilyFromName(const char16_t *name, GpFontCollection *collection,
                                      GpFontFamily **family);
GpStatus GdipDeleteFontFamily(GpFontFamily *family);
GpStatus GdipCreateStringFormat(qint32 formatAttributes, quint16 language, GpStringFormat **format);
GpStatus GdipSetStringFormatAlign(GpStringFormat *format, qint32 align);
GpStatus GdipDeleteStringFormat(GpStringFormat *format);
// length -1 takes the text up to its first NUL.
GpStatus GdipAddPathStringI(GpPath *path, const char16_t *text, qint32 length,
                            const GpFontFamily *family, qint32 style, float emSize,
                            const GpRect *layoutRect, const GpStringFormat *format);

// Objects created and not yet deleted, of every kind together.
qint64 GdipLiveObjectCount();
