// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "programicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <array>

QImage ProgramIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit grid, as the SVG is.
    painter.scale(size / 64.0, size / 64.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x33, 0xCC, 0xFF));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    QPen pen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(32, 32), 21, 21);
    painter.drawLine(QPointF(32, 32), QPointF(32, 19));
    painter.drawLine(QPointF(32, 32), QPointF(42, 32));
    return image;
}

namespace {

constexpr std::array DrawnSizes{16, 32, 48, 64};

// The icon at its drawn sizes. The toolkit's own engine keeps each pixmap it hands out in the
// pixmap cache, whose clean-up timer then wakes the program 30 s after the window is made.
class ProgramIconEngine : public QIconEngine
{
public:
    ProgramIconEngine()
    {
        for (const int size : DrawnSizes)
            m_pixmaps.append(QPixmap::fromImage(ProgramIconImage(size)));
    }

    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const QPixmap &pixmap : std::as_const(m_pixmaps))
            sizes.append(pixmap.size());
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Never larger than drawn, and within size.
        const QSize drawn = drawnFor(size).size();
        return drawn.boundedTo(size) == drawn ? drawn : drawn.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap &drawn = drawnFor(size);
        const QSize fitted = actualSize(size, mode, state);
        if (fitted == drawn.size())
            return drawn;
        return drawn.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    // The smallest drawn size that covers size, else the largest.
    const QPixmap &drawnFor(const QSize &size) const
    {
        const auto covering
                = std::find_if(m_pixmaps.cbegin(), m_pixmaps.cend(), [size](const QPixmap &pixmap) {
                      return pixmap.width() >= size.width() && pixmap.height() >= size.height();
                  });
        return covering != m_pixmaps.cend() ? *covering : m_pixmaps.constLast();
    }

    QList<QPixmap> m_pixmaps;
};

} // namespace

QIcon ProgramIcon()
{
    return QIcon(new ProgramIconEngine);
}
