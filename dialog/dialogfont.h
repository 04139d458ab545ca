// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QString>

// The dialog's texts are in "更纱黑体 UI SC Semibold".
inline constexpr char16_t DialogFamily[] = u"更纱黑体 UI SC Semibold";

// Bold, in the dialog's family or its stand-in.
QFont DialogFont(qreal pointSize);
