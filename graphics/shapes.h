#pragma once

#include "gdiplusflat.h"

#include <QtGlobal>

// Shape primitives of the icon buttons. Colours are 0xAARRGGBB. A bad size or width shows a
// modal message and draws nothing; that still counts as done. They return false only where a
// coordinate (or a sum of them) does not fit a 32-bit integer, which the caller treats as a
// failed command; nothing is drawn then either.

[[nodiscard]] bool DrawLine(HDC hdc, float x1, float y1, float x2, float y2, qint32 width,
                            quint32 colour);

// shape 0: rectangle, anything else: the inscribed ellipse. style 0 outline, 1 fill,
// 2 fill then outline, anything else nothing.
[[nodiscard]] bool DrawBox(HDC hdc, float x, float y, float w, float h, quint32 fillColour,
                           quint32 lineColour, qint32 shape, qint32 style, qint32 lineWidth);

// style 0 outline, 1 fill, 2 outline then fill, anything else nothing.
[[nodiscard]] bool DrawRoundRect(HDC hdc, qint32 x, qint32 y, qint32 width, qint32 height,
                                 qint32 roundSize, quint32 fillColour, quint32 lineColour,
                                 qint32 style, qint32 lineWidth);
