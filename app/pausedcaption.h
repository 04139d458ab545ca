// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRect>
#include <QRgb>
#include <QString>

class QImage;

// The small "已暂停" under the time of a paused count, or another line of text (a message):
// white with a black outline, as the time is drawn, centred across the window. It is drawn into
// the window's picture.
class PausedCaption
{
public:
    static QString pausedText();

    // Lays text out in font, centred across width, its top at top; a text wider than width is
    // made smaller to fit it.
    void layOut(const QFont &font, int width, int top, const QString &text = pausedText());
    // The pixels drawing it can touch; empty before the first layout.
    QRect area() const { return m_area; }
    void draw(QImage &image, QRgb fill = 0xFFFFFFFF) const;

private:
    QPainterPath m_path;
    QRect m_area;
};
