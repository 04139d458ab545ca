// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "digitcells.h"

#include "pathfill.h"
#include "textoutlines.h"
#include "textpath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr QImage::Format cellFormat = QImage::Format_RGB32;
constexpr char16_t Digits[] = u"0123456789";
constexpr int DigitCount = 10;
// The characters a pattern keeps as they are.
constexpr char16_t FixedCharacters[] = u":+";
// The colour pairs known: a flash or a warning goes back and forth between two.
constexpr std::size_t KeptColourPairs = 4;
constexpr int CoverageLevels = 256;
constexpr uint FullCoverage = 255;
constexpr QRgb CoverageFill = 0xFFFFFFFF;
constexpr QRgb CoverageGround = 0xFF000000;
// Texts other than the time kept as one cell each; more are laid out again.
constexpr qsizetype KeptPatterns = 16;
constexpr qsizetype KeptLayouts = 64;
// The cells kept, of every layout together: a 3840 x 2160 time's cells, all of them, are 5 MiB.
constexpr qsizetype KeptCoverageBytes = qsizetype(16) << 20;

// A channel times a coverage, as the rasteriser rounds it: x * a / 255.
uint timesCoverage(uint channel, uint coverage)
{
    const uint t = channel * coverage;
    return (t + (t >> 8) + 0x80) >> 8;
}

// An opaque fill over the ground at a pixel's coverage, as the rasteriser blends it: the fill
// times the coverage plus the ground times the rest, channel by channel.
QRgb blended(QRgb fill, QRgb ground, uint coverage)
{
    QRgb pixel = 0;
    for (const int shift : {0, 8, 16, 24}) {
        const uint f = (fill >> shift) & 0xFF;
        const uint g = (ground >> shift) & 0xFF;
        pixel |= (timesCoverage(f, coverage) + timesCoverage(g, FullCoverage - coverage)) << shift;
    }
    return pixel;
}

// The glyph filled as the drawing layer fills a text, into an image of its pixels alone. The
// outline keeps its coordinates in the picture: the raster engine flattens its curves there and
// only then moves the points by the painter's whole-pixel offset, an exact subtraction, so the
// pixels are those of the whole picture's fill. Moving the outline itself by whole pixels would
// round its curves otherwise where its coordinates are not fractions of a power of two.
QImage filled(const QPainterPath &path, const QRect &pixels, QRgb ground, QRgb fill)
{
    QImage cell(pixels.size(), cellFormat);
    if (cell.isNull())
        return {};
    cell.fill(ground);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(-pixels.left(), -pixels.top());
    FillPathInParts(painter, path, QBrush(QColor::fromRgba(fill)));
    return cell;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isFixed(QChar c)
{
    return QStringView(FixedCharacters).contains(c);
}

// The digits' pattern of text ("00:00:00" for any time), or empty where text is not a time.
QString patternOf(const QString &text)
{
    QString pattern = text;
    for (QChar &c : pattern) {
        if (isDigit(c))
            c = u'0';
        else if (!isFixed(c))
            return {};
    }
    return pattern;
}

QString withDigit(const QString &pattern, QChar digit)
{
    QString text = pattern;
    for (QChar &c : text) {
        if (c == u'0')
            c = digit;
    }
    return text;
}

bool sameElements(const QPainterPath &a, const QPainterPath &b)
{
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i);
        const QPainterPath::Element y = b.elementAt(i);
        if (x.type != y.type || x.x != y.x || x.y != y.y)
            return false;
    }
    return true;
}

} // namespace

void DigitCells::setLayout(const InstalledFamily &family, qint32 style, float emSize,
                           const QRect &box)
{
    const auto sameFaces = [&family, this] {
        if (family.faces.size() != m_family.faces.size())
            return false;
        for (std::size_t i = 0; i < family.faces.size(); ++i) {
            if (family.faces[i].file != m_family.faces[i].file
                || family.faces[i].index != m_family.faces[i].index)
                return false;
        }
        return true;
    };
    // At a tick nothing changes.
    if (m_laidOut && style == m_style && emSize == m_emSize && box == m_box
        && family.name == m_family.name && sameFaces())
        return;
    // Everything a glyph's place and outline follow from.
    QString layout = QString::asprintf("%d,%a,%d,%d,%d,%d,", style, double(emSize), box.x(),
                                       box.y(), box.width(), box.height())
                     + family.name;
    for (const InstalledFace &face : family.faces)
        layout += u'\n' + face.file + u'#' + QString::number(face.index);
    if (m_laidOut && layout == m_layout)
        return;
    m_family = family;
    m_style = style;
    m_emSize = emSize;
    m_box = box;
    m_layout = layout;
    m_laidOut = true;
    // Each layout seen is known by a short name, which its patterns' names start with; after
    // many (a window resized again and again) all are forgotten.
    if (m_layoutNames.size() >= KeptLayouts) {
        m_layoutNames.clear();
        m_patterns.clear();
        m_asked.clear();
        m_coverageBytes = 0;
    }
    const auto known = m_layoutNames.constFind(layout);
    if (known != m_layoutNames.constEnd()) {
        m_layoutName = *known;
    } else {
        // Never used again for another layout: a cell's name stays the name of its pixels.
        m_layoutName = QString::number(m_layoutsNamed++) + u'|';
        m_layoutNames.insert(layout, m_layoutName);
    }
    // The cells of another layout stay: the time and the time over go back and forth.
    ++m_generation;
}

void DigitCells::setColours(QRgb ground, QRgb fill)
{
    if (!m_colours.empty() && m_colours.front().ground == ground && m_colours.front().fill == fill)
        return;
    ++m_generation;
    for (std::size_t i = 1; i < m_colours.size(); ++i) {
        if (m_colours[i].ground == ground && m_colours[i].fill == fill) {
            std::swap(m_colours[0], m_colours[i]);
            return;
        }
    }
    if (m_colours.size() < KeptColourPairs)
        m_colours.emplace_back();
    std::rotate(m_colours.rbegin(), m_colours.rbegin() + 1, m_colours.rend());
    Colours &colours = m_colours.front();
    colours.ground = ground;
    colours.fill = fill;
    colours.shown.reset();
    colours.wholeRow.clear();
    for (int coverage = 0; coverage < CoverageLevels; ++coverage)
        colours.pixels[static_cast<std::size_t>(coverage)]
                = blended(fill, ground, static_cast<uint>(coverage));
}

std::shared_ptr<const DigitCells::Pattern> DigitCells::digitPattern(const QString &pattern) const
{
    auto result = std::make_shared<Pattern>();
    const qsizetype size = pattern.size();
    result->boxes.assign(static_cast<std::size_t>(size), QRect());
    result->glyphs.assign(static_cast<std::size_t>(size), {});
    std::vector<QPointF> origins;
    for (int d = 0; d < DigitCount; ++d) {
        const QChar digit(Digits[d]);
        const QString text = withDigit(pattern, digit);
        const auto characters = CharacterTextOutlines(text, m_family, m_style, m_emSize, m_box.x(),
                                                      m_box.y(), m_box.width(), m_box.height());
        if (!characters)
            return result;
        // The characters' outlines must be exactly those the whole text is filled with.
        QPainterPath joined;
        QPainterPath whole;
        for (const CharacterOutlines &character : *characters)
            joined.addPath(character.path);
        if (!AppendTextOutlines(&whole, text, m_family, m_style, m_emSize, m_box.x(), m_box.y(),
                                m_box.width(), m_box.height())
            || !sameElements(joined, whole))
            return result;
        for (qsizetype i = 0; i < size; ++i) {
            const CharacterOutlines &character = (*characters)[static_cast<std::size_t>(i)];
            if (d == 0) {
                origins.push_back(character.origin);
            } else if (character.origin != origins[static_cast<std::size_t>(i)]) {
                // A glyph that moves with the digits beside it cannot keep its box.
                return result;
            }
            if (character.path.isEmpty())
                continue;
            const QString shown = pattern.at(i) == u'0' ? QString(digit) : QString(pattern.at(i));
            QHash<QString, Glyph> &glyphs = result->glyphs[static_cast<std::size_t>(i)];
            if (glyphs.contains(shown))
                continue;
            Glyph glyph;
            glyph.path = character.path;
            glyph.pixels = TextOutlines(character.path).pixels();
            // A glyph cut at the picture's edge is drawn as a whole.
            if (glyph.pixels.left() < 0 || glyph.pixels.top() < 0)
                return result;
            result->boxes[static_cast<std::size_t>(i)] |= glyph.pixels;
            glyphs.insert(shown, std::move(glyph));
        }
    }
    // Every pair of digits side by side: a kerning pair would move a glyph out of its place.
    std::vector<qsizetype> digitSlots;
    for (qsizetype i = 0; i < size; ++i) {
        if (pattern.at(i) == u'0')
            digitSlots.push_back(i);
    }
    for (int pair = 0; pair < DigitCount * DigitCount && digitSlots.size() > 1; ++pair) {
        QString text = pattern;
        for (std::size_t j = 0; j < digitSlots.size(); ++j)
            text[digitSlots[j]] = QChar(Digits[j % 2 == 0 ? pair / DigitCount : pair % DigitCount]);
        const auto characters = CharacterTextOutlines(text, m_family, m_style, m_emSize, m_box.x(),
                                                      m_box.y(), m_box.width(), m_box.height());
        if (!characters)
            return result;
        for (qsizetype i = 0; i < size; ++i) {
            if ((*characters)[static_cast<std::size_t>(i)].origin
                != origins[static_cast<std::size_t>(i)])
                return result;
        }
    }
    // Slots that share no pixel, as the fill does no more than fill each glyph on its own.
    for (std::size_t i = 0; i < result->boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < result->boxes.size(); ++j) {
            if (result->boxes[i].intersects(result->boxes[j]))
                return result;
        }
        result->pixels |= result->boxes[i];
    }
    result->composable = true;
    return result;
}

std::shared_ptr<const DigitCells::Pattern> DigitCells::wholeText(const QString &text) const
{
    auto result = std::make_shared<Pattern>();
    // The drawing layer takes the text up to its first NUL.
    QPainterPath path;
    if (text.isEmpty() || text.contains(QChar(u'\0'))
        || !AppendTextOutlines(&path, text, m_family, m_style, m_emSize, m_box.x(), m_box.y(),
                               m_box.width(), m_box.height())
        || path.isEmpty())
        return result;
    Glyph glyph;
    glyph.path = path;
    glyph.pixels = TextOutlines(path).pixels();
    if (glyph.pixels.left() < 0 || glyph.pixels.top() < 0)
        return result;
    result->boxes.push_back(glyph.pixels);
    result->glyphs.emplace_back().insert(text, std::move(glyph));
    result->pixels = result->boxes.front();
    result->composable = true;
    return result;
}

std::shared_ptr<const DigitCells::Pattern> DigitCells::patternOf(const QString &key,
                                                                 const QString &text)
{
    const QString laidOut = m_layoutName + key;
    const auto known = m_patterns.constFind(laidOut);
    if (known != m_patterns.constEnd())
        return *known;
    if (m_patterns.size() >= KeptPatterns) {
        m_patterns.clear();
        m_asked.clear();
    }
    // The first drawing of a text is filled: making its cells costs a few fills, which the
    // window's first picture should not wait for.
    if (!m_asked.contains(laidOut)) {
        m_asked.insert(laidOut);
        static const auto notYet = std::make_shared<const Pattern>();
        return notYet;
    }
    std::shared_ptr<const Pattern> pattern
            = key == text && ::patternOf(text).isEmpty() ? wholeText(text) : digitPattern(key);
    m_patterns.insert(laidOut, pattern);
    return pattern;
}

const QImage &DigitCells::coverageOf(const Glyph &glyph)
{
    if (!glyph.coverage.isNull())
        return glyph.coverage;
    // White on black: each pixel's channels are its coverage.
    const QImage white = filled(glyph.path, glyph.pixels, CoverageGround, CoverageFill);
    if (white.isNull()) {
        static const QImage none;
        return none;
    }
    QImage coverage(white.size(), QImage::Format_Alpha8);
    const int width = white.width();
    const int height = white.height();
    for (int y = 0; y < height; ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(white.constScanLine(y));
        uchar *to = coverage.scanLine(y);
        for (int x = 0; x < width; ++x)
            to[x] = static_cast<uchar>(qBlue(from[x]));
    }
    // Cells of layouts gone by are dropped together once they would hold too much; a cell
    // dropped is made again when it is next put.
    m_coverageBytes += coverage.sizeInBytes();
    if (m_coverageBytes > KeptCoverageBytes) {
        for (const std::shared_ptr<const Pattern> &pattern : std::as_const(m_patterns)) {
            for (const QHash<QString, Glyph> &glyphs : pattern->glyphs) {
                for (const Glyph &kept : glyphs) {
                    kept.coverage = QImage();
                    kept.runs = {};
                }
            }
        }
        m_coverageBytes = coverage.sizeInBytes();
    }
    glyph.runs.clear();
    for (int y = 0; y < height; ++y) {
        const uchar *levels = coverage.constScanLine(y);
        for (int x = 0; x < width;) {
            const bool whole = levels[x] == FullCoverage;
            int end = x + 1;
            if (levels[x] == 0) {
                while (end < width && levels[end] == 0)
                    ++end;
            } else {
                while (end < width && levels[end] != 0 && (levels[end] == FullCoverage) == whole)
                    ++end;
                glyph.runs.push_back({y, x, end - x, whole});
            }
            x = end;
        }
    }
    // Grown by doubling: kept for as long as the cell, so only what it holds.
    glyph.runs.shrink_to_fit();
    glyph.coverage = std::move(coverage);
    return glyph.coverage;
}

namespace {

void putCoverage(QImage &image, const QRect &target, const QImage &coverage, QPoint from,
                 const std::array<QRgb, 256> &pixels)
{
    const uchar *levels = coverage.constBits() + from.y() * coverage.bytesPerLine() + from.x();
    uchar *row = image.bits() + target.y() * image.bytesPerLine() + target.x() * sizeof(QRgb);
    for (int y = 0; y < target.height(); ++y) {
        // No coverage gives the ground, which the glyph's pixels were cleared to.
        auto *to = reinterpret_cast<QRgb *>(row);
        for (int x = 0; x < target.width(); ++x)
            to[x] = pixels[levels[x]];
        levels += coverage.bytesPerLine();
        row += image.bytesPerLine();
    }
}

} // namespace

bool DigitCells::coloursHold(const Glyph &glyph)
{
    Colours &colours = m_colours.front();
    if (!colours.shown) {
        const QImage expected = filled(glyph.path, glyph.pixels, colours.ground, colours.fill);
        if (expected.isNull() || coverageOf(glyph).isNull())
            return false;
        QImage made(glyph.pixels.size(), cellFormat);
        made.fill(colours.ground);
        putGlyph(made, glyph.pixels.topLeft(), glyph, colours);
        colours.shown = made == expected;
    }
    return *colours.shown;
}

std::optional<DigitCells::Composition> DigitCells::compose(const QString &text)
{
    if (!m_laidOut || m_colours.empty())
        return std::nullopt;
    const QString digits = ::patternOf(text);
    const QString key = digits.isEmpty() ? text : digits;
    const std::shared_ptr<const Pattern> pattern = patternOf(key, text);
    if (!pattern->composable)
        return std::nullopt;
    // The colours' table must give the rasteriser's pixels; one glyph shows whether it does.
    for (const QHash<QString, Glyph> &glyphs : pattern->glyphs) {
        if (!glyphs.isEmpty()) {
            if (!coloursHold(*glyphs.cbegin()))
                return std::nullopt;
            break;
        }
    }
    // Each cell is made before it is needed, so that one that cannot be made is never put.
    for (qsizetype i = 0; i < text.size() && !digits.isEmpty(); ++i) {
        const QHash<QString, Glyph> &glyphs = pattern->glyphs[static_cast<std::size_t>(i)];
        const auto glyph = glyphs.constFind(QString(text.at(i)));
        if (glyph != glyphs.constEnd() && coverageOf(*glyph).isNull())
            return std::nullopt;
    }
    if (digits.isEmpty() && coverageOf(*pattern->glyphs.front().cbegin()).isNull())
        return std::nullopt;
    Composition composition;
    composition.pattern = m_layoutName + key;
    composition.generation = m_generation;
    composition.pixels = pattern->pixels;
    if (digits.isEmpty()) {
        composition.slots.push_back({pattern->boxes.front(), text, pattern->boxes.front()});
        return composition;
    }
    composition.slots.reserve(pattern->boxes.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QHash<QString, Glyph> &glyphs = pattern->glyphs[static_cast<std::size_t>(i)];
        const auto glyph = glyphs.constFind(QString(text.at(i)));
        composition.slots.push_back({pattern->boxes[static_cast<std::size_t>(i)], text.at(i),
                                     glyph == glyphs.constEnd() ? QRect() : glyph->pixels});
    }
    return composition;
}

void DigitCells::put(QImage &image, const Composition &composition, std::size_t slot)
{
    const std::shared_ptr<const Pattern> pattern = m_patterns.value(composition.pattern);
    if (!pattern || composition.generation != m_generation || slot >= pattern->glyphs.size())
        return;
    const auto glyph = pattern->glyphs[slot].constFind(composition.slots[slot].shown);
    if (glyph == pattern->glyphs[slot].constEnd())
        return;
    const QRect target = glyph->pixels.intersected(image.rect());
    if (target.isEmpty())
        return;
    if (target != glyph->pixels) {
        putCoverage(image, target, coverageOf(*glyph), target.topLeft() - glyph->pixels.topLeft(),
                    m_colours.front().pixels);
        return;
    }
    if (coverageOf(*glyph).isNull())
        return;
    putGlyph(image, QPoint(0, 0), *glyph, m_colours.front());
}

QString DigitCells::cellName(const Composition &composition, std::size_t slot) const
{
    if (composition.generation != m_generation || slot >= composition.slots.size())
        return {};
    const Colours &colours = m_colours.front();
    return composition.pattern + u'#' + QString::number(slot) + u'#' + composition.slots[slot].shown
           + u'#' + QString::number(colours.ground, 16) + u'/' + QString::number(colours.fill, 16);
}

QImage DigitCells::cellPicture(const Composition &composition, std::size_t slot,
                               const QSize &bounds)
{
    const std::shared_ptr<const Pattern> pattern = m_patterns.value(composition.pattern);
    if (!pattern || composition.generation != m_generation || slot >= pattern->glyphs.size())
        return {};
    const auto glyph = pattern->glyphs[slot].constFind(composition.slots[slot].shown);
    if (glyph == pattern->glyphs[slot].constEnd() || glyph->pixels != composition.slots[slot].pixels
        || !QRect(QPoint(0, 0), bounds).contains(glyph->pixels) || coverageOf(*glyph).isNull())
        return {};
    QImage picture(glyph->pixels.size(), cellFormat);
    picture.fill(m_colours.front().ground);
    putGlyph(picture, glyph->pixels.topLeft(), *glyph, m_colours.front());
    return picture;
}

void DigitCells::putGlyph(QImage &image, QPoint origin, const Glyph &glyph, Colours &colours)
{
    const QPoint at = glyph.pixels.topLeft() - origin;
    const std::array<QRgb, 256> &pixels = colours.pixels;
    if (colours.wholeRow.size() < static_cast<std::size_t>(glyph.pixels.width()))
        colours.wholeRow.resize(static_cast<std::size_t>(glyph.pixels.width()),
                                pixels[FullCoverage]);
    const QRgb *whole = colours.wholeRow.data();
    const uchar *levels = glyph.coverage.constBits();
    const qsizetype coverageLine = glyph.coverage.bytesPerLine();
    // One bits() for all runs: scanLine() checks for a detach at every call.
    uchar *bits = image.bits();
    const qsizetype line = image.bytesPerLine();
    for (const Glyph::Run &run : glyph.runs) {
        QRgb *to = reinterpret_cast<QRgb *>(bits + (at.y() + run.y) * line) + at.x() + run.x;
        if (run.whole) {
            std::memcpy(to, whole, static_cast<std::size_t>(run.length) * sizeof(QRgb));
            continue;
        }
        const uchar *from = levels + run.y * coverageLine + run.x;
        for (int i = 0; i < run.length; ++i)
            to[i] = pixels[from[i]];
    }
}
