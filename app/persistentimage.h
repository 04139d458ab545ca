#pragma once

#include "gdiplusflat.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

class QPainter;

// The window's persistent image: what the screen shows outside the buttons. As a picture it is
// the ground colour all over with the last drawing on it. In memory only the band of rows that
// drawing has reached holds pixels; the rest is known to be ground and never touched, so a
// full-screen window costs little more than its text.
//
// A redraw clears and shows only what changed, with the result of a full clear and redraw:
// beginRedraw() resets only the pixels where the last drawing left ink, and endRedraw() tells
// which pixels now differ from before, so only those need to reach the screen.
class PersistentImage
{
public:
    PersistentImage();
    ~PersistentImage();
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
    HDC beginRedraw(const QRect &area);
    // Starts a redraw of part of the picture, where the caller knows that clearing the pixels
    // of clear and drawing inside them gives the picture of a full redraw. Only possible while
    // the picture is continuous with what is on the screen (canRedrawPart()).
    HDC beginPartialRedraw(const QRegion &clear);
    bool canRedrawPart() const { return !m_reportWhole; }
    // Ends a redraw: the pixels that differ from the picture before it, in a few rectangles
    // (for a partial redraw, the pixels it cleared). The first redraw after a resize or a new
    // ground reports the whole picture.
    QRegion endRedraw();

    // Paints rect of the picture at the same place in painter's device.
    void paint(QPainter &painter, const QRect &rect) const;
    // The whole picture.
    QImage toImage() const;

    // Bounds of what is not ground; empty when nothing is.
    QRect ink() const { return m_ink; }
    // The rows that hold pixels in memory.
    QRect band() const;

private:
    void allocate(const QSize &size);
    void fillRows(int top, int bottom);
    void coverRows(int top, int bottom);
    QRect findInk(const QRect &area) const;
    QRegion changedSince(const QRect &oldInk, const QRect &newInk);
    bool sameAsBefore(const QRgb *row, const QRgb *saved, int areaLeft, const QRect &oldInk,
                      int from, int to) const;
    const QRgb *groundRow(int width) const;

    void *m_memory = nullptr;
    std::size_t m_bytes = 0;
    QImage m_image;
    QRgb m_ground = 0xFF000000;
    // Rows [m_bandTop, m_bandBottom] hold pixels; empty when m_bandBottom < m_bandTop.
    int m_bandTop = 0;
    int m_bandBottom = -1;
    QRect m_ink;
    QRect m_area;
    bool m_reportWhole = true;
    bool m_partial = false;
    QRegion m_cleared;
    // The last drawing's ink, kept by beginRedraw() for endRedraw().
    QRect m_saved;
    std::vector<QRgb> m_savedPixels;
    // Scratch rows, kept between redraws.
    mutable std::vector<QRgb> m_groundRow;
    std::vector<QRgb> m_oldRow;
    std::vector<int> m_chunkTop;
    std::vector<int> m_chunkBottom;
};
