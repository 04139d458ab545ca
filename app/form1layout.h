// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <formdescription.h>

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The pixel arithmetic of the main window, kept apart from the widget so it can be checked with
// plain numbers.

inline constexpr int ButtonCount = 5;
inline constexpr int ButtonSpacing = 8;
inline constexpr int ButtonTop = 8;

// Left edge of button k (1 to 5): right to left from the top right corner, 8 pixels apart and
// 8 pixels from the edge.
int ButtonLeft(int k, int clientWidth, int buttonWidth);

// The screen size, in logical pixels, the time's layout is made for.
inline constexpr double TimeLayoutWidth = 1920.0;
inline constexpr double TimeLayoutHeight = 1080.0;

// How much the time's layout (its em size, its label's font, its box offsets) is scaled on a
// screen of this logical size: as far as both axes allow, 1 on a 1920 x 1080 screen. An empty
// size (no screen known) keeps the layout as made.
double TimeLayoutScale(const QSizeF &screen);

// The time's sizes other than the usual one: the share of the client's width (or height,
// where that binds) its ink takes. fill is the largest; N% between the least and it.
inline constexpr double FillTimeShare = 0.9;
inline constexpr int LeastTimeSizePercent = 10;
// Reads "fill", "N%" (N from LeastTimeSizePercent to 90) or "normal" (the usual size, as
// none); empty where text is none of them.
std::optional<std::optional<double>> ReadTimeSize(const QString &text);
// The text ReadTimeSize reads back as share.
QString TimeSizeText(std::optional<double> share);

// The factor that makes ink, as drawn now, take share of the client's width, or of its height
// where that binds.
double SizedTimeScale(const QSizeF &client, const QSizeF &ink, double share);
// Where the label goes so that ink, its ink box with the label at the origin, is centred in
// client.
QPointF CentredLabelPosition(const QSizeF &client, const QRectF &ink);

// Where the layout label of the time goes: centred across, its bottom edge on the middle line.
QPointF Label1Position(const QSizeF &client, const QSizeF &label);

// The layout box of the time text for a label box: 15 pixels further left, 60 wider and higher,
// those offsets times scale, each value rounded with ties to even. Empty if a value does not fit
// a 32-bit integer.
std::optional<QRect> DrawTimeBox(const QRectF &label, double scale = 1.0);

// Top of the set-time dialog in twips: 8 pixels below the set-time button.
int SetTimeDialogTopTwips(int buttonTop, int buttonHeight);
