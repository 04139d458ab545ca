// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

// A full-screen window that paints on a real X server and shows a time painter's picture, what
// the server holds in it read back, and the time's label placed as the main window places it:
// what the tests of the time's cells on screen share.
#include "autosizelabel.h"
#include "form1layout.h"
#include "timepainter.h"

#include <screensurface.h>

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>

class TimeWindow : public QWidget
{
public:
    static constexpr double ScreenHeightAtScaleOne = 1080.0;

    explicit TimeWindow(QRgb ground)
    {
        ScreenSurface::adopt(this);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_painter.picture().resize(size());
        m_painter.setGround(ground);
    }
    TimePainter &painter() { return m_painter; }
    double scale() const { return height() / ScreenHeightAtScaleOne; }
    QPaintEngine *paintEngine() const override { return nullptr; }

    // Draws text as the window does at a tick and puts it on screen; the pixel bytes it sent.
    std::uint64_t drawAndPut(const QString &text, bool caption = false)
    {
        const QRegion changed = m_painter.draw(labelFor(text), text, scale(), caption);
        const std::uint64_t before = ScreenSurface::sentPixelBytes();
        m_painter.putOnScreen(this, changed);
        const std::uint64_t sent = ScreenSurface::sentPixelBytes() - before;
        ScreenSurface::present();
        return sent;
    }

    // The time's label for text, placed as the main window places it.
    QRectF labelFor(const QString &text) const
    {
        AutoSizeLabel label;
        label.setFont(m_painter.labelFont(scale()));
        label.setCaption(text);
        const QPointF at = Label1Position(QSizeF(size()), QSizeF(label.width(), label.height()));
        label.move(at.x(), at.y());
        return label.geometry();
    }

    // What the server holds in the window, as RGB32.
    QImage readBack()
    {
        xcb_connection_t *connection
                = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_get_image_cookie_t cookie = xcb_get_image(
                connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                static_cast<xcb_drawable_t>(windowHandle()->winId()), 0, 0,
                static_cast<uint16_t>(width()), static_cast<uint16_t>(height()), 0xFFFFFFFF);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
                xcb_get_image_reply(connection, cookie, nullptr), &std::free);
        const auto rowBytes = static_cast<std::size_t>(width()) * 4;
        if (!reply
            || static_cast<std::size_t>(xcb_get_image_data_length(reply.get()))
                       < rowBytes * static_cast<std::size_t>(height()))
            return {};
        QImage image(size(), QImage::Format_RGB32);
        const uint8_t *data = xcb_get_image_data(reply.get());
        for (int y = 0; y < height(); ++y) {
            std::memcpy(image.scanLine(y), data + rowBytes * static_cast<std::size_t>(y), rowBytes);
            // The server's unused byte is not ours to compare.
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width(); ++x)
                row[x] |= 0xFF000000;
        }
        return image;
    }

    // Whether the window shows the program's picture, pixel for pixel.
    bool showsPicture() { return readBack() == m_painter.picture().toImage(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        for (const QRect &rect : event->region())
            m_painter.picture().put(this, rect);
        ScreenSurface::present();
    }

private:
    TimePainter m_painter;
};
