// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "controlcodewindow.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestControlCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void code_data();
    void code();
    void tooLong();
};

namespace {

constexpr int QuietZone = 4;
constexpr QRgb Dark = 0xFF000000;

// A finder pattern's 7 x 7 ring, dark, with the light ring inside it, at module (x, y).
bool finderAt(const QImage &image, int x, int y)
{
    for (int i = 0; i < 7; ++i) {
        const bool edges = image.pixel(x + i, y) == Dark && image.pixel(x + i, y + 6) == Dark
                           && image.pixel(x, y + i) == Dark && image.pixel(x + 6, y + i) == Dark;
        if (!edges)
            return false;
    }
    return image.pixel(x + 1, y + 1) != Dark && image.pixel(x + 3, y + 3) == Dark;
}

} // namespace

void TestControlCode::code_data()
{
    QTest::addColumn<QString>("text");
    // The smallest version that holds it at the medium correction level: 17 + 4 v modules.
    QTest::addColumn<int>("modules");
    QTest::newRow("a LAN address")
            << u"http://192.168.1.20:8710/control?token=k3xq7mz2ab9c"_s << 33;
    QTest::newRow("the longest token")
            << u"http://192.168.1.20:8710/control?token="_s + QString(64, u'k') << 41;
}

void TestControlCode::code()
{
    QFETCH(QString, text);
    QFETCH(int, modules);
    const QImage image = ControlCodeImage(text);
    QCOMPARE(image.width(), modules + 2 * QuietZone);
    QCOMPARE(image.height(), image.width());
    // The quiet zone is light all round; the three finder patterns stand in their corners.
    for (int i = 0; i < image.width(); ++i)
        QVERIFY(image.pixel(i, 0) != Dark && image.pixel(0, i) != Dark
                && image.pixel(i, image.height() - 1) != Dark);
    QVERIFY(finderAt(image, QuietZone, QuietZone));
    QVERIFY(finderAt(image, QuietZone + modules - 7, QuietZone));
    QVERIFY(finderAt(image, QuietZone, QuietZone + modules - 7));
    QVERIFY(!finderAt(image, QuietZone + modules - 7, QuietZone + modules - 7));
}

void TestControlCode::tooLong()
{
    QVERIFY(ControlCodeImage(QString(4000, u'x')).isNull());
}

QTEST_GUILESS_MAIN(TestControlCode)
#include "tst_controlcode.moc"
