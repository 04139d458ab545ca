// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "pathfill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Beyond this the grouping costs more than it saves.
constexpr qsizetype maxFigures = 4096;

// One subpath of the path being filled: a range of its elements and a box in path coordinates. All
// four sides of the box are inclusive, which is why splitAlong treats equal values as an overlap.
struct Figure
{
    int first; // index of its move-to element
    int end;   // one past its last element
    // The pixels its control points can reach, with a pixel to spare on every side.
    int left;
    int top;
    int right;
    int bottom;
};

// Cuts the path at its move-to elements, then boxes each figure by its points. Curve control
// points count too: a Bézier curve stays inside their hull, so the box may be too large but not
// too small.
std::vector<Figure> figuresOf(const QPainterPath &path)
{
    std::vector<Figure> figures;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() || figures.empty())
            figures.push_back(Figure{i, i + 1, 0, 0, 0, 0});
        else
            figures.back().end = i + 1;
    }
    for (Figure &figure : figures) {
        qreal minX = path.elementAt(figure.first).x;
        qreal maxX = minX;
        qreal minY = path.elementAt(figure.first).y;
        qreal maxY = minY;
        for (int i = figure.first + 1; i < figure.end; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            minX = std::min(minX, e.x);
            maxX = std::max(maxX, e.x);
            minY = std::min(minY, e.y);
            maxY = std::max(maxY, e.y);
        }
        // Points from 10.2 to 14.5 give 9 to 16. FillPathInParts has checked the range before, so
        // the casts cannot overflow.
        figure.left = static_cast<int>(std::floor(minX)) - 1;
        figure.top = static_cast<int>(std::floor(minY)) - 1;
        figure.right = static_cast<int>(std::ceil(maxX)) + 1;
        figure.bottom = static_cast<int>(std::ceil(maxY)) + 1;
    }
    return figures;
}

// Splits the figures into runs whose [low, high] ranges do not overlap.
template<typename Low, typename High>
std::vector<std::vector<int>> splitAlong(const std::vector<Figure> &figures,
                                         std::vector<int> members, Low low, High high)
{
    // Once sorted by low end, one sweep is enough. The ranges 0-5, 3-9, 9-12 and 14-20 make two
    // runs: 9 does not exceed the reach of 9, but 14 exceeds 12.
    std::sort(members.begin(), members.end(),
              [&](int a, int b) { return low(figures[a]) < low(figures[b]); });
    std::vector<std::vector<int>> runs;
    int reach = 0;
    for (int index : members) {
        if (runs.empty() || low(figures[index]) > reach) {
            runs.emplace_back();
            reach = high(figures[index]);
        } else {
            reach = std::max(reach, high(figures[index]));
        }
        runs.back().push_back(index);
    }
    return runs;
}

QPainterPath pathOf(const QPainterPath &source, const std::vector<Figure> &figures,
                    std::vector<int> members)
{
    // splitAlong left the indices in order of position; sorting brings back the path's own order.
    std::sort(members.begin(), members.end());
    QPainterPath part;
    // Without this a winding path would be filled by the odd-even default, which can open holes
    // where figures overlap.
    part.setFillRule(source.fillRule());
    for (int index : members) {
        const Figure &figure = figures[index];
        for (int i = figure.first; i < figure.end; ++i) {
            const QPainterPath::Element e = source.elementAt(i);
            if (e.isMoveTo()) {
                part.moveTo(e.x, e.y);
            } else if (e.isLineTo()) {
                part.lineTo(e.x, e.y);
            } else if (e.isCurveTo() && i + 2 < figure.end) {
                // A curve takes three elements, this one and two data elements. The bound keeps
                // both reads inside the figure, and the loop's own step passes the third.
                const QPainterPath::Element c2 = source.elementAt(i + 1);
                const QPainterPath::Element to = source.elementAt(i + 2);
                part.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
                i += 2;
            }
        }
    }
    return part;
}

bool fitsInt(const QRectF &box)
{
    // 2^30 is half of int's positive range, which leaves room for rounding outwards and for the
    // spare pixel.
    constexpr qreal limit = 1 << 30;
    return box.left() > -limit && box.right() < limit && box.top() > -limit && box.bottom() < limit;
}

} // namespace

void FillPathInParts(QPainter &painter, const QPainterPath &path, const QBrush &brush)
{
    // Only device coordinates tell which pixels a figure reaches; a move by whole pixels moves
    // every figure's pixels alike, so the groups stay apart.
    const QTransform &transform = painter.transform();
    // A dx of 3.0 passes and 3.5 does not; scaling or rotation already fails on the type.
    const bool wholePixels = transform.type() <= QTransform::TxTranslate
                             && transform.dx() == std::round(transform.dx())
                             && transform.dy() == std::round(transform.dy());
    if (!wholePixels || !fitsInt(path.controlPointRect())
        || !fitsInt(transform.mapRect(path.controlPointRect()))) {
        painter.fillPath(path, brush);
        return;
    }
    const std::vector<Figure> figures = figuresOf(path);
    if (figures.size() < 2 || static_cast<qsizetype>(figures.size()) > maxFigures) {
        painter.fillPath(path, brush);
        return;
    }

    std::vector<int> all(figures.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    // Columns first (glyphs along a line), then rows within each column (lines of text).
    const auto left = [](const Figure &f) {
        return f.left;
    };
    const auto right = [](const Figure &f) {
        return f.right;
    };
    const auto top = [](const Figure &f) {
        return f.top;
    };
    const auto bottom = [](const Figure &f) {
        return f.bottom;
    };
    std::vector<std::vector<int>> parts;
    // A part may still hold figures that a further pass could separate; that costs speed, not
    // pixels.
    for (std::vector<int> &column : splitAlong(figures, all, left, right)) {
        for (std::vector<int> &row : splitAlong(figures, std::move(column), top, bottom))
            parts.push_back(std::move(row));
    }
    if (parts.size() < 2) {
        painter.fillPath(path, brush);
        return;
    }
    // The parts come out by column, not in path order. As no two share a pixel, the order does not
    // show and a translucent brush blends nowhere twice.
    for (const std::vector<int> &part : parts)
        painter.fillPath(pathOf(path, figures, part), brush);
}
