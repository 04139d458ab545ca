// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// The time drawn from glyph cells and put on a real X server, its cells copied from pictures
// the server keeps: the window read back must be the program's picture, pixel for pixel, and a
// tick whose cells are all kept sends no pixels. Runs under session.sh, at the screen's size.
#include "autosizelabel.h"
#include "form1layout.h"
#include "timepainter.h"

#include <screensurface.h>

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Ground = 0xFF33CCFF;
constexpr QRgb FlashGround = 0xFFCC2020;
constexpr double ScreenHeightAtScaleOne = 1080.0;

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// What the server holds in widget's window, as RGB32.
QImage readBack(QWidget *widget)
{
    const QSize size = widget->size();
    xcb_get_image_cookie_t cookie = xcb_get_image(
            connection(), XCB_IMAGE_FORMAT_Z_PIXMAP,
            static_cast<xcb_drawable_t>(widget->windowHandle()->winId()), 0, 0,
            static_cast<uint16_t>(size.width()), static_cast<uint16_t>(size.height()), 0xFFFFFFFF);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection(), cookie, nullptr), &std::free);
    const auto rowBytes = static_cast<std::size_t>(size.width()) * 4;
    if (!reply
        || static_cast<std::size_t>(xcb_get_image_data_length(reply.get()))
                   < rowBytes * static_cast<std::size_t>(size.height()))
        return {};
    QImage image(size, QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(reply.get());
    for (int y = 0; y < size.height(); ++y) {
        std::memcpy(image.scanLine(y), data + rowBytes * static_cast<std::size_t>(y), rowBytes);
        // The server's unused byte is not ours to compare.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] |= 0xFF000000;
    }
    return image;
}

// A full-screen window that paints on screen and shows a time painter's picture.
class TimeWindow : public QWidget
{
public:
    TimeWindow()
    {
        ScreenSurface::adopt(this);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_painter.picture().resize(size());
        m_painter.setGround(Ground);
    }
    TimePainter &painter() { return m_painter; }
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        for (const QRect &rect : event->region())
            m_painter.picture().put(this, rect);
        ScreenSurface::present();
    }

private:
    TimePainter m_painter;
};

} // namespace

class tst_TimeCells : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(ScreenSurface::available(), "a 24-bit Xvfb screen takes RGB32 pixels as they are");
    }

    void windowShowsThePicture_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<QRgb>>("grounds");
        QTest::addColumn<bool>("caption");
        // The first drawing of a kind of text is filled, its cells made at the next; each row
        // ends with a drawing all of whose cells were sent before.
        const QList<QRgb> steady(4, Ground);
        QTest::newRow("ticks") << QStringList{u"00:10:00"_s, u"00:09:59"_s, u"00:10:00"_s,
                                              u"00:09:59"_s}
                               << steady << false;
        QTest::newRow("ticks under the paused caption")
                << QStringList{u"01:00:00"_s, u"00:59:59"_s, u"00:59:58"_s, u"00:59:59"_s} << steady
                << true;
        QTest::newRow("a flash") << QStringList(4, u"00:00:05"_s)
                                 << QList<QRgb>{Ground, FlashGround, Ground, FlashGround} << false;
        QTest::newRow("time-up and over")
                << QStringList{u"00:00:01"_s, u"时间到！"_s,  u"+00:00:01"_s,
                               u"时间到！"_s, u"+00:00:02"_s, u"时间到！"_s}
                << QList<QRgb>(6, Ground) << false;
    }

    void windowShowsThePicture()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<QRgb>, grounds);
        QFETCH(bool, caption);
        TimeWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TimePainter &painter = window.painter();
        const double scale = window.height() / ScreenHeightAtScaleOne;
        painter.layOutCaption(labelFor(painter, texts.front(), window.size(), scale),
                              window.width(), scale);
        std::uint64_t sent = 0;
        for (qsizetype step = 0; step < texts.size(); ++step) {
            const QString &text = texts[step];
            if (grounds[step] != painter.picture().ground())
                painter.setGround(grounds[step]);
            const QRegion changed = painter.draw(labelFor(painter, text, window.size(), scale),
                                                 text, scale, caption);
            sent = ScreenSurface::sentPixelBytes();
            painter.putOnScreen(&window, changed);
            sent = ScreenSurface::sentPixelBytes() - sent;
            ScreenSurface::present();
            const QImage shown = readBack(&window);
            QVERIFY2(shown == painter.picture().toImage(), qPrintable(u"after "_s + text));
        }
        QVERIFY(painter.drewFromCells());
        QCOMPARE(sent, std::uint64_t(0));
    }

private:
    // The time's label for text, placed as the window places it.
    static QRectF labelFor(const TimePainter &painter, const QString &text, QSize screen,
                           double scale)
    {
        AutoSizeLabel label;
        label.setFont(painter.labelFont(scale));
        label.setCaption(text);
        const QPointF at = Label1Position(QSizeF(screen), QSizeF(label.width(), label.height()));
        label.move(at.x(), at.y());
        return label.geometry();
    }
};

QTEST_MAIN(tst_TimeCells)
#include "tst_timecells_x11.moc"
