// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

class QLabel;

// A short sheet of the main window's keys, its mouse and its menu, over the middle of a screen.
// It holds the input while open and goes at any key or click, inside or out; it deletes itself
// once closed.
class KeysOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit KeysOverlay(QWidget *parent = nullptr);
    // Shown centred on screen (in global coordinates).
    void showOver(const QRect &screen);

    // The sheet's text, as rich text.
    static QString sheet();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_text = nullptr;
};
