// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "gdiplusflat.h"

#include "fontlookup.h"
#include "pathfill.h"
#include "textpath.h"

#include <QBrush>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <set>

using gdi::FillMode;
using gdi::FillModeAlternate;
using gdi::FillModeWinding;
using gdi::FontFamilyNotFound;
using gdi::GdiplusNotInitialized;
using gdi::GdiplusStartupInput;
using gdi::GenericError;
using gdi::GpBrush;
using gdi::GpFontCollection;
using gdi::GpFontFamily;
using gdi::GpGraphics;
using gdi::GpPath;
using gdi::GpPen;
using gdi::GpRect;
using gdi::GpSolidFill;
using gdi::GpStatus;
using gdi::GpStringFormat;
using gdi::HDC;
using gdi::InvalidParameter;
using gdi::NotImplemented;
using gdi::Ok;
using gdi::SmoothingMode;
using gdi::SmoothingModeAntiAlias;
using gdi::SmoothingModeAntiAlias8x8;
using gdi::SmoothingModeDefault;
using gdi::SmoothingModeHighQuality;
using gdi::SmoothingModeHighSpeed;
using gdi::SmoothingModeNone;
using gdi::StringAlignment;
using gdi::StringAlignmentNear;
using gdi::Unit;
using gdi::UnitPixel;
using gdi::UnsupportedGdiplusVersion;

// A painter is opened for each drawing call only, so that several graphics objects may live on
// one surface at a time, as they may on a device context.
namespace gdi {

// Provides a flat, handle-based drawing interface on top of QPainter. After GdiplusStartup has
// issued a token, callers create graphics objects, pens, brushes and paths, pass them to the draw
// and fill calls, and give each back to its delete function. The shape and path calls all end in
// paint(), which checks the layer and the surface before it draws. Creation calls set their output
// to null before anything else can fail, and count what they make. Live tokens and the object
// count are shared without a lock, so calls from several threads must be serialised by the caller.
struct GpGraphics
{
    // Borrowed, not owned: deleting the graphics object leaves the image alone, so the image must
    // outlive it.
    QImage *image = nullptr;
    bool antialias = false;
};

struct GpPen
{
    QPen pen;
};

struct GpBrush
{
    // Virtual because GdipDeleteBrush destroys a solid fill through this base type.
    virtual ~GpBrush() = default;
    QBrush brush;
};

struct GpSolidFill : GpBrush
{};

struct GpPath
{
    QPainterPath path;
    // Whether the last figure can still be continued: lines and arcs join onto it, as does an
    // added path with connect set. Text outlines end it.
    bool figureOpen = false;
};

struct GpFontFamily
{
    InstalledFamily family;
};

struct GpStringFormat
{
    qint32 attributes = 0;
    quint16 language = 0;
    StringAlignment align = StringAlignmentNear;
};

} // namespace gdi

namespace {

// The layer counts as started while at least one token is live, so start-ups may overlap: with
// tokens 1 and 2 out, shutting down 1 leaves drawing possible.
struct StartupState
{
    std::set<quint32> liveTokens;
    // Numbering goes on from here, so a token just given back is not handed out again at once:
    // after 1 and 2, with 1 shut down, the next is 3.
    quint32 lastToken = 0;
};

// Built on first use, so it is ready even for a call made while other static objects are being
// initialised.
StartupState &startupState()
{
    static StartupState state;
    return state;
}

qint64 &liveObjects()
{
    static qint64 count = 0;
    return count;
}

bool started()
{
    return !startupState().liveTokens.empty();
}

// Counts the object and passes it through, so that a creation call can count it and publish it in
// one statement. An object made without this would upset the balance that deleted() relies on.
template<typename T>
T *created(T *object)
{
    ++liveObjects();
    return object;
}

// Null is refused and leaves the count alone. There is deliberately no check of started() here:
// objects can still be freed after the last token has been shut down.
template<typename T>
GpStatus deleted(T *object)
{
    if (!object)
        return InvalidParameter;
    delete object;
    --liveObjects();
    return Ok;
}

// fromRgba keeps the alpha byte, where the QColor constructor taking a QRgb would make the colour
// opaque: 0x80FF0000 stays a half-transparent red.
QColor colourOf(quint32 argb)
{
    return QColor::fromRgba(argb);
}

// The font engine gives no glyphs above this pixel size.
constexpr float maxEmSize = 65535.0f;

// Runs draw only once the layer is started, the graphics object is given and a painter has opened
// on its image. The order decides the status: without a live token a null graphics object reports
// GdiplusNotInitialized. The result says nothing of what draw itself did.
template<typename Draw>
GpStatus paint(GpGraphics *graphics, Draw draw)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!graphics)
        return InvalidParameter;
    // Its destructor ends the painting on return, which frees the image for the next call.
    QPainter painter;
    // Fails while something else paints on the same image.
    if (!painter.begin(graphics->image))
        return GenericError;
    painter.setRenderHint(QPainter::Antialiasing, graphics->antialias);
    draw(painter);
    return Ok;
}

// Either strokes or fills, not both: any pen with a style wins and the brush is then ignored. Fill
// callers therefore pass Qt::NoPen.
GpStatus drawShape(GpGraphics *graphics, const QPen &pen, const QBrush &brush,
                   const QPainterPath &shape)
{
    return paint(graphics, [&](QPainter &painter) {
        if (pen.style() != Qt::NoPen)
            painter.strokePath(shape, pen);
        else
            painter.fillPath(shape, brush);
    });
}

QRectF boxOf(qint32 x, qint32 y, qint32 width, qint32 height)
{
    // In double, so that x + width cannot overflow.
    return QRectF(x, y, width, height);
}

QPainterPath rectanglePath(qint32 x, qint32 y, qint32 width, qint32 height)
{
    QPainterPath path;
    path.addRect(boxOf(x, y, width, height));
    return path;
}

QPainterPath ellipsePath(qint32 x, qint32 y, qint32 width, qint32 height)
{
    QPainterPath path;
    path.addEllipse(boxOf(x, y, width, height));
    return path;
}

} // namespace

// Once the token pointer is known to be there, it is zeroed before the other checks, so a failed
// start leaves a value that is no valid token. Each success adds a token of its own, which needs
// its own GdiplusShutdown.
GpStatus GdiplusStartup(quint32 *token, const GdiplusStartupInput *input, void *output)
{
    Q_UNUSED(output);
    if (!token)
        return InvalidParameter;
    *token = 0;
    if (!input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    // Fonts and the text engine need the GUI application object.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return GenericError;

    StartupState &state = startupState();
    // Passes over 0 and, once the counter has wrapped, any token still live: from 4294967295 the
    // increment gives 0, so the loop goes on to 1, or to 2 if 1 is in use.
    do {
        ++state.lastToken;
    } while (state.lastToken == 0 || state.liveTokens.count(state.lastToken) != 0);
    state.liveTokens.insert(state.lastToken);
    *token = state.lastToken;
    return Ok;
}

// An unknown or already erased token is ignored. Objects still alive are not freed; they keep
// counting until their own delete calls.
void GdiplusShutdown(quint32 token)
{
    startupState().liveTokens.erase(token);
}

// Opens no painter yet, so an image that is being painted on elsewhere is accepted here and fails
// only when drawing. Drawing is aliased until GdipSetSmoothingMode changes it.
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics **graphics)
{
    if (!graphics)
        return InvalidParameter;
    *graphics = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    // Only images that a painter can draw on are surfaces.
    if (!hdc || hdc->isNull() || hdc->format() == QImage::Format_Indexed8
        || hdc->format() == QImage::Format_Mono || hdc->format() == QImage::Format_MonoLSB)
        return InvalidParameter;
    auto *made = new GpGraphics;
    made->image = hdc;
    *graphics = created(made);
    return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics *graphics)
{
    return deleted(graphics);
}

// Only records the choice; paint() applies it to each later call. An unknown mode leaves the
// earlier setting in place.
GpStatus GdipSetSmoothingMode(GpGraphics *graphics, SmoothingMode mode)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!graphics)
        return InvalidParameter;
    // Default, high speed and none draw aliased; high quality and the anti-alias modes do not.
    switch (mode) {
    case SmoothingModeDefault:
    case SmoothingModeHighSpeed:
    case SmoothingModeNone:
        graphics->antialias = false;
        return Ok;
    case SmoothingModeHighQuality:
    case SmoothingModeAntiAlias:
    case SmoothingModeAntiAlias8x8:
        graphics->antialias = true;
        return Ok;
    default:
        return InvalidParameter;
    }
}

GpStatus GdipResetClip(GpGraphics *graphics)
{
    if (!started())
        return GdiplusNotInitialized;
    // No clip is ever set: every drawing call starts unclipped.
    return graphics ? Ok : InvalidParameter;
}

GpStatus GdipCreatePen1(quint32 argb, float width, Unit unit, GpPen **pen)
{
    if (!pen)
        return InvalidParameter;
    *pen = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    // Without this check a NaN would fail the width > 0 test below and pass for the thinnest line.
    if (!std::isfinite(width))
        return InvalidParameter;
    if (unit != UnitPixel)
        return NotImplemented;
    auto *made = new GpPen;
    // A width of 0 or below gives the thinnest line there is, one pixel.
    made->pen = QPen(colourOf(argb), width > 0 ? width : 0.0, Qt::SolidLine, Qt::FlatCap,
                     Qt::MiterJoin);
    made->pen.setCosmetic(false);
    // Qt measures the miter from the join point in pen widths, half of the usual ratio of 10.
    made->pen.setMiterLimit(5.0);
    *pen = created(made);
    return Ok;
}

GpStatus GdipDeletePen(GpPen *pen)
{
    return deleted(pen);
}

GpStatus GdipCreateSolidFill(quint32 argb, GpSolidFill **brush)
{
    if (!brush)
        return InvalidParameter;
    *brush = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    auto *made = new GpSolidFill;
    made->brush = QBrush(colourOf(argb));
    *brush = created(made);
    return Ok;
}

GpStatus GdipDeleteBrush(GpBrush *brush)
{
    return deleted(brush);
}

// The inheritance is visible only where the structs are defined, so the conversion is made here.
// Both pointers name the same object, which must be deleted only once.
GpBrush *AsBrush(GpSolidFill *fill)
{
    return fill;
}

GpStatus GdipDrawLineI(GpGraphics *graphics, GpPen *pen, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    // Answers for a missing pen before it is dereferenced, yet still lets an unstarted layer take
    // precedence, as paint() does. A null graphics object is left to paint().
    if (!pen)
        return started() ? InvalidParameter : GdiplusNotInitialized;
    QPainterPath line(QPointF(x1, y1));
    line.lineTo(x2, y2);
    return drawShape(graphics, pen->pen, Qt::NoBrush, line);
}

GpStatus GdipFillRectangleI(GpGraphics *graphics, GpBrush *brush, qint32 x, qint32 y, qint32 width,
                            qint32 height)
{
    if (!brush)
        return started() ? InvalidParameter : GdiplusNotInitialized;
    return drawShape(graphics, Qt::NoPen, brush->brush, rectanglePath(x, y, width, height));
}

// The stroke is centred on the outline: with x 2, width 10 and a pen 2 wide, it covers 1 to 13
// across.
GpStatus GdipDrawRectangleI(GpGraphics *graphics, GpPen *pen, qint32 x, qint32 y, qint32 width,
                            qint32 height)
{
    if (!pen)
        return started() ? InvalidParameter : GdiplusNotInitialized;
    return drawShape(graphics, pen->pen, Qt::NoBrush, rectanglePath(x, y, width, height));
}

GpStatus GdipFillEllipseI(GpGraphics *graphics, GpBrush *brush, qint32 x, qint32 y, qint32 width,
                          qint32 height)
{
    if (!brush)
        return started() ? InvalidParameter : GdiplusNotInitialized;
    return drawShape(graphics, Qt::NoPen, brush->brush, ellipsePath(x, y, width, height));
}

GpStatus GdipDrawEllipseI(GpGraphics *graphics, GpPen *pen, qint32 x, qint32 y, qint32 width,
                          qint32 height)
{
    if (!pen)
        return started() ? InvalidParameter : GdiplusNotInitialized;
    return drawShape(graphics, pen->pen, Qt::NoBrush, ellipsePath(x, y, width, height));
}

GpStatus GdipCreatePath(FillMode fillMode, GpPath **path)
{
    if (!path)
        return InvalidParameter;
    *path = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    // Checked so that an unknown mode is not silently taken for the alternate rule below.
    if (fillMode != FillModeAlternate && fillMode != FillModeWinding)
        return InvalidParameter;
    auto *made = new GpPath;
    made->path.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    *path = created(made);
    return Ok;
}

GpStatus GdipDeletePath(GpPath *path)
{
    return deleted(path);
}

GpStatus GdipAddPathArcI(GpPath *path, qint32 x, qint32 y, qint32 width, qint32 height,
                         float startAngle, float sweepAngle)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!path || width <= 0 || height <= 0 || !std::isfinite(startAngle)
        || !std::isfinite(sweepAngle))
        return InvalidParameter;
    const QRectF box = boxOf(x, y, width, height);
    // Our angles grow clockwise on the screen, Qt's counter-clockwise.
    const qreal start = -static_cast<qreal>(startAngle);
    // Start 0 and sweep 90 run from the right-hand middle of the box down to its bottom, which Qt
    // gets as 0 and -90. A sweep of 450 is cut to 360, one full turn.
    const qreal sweep = -std::clamp(static_cast<qreal>(sweepAngle), -360.0, 360.0);
    // Without this move a new figure would begin with a stray line from the path's current point
    // to the arc.
    if (!path->figureOpen)
        path->path.arcMoveTo(box, start);
    // arcTo joins the arc's start to the current point with a line.
    path->path.arcTo(box, start, sweep);
    path->figureOpen = true;
    return Ok;
}

GpStatus GdipAddPathLineI(GpPath *path, qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!path)
        return InvalidParameter;
    // A gap to an open figure is bridged: after a line from (0,0) to (10,0), adding one from
    // (20,0) to (20,10) also draws (10,0) to (20,0).
    if (path->figureOpen)
        path->path.lineTo(x1, y1);
    else
        path->path.moveTo(x1, y1);
    path->path.lineTo(x2, y2);
    path->figureOpen = true;
    return Ok;
}

GpStatus GdipAddPathPath(GpPath *path, const GpPath *addingPath, bool connect)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!path || !addingPath)
        return InvalidParameter;
    // Returns before the open state is overwritten, so adding nothing does not end the current
    // figure.
    if (addingPath->path.isEmpty())
        return Ok;
    // A copy, so that a path may be added to itself.
    const QPainterPath adding = addingPath->path;
    // connectPath turns the added path's opening move into a line from the current point; addPath
    // keeps it as a separate figure.
    if (connect && path->figureOpen)
        path->path.connectPath(adding);
    else
        path->path.addPath(adding);
    // The last figure is now the added one, so its state decides whether the next line or arc
    // joins on.
    path->figureOpen = addingPath->figureOpen;
    return Ok;
}

GpStatus GdipDrawPath(GpGraphics *graphics, GpPen *pen, GpPath *path)
{
    if (!pen || !path)
        return started() ? InvalidParameter : GdiplusNotInitialized;
    return drawShape(graphics, pen->pen, Qt::NoBrush, path->path);
}

// Goes to paint() directly rather than through drawShape(), because FillPathInParts does the
// filling. The path carries the fill rule chosen in GdipCreatePath.
GpStatus GdipFillPath(GpGraphics *graphics, GpBrush *brush, GpPath *path)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!brush || !path)
        return InvalidParameter;
    return paint(graphics,
                 [&](QPainter &painter) { FillPathInParts(painter, path->path, brush->brush); });
}

GpStatus GdipCreateFontFamilyFromName(const char16_t *name, GpFontCollection *collection,
                                      GpFontFamily **family)
{
    if (!family)
        return InvalidParameter;
    *family = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    // There are no private font collections: only the installed fonts.
    if (!name || collection)
        return InvalidParameter;
    InstalledFamily installed;
    // The lookup ignores letter case but substitutes no other family, so an unknown or empty name
    // ends here. The result is a copy, independent of the lookup's cache.
    if (!FindInstalledFamily(QString::fromUtf16(name), &installed))
        return FontFamilyNotFound;
    auto *made = new GpFontFamily;
    made->family = std::move(installed);
    *family = created(made);
    return Ok;
}

GpStatus GdipDeleteFontFamily(GpFontFamily *family)
{
    return deleted(family);
}

GpStatus GdipCreateStringFormat(qint32 formatAttributes, quint16 language, GpStringFormat **format)
{
    if (!format)
        return InvalidParameter;
    *format = nullptr;
    if (!started())
        return GdiplusNotInitialized;
    // The layout knows no format flags: word wrap on, lines clipped by the box.
    if (formatAttributes != 0)
        return NotImplemented;
    auto *made = new GpStringFormat;
    made->attributes = formatAttributes;
    made->language = language;
    *format = created(made);
    return Ok;
}

GpStatus GdipSetStringFormatAlign(GpStringFormat *format, StringAlignment align)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!format)
        return InvalidParameter;
    if (align != StringAlignmentNear)
        return NotImplemented;
    format->align = align;
    return Ok;
}

GpStatus GdipDeleteStringFormat(GpStringFormat *format)
{
    return deleted(format);
}

// Adds text as outlines to the path, to be drawn later by GdipFillPath or GdipDrawPath. A length
// of -1 means the text ends at its zero terminator; otherwise it counts UTF-16 units, so a
// character outside the basic plane takes two.
GpStatus GdipAddPathStringI(GpPath *path, const char16_t *text, qint32 length,
                            const GpFontFamily *family, qint32 style, float emSize,
                            const GpRect *layoutRect, const GpStringFormat *format)
{
    if (!started())
        return GdiplusNotInitialized;
    if (!path || !text || !family || !layoutRect || !format || length < -1)
        return InvalidParameter;
    // Written as a negated comparison so that NaN is refused as well; infinity fails the upper
    // bound. A size of exactly 65535 still passes.
    if (!(emSize > 0) || emSize > maxEmSize || (style & ~FontStyleBits::All) != 0)
        return InvalidParameter;

    const QString string
            = length == -1 ? QString::fromUtf16(text) : QString::fromUtf16(text, length);
    // Empty text, including a length of 0, succeeds without touching the path, so an open figure
    // stays open.
    if (string.isEmpty())
        return Ok;
    if (!AppendTextOutlines(&path->path, string, family->family, style, emSize, layoutRect->X,
                            layoutRect->Y, layoutRect->Width, layoutRect->Height))
        return FontFamilyNotFound;
    // Makes the next line or arc start a figure of its own instead of joining onto the last glyph.
    path->figureOpen = false;
    return Ok;
}

// Back at zero once every counted object has been deleted; start-up tokens are not included.
qint64 GdipLiveObjectCount()
{
    return liveObjects();
}
