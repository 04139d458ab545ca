// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

// A label that is never shown: it only holds a caption and keeps its box the size of that
// caption in its font. The window places it once; its size follows the caption.
class AutoSizeLabel
{
public:
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);

    const QFont &font() const { return m_font; }
    void setFont(const QFont &font);

    void move(double left, double top);

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    QRectF geometry() const { return {m_left, m_top, m_width, m_height}; }

private:
    void autoSize();

    QString m_caption;
    QFont m_font;
    double m_left = 0.0;
    double m_top = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
};
