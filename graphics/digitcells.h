// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "fontlookup.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRgb>
#include <QSet>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// A time text put together from pictures of its glyphs, each filled once, instead of laid out
// and filled at every tick (from its second drawing on: the first is filled). A text of digits,
// colons and plus signs keeps each character in a slot whose box is the same for every digit, so a
// tick copies the cells of the slots that changed; any other text is one cell. A cell holds exactly
// the pixels that filling the whole text (anti-aliased, on the ground) gives in its box; where the
// layout cannot promise that (glyphs that move with their neighbours, boxes that touch), compose()
// says no and the text is drawn as before.
//
// A cell keeps the glyph's coverage of each pixel, which depends on the face, style, size, box
// and place and on nothing else; the cells of a few layouts are kept. The colours
// come from a table per ground and fill pair, the rasteriser's own blend of the fill over the
// ground at each coverage, tried once per pair against a glyph filled in those colours: a pair
// whose pixels differ is drawn as before.
class DigitCells
{
public:
    // Where the glyphs are laid out: the drawing layer's arguments.
    void setLayout(const InstalledFamily &family, qint32 style, float emSize, const QRect &box);
    void setColours(QRgb ground, QRgb fill);

    struct Slot
    {
        // The same for every glyph the slot can show; slots never share a pixel.
        QRect box;
        // What the slot shows: slots that show the same are the same picture.
        QString shown;
        // Where the glyph shown can reach, inside box; empty where it shows nothing.
        QRect pixels;
    };
    struct Composition
    {
        // The pattern and the cells' generation: two compositions with the same of both differ
        // only in the slots whose shown text differs.
        QString pattern;
        quint64 generation = 0;
        std::vector<Slot> slots;
        // Where the whole text can reach.
        QRect pixels;
    };
    // How text is put together from cells now; none where it must be drawn as a whole.
    std::optional<Composition> compose(const QString &text);
    // Puts slot slot of what compose() gave into image: only the glyph's pixels, the rest of the
    // slot's box is left as it is (ground, once cleared).
    void put(QImage &image, const Composition &composition, std::size_t slot);
    // A name for the pixels that put() gives slot slot over its pixels box on the ground, the
    // same for the same pixels in any generation; empty where composition is of another one.
    QString cellName(const Composition &composition, std::size_t slot) const;
    // Those pixels, the slot's pixels box with the ground where the glyph misses; null where
    // the glyph is not all inside a picture of size bounds, as put() then draws only a part.
    QImage cellPicture(const Composition &composition, std::size_t slot, const QSize &bounds);

    // Changes with the layout and the colours: a text filled in the same generation has the
    // pixels its composition gives.
    quint64 generation() const { return m_generation; }

private:
    struct Glyph
    {
        QPainterPath path;
        QRect pixels;
        // Its cell, the coverage of each of its pixels; made when first put.
        mutable QImage coverage;
        // The cell's rows as runs of pixels it covers whole or in part; the rest it misses.
        struct Run
        {
            int y = 0;
            int x = 0;
            int length = 0;
            bool whole = false;
        };
        mutable std::vector<Run> runs;
    };
    struct Pattern
    {
        bool composable = false;
        std::vector<QRect> boxes;
        // Per slot, what it can show and how.
        std::vector<QHash<QString, Glyph>> glyphs;
        QRect pixels;
    };
    // A ground and fill pair: the pixel each coverage of a glyph's pixel gives on the ground.
    struct Colours
    {
        QRgb ground = 0;
        QRgb fill = 0;
        std::array<QRgb, 256> pixels{};
        // A row of the whole coverage's pixel, as long as the longest run put: whole runs are
        // copied from it, many pixels a step, instead of stored one by one.
        std::vector<QRgb> wholeRow;
        // Whether a glyph filled on it gave the pixels the table gives; unknown until tried.
        std::optional<bool> shown;
    };
    std::shared_ptr<const Pattern> patternOf(const QString &key, const QString &text);
    std::shared_ptr<const Pattern> digitPattern(const QString &pattern) const;
    std::shared_ptr<const Pattern> wholeText(const QString &text) const;
    const QImage &coverageOf(const Glyph &glyph);
    bool coloursHold(const Glyph &glyph);
    // Puts glyph's cell into image, whose top left is at origin of the picture.
    static void putGlyph(QImage &image, QPoint origin, const Glyph &glyph, Colours &colours);

    InstalledFamily m_family;
    qint32 m_style = 0;
    float m_emSize = 0;
    QRect m_box;
    QString m_layout;
    QString m_layoutName;
    QHash<QString, QString> m_layoutNames;
    quint64 m_layoutsNamed = 0;
    bool m_laidOut = false;
    quint64 m_generation = 1;
    QHash<QString, std::shared_ptr<const Pattern>> m_patterns;
    // The patterns asked for once: the next time their cells are made.
    QSet<QString> m_asked;
    // The glyphs' coverage of each pixel, which does not depend on the colours.
    qsizetype m_coverageBytes = 0;
    // The current colour pair first.
    std::vector<Colours> m_colours;
};
