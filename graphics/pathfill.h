// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QBrush>
#include <QPainterPath>

class QPainter;

// Fills path exactly as painter.fillPath(path, brush) does, pixel for pixel, but in parts: the
// figures are grouped so that no two groups touch a common pixel, and each group is filled on
// its own. The rasteriser re-walks the whole outline for every band it renders, so many small
// fills of single glyphs are far cheaper than one fill of a whole line of large glyphs.
void FillPathInParts(QPainter &painter, const QPainterPath &path, const QBrush &brush);
