// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "shapes.h"

#include <conversions.h>
#include <messagebox.h>

#include <QCoreApplication>
#include <QString>

#include <array>
#include <optional>

using gdi::FillModeWinding;
using gdi::GpGraphics;
using gdi::GpPath;
using gdi::GpPen;
using gdi::GpSolidFill;
using gdi::HDC;
using gdi::SmoothingModeAntiAlias;
using gdi::UnitPixel;

namespace {

// Draws lines, boxes, ellipses and rounded rectangles on a device context through the flat
// interface. The three drawing routines share one course: check the sizes, get whole 32-bit
// coordinates, and only then make the graphics, pen and other objects, draw, and delete them. A
// refused size shows a message box and still returns true; false means that a coordinate did not
// fit, with nothing drawn and no message.
constexpr char TextContext[] = "Shapes";
// The macro only marks the literal for the translation tools and leaves it as it is; text() looks
// it up when a message is shown. Its context must stay equal to TextContext, or the lookup finds
// no translation.
constexpr const char *lineWidthMessage = QT_TRANSLATE_NOOP("Shapes", "参数无效。粗细应大于0。");
constexpr const char *boxSizeMessage = QT_TRANSLATE_NOOP("Shapes", "参数错误！");
constexpr const char *boxSizeCaption = QT_TRANSLATE_NOOP("Shapes", "错误");
constexpr const char *roundRectCaption = QT_TRANSLATE_NOOP("Shapes", "参数错误");
constexpr const char *roundRectWidthMessage
        = QT_TRANSLATE_NOOP("Shapes", "参数错误！Width的值必须大于0。");
constexpr const char *roundRectHeightMessage
        = QT_TRANSLATE_NOOP("Shapes", "参数错误！Height的值必须大于0。");
// %1 and %2: half the width and half the height.
constexpr const char *roundSizeMessage
        = QT_TRANSLATE_NOOP("Shapes", "参数错误！RoundSize的值必须大于等于0且小于%1和%2。");

// Translates at the time of the call, so a message follows the translators installed by then.
// Without a translation the source text itself comes back.
QString text(const char *source)
{
    return QCoreApplication::translate(TextContext, source);
}

// Half of a positive whole number in its shortest decimal form: 18 for 36, 17.5 for 35.
QString halfText(qint32 value)
{
    // Division drops the half and the remainder test puts it back: 35 gives 17, then 17.5. A
    // negative value would lose its sign (-1 gives 0.5), so DrawRoundRect refuses sizes of 0 or
    // less before calling this.
    QString half = QString::number(value / 2);
    if (value % 2 != 0)
        half += u".5";
    return half;
}

// Empty when the sum leaves the 32-bit range, as for 2147483647 + 1; a plain signed addition would
// be undefined there.
std::optional<qint32> sum(qint32 a, qint32 b)
{
    qint32 result = 0;
    if (qAddOverflow(a, b, &result))
        return std::nullopt;
    return result;
}

// The counterpart of sum(), empty when a - b leaves the 32-bit range.
std::optional<qint32> difference(qint32 a, qint32 b)
{
    qint32 result = 0;
    if (qSubOverflow(a, b, &result))
        return std::nullopt;
    return result;
}

// The caller owns the result and must pass it to GdipDeleteGraphics.
GpGraphics *antialiasedGraphics(HDC hdc)
{
    GpGraphics *graphics = nullptr;
    GdipCreateFromHDC(hdc, &graphics);
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    return graphics;
}

// The caller owns the pen and must pass it to GdipDeletePen.
GpPen *pixelPen(quint32 colour, qint32 width)
{
    GpPen *pen = nullptr;
    GdipCreatePen1(colour, static_cast<float>(width), UnitPixel, &pen);
    return pen;
}

// The caller owns the brush. Filling and deleting take the general brush type, so it goes through
// AsBrush for both.
GpSolidFill *solidFill(quint32 colour)
{
    GpSolidFill *brush = nullptr;
    GdipCreateSolidFill(colour, &brush);
    return brush;
}

// The corners and edges of a rounded rectangle, every value already checked to fit.
struct RoundRectGeometry
{
    qint32 x;
    qint32 y;
    // The corner radius; d is twice that, the side of the square box in which a corner arc is
    // drawn.
    qint32 r;
    qint32 d;
    // x + width, the coordinate at which the right edge is drawn; bottom is y + height in the same
    // way.
    qint32 right;
    qint32 bottom;
    qint32 leftInner;   // x + r
    qint32 rightInner;  // right - r
    qint32 topInner;    // y + r
    qint32 bottomInner; // bottom - r
    qint32 rightBox;    // right - d
    qint32 bottomBox;   // bottom - d
};

// Works in two stages, because the second reads right, bottom and d, which must be known to hold
// values. With x 10, width 100 and r 8, right is 110 and d 16; the top edge runs from 18 to 102,
// and the right-hand arc boxes start at 94.
std::optional<RoundRectGeometry> roundRectGeometry(qint32 x, qint32 y, qint32 width, qint32 height,
                                                   qint32 r)
{
    const std::optional<qint32> d = sum(r, r);
    const std::optional<qint32> right = sum(x, width);
    const std::optional<qint32> bottom = sum(y, height);
    if (!d || !right || !bottom)
        return std::nullopt;
    const std::optional<qint32> leftInner = sum(x, r);
    const std::optional<qint32> rightInner = difference(*right, r);
    const std::optional<qint32> topInner = sum(y, r);
    const std::optional<qint32> bottomInner = difference(*bottom, r);
    const std::optional<qint32> rightBox = difference(*right, *d);
    const std::optional<qint32> bottomBox = difference(*bottom, *d);
    if (!leftInner || !rightInner || !topInner || !bottomInner || !rightBox || !bottomBox)
        return std::nullopt;
    return RoundRectGeometry{x,         y,          r,           *d,        *right,
                             *bottom,   *leftInner, *rightInner, *topInner, *bottomInner,
                             *rightBox, *bottomBox};
}

} // namespace

bool DrawLine(HDC hdc, float x1, float y1, float x2, float y2, qint32 width, quint32 colour)
{
    if (width <= 0) {
        ShowMessageBox(text(lineWidthMessage));
        return true;
    }
    const std::optional<qint32> ix1 = RoundToInt32(x1);
    const std::optional<qint32> iy1 = RoundToInt32(y1);
    const std::optional<qint32> ix2 = RoundToInt32(x2);
    const std::optional<qint32> iy2 = RoundToInt32(y2);
    // Leaves before the graphics and pen exist, so there is nothing to delete.
    if (!ix1 || !iy1 || !ix2 || !iy2)
        return false;

    GpGraphics *graphics = antialiasedGraphics(hdc);
    GpPen *pen = pixelPen(colour, width);
    GdipDrawLineI(graphics, pen, *ix1, *iy1, *ix2, *iy2);
    GdipDeleteGraphics(graphics);
    GdipDeletePen(pen);
    return true;
}

bool DrawBox(HDC hdc, float x, float y, float w, float h, quint32 fillColour, quint32 lineColour,
             BoxShape shape, ShapeStyle style, qint32 lineWidth)
{
    // Written as a negated test so that NaN is refused too: its comparisons are false, and w <= 0
    // || h <= 0 would let it through.
    if (!(w > 0 && h > 0)) {
        ShowMessageBox(text(boxSizeMessage), MessageStyle::Critical, text(boxSizeCaption));
        return true;
    }
    const std::optional<qint32> ix = RoundToInt32(x);
    const std::optional<qint32> iy = RoundToInt32(y);
    const std::optional<qint32> iw = RoundToInt32(w);
    const std::optional<qint32> ih = RoundToInt32(h);
    if (!ix || !iy || !iw || !ih)
        return false;

    GpGraphics *graphics = antialiasedGraphics(hdc);
    GpPen *pen = pixelPen(lineColour, lineWidth);
    GpSolidFill *brush = solidFill(fillColour);

    // FillAndOutline sets both flags. The fill is drawn first, so the outline lies on top of it at
    // its full width.
    const bool fill = style == ShapeStyle::Fill || style == ShapeStyle::FillAndOutline;
    const bool outline = style == ShapeStyle::Outline || style == ShapeStyle::FillAndOutline;
    // A shape other than Rectangle is drawn as an ellipse inside the same box.
    if (shape == BoxShape::Rectangle) {
        if (fill)
            GdipFillRectangleI(graphics, AsBrush(brush), *ix, *iy, *iw, *ih);
        if (outline)
            GdipDrawRectangleI(graphics, pen, *ix, *iy, *iw, *ih);
    } else {
        if (fill)
            GdipFillEllipseI(graphics, AsBrush(brush), *ix, *iy, *iw, *ih);
        if (outline)
            GdipDrawEllipseI(graphics, pen, *ix, *iy, *iw, *ih);
    }

    GdipDeleteBrush(AsBrush(brush));
    GdipDeletePen(pen);
    // Needs the live graphics, so it comes before the delete.
    GdipResetClip(graphics);
    GdipDeleteGraphics(graphics);
    return true;
}

bool DrawRoundRect(HDC hdc, qint32 x, qint32 y, qint32 width, qint32 height, qint32 roundSize,
                   quint32 fillColour, quint32 lineColour, ShapeStyle style, qint32 lineWidth)
{
    // Width and height are checked before the radius, since its limits and the halves quoted in
    // its message need positive sizes.
    if (width <= 0) {
        ShowMessageBox(text(roundRectWidthMessage), MessageStyle::Critical, text(roundRectCaption));
        return true;
    }
    if (height <= 0) {
        ShowMessageBox(text(roundRectHeightMessage), MessageStyle::Critical,
                       text(roundRectCaption));
        return true;
    }
    // Halves compared exactly, .5 included: a radius equal to a half is allowed.
    const double halfWidth = width / 2.0;
    const double halfHeight = height / 2.0;
    // For 35 by 20 the limits are 17.5 and 10: a radius of 10 passes, 11 is refused. 0 is allowed.
    if (!(roundSize >= 0 && roundSize <= halfWidth && roundSize <= halfHeight)) {
        ShowMessageBox(text(roundSizeMessage).arg(halfText(width), halfText(height)),
                       MessageStyle::Critical, text(roundRectCaption));
        return true;
    }
    // Every sum is checked before anything is made, so a failure leaves nothing to delete.
    const std::optional<RoundRectGeometry> g = roundRectGeometry(x, y, width, height, roundSize);
    if (!g)
        return false;

    GpGraphics *graphics = antialiasedGraphics(hdc);
    GpPath *outlinePath = nullptr;
    GdipCreatePath(FillModeWinding, &outlinePath);
    // Corner arcs take the even places and straight edges the odd ones, starting at the top left
    // corner. The array order is the order in which they are joined below.
    std::array<GpPath *, 8> pieces{};
    for (GpPath *&piece : pieces)
        GdipCreatePath(FillModeWinding, &piece);

    // Angles run clockwise from the positive x axis. This arc starts at the leftmost point of its
    // box, (x, y + r), and ends at the top, (x + r, y), where the top edge begins.
    GdipAddPathArcI(pieces[0], g->x, g->y, g->d, g->d, 180.0f, 90.0f);
    GdipAddPathLineI(pieces[1], g->leftInner, g->y, g->rightInner, g->y);
    GdipAddPathArcI(pieces[2], g->rightBox, g->y, g->d, g->d, 270.0f, 90.0f);
    GdipAddPathLineI(pieces[3], g->right, g->topInner, g->right, g->bottomInner);
    GdipAddPathArcI(pieces[4], g->rightBox, g->bottomBox, g->d, g->d, 0.0f, 90.0f);
    // Runs from right to left, so that it starts where the bottom right arc ends.
    GdipAddPathLineI(pieces[5], g->rightInner, g->bottom, g->leftInner, g->bottom);
    GdipAddPathArcI(pieces[6], g->x, g->bottomBox, g->d, g->d, 90.0f, 90.0f);
    GdipAddPathLineI(pieces[7], g->x, g->topInner, g->x, g->bottomInner);
    // With connect set, a piece continues the figure from its last point instead of starting a new
    // one, so the fill sees one outline and not eight loose pieces.
    for (const GpPath *piece : pieces)
        GdipAddPathPath(outlinePath, piece, true);

    GpPen *pen = pixelPen(lineColour, lineWidth);
    GpSolidFill *brush = solidFill(fillColour);
    // Unlike in DrawBox, the outline comes first here, so an opaque fill covers the inner half of
    // the line.
    if (style == ShapeStyle::Outline || style == ShapeStyle::FillAndOutline)
        GdipDrawPath(graphics, pen, outlinePath);
    if (style == ShapeStyle::Fill || style == ShapeStyle::FillAndOutline)
        GdipFillPath(graphics, AsBrush(brush), outlinePath);

    GdipResetClip(graphics);
    GdipDeleteGraphics(graphics);
    GdipDeletePath(outlinePath);
    for (GpPath *piece : pieces)
        GdipDeletePath(piece);
    GdipDeletePen(pen);
    GdipDeleteBrush(AsBrush(brush));
    return true;
}
