// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// The main window's new grounds (a flash's flips, the warnings') on a real X server: the window
// read back, buttons included, must be the program's picture pixel for pixel, and a ground
// shown before must cost no pixels at all: the time's cells and the buttons' pictures are
// copied from what the server keeps, the rest is filled. Runs under session.sh.
#include "alarm.h"
#include "form1.h"

#include <colorref.h>
#include <cuepresenter.h>
#include <formdescription.h>
#include <globals.h>
#include <picturebox.h>
#include <screensurface.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Short enough for a quick test; each flip is waited for, not timed.
constexpr int FlashPeriodMs = 100;
constexpr int ButtonCount = 5;

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// What the server shows in widget's window, its children's windows included, as RGB32.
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

void hover(sGraphicsButton *button)
{
    const QPointF middle = QRectF(button->picButton()->rect()).center();
    QMouseEvent move(QEvent::MouseMove, middle, button->picButton()->mapToGlobal(middle),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button->picButton(), &move);
}

// What the window should show: its picture with each button's margin and face over it, the
// face drawn afresh by a twin of the button with the same size, hover and properties.
QImage programPicture(const Form1 &form)
{
    QImage expected = form.picture().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&expected);
    for (int k = 1; k <= ButtonCount; ++k) {
        const sGraphicsButton *button = form.button(k);
        const QRect area(button->mapTo(&form, QPoint(0, 0)), button->size());
        painter.fillRect(area, QColor::fromRgb(OpaqueArgb(button->BackColor())));
        // Its properties last: the one drawing with all of them is its own, shared with none.
        sGraphicsButton twin;
        twin.resizeTwips(button->width() * TwipsPerPixel, button->height() * TwipsPerPixel);
        if (button->Hovered())
            hover(&twin);
        twin.readProperties(button->writeProperties());
        const PictureBox *face = button->picButton();
        painter.drawImage(face->mapTo(&form, QPoint(0, 0)), twin.picButton()->image());
    }
    return expected;
}

} // namespace

class tst_FlashFlips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(ScreenSurface::available(), "a 24-bit Xvfb screen takes RGB32 pixels as they are");
        // No sound file: the alarm stays off and the flash comes all the same.
        QVERIFY(m_soundless.isValid());
        SetAlarmDirectory(m_soundless.path());
    }

    void cleanupTestCase() { SetAlarmDirectory(QString()); }

    // After time-up the ground turns at each flip; a button hovered on the way keeps its
    // hovered face on both grounds.
    void flipsShowThePicture_data()
    {
        QTest::addColumn<int>("hovered");
        QTest::newRow("no button hovered") << 0;
        QTest::newRow("the set-time button hovered") << 4;
    }

    void flipsShowThePicture()
    {
        QFETCH(int, hovered);
        Form1 form;
        form.cuePresenter().setFlashPeriod(FlashPeriodMs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CueSettings settings;
        settings.flash = true;
        form.setCueSettings(settings);
        PresetSeconds = 1;
        form.clock().TakePreset();
        form.clock().ToggleStartPause();
        Q_EMIT form.Timer1()->timeout(1);
        QVERIFY(form.cues().flashing());
        if (hovered != 0) {
            hover(form.button(hovered));
            QVERIFY(form.button(hovered)->Hovered());
        }

        QSignalSpy flashed(&form.cuePresenter(), &CuePresenter::flashed);
        // Two flips show each ground once more; from then on every one was seen.
        constexpr int Flips = 6;
        constexpr int FlipsThatSend = 2;
        for (int flip = 1; flip <= Flips; ++flip) {
            const std::uint64_t before = ScreenSurface::sentPixelBytes();
            QVERIFY(flashed.wait());
            ScreenSurface::present();
            const std::uint64_t sent = ScreenSurface::sentPixelBytes() - before;
            const QImage shown = readBack(&form);
            QVERIFY2(shown == programPicture(form), qPrintable(u"after flip %1"_s.arg(flip)));
            if (flip > FlipsThatSend)
                QVERIFY2(sent == 0, qPrintable(u"flip %1 sent %2 bytes"_s.arg(flip).arg(sent)));
        }
        QVERIFY(form.painter().drewFromCells());
        if (hovered != 0)
            QVERIFY(form.button(hovered)->Hovered());
    }

    // A warning's ground comes once a count: at the second count every ground and digit was
    // seen, and a threshold's new ground, like a tick, sends no pixels.
    void warningsShowThePicture()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CueSettings settings;
        settings.warnSeconds = {4, 2};
        form.setCueSettings(settings);
        PresetSeconds = 6;
        for (int count = 1; count <= 2; ++count) {
            form.clock().ResetCount();
            form.clock().TakePreset();
            form.clock().ToggleStartPause();
            QRgb lastGround = form.picture().ground();
            int newGrounds = 0;
            for (int second = 1; second <= 5; ++second) {
                const std::uint64_t before = ScreenSurface::sentPixelBytes();
                Q_EMIT form.Timer1()->timeout(1);
                ScreenSurface::present();
                const std::uint64_t sent = ScreenSurface::sentPixelBytes() - before;
                QVERIFY2(readBack(&form) == programPicture(form),
                         qPrintable(u"count %1, second %2"_s.arg(count).arg(second)));
                if (form.picture().ground() != lastGround) {
                    lastGround = form.picture().ground();
                    ++newGrounds;
                }
                if (count == 2)
                    QVERIFY2(sent == 0,
                             qPrintable(u"second %1 sent %2 bytes"_s.arg(second).arg(sent)));
            }
            QCOMPARE(newGrounds, 2);
            form.clock().ToggleStartPause();
        }
    }

private:
    QTemporaryDir m_soundless;
};

QTEST_MAIN(tst_FlashFlips)
#include "tst_flashflips_x11.moc"
