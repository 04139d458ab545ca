// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "picturebox.h"

#include "colorref.h"
#include "screensurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

using gdi::HDC;

namespace {

// Opaque pixels, in the layout the window system's backing store uses, so showing the image
// is a plain copy.
constexpr QImage::Format imageFormat = QImage::Format_RGB32;

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent covers every exposed pixel from the image; no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (ScreenSurface::paintsOnScreen(this))
        ScreenSurface::prepare(this);
    m_image = QImage(size(), imageFormat);
    m_image.fill(OpaqueArgb(m_backColor));
}

void PictureBox::setBackColor(qint32 colour)
{
    m_backColor = colour;
}

HDC PictureBox::hdc()
{
    followSize();
    return &m_image;
}

const QImage &PictureBox::image() const
{
    followSize();
    return m_image;
}

void PictureBox::clear()
{
    followSize();
    m_image.fill(OpaqueArgb(m_backColor));
}

void PictureBox::refresh()
{
    repaint();
}

void PictureBox::refresh(const QRect &region)
{
    repaint(region);
}

void PictureBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Mapped with its picture.
    followSize();
    ScreenSurface::put(this, m_image, m_image.rect(), QPoint(0, 0));
}

QPaintEngine *PictureBox::paintEngine() const
{
    // Only asked for while the window paints on screen, where no painter may open on it.
    return nullptr;
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    followSize();
    if (ScreenSurface::paintsOnScreen(this)) {
        for (const QRect &rect : event->region())
            ScreenSurface::put(this, m_image, rect, rect.topLeft());
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : event->region())
        painter.drawImage(rect, m_image, rect);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followSize();
}

void PictureBox::followSize() const
{
    const QSize newSize = size();
    if (newSize == m_image.size())
        return;
    // What was drawn stays where it was; new area shows the ground colour.
    QImage resized(newSize, imageFormat);
    resized.fill(OpaqueArgb(m_backColor));
    if (!m_image.isNull() && !resized.isNull()) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_image);
    }
    m_image = std::move(resized);
}
