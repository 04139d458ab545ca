// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include <gdiplusflat.h>
#include <picturebox.h>
#include <shapes.h>

#include <QPaintEvent>
#include <QtTest>

using gdi::GdiplusStartupInput;
using gdi::Ok;

namespace {

// Records the regions of the paint events that reach a widget.
class PaintSpy : public QObject
{
public:
    // Recording starts here, so a spy made after the window is exposed does not count the first
    // paints. The widget is not owned.
    explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // The base class returns false, which lets the event go on to the widget, so watching does
        // not stop the painting.
        return QObject::eventFilter(watched, event);
    }
};

// Alpha is forced to 255 before comparing, so colour must be opaque to match. An image without
// pixels gives true.
bool allPixels(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) | 0xFF000000u) != colour)
                return false;
        }
    }
    return true;
}

} // namespace

class TestPictureBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void imageFollowsTheSize();
    void clearUsesTheBackColour_data();
    void clearUsesTheBackColour();
    void backColourAloneErasesNothing();
    void drawingLandsInTheImageAndIsShown();
    void refreshRepaintsAtOnce();
    void refreshOfARegionRepaintsOnlyThatRegion();
    void resizeKeepsThePicture();

private:
    // Filled by GdiplusStartup in init and handed back in cleanup, around each test and each data
    // row.
    quint32 m_token = 0;
};

void TestPictureBox::init()
{
    const GdiplusStartupInput input;
    QCOMPARE(GdiplusStartup(&m_token, &input, nullptr), Ok);
}

void TestPictureBox::cleanup()
{
    GdiplusShutdown(m_token);
    // The boxes are locals of the tests and are already destroyed here, so an object still counted
    // was leaked.
    QCOMPARE(GdipLiveObjectCount(), 0);
}

void TestPictureBox::imageFollowsTheSize()
{
    PictureBox box;
    box.resize(37, 37);
    QCOMPARE(box.image().size(), QSize(37, 37));
    // Compares addresses: hdc points at the box's own image, so what is drawn through it needs no
    // copying.
    QCOMPARE(box.hdc(), &box.image());
    box.resize(120, 40);
    QCOMPARE(box.image().size(), QSize(120, 40));
}

void TestPictureBox::clearUsesTheBackColour_data()
{
    QTest::addColumn<qint32>("colorref");
    QTest::addColumn<QRgb>("pixel");
    // The colour has red in its lowest byte, QRgb has blue there: 0x00FFCC33 is red 33, green CC,
    // blue FF, hence 0xFF33CCFF.
    QTest::newRow("sky blue") << 0x00FFCC33 << QRgb(0xFF33CCFF);
    QTest::newRow("red") << 0x003333FF << QRgb(0xFFFF3333);
    QTest::newRow("top byte ignored") << qint32(0x80102030) << QRgb(0xFF302010);
}

void TestPictureBox::clearUsesTheBackColour()
{
    QFETCH(qint32, colorref);
    QFETCH(QRgb, pixel);
    PictureBox box;
    box.resize(20, 10);
    // A box starts out light grey, before a back colour is set.
    QVERIFY(allPixels(box.image(), 0xFFF0F0F0));
    box.setBackColor(colorref);
    QCOMPARE(box.backColor(), colorref);
    box.clear();
    QVERIFY(allPixels(box.image(), pixel));
}

void TestPictureBox::backColourAloneErasesNothing()
{
    PictureBox box;
    box.resize(20, 10);
    box.setBackColor(0x00FFCC33);
    QVERIFY(allPixels(box.image(), 0xFFF0F0F0));
}

void TestPictureBox::drawingLandsInTheImageAndIsShown()
{
    PictureBox box;
    box.resize(37, 37);
    box.setBackColor(0x00FFCC33);
    box.clear();
    QVERIFY(DrawBox(box.hdc(), 1, 1, 35, 35, 0xFFFFFFFF, 0, BoxShape::Ellipse, ShapeStyle::Fill,
                    1));
    box.refresh();
    QCOMPARE(box.image().pixel(18, 18), QRgb(0xFFFFFFFF));
    QCOMPARE(box.image().pixel(0, 0), QRgb(0xFF33CCFF));
    // Images of different formats compare unequal, so the grab is brought to RGB32 first.
    QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(37, 37));
    QVERIFY(shown == box.image());
}

void TestPictureBox::refreshRepaintsAtOnce()
{
    PictureBox box;
    box.resize(60, 40);
    box.show();
    // Showing the window causes paints of its own; waiting keeps them out of the spy's list.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    PaintSpy spy(&box);
    box.refresh();
    // No event loop runs after refresh, so the paint must have happened inside the call.
    QCOMPARE(spy.regions.size(), 1);
    QCOMPARE(spy.regions.first(), QRegion(box.rect()));
}

void TestPictureBox::refreshOfARegionRepaintsOnlyThatRegion()
{
    PictureBox box;
    box.resize(200, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    PaintSpy spy(&box);
    const QRect changed(20, 30, 40, 25);
    box.refresh(changed);
    QCOMPARE(spy.regions.size(), 1);
    QCOMPARE(spy.regions.first(), QRegion(changed));
}

void TestPictureBox::resizeKeepsThePicture()
{
    PictureBox box;
    box.resize(20, 20);
    box.setBackColor(0x00FFCC33);
    box.clear();
    QVERIFY(DrawBox(box.hdc(), 2, 2, 4, 4, 0xFFFFFFFF, 0, BoxShape::Rectangle, ShapeStyle::Fill,
                    1));
    // Changed without a clear, so the old area stays sky blue at (10, 10) while the area added by
    // the resize, such as (25, 22), is black.
    box.setBackColor(0x00000000);
    box.resize(30, 25);
    QCOMPARE(box.image().pixel(3, 3), QRgb(0xFFFFFFFF));
    QCOMPARE(box.image().pixel(10, 10), QRgb(0xFF33CCFF));
    // New area shows the ground colour in force.
    QCOMPARE(box.image().pixel(25, 22), QRgb(0xFF000000));
    // Shrinking cuts at the right and bottom; (3, 3) stays inside the white square at 2 to 5.
    box.resize(8, 8);
    QCOMPARE(box.image().size(), QSize(8, 8));
    QCOMPARE(box.image().pixel(3, 3), QRgb(0xFFFFFFFF));
}

QTEST_MAIN(TestPictureBox)
#include "tst_picturebox.moc"
