// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "form1layout.h"

#include <conversions.h>

#include <algorithm>

namespace {

// The time's layout box reaches this much left of its label, and this much further right and
// down, on the screen the layout is made for.
constexpr double DrawTimeBoxLeftOffset = 15.0;
constexpr double DrawTimeBoxGrowth = 60.0;

} // namespace

int ButtonLeft(int k, int clientWidth, int buttonWidth)
{
    return clientWidth - ButtonSpacing * k - k * buttonWidth;
}

double TimeLayoutScale(const QSizeF &screen)
{
    if (screen.isEmpty())
        return 1.0;
    return std::min(screen.width() / TimeLayoutWidth, screen.height() / TimeLayoutHeight);
}

QPointF Label1Position(const QSizeF &client, const QSizeF &label)
{
    return {client.width() / 2.0 - label.width() / 2.0, client.height() / 2.0 - label.height()};
}

std::optional<QRect> DrawTimeBox(const QRectF &label, double scale)
{
    const std::optional<qint32> left = RoundToInt32(label.left() - DrawTimeBoxLeftOffset * scale);
    const std::optional<qint32> top = RoundToInt32(label.top());
    const std::optional<qint32> width = RoundToInt32(label.width() + DrawTimeBoxGrowth * scale);
    const std::optional<qint32> height = RoundToInt32(label.height() + DrawTimeBoxGrowth * scale);
    if (!left || !top || !width || !height)
        return std::nullopt;
    return QRect(*left, *top, *width, *height);
}

int SetTimeDialogTopTwips(int buttonTop, int buttonHeight)
{
    return (buttonTop + buttonHeight + ButtonSpacing) * TwipsPerPixel;
}
