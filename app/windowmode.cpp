// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "windowmode.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A remembered window is used where this much of it, at its top, is on the screen.
constexpr int GrabbableWidth = 100;
constexpr int GrabbableHeight = 40;

} // namespace

Qt::WindowFlags WindowModeFlags(bool windowed, bool onTop)
{
    // onTop has no say here: full screen stays above the others either way.
    if (!windowed)
        return Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint;
    Qt::WindowFlags flags = Qt::Window;
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    return flags;
}

QString WindowGeometryText(const QRect &geometry)
{
    // The sign doubles as the separator, so zero needs its plus: 800x600 at (0, -10) becomes
    // 800x600+0-10.
    const auto signedNumber = [](int value) {
        return (value < 0 ? u"-"_s : u"+"_s) + QString::number(std::abs(value));
    };
    return QString::number(geometry.width()) + u'x' + QString::number(geometry.height())
           + signedNumber(geometry.x()) + signedNumber(geometry.y());
}

std::optional<QRect> ReadWindowGeometry(QStringView text)
{
    // Five digits at most keep every number within int, so the toInt calls below cannot overflow;
    // a longer one fails the match.
    static const QRegularExpression form(u"^(\\d{1,5})x(\\d{1,5})([+-]\\d{1,5})([+-]\\d{1,5})$"_s);
    const QRegularExpressionMatch match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;
    // The text gives the size first, QRect takes the position first; captures 3 and 4 include
    // their sign.
    const QRect geometry(match.capturedView(3).toInt(), match.capturedView(4).toInt(),
                         match.capturedView(1).toInt(), match.capturedView(2).toInt());
    if (geometry.width() < WindowMinimumWidth || geometry.height() < WindowMinimumHeight)
        return std::nullopt;
    return geometry;
}

QRect WindowPlacement(const QRect &screen, const std::optional<QRect> &remembered)
{
    if (remembered) {
        const QRect top(remembered->topLeft(), QSize(remembered->width(), GrabbableHeight));
        const QRect shown = top.intersected(screen);
        // The strip is exactly GrabbableHeight high, so all its rows must be on the screen: a top
        // at y = -1 on a screen starting at 0 leaves 39 and is refused. Across, 100 columns at
        // either side are enough.
        if (shown.width() >= GrabbableWidth && shown.height() >= GrabbableHeight)
            return *remembered;
    }
    const QSize size(std::max(WindowMinimumWidth, screen.width() / 2),
                     std::max(WindowMinimumHeight, screen.height() / 2));
    // The screen's own origin is added, as it need not be at 0,0. A 1920x1080 screen at 1920,0
    // gives 960x540 at 2400,270.
    return QRect(screen.x() + (screen.width() - size.width()) / 2,
                 screen.y() + (screen.height() - size.height()) / 2, size.width(), size.height());
}
