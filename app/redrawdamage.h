#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

// Makes a clear-and-redraw of an image cheap without changing its result. The image is the
// ground colour except where the last drawing left ink; clear() resets only those pixels, so
// the image is then exactly what a full clear gives, and changed() tells which pixels the new
// drawing made different from the picture before, so only those need to reach the screen.
// Works on 32-bit images (RGB32 or ARGB32).
class RedrawDamage
{
public:
    // Before drawing: the whole image becomes the ground colour; the old picture is kept
    // where it had ink, for changed().
    void clear(QImage &image, QRgb ground);
    // After drawing: the pixels that differ from the picture before clear(), as a few
    // rectangles. The first call after invalidate() reports the whole image.
    QRegion changed(const QImage &image);
    // The image was changed otherwise (resized, drawn on elsewhere): the next clear() fills all
    // of it and the next changed() reports all of it.
    void invalidate();

    // Bounds of the ink found by the last changed(); empty when there was none.
    QRect ink() const { return m_ink; }

private:
    QRect findInk(const QImage &image) const;
    bool sameAsBefore(const QRgb *row, const QRgb *saved, int areaLeft, const QRect &oldInk,
                      int from, int to) const;

    bool m_known = false;
    bool m_wholeImage = true;
    QRgb m_ground = 0;
    QRect m_ink;
    QRect m_saved;
    std::vector<QRgb> m_savedPixels;
    // A row of ground pixels as wide as the image (findInk keeps it so), reused by changed().
    mutable std::vector<QRgb> m_groundRow;
    std::vector<QRgb> m_oldRow;
    std::vector<int> m_chunkTop;
    std::vector<int> m_chunkBottom;
};
