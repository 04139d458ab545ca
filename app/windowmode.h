// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRect>
#include <QString>
#include <QStringView>
#include <Qt>

#include <optional>

// The two ways the main window shows: full screen (borderless, above all others, off the
// taskbar) or a window of its own (an ordinary decorated, resizable one on the taskbar, above
// the others only where asked). The arithmetic of the second, kept apart from the widget.

// The window's flags in that mode.
Qt::WindowFlags WindowModeFlags(bool windowed, bool onTop);

// A geometry as the settings hold it: WxH+X+Y (X and Y may be negative, as +-10).
QString WindowGeometryText(const QRect &geometry);
// Empty where the text is not such a geometry, or its size is below WindowMinimumSize.
std::optional<QRect> ReadWindowGeometry(QStringView text);

// The smallest window the time is laid out in.
inline constexpr int WindowMinimumWidth = 320;
inline constexpr int WindowMinimumHeight = 180;

// Where a window of its own goes on screen (the covered screen's geometry): the remembered
// geometry where at least a part of it that can be grabbed is on the screen, else half the
// screen across and down, centred on it.
QRect WindowPlacement(const QRect &screen, const std::optional<QRect> &remembered);
