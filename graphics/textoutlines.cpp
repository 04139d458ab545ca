// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "textoutlines.h"

#include <fontlookup.h>
#include <textpath.h>

#include <QHashFunctions>

#include <algorithm>

namespace {

// Anti-aliasing reaches the pixels a contour's bounds touch; one more for the rounding of the
// outline coordinates into the rasteriser's fixed point.
constexpr int marginPixels = 2;

// Rounds outward to whole pixels before widening: bounds from 10.3 to 14.6 cover pixels 10 to 14,
// and the margin makes that 8 to 16.
QRect pixelsOf(const QRectF &bounds)
{
    return bounds.toAlignedRect().adjusted(-marginPixels, -marginPixels, marginPixels,
                                           marginPixels);
}

// Needs at least one element, since the bounds start from the first one; the constructor calls it
// only with a non-empty list.
TextOutlines::Contour finish(std::vector<QPainterPath::Element> elements)
{
    TextOutlines::Contour contour;
    qreal left = elements.front().x;
    qreal right = left;
    qreal top = elements.front().y;
    qreal bottom = top;
    std::size_t hash = 0;
    for (const QPainterPath::Element &element : elements) {
        left = std::min(left, element.x);
        right = std::max(right, element.x);
        top = std::min(top, element.y);
        bottom = std::max(bottom, element.y);
        // The hash depends on element order and only speeds up rejection; operator== still
        // compares the elements when hashes agree.
        hash = qHashMulti(hash, element.x, element.y, static_cast<int>(element.type));
    }
    // Control points bound the curves they shape.
    contour.pixels = pixelsOf(QRectF(QPointF(left, top), QPointF(right, bottom)));
    contour.hash = hash;
    contour.elements = std::move(elements);
    return contour;
}

// Matches contours of a with equal ones of b, each used once; true where matched.
std::vector<bool> matched(const std::vector<TextOutlines::Contour> &a,
                          const std::vector<TextOutlines::Contour> &b, std::vector<bool> *usedInB)
{
    std::vector<bool> result(a.size(), false);
    usedInB->assign(b.size(), false);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Each contour of b is used up by one match, so two equal contours in a against one in b
        // leave the second unmatched. Duplicates are thus counted, not merged.
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (!(*usedInB)[j] && a[i] == b[j]) {
                result[i] = true;
                (*usedInB)[j] = true;
                break;
            }
        }
    }
    return result;
}

} // namespace

// pixels is left out because finish derives it from the elements. The same outline begun at
// another point compares unequal.
bool TextOutlines::Contour::operator==(const Contour &other) const
{
    if (hash != other.hash || elements.size() != other.elements.size())
        return false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const QPainterPath::Element &a = elements[i];
        const QPainterPath::Element &b = other.elements[i];
        // Exactly the same coordinates fill exactly the same pixels.
        if (a.type != b.type || a.x != b.x || a.y != b.y)
            return false;
    }
    return true;
}

// Splits the path at each MoveTo, so a letter with a hole gives one contour for its outer edge and
// one for the hole.
TextOutlines::TextOutlines(const QPainterPath &path)
{
    std::vector<QPainterPath::Element> elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo() && !elements.empty()) {
            m_contours.push_back(finish(std::move(elements)));
            elements.clear();
        }
        elements.push_back(element);
    }
    // No MoveTo follows the last contour, so it is finished here. An empty path leaves no contours
    // and a null m_pixels.
    if (!elements.empty())
        m_contours.push_back(finish(std::move(elements)));
    for (const Contour &contour : m_contours)
        m_pixels = m_pixels.united(contour.pixels);
}

TextOutlines TextOutlines::of(const QString &text, const InstalledFamily &family, qint32 fontStyle,
                              float emSize, const QRect &box)
{
    // The drawing layer takes the text up to its first NUL.
    const qsizetype end = text.indexOf(QChar(u'\0'));
    const QString drawn = end < 0 ? text : text.left(end);
    QPainterPath path;
    if (drawn.isEmpty()
        || !AppendTextOutlines(&path, drawn, family, fontStyle, emSize, box.x(), box.y(),
                               box.width(), box.height()))
        return {};
    return TextOutlines(path);
}

std::optional<PartialRedraw>
PlanPartialRedraw(const QString &oldText, const TextOutlines &oldOutlines, const QString &newText,
                  const TextOutlines &newOutlines,
                  const std::function<TextOutlines(const QString &)> &outlinesOf)
{
    // Characters are compared by index, so "9:59" to "10:00" is refused for its length.
    if (oldText.size() != newText.size() || oldText.contains(QChar(u'\0'))
        || newText.contains(QChar(u'\0')))
        return std::nullopt;
    PartialRedraw plan;
    plan.text = newText;
    bool keepsSome = false;
    for (qsizetype i = 0; i < newText.size(); ++i) {
        // "12:34" to "12:35" leaves four blanks and "5". An unchanged space is blank already and
        // does not count as something kept.
        if (newText.at(i) == oldText.at(i) && !newText.at(i).isSpace()) {
            plan.text[i] = u' ';
            keepsSome = true;
        }
    }
    // Nothing stays: a full redraw is no dearer.
    if (!keepsSome)
        return std::nullopt;

    std::vector<bool> oldKept;
    const std::vector<bool> newKept
            = matched(newOutlines.contours(), oldOutlines.contours(), &oldKept);

    // The blanked text must draw exactly the contours that are new.
    std::vector<TextOutlines::Contour> added;
    for (std::size_t i = 0; i < newKept.size(); ++i) {
        if (!newKept[i])
            added.push_back(newOutlines.contours()[i]);
    }
    // Laid out afresh because a blank may be narrower or wider than the character it replaces, or
    // wrap differently, which would shift the changed characters.
    const TextOutlines blanked = outlinesOf(plan.text);
    std::vector<bool> addedDrawn;
    const std::vector<bool> drawnAdded = matched(blanked.contours(), added, &addedDrawn);
    // A false in drawnAdded is a contour the blanked text draws in excess; a false in addedDrawn
    // is a new one it fails to draw.
    if (std::find(drawnAdded.begin(), drawnAdded.end(), false) != drawnAdded.end()
        || std::find(addedDrawn.begin(), addedDrawn.end(), false) != addedDrawn.end())
        return std::nullopt;

    // Clearing under the new contours too lets the last check refuse a new contour that overlaps a
    // staying one.
    for (const TextOutlines::Contour &contour : added)
        plan.clear += contour.pixels;
    for (std::size_t i = 0; i < oldKept.size(); ++i) {
        if (!oldKept[i])
            plan.clear += oldOutlines.contours()[i].pixels;
    }
    // A contour that stays keeps its pixels only where nothing is cleared.
    for (std::size_t i = 0; i < newKept.size(); ++i) {
        // Compares widened rectangles, not outlines: a staying contour on pixels 10 to 14 and a
        // cleared one on 18 to 22 widen to 8 to 16 and 16 to 24, share pixel 16, and force a full
        // redraw.
        if (newKept[i] && plan.clear.intersects(newOutlines.contours()[i].pixels))
            return std::nullopt;
    }
    return plan;
}
