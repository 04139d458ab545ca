// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "gdiplusflat.h"

#include <QImage>
#include <QRect>
#include <QRegion>

class QPainter;
class QWidget;

// The window's persistent image: what the screen shows outside the buttons. As a picture it is
// the ground colour all over with the last drawing on it. In memory only the band of rows that
// drawing has reached holds pixels; the rest is known to be ground and never touched, so a
// full-screen window costs little more than its text.
//
// A redraw clears and shows only what it can change, with the result of a full clear and
// redraw: the caller names the area its drawing stays in, only the last drawing's area is
// cleared, and only the two areas need to reach the screen.
class PersistentImage
{
public:
    PersistentImage() = default;
    PersistentImage(const PersistentImage &) = delete;
    PersistentImage &operator=(const PersistentImage &) = delete;

    QSize size() const { return m_image.size(); }
    QRect rect() const { return m_image.rect(); }
    // What was drawn stays where it still fits; new area is ground.
    void resize(const QSize &size);

    QRgb ground() const { return m_ground; }
    // A new ground colour clears the picture to it.
    void setGround(QRgb ground);

    // Starts a redraw: the picture becomes the ground colour all over, as a full clear leaves
    // it, and area is made ready to be drawn on. Everything drawn until endRedraw() must stay
    // inside area. Returns the device context to draw on.
    gdi::HDC beginRedraw(const QRect &area);
    // Starts a redraw of part of the picture, where the caller knows that clearing the pixels
    // of clear and drawing inside them gives the picture of a full redraw. Only possible while
    // the picture is continuous with what is on the screen (canRedrawPart()).
    gdi::HDC beginPartialRedraw(const QRegion &clear);
    bool canRedrawPart() const { return !m_reportWhole; }
    // Ends a redraw: the pixels it may have changed. The first redraw after a resize or a new
    // ground reports the whole picture.
    QRegion endRedraw();

    // Paints rect of the picture at the same place in painter's device.
    void paint(QPainter &painter, const QRect &rect) const;
    // Puts rect of the picture at the same place in widget, which paints on screen.
    void put(QWidget *widget, const QRect &rect) const;
    // The whole picture.
    QImage toImage() const;

    // Where the picture may differ from the ground; empty when nowhere.
    QRect ink() const { return m_ink; }
    // The rows that hold pixels in memory.
    QRect band() const;

private:
    void allocate(const QSize &size);
    void fill(const QRect &rect);
    void coverRows(int top, int bottom);
    void paintStrip(QPainter &painter, const QRect &target) const;
    // target split into the rows above the band, those in it and those below; each may be
    // empty.
    struct Rows
    {
        QRect above;
        QRect inBand;
        QRect below;
    };
    Rows splitAtBand(const QRect &target) const;

    QImage m_image;
    QRgb m_ground = 0xFF000000;
    // Rows [m_bandTop, m_bandBottom] hold pixels; none when m_bandBottom < m_bandTop.
    int m_bandTop = 0;
    int m_bandBottom = -1;
    QRect m_ink;
    bool m_reportWhole = true;
    // What the redraw under way may change.
    QRegion m_changing;
};
