// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "gdiplusflat.h"

#include <QImage>
#include <QWidget>

// A widget with a persistent image: drawing goes into the image through hdc(), and the widget
// shows the image whenever it is exposed. The image follows the widget's size.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Ground colour in COLORREF layout (0x00BBGGRR).
    qint32 backColor() const { return m_backColor; }
    void setBackColor(qint32 colour);

    // Fills the whole image with the ground colour; nothing is shown until refresh().
    void clear();
    // Shows the image now: all of it, or only the given region.
    void refresh();
    void refresh(const QRect &region);

    gdi::HDC hdc();
    const QImage &image() const;

protected:
    void showEvent(QShowEvent *event) override;
    QPaintEngine *paintEngine() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Gives the image the widget's size, keeping what was drawn. Done on use as well as on
    // resize events, since a hidden widget gets none.
    void followSize() const;

    mutable QImage m_image;
    qint32 m_backColor = 0x00F0F0F0;
};
