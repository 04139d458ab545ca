// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "form1layout.h"

#include <conversions.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The time's layout box reaches this much left of its label, and this much further right and
// down, on the screen the layout is made for.
constexpr double DrawTimeBoxLeftOffset = 15.0;
constexpr double DrawTimeBoxGrowth = 60.0;
constexpr double Percent = 100.0;

} // namespace

int ButtonLeft(int k, int clientWidth, int buttonWidth)
{
    // Each button takes its own width plus one gap. With a client 1000 wide and buttons of 100,
    // button 1 starts at 892 and button 2 at 784, ending at 884, 8 short of its neighbour.
    return clientWidth - ButtonSpacing * k - k * buttonWidth;
}

double TimeLayoutScale(const QSizeF &screen)
{
    if (screen.isEmpty())
        return 1.0;
    // The smaller ratio wins so that neither axis overflows: 1280 x 1024 gives about 0.667 from
    // the width, not 0.948 from the height.
    return std::min(screen.width() / TimeLayoutWidth, screen.height() / TimeLayoutHeight);
}

// Two levels of optional: the outer one is empty when the text cannot be read, the inner one when
// it reads as the usual size. Test the outer one first.
std::optional<std::optional<double>> ReadTimeSize(const QString &text)
{
    const QString word = text.trimmed().toLower();
    // The typed empty optional becomes a filled outer value; std::nullopt here would mean
    // unreadable text.
    if (word == u"normal")
        return std::optional<double>();
    if (word == u"fill")
        return std::optional<double>(FillTimeShare);
    if (!word.endsWith(u'%'))
        return std::nullopt;
    bool ok = false;
    const int percent = word.chopped(1).toInt(&ok);
    const int most = qRound(FillTimeShare * Percent);
    // toInt accepts a leading +, so "+50%" is refused separately; a minus sign already falls below
    // the least size.
    if (!ok || percent < LeastTimeSizePercent || percent > most || word.startsWith(u'+'))
        return std::nullopt;
    return std::optional<double>(percent / Percent);
}

QString TimeSizeText(std::optional<double> share)
{
    if (!share)
        return u"normal"_s;
    // Exact comparison works because "fill" stores this very constant. "90%" reads as the same
    // double, so it is written back as "fill".
    if (*share == FillTimeShare)
        return u"fill"_s;
    // Rounded because the product can fall just short: 0.29 * 100 is slightly under 29 and would
    // be cut to 28.
    return QString::number(qRound(*share * Percent)) + u'%';
}

double SizedTimeScale(const QSizeF &client, const QSizeF &ink, double share)
{
    if (ink.isEmpty() || client.isEmpty())
        return 1.0;
    return std::min(client.width() * share / ink.width(), client.height() * share / ink.height());
}

QPointF CentredLabelPosition(const QSizeF &client, const QRectF &ink)
{
    // Uses the ink's centre, not half its size, since the ink need not start at the label's
    // origin. Ink from 10 to 210 in a client 800 wide puts the label at 290 and the ink at 300 to
    // 500.
    return {client.width() / 2.0 - ink.center().x(), client.height() / 2.0 - ink.center().y()};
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
    // One value out of range voids the whole box, so no partly converted rectangle gets out.
    if (!left || !top || !width || !height)
        return std::nullopt;
    return QRect(*left, *top, *width, *height);
}

int SetTimeDialogTopTwips(int buttonTop, int buttonHeight)
{
    return (buttonTop + buttonHeight + ButtonSpacing) * TwipsPerPixel;
}
