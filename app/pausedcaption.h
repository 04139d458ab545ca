#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRect>

class QImage;

// The small "已暂停" under the time of a paused count: white with a black outline, as the time
// is drawn, centred across the window. It is drawn into the window's picture.
class PausedCaption
{
public:
    // Lays the caption out in font, centred across width, its top at top.
    void layOut(const QFont &font, int width, int top);
    // The pixels drawing it can touch; empty before the first layout.
    QRect area() const { return m_area; }
    void draw(QImage &image) const;

private:
    QPainterPath m_path;
    QRect m_area;
};
