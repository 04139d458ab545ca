// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "pausedcaption.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

namespace {

constexpr int OutlineWidth = 2;
// Room around the glyphs for the outline and the anti-aliasing.
constexpr int Margin = 4;

} // namespace

QString PausedCaption::pausedText()
{
    return QCoreApplication::translate("PausedCaption", "已暂停");
}

// Builds the outline at the origin, measures it, shrinks it if need be and only then moves it into
// place, because the centring depends on the final size.
void PausedCaption::layOut(const QFont &font, int width, int top, const QString &text)
{
    m_path = QPainterPath();
    m_path.addText(0, 0, font, text);
    QRectF bounds = m_path.boundingRect();
    // A pixel short, as the area is rounded up.
    const qreal room = width - 2 * Margin - 1;
    // With width 200 the room is 200 - 8 - 1 = 191, so a text 382 wide is scaled by 0.5 in both
    // directions. A window too narrow to leave any room skips this, as a factor of zero or less
    // would flatten or mirror the text.
    if (bounds.width() > room && room > 0) {
        const qreal factor = room / bounds.width();
        m_path = QTransform::fromScale(factor, factor).map(m_path);
        bounds = m_path.boundingRect();
    }
    const QSize size(qCeil(bounds.width()) + 2 * Margin, qCeil(bounds.height()) + 2 * Margin);
    m_area = QRect(QPoint((width - size.width()) / 2, top), size);
    // The text's baseline is at y 0, so its bounds usually start above it; taking off their left
    // and top puts the glyphs exactly Margin inside the area.
    m_path.translate(m_area.left() + Margin - bounds.left(), m_area.top() + Margin - bounds.top());
}

void PausedCaption::draw(QImage &image, QRgb fill) const
{
    QPainter painter(&image);
    // Holds drawing to what area() promises.
    painter.setClipRect(m_area);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, OutlineWidth));
    painter.setBrush(QColor::fromRgba(fill));
    painter.drawPath(m_path);
}
