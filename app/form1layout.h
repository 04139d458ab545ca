#pragma once

#include <formdescription.h>

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The pixel arithmetic of the main window, kept apart from the widget so it can be checked with
// plain numbers.

inline constexpr int ButtonCount = 5;
inline constexpr int ButtonSpacing = 8;
inline constexpr int ButtonTop = 8;

// Left edge of button k (1 to 5): right to left from the top right corner, 8 pixels apart and
// 8 pixels from the edge.
int ButtonLeft(int k, int clientWidth, int buttonWidth);

// Where the layout label of the time goes: centred across, its bottom edge on the middle line.
QPointF Label1Position(const QSizeF &client, const QSizeF &label);

// The layout box of the time text for a label box: 15 pixels further left, 60 wider and higher,
// each value rounded with ties to even. Empty if a value does not fit a 32-bit integer.
std::optional<QRect> DrawTimeBox(const QRectF &label);

// Top of the set-time dialog in twips: 8 pixels below the set-time button.
int SetTimeDialogTopTwips(int buttonTop, int buttonHeight);
