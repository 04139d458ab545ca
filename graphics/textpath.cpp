#include "textpath.h"

#include "fontlookup.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal maxLineWidth = 1.0e7;

// Line breaks of the text as the layout engine wants them.
QString withLineSeparators(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result.append(QChar::LineSeparator);
        } else if (c == u'\n') {
            result.append(QChar::LineSeparator);
        } else {
            result.append(c);
        }
    }
    return result;
}

// The text engine names the face's family with the foundry only where several foundries make
// it.
bool isEngineFace(const QRawFont &font, const InstalledFace &face)
{
    if (font.styleName() != face.engineStyle)
        return false;
    const QString family = font.familyName();
    if (family.compare(face.engineFamily, Qt::CaseInsensitive) == 0)
        return true;
    const qsizetype foundry = face.engineFamily.lastIndexOf(u" ["_s);
    return foundry >= 0
           && family.compare(face.engineFamily.left(foundry), Qt::CaseInsensitive) == 0;
}

void appendRun(QPainterPath *out, const QGlyphRun &run, qreal scale, qreal emSize, QPointF origin)
{
    QRawFont font = run.rawFont();
    // The layout ran at a whole pixel size; the outlines come at the exact em size and the
    // positions are scaled to it. With design metrics the layout is linear in the size.
    if (font.pixelSize() != emSize)
        font.setPixelSize(emSize);
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        QPainterPath glyph = font.pathForGlyph(glyphs.at(i));
        if (glyph.isEmpty())
            continue;
        glyph.translate(origin + positions.at(i) * scale);
        out->addPath(glyph);
    }
    if (!run.underline() && !run.strikeOut())
        return;
    // Decorations as the text engine itself puts them into paths.
    const QRectF box = run.boundingRect();
    const qreal left = origin.x() + box.left() * scale;
    const qreal length = box.width() * scale;
    const qreal baseline = origin.y() + (positions.isEmpty() ? 0.0 : positions.first().y() * scale);
    const qreal thickness = font.lineThickness();
    if (run.underline())
        out->addRect(QRectF(left, baseline + font.underlinePosition(), length, thickness));
    if (run.strikeOut())
        out->addRect(QRectF(left, baseline - font.ascent() / 3.0, length, thickness));
}

} // namespace

bool AppendTextOutlines(QPainterPath *path, const QString &text, const InstalledFamily &family,
                        qint32 style, qreal emSize, qreal x, qreal y, qreal width, qreal height)
{
    const int layoutPixels = std::max(1, static_cast<int>(std::lround(emSize)));
    const qreal scale = emSize / layoutPixels;

    const bool bold = style & FontStyleBits::Bold;
    const bool italic = style & FontStyleBits::Italic;
    const InstalledFace *face = FaceForStyle(family, bold, italic);
    if (!face)
        return false;
    // The face by the names the text engine knows it by; bold and italic that the face lacks
    // are made up from it.
    QFont font(face->engineFamily);
    font.setStyleName(face->engineStyle);
    font.setPixelSize(layoutPixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(style & FontStyleBits::Underline);
    font.setStrikeOut(style & FontStyleBits::Strikeout);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Missing glyphs must not come from another family.
    font.setStyleStrategy(QFont::NoFontMerging);

    QTextOption option(Qt::AlignLeft);
    option.setUseDesignMetrics(true);
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    QTextLayout layout(withLineSeparators(text), font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal top = 0;
    for (;;) {
        if (height > 0 && top * scale >= height)
            break;
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Without a width only line breaks end a line; the engine's widths stop near 2^25.
        line.setLineWidth(width > 0 ? std::min(width / scale, maxLineWidth) : maxLineWidth);
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();

    QPainterPath outlines;
    const QPointF origin(x, y);
    for (int i = 0; i < layout.lineCount(); ++i) {
        for (const QGlyphRun &run : layout.lineAt(i).glyphRuns()) {
            // A font that could not be loaded at that size reports no pixel size (and no name).
            const QRawFont rawFont = run.rawFont();
            if (!rawFont.isValid() || rawFont.pixelSize() <= 0 || !isEngineFace(rawFont, *face))
                return false;
            appendRun(&outlines, run, scale, emSize, origin);
        }
    }
    path->addPath(outlines);
    return true;
}
