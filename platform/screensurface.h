// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRgb>

#include <cstdint>
#include <functional>

class QImage;
class QPoint;
class QRect;
class QString;
class QWidget;

// Painting into a window's native windows, past the toolkit's backing store, where the window
// system allows it (X11). A full-screen window then keeps no full-screen copy of its picture in
// the program: the X server keeps it, a repaint sends only the pixels it names, with no round
// trip, and each change reaches the screen whole, in one step.
//
// A window that paints on screen gives each child a native window of its own; every widget in
// it must paint all of its pixels through put() and fill(), as a QPainter cannot open on it
// (their paintEngine() is null). Elsewhere widgets paint as usual.
class ScreenSurface
{
public:
    // Whether windows can paint on screen here: the toolkit runs on an X display whose pixels
    // are laid out as QImage::Format_RGB32.
    static bool available();
    // Makes window, a top-level, paint on screen where that is available and its pixels are
    // the device's (no scale factor), before it is shown and before its children are made.
    static void adopt(QWidget *window);
    // Whether widget's window paints on screen. A widget that does calls prepare() when made.
    static bool paintsOnScreen(const QWidget *widget);
    // For a widget made inside a window that paints on screen: no background fill by the
    // toolkit, which could not paint it; the widget's paint event covers every pixel.
    static void prepare(QWidget *widget);

    // The three below act on widget's native window once it is there, in a window that paints
    // on screen; otherwise they do nothing. The X server keeps each such window's picture in a
    // pixmap that is also the window's background: an uncovered part shows the picture at
    // once, and a window is mapped with what was put before. Where the server refuses that
    // pixmap, the window is drawn into directly and the widget is painted again, whole and
    // where it is uncovered.

    // Copies rect of image (Format_RGB32) into widget's picture with its top left at at, in
    // widget coordinates. It reaches the screen at the next present().
    static void put(QWidget *widget, const QImage &image, const QRect &rect, const QPoint &at);
    // Fills rect of widget's picture with colour; shown at the next present().
    static void fill(QWidget *widget, const QRect &rect, QRgb colour);
    // Copies a picture the X server keeps for widget under name into widget's picture with its
    // top left at at; shown at the next present(). The first time, and again after it was
    // dropped, picture() is asked for it and it is sent once. A name stands for the same pixels
    // for as long as the widget lives. A widget keeps the pictures it used last, up to a bound;
    // all go with it. Returns false where nothing was copied: the window does not paint on
    // screen, picture() gave no RGB32 image or one that does not lie wholly inside the widget,
    // or the server refused to keep it (then, for a while, no new picture is asked for); the
    // caller puts the pixels itself. What a true return put is right whatever the server says.
    static bool putKept(QWidget *widget, const QString &name,
                        const std::function<QImage()> &picture, const QPoint &at);
    // The bytes of pixels sent to the X server so far, by put() and putKept().
    static std::uint64_t sentPixelBytes();
    // The pictures the X server refused so far: a window's own, which it then draws without,
    // or one to keep.
    static std::uint64_t refusedPictures();
    // Shows what was put and filled since the last present(), each window in one copy and all
    // windows together, with no other client served in between. It runs by itself once the
    // event loop has handled the events it has now, before it waits again.
    static void present();
};
