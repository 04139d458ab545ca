// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Pictures put into native windows' server-side pictures on a real X server and presented, read
// back from the server pixel for pixel. Runs under session.sh.
#include "screensurface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Drives one window and its child through fills and puts on a live X server and asks the server
// what they then hold. Surface owns the child, and both paint themselves in plain colours;
// tst_ScreenSurface creates the pair once in initTestCase and shares it among the tests. A test
// queues changes with ScreenSurface::put or fill, calls present, then compares readBack with the
// image from pattern or with Ground. The tests run in declaration order on the same window, so
// those that draw repaint it at the end to give the next one its Ground back.
constexpr QRgb Ground = 0xFF33CCFF;
constexpr QSize WindowSize(1200, 700);

// Qt's own connection, borrowed: it must not be closed here. It needs a running QGuiApplication on
// the xcb platform, as the native interface is null on others.
xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// What the server holds in rect of widget's window, as RGB32.
QImage readBack(QWidget *widget, const QRect &rect)
{
    // The server handles one connection's requests in order, so this read sees what was queued on
    // it before, such as an xcb_clear_area. Coordinates are relative to the widget's own native
    // window. The image of a parent window includes visible children, so reads of the parent must
    // stay clear of the child at x 20 to 59, y 20 to 49.
    xcb_get_image_cookie_t cookie = xcb_get_image(
            connection(), XCB_IMAGE_FORMAT_Z_PIXMAP,
            static_cast<xcb_drawable_t>(widget->windowHandle()->winId()),
            static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
            static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()), 0xFFFFFFFF);
    // Waits for the server's answer, which xcb allocates with malloc and the caller frees. A
    // refused request, for instance a rectangle reaching outside the window, gives a null reply
    // and so a null image.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection(), cookie, nullptr), &std::free);
    if (!reply)
        return {};
    QImage image(rect.size(), QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(reply.get());
    // Assumes 32 bits a pixel with no padding between rows: a 4 x 4 rectangle needs 64 bytes. A
    // shorter reply is turned away below, before memcpy could read past its end.
    const auto rowBytes = static_cast<std::size_t>(rect.width()) * 4;
    if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get()))
        < rowBytes * static_cast<std::size_t>(rect.height()))
        return {};
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(image.scanLine(y), data + rowBytes * static_cast<std::size_t>(y), rowBytes);
    // The server's unused byte is not ours to compare.
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000;
    }
    return image;
}

// Every pixel a colour of its own, so that a shifted or swapped row shows.
QImage pattern(const QSize &size)
{
    // Red and green hold the low bytes of x and y, blue their high parts: (300, 260) gives red 44,
    // green 4 and blue 1 << 4 | 1 = 17. Colours stay unique while both coordinates are below 4096.
    // Ground's blue of 255 would need x and y of at least 3840, so at the sizes used here no
    // pattern pixel can pass for untouched ground.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4 | (y >> 8)) & 0xFF);
    }
    return image;
}

// A window that paints on screen, its ground filled on every exposure, with one child.
class Surface : public QWidget
{
public:
    Surface()
    {
        ScreenSurface::adopt(this);
        // The QWidget parent deletes the child, so m_child is a plain pointer.
        m_child = new Child(this);
        m_child->setGeometry(20, 20, 40, 30);
        setGeometry(QRect(QPoint(0, 0), WindowSize));
    }
    QWidget *child() const { return m_child; }
    // Without an engine QPainter cannot draw on this widget; its pixels come from the
    // ScreenSurface calls in paintEvent.
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        for (const QRect &rect : event->region())
            ScreenSurface::fill(this, rect, Ground);
        // One present after the loop, so that an exposure of several rectangles appears in one
        // step. It also means that a repaint() in a test needs no present of its own to be seen.
        ScreenSurface::present();
    }

private:
    class Child : public QWidget
    {
    public:
        explicit Child(QWidget *parent)
            : QWidget(parent)
        {
            ScreenSurface::prepare(this);
        }
        QPaintEngine *paintEngine() const override { return nullptr; }
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            ++paints;
            ScreenSurface::fill(this, event->rect(), qRgb(200, 10, 10));
            ScreenSurface::present();
        }
    };
    Child *m_child;
};

} // namespace

class tst_ScreenSurface : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(ScreenSurface::available(), "a 24-bit Xvfb screen takes RGB32 pixels as they are");
        m_surface = std::make_unique<Surface>();
        m_surface->show();
        // A window that is not yet mapped has no pixels to read, hence the wait. Painting follows
        // through the event loop, which is why the first colour check below retries instead of
        // comparing once.
        QVERIFY(QTest::qWaitForWindowExposed(m_surface.get()));
        QVERIFY(ScreenSurface::paintsOnScreen(m_surface->child()));
        // The whole window shows its ground, the child its own colour, before anything is put.
        QTRY_COMPARE(readBack(m_surface.get(), QRect(100, 100, 4, 4)).pixel(0, 0), Ground);
    }

    void childHasItsOwnWindow()
    {
        QWidget *child = m_surface->child();
        QVERIFY(child->windowHandle() != nullptr);
        QVERIFY(child->windowHandle()->winId() != m_surface->windowHandle()->winId());
        // (39, 29) is the last pixel of the 40 x 30 child, so the fill must have reached its far
        // corner.
        QTRY_COMPARE(readBack(child, QRect(0, 0, 40, 30)).pixel(39, 29), qRgb(200, 10, 10));
    }

    void putCopiesPixels_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("whole rows at their place")
                << QSize(1200, 40) << QRect(0, 0, 1200, 40) << QPoint(0, 300);
        QTest::newRow("part of the rows, elsewhere")
                << QSize(500, 300) << QRect(37, 11, 101, 163) << QPoint(613, 401);
        // 990 x 580 pixels are 2,296,800 bytes, far beyond the 262,140 bytes that fit a core X
        // request.
        QTest::newRow("more than one request")
                << QSize(1000, 600) << QRect(3, 5, 990, 580) << QPoint(100, 90);
        // The last pixel of the image goes to the last pixel of the window, which catches an
        // off-by-one at either edge.
        QTest::newRow("one pixel") << QSize(9, 9) << QRect(8, 8, 1, 1) << QPoint(1199, 699);
    }

    void putCopiesPixels()
    {
        QFETCH(QSize, imageSize);
        QFETCH(QRect, rect);
        QFETCH(QPoint, at);
        const QImage image = pattern(imageSize);
        // The check before the present relies on this spot still being Ground, which the repaint
        // ending the previous row provides.
        ScreenSurface::put(m_surface.get(), image, rect, at);
        // Nothing reaches the window before the present, then all of it at once.
        QCOMPARE(readBack(m_surface.get(), QRect(at, QSize(1, 1))).pixel(0, 0), Ground);
        ScreenSurface::present();
        const QImage shown = readBack(m_surface.get(), QRect(at, rect.size()));
        QCOMPARE(shown, image.copy(rect));
        // Around it the ground is untouched.
        const QRect around = QRect(at, rect.size()).adjusted(-1, -1, 1, 1);
        // Looks at the pixel diagonally before the top left corner. For the row at (0, 300) that
        // is (-1, 299), outside the window, where a read would be refused, so it is skipped.
        const QRect window(QPoint(0, 0), WindowSize);
        if (window.contains(around.topLeft()))
            QCOMPARE(readBack(m_surface.get(), QRect(around.topLeft(), QSize(1, 1))).pixel(0, 0),
                     Ground);
        m_surface->repaint();
    }

    void putClipsToTheImage()
    {
        const QImage image = pattern(QSize(50, 50));
        // Half the rectangle lies outside the image: only the inside goes, at its place.
        ScreenSurface::put(m_surface.get(), image, QRect(25, 25, 50, 50), QPoint(425, 425));
        ScreenSurface::present();
        QCOMPARE(readBack(m_surface.get(), QRect(425, 425, 25, 25)),
                 image.copy(QRect(25, 25, 25, 25)));
        QCOMPARE(readBack(m_surface.get(), QRect(450, 450, 1, 1)).pixel(0, 0), Ground);
        m_surface->repaint();
    }

    void fillAndUncover()
    {
        ScreenSurface::fill(m_surface.get(), QRect(700, 100, 30, 20), qRgb(204, 112, 0));
        ScreenSurface::present();
        // Read with a margin of one pixel: (1, 1) and (30, 20) are the first and last filled
        // pixels, (0, 0) and (31, 21) their neighbours just outside.
        const QImage filled = readBack(m_surface.get(), QRect(699, 99, 32, 22));
        QCOMPARE(filled.pixel(1, 1), qRgb(204, 112, 0));
        QCOMPARE(filled.pixel(30, 20), qRgb(204, 112, 0));
        QCOMPARE(filled.pixel(0, 0), Ground);
        QCOMPARE(filled.pixel(31, 21), Ground);

        // Where the server uncovers the window it shows the picture, before the program paints.
        const QImage image = pattern(QSize(60, 40));
        ScreenSurface::put(m_surface.get(), image, image.rect(), QPoint(900, 500));
        ScreenSurface::present();
        const auto window = static_cast<xcb_window_t>(m_surface->windowHandle()->winId());
        // Covers the pattern just presented with another colour, so a background still holding the
        // older picture would show up after the clear.
        ScreenSurface::fill(m_surface.get(), QRect(900, 500, 60, 40), qRgb(10, 10, 200));
        ScreenSurface::present();
        // Clearing paints the window's background over the area. The 0 asks for no Expose event,
        // so paintEvent is not triggered and the pixels read next are the server's own doing.
        xcb_clear_area(connection(), 0, window, 900, 500, 60, 40);
        QCOMPARE(readBack(m_surface.get(), QRect(900, 500, 60, 40)).pixel(30, 20),
                 qRgb(10, 10, 200));
        ScreenSurface::put(m_surface.get(), image, image.rect(), QPoint(900, 500));
        ScreenSurface::present();
        xcb_clear_area(connection(), 0, window, 900, 500, 60, 40);
        QCOMPARE(readBack(m_surface.get(), QRect(900, 500, 60, 40)), image);
        m_surface->repaint();
        ScreenSurface::present();
    }

    void windowsTogether()
    {
        // A change in two windows: neither shows it before the present, both after.
        QWidget *child = m_surface->child();
        ScreenSurface::fill(m_surface.get(), QRect(300, 300, 10, 10), qRgb(0, 160, 0));
        ScreenSurface::fill(child, QRect(0, 0, 40, 30), qRgb(0, 0, 160));
        QCOMPARE(readBack(m_surface.get(), QRect(300, 300, 1, 1)).pixel(0, 0), Ground);
        QCOMPARE(readBack(child, QRect(5, 5, 1, 1)).pixel(0, 0), qRgb(200, 10, 10));
        // A single call for both windows; the fills above name different widgets but wait for the
        // same present.
        ScreenSurface::present();
        QCOMPARE(readBack(m_surface.get(), QRect(300, 300, 1, 1)).pixel(0, 0), qRgb(0, 160, 0));
        QCOMPARE(readBack(child, QRect(5, 5, 1, 1)).pixel(0, 0), qRgb(0, 0, 160));
        m_surface->repaint();
        child->repaint();
        ScreenSurface::present();
    }

    void resizedWindowKeepsItsPicture()
    {
        // The picture follows the window's new size and stays its background.
        QWidget *child = m_surface->child();
        child->resize(70, 50);
        const QImage image = pattern(QSize(70, 50));
        // Covers the full new size, including the strip beyond the old 40 x 30, which a picture of
        // the former size could not hold.
        ScreenSurface::put(child, image, image.rect(), QPoint(0, 0));
        ScreenSurface::present();
        QCOMPARE(readBack(child, QRect(0, 0, 70, 50)), image);
        // Replaces the window's content with its background again, this time over the enlarged
        // area: the first comparison proves the present, the second the background.
        xcb_clear_area(connection(), 0, static_cast<xcb_window_t>(child->windowHandle()->winId()),
                       0, 0, 70, 50);
        QCOMPARE(readBack(child, QRect(0, 0, 70, 50)), image);
        child->resize(40, 30);
        child->repaint();
        ScreenSurface::present();
    }

    void cleanupTestCase() { m_surface.reset(); }

private:
    // Shared by the tests and destroyed in cleanupTestCase, together with its child.
    std::unique_ptr<Surface> m_surface;
};

QTEST_MAIN(tst_ScreenSurface)
#include "tst_screensurface_x11.moc"
