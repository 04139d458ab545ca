// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "textpath.h"

#include "fontlookup.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

// The outlines of the glyphs drawn, by face, style, size and glyph. A clock draws the same
// eleven glyphs every second; loading and decomposing a glyph is most of the cost of a text.
// Bounded, as a few faces and sizes are drawn in.
class GlyphOutlines
{
public:
    struct Key
    {
        QString file;
        int index = 0;
        QString family;
        QString style;
        bool bold = false;
        bool italic = false;
        qreal emSize = 0;
        quint32 glyph = 0;

        bool operator==(const Key &other) const = default;
    };

    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_paths.clear();
    }

    QPainterPath of(const Key &key, const QRawFont &font)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto known = m_paths.constFind(key);
            if (known != m_paths.constEnd())
                return *known;
        }
        QPainterPath path = font.pathForGlyph(key.glyph);
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_paths.size() >= maxGlyphs)
            m_paths.clear();
        m_paths.insert(key, path);
        return path;
    }

private:
    static constexpr qsizetype maxGlyphs = 256;

    std::mutex m_mutex;
    QHash<Key, QPainterPath> m_paths;
};

size_t qHash(const GlyphOutlines::Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.file, key.index, key.family, key.style, key.bold, key.italic,
                      key.emSize, key.glyph);
}

GlyphOutlines &glyphOutlines()
{
    static GlyphOutlines outlines;
    return outlines;
}

void appendRun(QPainterPath *out, const QGlyphRun &run, qreal scale, qreal emSize, QPointF origin,
               GlyphOutlines::Key key)
{
    QRawFont font = run.rawFont();
    // The layout ran at a whole pixel size; the outlines come at the exact em size and the
    // positions are scaled to it. With design metrics the layout is linear in the size.
    if (font.pixelSize() != emSize)
        font.setPixelSize(emSize);
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    key.emSize = emSize;
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        key.glyph = glyphs.at(i);
        QPainterPath glyph = glyphOutlines().of(key, font);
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

// The outlines of the last few texts laid out. A redraw of part of a text lays out the same
// text twice: once to plan it, once to draw it.
class RecentTexts
{
public:
    struct Key
    {
        QString text;
        QString file;
        int index = 0;
        QString family;
        QString style;
        qint32 fontStyle = 0;
        qreal emSize = 0;
        QRectF box;

        bool operator==(const Key &other) const = default;
    };

    std::optional<std::optional<QPainterPath>> find(const Key &key)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &[known, outlines] : m_texts) {
            if (known == key)
                return outlines;
        }
        return std::nullopt;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.clear();
        m_next = 0;
    }

    void add(Key key, std::optional<QPainterPath> outlines)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_texts.size() < maxTexts)
            m_texts.emplace_back(std::move(key), std::move(outlines));
        else
            m_texts[m_next] = {std::move(key), std::move(outlines)};
        m_next = (m_next + 1) % maxTexts;
    }

private:
    std::mutex m_mutex;
    static constexpr std::size_t maxTexts = 4;

    std::vector<std::pair<Key, std::optional<QPainterPath>>> m_texts;
    std::size_t m_next = 0;
};

RecentTexts &recentTexts()
{
    static RecentTexts texts;
    return texts;
}

// Lays text out in lines as the drawing layer places them; returns the factor from the layout's
// whole pixel size to emSize.
qreal layOutLines(QTextLayout &layout, const QString &text, const InstalledFace *face, qint32 style,
                  qreal emSize, qreal width, qreal height)
{
    const bool bold = style & FontStyleBits::Bold;
    const bool italic = style & FontStyleBits::Italic;
    const int layoutPixels = std::max(1, static_cast<int>(std::lround(emSize)));
    const qreal scale = emSize / layoutPixels;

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

    layout.setText(withLineSeparators(text));
    layout.setFont(font);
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
    return scale;
}

// The glyphs of the face, bold and italic made up as the style asks.
GlyphOutlines::Key glyphKeyOf(const InstalledFace *face, qint32 style)
{
    GlyphOutlines::Key glyphKey;
    glyphKey.file = face->file;
    glyphKey.index = face->index;
    glyphKey.family = face->engineFamily;
    glyphKey.style = face->engineStyle;
    glyphKey.bold = style & FontStyleBits::Bold;
    glyphKey.italic = style & FontStyleBits::Italic;
    return glyphKey;
}

// A font that could not be loaded at that size reports no pixel size (and no name).
bool isFaceRun(const QGlyphRun &run, const InstalledFace *face)
{
    const QRawFont rawFont = run.rawFont();
    return rawFont.isValid() && rawFont.pixelSize() > 0 && isEngineFace(rawFont, *face);
}

std::optional<QPainterPath> layOut(const QString &text, const InstalledFace *face, qint32 style,
                                   qreal emSize, qreal x, qreal y, qreal width, qreal height)
{
    QTextLayout layout;
    const qreal scale = layOutLines(layout, text, face, style, emSize, width, height);
    QPainterPath outlines;
    const QPointF origin(x, y);
    const GlyphOutlines::Key glyphKey = glyphKeyOf(face, style);
    for (int i = 0; i < layout.lineCount(); ++i) {
        for (const QGlyphRun &run : layout.lineAt(i).glyphRuns()) {
            if (!isFaceRun(run, face))
                return std::nullopt;
            appendRun(&outlines, run, scale, emSize, origin, glyphKey);
        }
    }
    return outlines;
}

} // namespace

bool AppendTextOutlines(QPainterPath *path, const QString &text, const InstalledFamily &family,
                        qint32 style, qreal emSize, qreal x, qreal y, qreal width, qreal height)
{
    const InstalledFace *face
            = FaceForStyle(family, style & FontStyleBits::Bold, style & FontStyleBits::Italic);
    if (!face)
        return false;
    RecentTexts::Key key{text,
                         face->file,
                         face->index,
                         face->engineFamily,
                         face->engineStyle,
                         style,
                         emSize,
                         QRectF(x, y, width, height)};
    std::optional<std::optional<QPainterPath>> known = recentTexts().find(key);
    if (!known) {
        known = layOut(text, face, style, emSize, x, y, width, height);
        recentTexts().add(std::move(key), *known);
    }
    if (!*known)
        return false;
    path->addPath(**known);
    return true;
}

std::optional<std::vector<CharacterOutlines>>
CharacterTextOutlines(const QString &text, const InstalledFamily &family, qint32 style,
                      qreal emSize, qreal x, qreal y, qreal width, qreal height)
{
    const InstalledFace *face
            = FaceForStyle(family, style & FontStyleBits::Bold, style & FontStyleBits::Italic);
    // Line breaks would change the characters' count.
    if (!face || text.contains(u'\r') || text.contains(u'\n'))
        return std::nullopt;
    QTextLayout layout;
    const qreal scale = layOutLines(layout, text, face, style, emSize, width, height);
    const QPointF origin(x, y);
    const GlyphOutlines::Key glyphKey = glyphKeyOf(face, style);
    std::vector<CharacterOutlines> characters(static_cast<std::size_t>(text.size()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at) {
            CharacterOutlines &character = characters[static_cast<std::size_t>(at)];
            for (const QGlyphRun &run : line.glyphRuns(at, 1)) {
                if (!isFaceRun(run, face))
                    return std::nullopt;
                if (character.path.isEmpty() && !run.positions().isEmpty())
                    character.origin = origin + run.positions().first() * scale;
                appendRun(&character.path, run, scale, emSize, origin, glyphKey);
            }
        }
    }
    return characters;
}

void ForgetTextOutlines()
{
    recentTexts().clear();
    glyphOutlines().clear();
}
