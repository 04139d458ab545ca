// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "drawingcommand.h"

#include "colorref.h"
#include "conversions.h"
#include "outlinedstring.h"
#include "shapes.h"

#include <QStringList>

#include <cmath>
#include <optional>

using gdi::HDC;

using namespace Qt::StringLiterals;

namespace {

// Name (or text) and the five fields after it; anything further is ignored.
constexpr qsizetype FieldsUsed = 6;

// A command of this length or shorter is passed over.
constexpr qsizetype LongestSkipped = 4;

float number(const QString &field)
{
    return static_cast<float>(LeadingNumber(field));
}

bool onlySpaces(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// The primitives answer false where a coordinate does not fit; they have drawn nothing then,
// and the command is over either way.
void runLine(HDC hdc, const QStringList &fields, quint32 ink)
{
    const float x1 = number(fields[1]);
    const float y1 = number(fields[2]);
    const float x2 = number(fields[3]);
    const float y2 = number(fields[4]);
    const std::optional<qint32> width = RoundToInt32(LeadingNumber(fields[5]));
    if (!width)
        return;
    DrawLine(hdc, x1, y1, x2, y2, *width, ink);
}

void runBox(HDC hdc, const QStringList &fields, BoxShape shape, quint32 ink, quint32 face)
{
    const double mode = LeadingNumber(fields[5]);
    const float x = number(fields[1]);
    const float y = number(fields[2]);
    const float w = number(fields[3]);
    const float h = number(fields[4]);
    if (mode == 0.0) {
        DrawBox(hdc, x, y, w, h, ink, 0, shape, ShapeStyle::Fill, 1);
    } else if (mode == -1.0) {
        // Erases: the face colour of the current state.
        DrawBox(hdc, x, y, w, h, face, 0, shape, ShapeStyle::Fill, 1);
    } else {
        const std::optional<qint32> lineWidth = RoundToInt32(std::fabs(mode));
        if (!lineWidth)
            return;
        DrawBox(hdc, x, y, w, h, 0, ink, shape, ShapeStyle::Outline, *lineWidth);
    }
}

void runText(HDC hdc, const QStringList &fields, quint32 ink, int surfaceWidth, int surfaceHeight)
{
    const float emSize = number(fields[2]);
    const std::optional<qint32> style = RoundToInt32(LeadingNumber(fields[3]));
    const std::optional<qint32> left = RoundToInt32(LeadingNumber(fields[4]));
    const std::optional<qint32> top = RoundToInt32(LeadingNumber(fields[5]));
    if (!style || !left || !top)
        return;
    DrawOutlinedString(hdc, fields[0], fields[1], emSize, *style, *left, *top, surfaceWidth,
                       surfaceHeight, ink, 0, 1, false);
}

} // namespace

void RunDrawingCommand(HDC hdc, const QString &drawingCommand, const IconColours &colours,
                       bool hovered, int surfaceWidth, int surfaceHeight)
{
    const quint32 inkNormal = OpaqueArgb(colours.drawingColorNormal);
    const quint32 inkHover = OpaqueArgb(colours.drawingColorHover);
    const quint32 faceNormal = OpaqueArgb(colours.buttonColorNormal);
    const quint32 faceHover = OpaqueArgb(colours.buttonColorHover);
    const quint32 ink = hovered ? inkHover : inkNormal;
    const quint32 face = hovered ? faceHover : faceNormal;

    if (onlySpaces(drawingCommand))
        return;

    // Plain splitting: no trimming, empty items kept.
    const QStringList commands = drawingCommand.split(u'|');
    for (const QString &command : commands) {
        if (command.size() <= LongestSkipped)
            continue;
        const QStringList fields = command.split(u',');
        if (fields.size() < FieldsUsed)
            continue;
        const QString name = fields[0].toLower();
        if (name == u"line"_s)
            runLine(hdc, fields, ink);
        else if (name == u"rect"_s)
            runBox(hdc, fields, BoxShape::Rectangle, ink, face);
        else if (name == u"oval"_s)
            runBox(hdc, fields, BoxShape::Ellipse, ink, face);
        else // the name is the text to draw
            runText(hdc, fields, ink, surfaceWidth, surfaceHeight);
    }
}
