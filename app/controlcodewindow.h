// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The QR code of text, one pixel per module, with the quiet zone of four modules around it,
// black on white; a null image where text is too long for a code.
QImage ControlCodeImage(const QString &text);

// A window above parent showing the control page's address as a QR code and as text, for a
// phone to scan; it goes when closed.
void ShowControlCode(QWidget *parent, const QString &url);
