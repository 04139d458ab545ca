// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "autosizelabel.h"

#include <QFontMetricsF>

void AutoSizeLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    autoSize();
}

void AutoSizeLabel::setFont(const QFont &font)
{
    m_font = font;
    autoSize();
}

void AutoSizeLabel::move(double left, double top)
{
    m_left = left;
    m_top = top;
}

void AutoSizeLabel::autoSize()
{
    // Measured as the screen shows it: points to pixels at the screen's logical resolution.
    const QFontMetricsF metrics(m_font);
    m_width = metrics.horizontalAdvance(m_caption);
    m_height = metrics.height();
}
