// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "windowmode.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the pure functions that turn window settings into Qt window flags, read and write a
// geometry text, and choose where a window goes on a screen. Each table-driven test gets its rows
// from the matching _data slot, and a null QRect in a row stands for "no geometry". No window is
// opened: the functions get values and their results are compared.
class TestWindowMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flags_data()
    {
        QTest::addColumn<bool>("windowed");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<Qt::WindowFlags>("flags");
        QTest::newRow("full screen")
                << false << false
                << (Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
        // Full screen already includes the stay-on-top hint, so asking for it must change nothing;
        // only the windowed rows depend on the second flag.
        QTest::newRow("full screen, on top asked")
                << false << true
                << (Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
        QTest::newRow("a window") << true << false << Qt::WindowFlags(Qt::Window);
        QTest::newRow("a window on top") << true << true << (Qt::Window | Qt::WindowStaysOnTopHint);
    }
    void flags()
    {
        QFETCH(bool, windowed);
        QFETCH(bool, onTop);
        QFETCH(Qt::WindowFlags, flags);
        QCOMPARE(WindowModeFlags(windowed, onTop), flags);
    }

    void readGeometry_data()
    {
        QTest::addColumn<QString>("text");
        // Empty where it cannot be read.
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("plain") << u"960x540+480+270"_s << QRect(480, 270, 960, 540);
        QTest::newRow("two signs") << u"640x360-100+-0"_s << QRect();
        // The sign is both separator and sign of the number, so "-100-20" gives x -100 and y -20.
        QTest::newRow("negative places") << u"640x360-100-20"_s << QRect(-100, -20, 640, 360);
        QTest::newRow("spaces around") << u" 320x180+0+0 "_s << QRect(0, 0, 320, 180);
        // 320x180 is the smallest size accepted, as the row above shows; one pixel less in either
        // direction refuses the whole text instead of enlarging it.
        QTest::newRow("too narrow") << u"319x180+0+0"_s << QRect();
        QTest::newRow("too low") << u"320x179+0+0"_s << QRect();
        QTest::newRow("no place") << u"960x540"_s << QRect();
        QTest::newRow("a space inside") << u"960 x540+0+0"_s << QRect();
        QTest::newRow("too many digits") << u"960x540+123456+0"_s << QRect();
        QTest::newRow("empty") << QString() << QRect();
    }
    void readGeometry()
    {
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        const std::optional<QRect> read = ReadWindowGeometry(text);
        QCOMPARE(read.value_or(QRect()), geometry);
        // Whatever was read must survive being written and read again, which keeps the writer and
        // the reader in step.
        if (read)
            QCOMPARE(ReadWindowGeometry(WindowGeometryText(*read)), read);
    }

    void geometryText()
    {
        QCOMPARE(WindowGeometryText(QRect(480, 270, 960, 540)), u"960x540+480+270"_s);
        QCOMPARE(WindowGeometryText(QRect(-100, -20, 640, 360)), u"640x360-100-20"_s);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("remembered");
        QTest::addColumn<QRect>("placed");
        const QRect right(1920, 0, 1920, 1080);
        // Half of 1920x1080 is 960x540; centred, x is 1920 + (1920 - 960) / 2 = 2400 and y is
        // (1080 - 540) / 2 = 270.
        QTest::newRow("none: half the screen, centred")
                << right << QRect() << QRect(2400, 270, 960, 540);
        QTest::newRow("remembered, on the screen")
                << right << QRect(2000, 100, 640, 360) << QRect(2000, 100, 640, 360);
        // The screen ends at x 3840, so 140 pixels of the window's width remain on it and the
        // place is kept; in the next row only 60 remain and the default is used.
        QTest::newRow("remembered, partly off it")
                << right << QRect(3700, 500, 640, 360) << QRect(3700, 500, 640, 360);
        QTest::newRow("remembered, too little of its top on it")
                << right << QRect(3780, 500, 640, 360) << QRect(2400, 270, 960, 540);
        QTest::newRow("remembered on another screen")
                << right << QRect(100, 100, 640, 360) << QRect(2400, 270, 960, 540);
        QTest::newRow("remembered, its top above the screen")
                << right << QRect(2000, -30, 640, 360) << QRect(2400, 270, 960, 540);
        // Half the screen would be 300x150, below the minimum, so 320x180 is used and centred:
        // (600 - 320) / 2 = 140 and (300 - 180) / 2 = 60.
        QTest::newRow("a small screen: the smallest window")
                << QRect(0, 0, 600, 300) << QRect() << QRect(140, 60, 320, 180);
    }
    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, remembered);
        QFETCH(QRect, placed);
        QCOMPARE(WindowPlacement(screen, remembered.isNull() ? std::nullopt
                                                             : std::optional<QRect>(remembered)),
                 placed);
    }
};

QTEST_APPLESS_MAIN(TestWindowMode)
#include "tst_windowmode.moc"
