// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct InstalledFamily;

// The outlines of a drawn text, contour by contour, with the pixels each can reach when
// filled. Two texts' outlines tell which contours a redraw changes.
class TextOutlines
{
public:
    struct Contour
    {
        std::vector<QPainterPath::Element> elements;
        // The pixels filling it can touch: its bounds, widened for rounding.
        QRect pixels;
        std::size_t hash = 0;

        bool operator==(const Contour &other) const;
    };

    TextOutlines() = default;
    explicit TextOutlines(const QPainterPath &path);

    // The outlines of text as the drawing layer lays it out in box and fills it; empty where
    // the family gives none, as the drawing layer then draws nothing either.
    static TextOutlines of(const QString &text, const InstalledFamily &family, qint32 fontStyle,
                           float emSize, const QRect &box);

    const std::vector<Contour> &contours() const { return m_contours; }
    bool isEmpty() const { return m_contours.empty(); }
    // The pixels filling all of them can touch.
    QRect pixels() const { return m_pixels; }

private:
    std::vector<Contour> m_contours;
    QRect m_pixels;
};

// A redraw of only the characters that changed: text is the new text with the unchanged
// characters blanked, and clear the pixels to reset before drawing it.
struct PartialRedraw
{
    QString text;
    QRegion clear;
};

// Whether newText can replace oldText (whose outlines are on the picture) by clearing a few
// pixels and drawing only the changed characters, with exactly the picture that clearing all
// and drawing newText gives. That holds when the blanked text's contours are exactly those of
// newText not already drawn, and no contour that stays touches a pixel that is cleared.
// outlinesOf lays a text out as the two texts were.
std::optional<PartialRedraw>
PlanPartialRedraw(const QString &oldText, const TextOutlines &oldOutlines, const QString &newText,
                  const TextOutlines &newOutlines,
                  const std::function<TextOutlines(const QString &)> &outlinesOf);
