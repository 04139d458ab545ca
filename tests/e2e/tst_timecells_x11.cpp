// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// The time drawn from glyph cells and put on a real X server, its cells copied from pictures
// the server keeps: the window read back must be the program's picture, pixel for pixel, and a
// tick whose cells are all kept sends no pixels. Runs under session.sh, at the screen's size.
#include "timewindow.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Ground = 0xFF33CCFF;
constexpr QRgb FlashGround = 0xFFCC2020;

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
        TimeWindow window(Ground);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TimePainter &painter = window.painter();
        painter.layOutCaption(window.labelFor(texts.front()), window.width(), window.scale());
        std::uint64_t sent = 0;
        for (qsizetype step = 0; step < texts.size(); ++step) {
            const QString &text = texts[step];
            if (grounds[step] != painter.picture().ground())
                painter.setGround(grounds[step]);
            sent = window.drawAndPut(text, caption);
            QVERIFY2(window.showsPicture(), qPrintable(u"after "_s + text));
        }
        QVERIFY(painter.drewFromCells());
        QCOMPARE(sent, std::uint64_t(0));
    }
};

QTEST_MAIN(tst_TimeCells)
#include "tst_timecells_x11.moc"
