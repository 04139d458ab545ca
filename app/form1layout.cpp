#include "form1layout.h"

#include <conversions.h>

int ButtonLeft(int k, int clientWidth, int buttonWidth)
{
    return clientWidth - ButtonSpacing * k - k * buttonWidth;
}

QPointF Label1Position(const QSizeF &client, const QSizeF &label)
{
    return {client.width() / 2.0 - label.width() / 2.0, client.height() / 2.0 - label.height()};
}

std::optional<QRect> DrawTimeBox(const QRectF &label)
{
    const std::optional<qint32> left = RoundToInt32(label.left() - 15.0);
    const std::optional<qint32> top = RoundToInt32(label.top());
    const std::optional<qint32> width = RoundToInt32(label.width() + 60.0);
    const std::optional<qint32> height = RoundToInt32(label.height() + 60.0);
    if (!left || !top || !width || !height)
        return std::nullopt;
    return QRect(*left, *top, *width, *height);
}

int SetTimeDialogTopTwips(int buttonTop, int buttonHeight)
{
    return (buttonTop + buttonHeight + ButtonSpacing) * TwipsPerPixel;
}
