// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "persistentimage.h"

#include <mappedmemory.h>
#include <screensurface.h>

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

using gdi::HDC;

namespace {

constexpr QImage::Format imageFormat = QImage::Format_RGB32;
// The raster engine shares the rows of an image draw among its pooled threads once there are 96
// or more, waking three or four of them for every repaint of a digit; a strip of fewer rows it
// draws on the painting thread alone, with the same pixels.
constexpr int rowsPerStrip = 64;

std::size_t bytesOf(int pixels)
{
    return static_cast<std::size_t>(pixels) * sizeof(QRgb);
}

struct Mapping
{
    void *address;
    std::size_t bytes;
};

void unmapMemory(void *info)
{
    const auto *mapping = static_cast<const Mapping *>(info);
    MappedMemory::release(mapping->address, mapping->bytes);
    delete mapping;
}

} // namespace

QRect PersistentImage::band() const
{
    if (m_bandBottom < m_bandTop)
        return {};
    return QRect(0, m_bandTop, m_image.width(), m_bandBottom - m_bandTop + 1);
}

void PersistentImage::allocate(const QSize &size)
{
    m_image = QImage();
    if (size.isEmpty())
        return;
    // Memory that costs nothing until written: rows outside the band stay that way.
    const std::size_t bytes = bytesOf(size.width()) * static_cast<std::size_t>(size.height());
    void *memory = MappedMemory::allocate(bytes);
    if (!memory)
        return;
    m_image = QImage(static_cast<uchar *>(memory), size.width(), size.height(),
                     static_cast<qsizetype>(bytesOf(size.width())), imageFormat, unmapMemory,
                     new Mapping{memory, bytes});
}

void PersistentImage::resize(const QSize &size)
{
    if (size == m_image.size())
        return;
    const QImage old = m_image;
    const QRect kept = band().intersected(QRect(QPoint(0, 0), size));
    allocate(size);
    m_bandTop = 0;
    m_bandBottom = -1;
    if (!kept.isEmpty()) {
        coverRows(kept.top(), kept.bottom());
        const int width = std::min(old.width(), m_image.width());
        for (int y = kept.top(); y <= kept.bottom(); ++y)
            std::memcpy(m_image.scanLine(y), old.constScanLine(y), bytesOf(width));
    }
    m_ink = m_ink.intersected(rect());
    m_reportWhole = true;
}

void PersistentImage::setGround(QRgb ground)
{
    if (ground == m_ground)
        return;
    m_ground = ground;
    m_bandTop = 0;
    m_bandBottom = -1;
    m_ink = QRect();
    m_reportWhole = true;
}

void PersistentImage::fill(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    // One row filled, the rest copied from it: the copy is the library's fastest loop. The
    // rows are found from one bits(): scanLine() checks for a detach at every call.
    uchar *bits = m_image.bits();
    const qsizetype line = m_image.bytesPerLine();
    QRgb *first = reinterpret_cast<QRgb *>(bits + rect.top() * line) + rect.left();
    std::fill(first, first + rect.width(), m_ground);
    for (int y = rect.top() + 1; y <= rect.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(bits + y * line) + rect.left(), first,
                    bytesOf(rect.width()));
}

// Widens the band to hold rows [top, bottom]; rows new to it get the ground colour.
void PersistentImage::coverRows(int top, int bottom)
{
    const int width = m_image.width();
    if (m_bandBottom < m_bandTop) {
        fill(QRect(0, top, width, bottom - top + 1));
        m_bandTop = top;
        m_bandBottom = bottom;
        return;
    }
    if (top < m_bandTop) {
        fill(QRect(0, top, width, m_bandTop - top));
        m_bandTop = top;
    }
    if (bottom > m_bandBottom) {
        fill(QRect(0, m_bandBottom + 1, width, bottom - m_bandBottom));
        m_bandBottom = bottom;
    }
}

HDC PersistentImage::beginRedraw(const QRect &area)
{
    // Outside the last drawing's area everything is ground already.
    fill(m_ink);
    m_changing = QRegion(m_ink);
    m_ink = area.intersected(rect());
    if (!m_ink.isEmpty())
        coverRows(m_ink.top(), m_ink.bottom());
    m_changing += m_ink;
    return &m_image;
}

HDC PersistentImage::beginPartialRedraw(const QRegion &clear)
{
    m_changing = clear.intersected(rect());
    const QRect bounds = m_changing.boundingRect();
    if (!bounds.isEmpty())
        coverRows(bounds.top(), bounds.bottom());
    for (const QRect &part : m_changing)
        fill(part);
    // What is left of the old drawing, and the new, lie within these bounds.
    m_ink = m_ink.united(bounds);
    return &m_image;
}

QRegion PersistentImage::endRedraw()
{
    QRegion changed = std::exchange(m_changing, QRegion());
    if (m_reportWhole) {
        m_reportWhole = false;
        return QRegion(rect());
    }
    return changed;
}

void PersistentImage::paint(QPainter &painter, const QRect &rect) const
{
    const QRect target = rect.intersected(this->rect());
    for (int top = target.top(); top <= target.bottom(); top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, target.bottom() - top + 1);
        paintStrip(painter, QRect(target.left(), top, target.width(), rows));
    }
}

PersistentImage::Rows PersistentImage::splitAtBand(const QRect &target) const
{
    const QRect rows = band().intersected(target);
    if (rows.isEmpty())
        return {target, {}, {}};
    return {QRect(target.left(), target.top(), target.width(), rows.top() - target.top()), rows,
            QRect(target.left(), rows.bottom() + 1, target.width(),
                  target.bottom() - rows.bottom())};
}

void PersistentImage::paintStrip(QPainter &painter, const QRect &target) const
{
    const Rows rows = splitAtBand(target);
    const QColor ground = QColor::fromRgb(m_ground);
    if (!rows.above.isEmpty())
        painter.fillRect(rows.above, ground);
    if (!rows.inBand.isEmpty())
        painter.drawImage(rows.inBand, m_image, rows.inBand);
    if (!rows.below.isEmpty())
        painter.fillRect(rows.below, ground);
}

void PersistentImage::put(QWidget *widget, const QRect &rect) const
{
    // Outside the ink every pixel is ground, in the band too: it is filled, not sent, so a new
    // ground costs one fill and the pixels of the drawing.
    const QRect target = rect.intersected(this->rect());
    const QRect inked = target.intersected(m_ink).intersected(band());
    for (const QRect &part : QRegion(target).subtracted(inked))
        ScreenSurface::fill(widget, part, m_ground);
    ScreenSurface::put(widget, m_image, inked, inked.topLeft());
}

QImage PersistentImage::toImage() const
{
    QImage picture(size(), imageFormat);
    if (picture.isNull())
        return picture;
    picture.fill(m_ground);
    const QRect rows = band();
    for (int y = rows.top(); y <= rows.bottom() && !rows.isEmpty(); ++y)
        std::memcpy(picture.scanLine(y), m_image.constScanLine(y), bytesOf(m_image.width()));
    return picture;
}
