// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "autosizelabel.h"
#include "form1layout.h"
#include "timepainter.h"

#include <countdownclock.h>
#include <gdiplus2.h>
#include <outlinedstring.h>

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Ground = 0xFF33CCFF;
constexpr QRgb OtherGround = 0xFFCC2020;
const QSize Screen(1920, 1080);

// The time's label for text, placed as the window places it.
QRectF labelFor(const TimePainter &painter, const QString &text, QSize screen = Screen,
                double scale = 1.0)
{
    AutoSizeLabel label;
    label.setFont(painter.labelFont(scale));
    label.setCaption(text);
    const QPointF at = Label1Position(QSizeF(screen), QSizeF(label.width(), label.height()));
    label.move(at.x(), at.y());
    return label.geometry();
}

// What a whole drawing gives: the ground, the time drawn in full, the caption where shown.
QImage wholeDrawing(const TimePainter &painter, QRgb ground, const QRectF &label,
                    const QString &text, bool caption, QSize screen = Screen, double scale = 1.0,
                    QRgb timeColour = 0xFFFFFFFF)
{
    QImage image(screen, QImage::Format_RGB32);
    image.fill(ground);
    if (const std::optional<QRect> box = DrawTimeBox(label, scale)) {
        DrawOutlinedString(&image, text, painter.familyOf(text), 218.0f * static_cast<float>(scale),
                           1, box->x(), box->y(), box->width(), box->height(), timeColour,
                           0xFF000000, 2, false);
    }
    if (caption)
        painter.pausedCaption().draw(image);
    return image;
}

qint64 areaOf(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &rect : region)
        area += qint64(rect.width()) * rect.height();
    return area;
}

} // namespace

class TestTimePainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(InitGDIPlus(false, false, QString(), MessageStyle::OkOnly, QString()), 0);
    }
    void cleanupTestCase() { TerminateGDIPlus(); }

    void families()
    {
        TimePainter painter;
        QVERIFY(!painter.timeFamily().isEmpty());
        QCOMPARE(painter.familyOf(u"00:10:00"_s), painter.timeFamily());
        QVERIFY(!painter.familyOf(QString::fromUtf16(TimeUpText)).isEmpty());
        QCOMPARE(painter.labelFont(2.0).pointSizeF(), 2.0 * painter.labelFont(1.0).pointSizeF());
        QVERIFY(painter.labelFont(1.0).bold());
    }

    // Each drawing of a sequence, in part or whole, gives the picture of a whole drawing; the
    // caption comes and goes, and a new ground clears it.
    void drawsAsAWholeDrawing_data()
    {
        QTest::addColumn<QStringList>("steps");
        // A step: a time text, "+caption" to show the caption with it, "ground" for a new one.
        QTest::newRow("ticks") << QStringList{u"00:10:00"_s, u"00:09:59"_s, u"00:09:58"_s,
                                              u"00:09:50"_s, u"00:08:59"_s};
        QTest::newRow("to time-up") << QStringList{u"00:00:01"_s, u"00:00:00"_s,
                                                   QString::fromUtf16(TimeUpText), u"00:00:05"_s};
        QTest::newRow("caption") << QStringList{u"00:09:59"_s, u"00:09:59+caption"_s,
                                                u"00:09:58+caption"_s, u"00:09:58"_s};
        QTest::newRow("new ground") << QStringList{u"00:09:59+caption"_s, u"ground"_s,
                                                   u"00:09:59+caption"_s, u"00:09:58+caption"_s};
    }

    void drawsAsAWholeDrawing()
    {
        QFETCH(QStringList, steps);
        TimePainter painter;
        painter.picture().resize(Screen);
        painter.setGround(Ground);
        QRgb ground = Ground;
        painter.layOutCaption(labelFor(painter, u"00:00:00"_s), Screen.width(), 1.0);
        QVERIFY(!painter.pausedCaption().area().isEmpty());
        bool lastCaption = false;
        for (const QString &step : steps) {
            if (step == u"ground") {
                ground = OtherGround;
                painter.setGround(ground);
                QVERIFY(painter.drawnPausedCaption().isEmpty());
                lastCaption = false;
                continue;
            }
            const bool caption = step.endsWith(u"+caption");
            const QString text = caption ? step.chopped(8) : step;
            const QRectF label = labelFor(painter, text);
            const QRegion changed = painter.draw(label, text, 1.0, caption);
            QVERIFY2(!changed.isEmpty(), qPrintable(step));
            QVERIFY2(painter.picture().toImage()
                             == wholeDrawing(painter, ground, label, text, caption),
                     qPrintable(step));
            QCOMPARE(painter.drawnPausedCaption(),
                     caption ? painter.pausedCaption().area() : QRect());
            // The caption stays out of a redraw that keeps it.
            if (caption && lastCaption)
                QVERIFY2(!changed.intersects(painter.pausedCaption().area()), qPrintable(step));
            lastCaption = caption;
        }
    }

    // The time put together from cells is the whole drawing, pixel for pixel: every digit at
    // every place of the time and of the time over, time-up, at each size and on each ground,
    // and on grounds that come back (a flash) with the cells kept for them.
    void cellsAreTheFill_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<QRgb>>("grounds");
        // The time's colour on each ground; white where none is given.
        QTest::addColumn<QList<QRgb>>("timeColours");
        const QList<QRgb> sky{0xFF33CCFF};
        const QList<QRgb> amber{0xFFCC7000};
        const QList<QRgb> red{0xFFCC2020};
        const QList<QRgb> flash{0xFFCC2020, 0xFF33CCFF, 0xFFCC2020};
        for (const QSize screen : {QSize(1920, 1080), QSize(1280, 720), QSize(3840, 2160)}) {
            const QByteArray size = QByteArray::number(screen.width());
            QTest::newRow(size + " sky") << screen << sky << QList<QRgb>();
            QTest::newRow(size + " amber") << screen << amber << QList<QRgb>();
            QTest::newRow(size + " red") << screen << red << QList<QRgb>();
            QTest::newRow(size + " flash") << screen << flash << QList<QRgb>();
        }
        // More colour pairs than are kept, the time in other colours too: a pair's table is
        // made again where another pair's was.
        QTest::newRow("1280 five pairs")
                << QSize(1280, 720) << QList<QRgb>{0xFF33CCFF, 0xFFCC7000, 0xFFCC2020,
                                                   0xFF208040, 0xFF6040A0, 0xFF33CCFF}
                << QList<QRgb>{0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF,
                               0xFFFFFF00, 0xFFFFFFFF, 0xFF000000};
    }
    void cellsAreTheFill()
    {
        QFETCH(QSize, screen);
        QFETCH(QList<QRgb>, grounds);
        QFETCH(QList<QRgb>, timeColours);
        const double scale = TimeLayoutScale(QSizeF(screen));
        TimePainter painter;
        painter.picture().resize(screen);
        QStringList texts;
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            const QString digits(2, QChar(d));
            texts << digits + u':' + digits + u':' + digits;
            texts << u'+' + digits + u':' + digits + u':' + digits;
        }
        // Ticks that change some digits and keep others.
        texts << u"00:10:00"_s << u"00:09:59"_s << u"00:09:58"_s << u"01:23:45"_s << u"67:89:01"_s
              << QString::fromUtf16(TimeUpText) << u"+00:00:01"_s << u"+00:00:02"_s;
        // The first drawing of each kind of text is filled, the cells made for the next.
        QStringList firsts{texts[0], texts[1], QString::fromUtf16(TimeUpText)};
        for (qsizetype i = 0; i < grounds.size(); ++i) {
            const QRgb ground = grounds[i];
            const QRgb timeColour = i < timeColours.size() ? timeColours[i] : 0xFFFFFFFF;
            painter.setTextColour(timeColour);
            painter.setGround(ground);
            for (const QString &text : firsts + texts) {
                const QRectF label = labelFor(painter, text, screen, scale);
                painter.draw(label, text, scale, false);
                QVERIFY2(painter.drewFromCells() != firsts.contains(text), qPrintable(text));
                firsts.removeOne(text);
                const QImage expected = wholeDrawing(painter, ground, label, text, false, screen,
                                                     scale, timeColour);
                const QImage drawn = painter.picture().toImage();
                if (drawn != expected) {
                    qint64 wrong = 0;
                    for (int y = 0; y < drawn.height(); ++y)
                        for (int x = 0; x < drawn.width(); ++x)
                            wrong += drawn.pixel(x, y) != expected.pixel(x, y);
                    QFAIL(qPrintable(u"%1: %2 pixels differ"_s.arg(text).arg(wrong)));
                }
            }
        }
    }

    // Held, as until a window's first picture is on the screen, every drawing is filled; the
    // cells made after it give the next tick, with the pixels of the fill.
    void heldCellsAreMadeAfter()
    {
        TimePainter painter;
        painter.picture().resize(Screen);
        painter.setGround(Ground);
        painter.holdCells(true);
        const QString first = u"00:10:00"_s;
        for (int i = 0; i < 3; ++i) {
            painter.draw(labelFor(painter, first), first, 1.0, false);
            QVERIFY(!painter.drewFromCells());
        }
        painter.makeCells();
        const QString second = u"00:09:59"_s;
        painter.draw(labelFor(painter, second), second, 1.0, false);
        QVERIFY2(!painter.drewFromCells(), "made while held");
        painter.holdCells(false);
        painter.makeCells();
        const QString third = u"00:09:58"_s;
        const QRectF label = labelFor(painter, third);
        painter.draw(label, third, 1.0, false);
        QVERIFY(painter.drewFromCells());
        QCOMPARE(painter.picture().toImage(), wholeDrawing(painter, Ground, label, third, false));
    }

    // Where cells cannot give the fill's pixels (glyphs so small that their boxes touch), the
    // time is filled as before, with the same picture.
    void tinyTimeIsFilled()
    {
        constexpr double scale = 0.02;
        TimePainter painter;
        painter.picture().resize(Screen);
        painter.setGround(Ground);
        for (const QString &text : {u"00:10:00"_s, u"00:09:59"_s}) {
            const QRectF label = labelFor(painter, text, Screen, scale);
            painter.draw(label, text, scale, false);
            QVERIFY(!painter.drewFromCells());
            QVERIFY(painter.picture().toImage()
                    == wholeDrawing(painter, Ground, label, text, false, Screen, scale));
        }
    }

    // A tick changes a digit or two: only a small part reaches the screen.
    void tickChangesLittle()
    {
        TimePainter painter;
        painter.picture().resize(Screen);
        painter.setGround(Ground);
        const QString first = u"00:09:59"_s;
        const QRegion whole = painter.draw(labelFor(painter, first), first, 1.0, false);
        const QString second = u"00:09:58"_s;
        const QRegion part = painter.draw(labelFor(painter, second), second, 1.0, false);
        QVERIFY(!part.isEmpty());
        QVERIFY2(part.boundingRect().width() * 4 < whole.boundingRect().width(),
                 qPrintable(u"%1 of %2"_s.arg(part.boundingRect().width())
                                    .arg(whole.boundingRect().width())));
    }

    // The bar along the bottom: the share of its width, white, drawn as a whole drawing would;
    // a tick redraws the digits and the bar's few rows, no more.
    void progressBar_data()
    {
        QTest::addColumn<QStringList>("steps");
        // A step: a time text and the share, "text@share"; "none" drops the bar.
        QTest::newRow("ticks") << QStringList{u"00:01:40@1"_s, u"00:01:39@0.99"_s,
                                              u"00:01:38@0.98"_s, u"00:00:50@0.5"_s};
        QTest::newRow("up again and gone") << QStringList{u"00:00:10@0.1"_s, u"00:01:10@0.7"_s,
                                                          u"00:01:09@none"_s, u"00:01:08@0.68"_s};
        QTest::newRow("over the end") << QStringList{u"00:00:01@0.01"_s, u"+00:00:01@0"_s};
    }
    void progressBar()
    {
        QFETCH(QStringList, steps);
        TimePainter painter;
        painter.picture().resize(Screen);
        painter.setGround(Ground);
        QRegion first;
        for (const QString &step : steps) {
            const QString text = step.section(u'@', 0, 0);
            const QString shareText = step.section(u'@', 1);
            std::optional<double> share;
            if (shareText != u"none")
                share = shareText.toDouble();
            painter.setProgress(share);
            const QRectF label = labelFor(painter, text);
            const QRegion changed = painter.draw(label, text, 1.0, false);
            QImage expected = wholeDrawing(painter, Ground, label, text, false);
            if (share) {
                const int width = qRound(Screen.width() * *share);
                QPainter(&expected).fillRect(QRect(0, Screen.height() - 8, width, 8), Qt::white);
            }
            QVERIFY2(painter.picture().toImage() == expected, qPrintable(step));
            if (first.isEmpty()) {
                first = changed;
                QVERIFY(changed.contains(QPoint(0, Screen.height() - 1)));
            } else if (step == steps[1] && text.startsWith(u"00:01:3")) {
                QVERIFY2(areaOf(changed) * 4 < areaOf(first),
                         qPrintable(u"%1 of %2"_s.arg(areaOf(changed)).arg(areaOf(first))));
            }
        }
    }
};

QTEST_MAIN(TestTimePainter)
#include "tst_timepainter.moc"
