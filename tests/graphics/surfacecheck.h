// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <messagebox.h>

#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdlib>

// Helpers for the pixel tests: surfaces, ink extents and a recorder for message boxes.

inline QImage surface(int width, int height, QRgb ground)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

// Pixels that differ from the ground.
inline QRect inkBounds(const QImage &image, QRgb ground)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xFF000000u) != (ground | 0xFF000000u))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

inline int countPixels(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] | 0xFF000000u) == (colour | 0xFF000000u);
    }
    return count;
}

// Pixels that are neither of two colours: the blended edge of anti-aliased drawing.
inline int countBlended(const QImage &image, QRgb a, QRgb b)
{
    return image.width() * image.height() - countPixels(image, a) - countPixels(image, b);
}

// The largest difference of any channel of any pixel between two images of one size.
inline int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

inline QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// Records every message box instead of showing it, for the lifetime of the object.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        SetMessageBoxHandler([this](const MessageBoxRequest &request) { m_requests << request; });
    }
    ~MessageRecorder() { SetMessageBoxHandler({}); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const QList<MessageBoxRequest> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    QList<MessageBoxRequest> m_requests;
};
