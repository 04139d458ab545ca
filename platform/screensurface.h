#pragma once

#include <QRgb>

class QImage;
class QPoint;
class QRect;
class QWidget;

// Painting straight into a window's native windows, past the toolkit's backing store, where the
// window system allows it (X11). A full-screen window then keeps no full-screen copy of its
// picture: what is on the screen is the X server's, and a repaint sends only the pixels it
// names, with no round trip.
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

    // The four below act on widget's native window once it is there, in a window that paints
    // on screen; otherwise they do nothing.

    // Copies rect of image (Format_RGB32) into widget's native window with its top left at at,
    // in widget coordinates, and sends it.
    static void put(QWidget *widget, const QImage &image, const QRect &rect, const QPoint &at);
    // Fills rect of widget's native window with colour and sends it.
    static void fill(QWidget *widget, const QRect &rect, QRgb colour);
    // What the X server shows where widget is exposed, until its paint event comes.
    static void setBackground(QWidget *widget, QRgb colour);
    // The same, a picture: rect of image at its place and colour around it, until the next
    // setBackground(). Set before the window is mapped, it shows with its picture at once.
    static void setBackgroundPicture(QWidget *widget, const QImage &image, const QRect &rect,
                                     QRgb colour);
};
