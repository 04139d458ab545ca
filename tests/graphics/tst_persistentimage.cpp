// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "persistentimage.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Tests a picture that is redrawn in place by comparing it with one that is cleared and drawn from
// scratch. A redraw goes through beginRedraw, which hands out the image to paint on, and
// endRedraw, which returns the region to report as changed. The tests check toImage against
// reference() and check the returned region separately, since right pixels with too small a region
// would leave stale areas on a window. Each test builds its own picture, ground first and then
// size, so the tests share no state.
constexpr QRgb Ground = 0xFF33CCFF;

using Drawing = std::function<void(QPainter &)>;

// The painter must be gone before the caller reads the image or calls endRedraw, so it lives only
// as long as this function. Antialiasing is switched on here for picture and reference alike;
// otherwise their edge pixels would differ.
void draw(QImage *image, const Drawing &drawing)
{
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter);
}

// What a full clear and redraw gives.
QImage reference(const QSize &size, const Drawing &drawing)
{
    // QImage comparison also looks at the format, so toImage has to deliver Format_RGB32 to match.
    // A new QImage is uninitialised, hence the fill before drawing.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Ground);
    draw(&image, drawing);
    return image;
}

QRegion redraw(PersistentImage &picture, const QRect &area, const Drawing &drawing)
{
    draw(picture.beginRedraw(area), drawing);
    return picture.endRedraw();
}

// The first pixel that differs between the images and lies outside region, if any.
std::optional<QPoint> uncovered(const QImage &before, const QImage &after, const QRegion &region)
{
    // Both images are read at the same coordinates, so before must be at least as large as after.
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y) && !region.contains(QPoint(x, y)))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

class TestPersistentImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAsGround()
    {
        PersistentImage picture;
        picture.setGround(Ground);
        picture.resize(QSize(64, 48));
        QCOMPARE(picture.toImage(), reference(QSize(64, 48), [](QPainter &) {}));
        QVERIFY(picture.band().isEmpty());
        // The first redraw reports everything, whatever it drew.
        QCOMPARE(redraw(picture, QRect(), [](QPainter &) {}), QRegion(0, 0, 64, 48));
    }

    // Random shapes in random areas, some off the edges, some redraws empty: every picture is
    // what a full clear and redraw gives, every changed pixel is reported, and rows that no
    // drawing reached are never made part of the band.
    void randomRedraws()
    {
        // With a fixed seed, a failing round comes back when the same build runs again.
        QRandomGenerator random(20240601);
        const QSize size(320, 200);
        PersistentImage picture;
        picture.setGround(Ground);
        picture.resize(size);
        // Uses up the first redraw, which reports the whole picture and would make round 0 unable
        // to miss a pixel.
        redraw(picture, QRect(), [](QPainter &) {});
        QImage before = picture.toImage();
        // Starts inside out, top 200 and bottom -1, so that the first area to touch the picture
        // sets both. The band is expected to give these same values until then.
        int reachedTop = size.height();
        int reachedBottom = -1;
        for (int round = 0; round < 300; ++round) {
            // Upper bounds are exclusive: left runs from -40 to 299 and width from 1 to 159. An
            // area with left -40 and width 10 ends at column -31 and misses the picture.
            const QRect area(random.bounded(-40, 300), random.bounded(-40, 180),
                             random.bounded(1, 160), random.bounded(1, 90));
            QList<QRectF> shapes;
            for (int i = random.bounded(4); i > 0; --i) {
                // The shape stays inside the area announced to beginRedraw: in an area 100 wide, a
                // shape 30 wide starts less than 70 from the left.
                const qreal w = random.bounded(1, area.width() + 1);
                const qreal h = random.bounded(1, area.height() + 1);
                shapes << QRectF(area.left() + random.generateDouble() * (area.width() - w),
                                 area.top() + random.generateDouble() * (area.height() - h), w, h);
            }
            const bool ellipses = random.bounded(2) == 0;
            const QRgb colour = random.generate() | 0xFF000000u;
            // Runs twice, on the picture and on the reference, so the random values are drawn
            // beforehand and captured by copy.
            const Drawing drawing = [shapes, ellipses, colour](QPainter &painter) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgb(colour));
                for (const QRectF &shape : shapes) {
                    if (ellipses)
                        painter.drawEllipse(shape);
                    else
                        painter.drawRect(shape);
                }
            };
            const QRegion changed = redraw(picture, area, drawing);
            const QImage after = picture.toImage();
            QCOMPARE(after, reference(size, drawing));
            const std::optional<QPoint> missed = uncovered(before, after, changed);
            QVERIFY2(!missed, qPrintable(u"round %1 missed %2,%3"_s.arg(round)
                                                 .arg(missed ? missed->x() : 0)
                                                 .arg(missed ? missed->y() : 0)));
            // QRect::contains is false for a null rectangle, which is what an empty region has as
            // its bounds, so that case is let through first.
            QVERIFY(changed.isEmpty() || picture.rect().contains(changed.boundingRect()));
            // The announced area counts, not the shapes, so a round with no shapes can still widen
            // the band. Top -20 with height 50 reaches rows 0 to 29.
            const QRect reached = area.intersected(picture.rect());
            if (!reached.isEmpty()) {
                reachedTop = std::min(reachedTop, reached.top());
                reachedBottom = std::max(reachedBottom, reached.bottom());
            }
            QCOMPARE(picture.band().top(), reachedTop);
            QCOMPARE(picture.band().bottom(), reachedBottom);
            before = after;
        }
    }

    void paintsWhatItHolds_data()
    {
        QTest::addColumn<QRect>("rect");
        // The test draws in rows 35 to 64, and the rows below are placed around that band.
        QTest::newRow("all") << QRect(0, 0, 200, 100);
        QTest::newRow("above the band") << QRect(10, 0, 50, 20);
        QTest::newRow("across the band") << QRect(30, 10, 100, 80);
        QTest::newRow("inside the band") << QRect(40, 45, 20, 5);
        // Reaches to 250 and 160 on a 200 by 100 picture, so only 50 by 40 pixels of it can be
        // painted.
        QTest::newRow("beyond the picture") << QRect(150, 60, 100, 100);
    }

    void paintsWhatItHolds()
    {
        QFETCH(QRect, rect);
        PersistentImage picture;
        picture.setGround(Ground);
        picture.resize(QSize(200, 100));
        const Drawing disc = [](QPainter &painter) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRectF(50.5, 40.5, 30, 20));
        };
        redraw(picture, QRect(40, 35, 50, 30), disc);
        QImage shown(200, 100, QImage::Format_RGB32);
        // Black is neither the ground nor the disc's white, so a pixel painted outside the
        // rectangle shows up.
        shown.fill(Qt::black);
        {
            QPainter painter(&shown);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            picture.paint(painter, rect);
        }
        const QRect painted = rect.intersected(QRect(0, 0, 200, 100));
        // The picture inside the rectangle, nothing outside it.
        QImage expected(200, 100, QImage::Format_RGB32);
        expected.fill(Qt::black);
        {
            QPainter painter(&expected);
            // Source and target are the same rectangle, so the reference is copied without scaling
            // or shifting.
            painter.drawImage(painted, reference(QSize(200, 100), disc), painted);
        }
        QCOMPARE(shown, expected);
    }

    void resizeKeepsTheDrawing()
    {
        PersistentImage picture;
        picture.setGround(Ground);
        picture.resize(QSize(100, 60));
        const Drawing bar = [](QPainter &painter) {
            painter.fillRect(QRect(10, 20, 30, 10), Qt::white);
        };
        redraw(picture, QRect(10, 20, 30, 10), bar);
        picture.resize(QSize(160, 90));
        QCOMPARE(picture.toImage(), reference(QSize(160, 90), bar));
        // The window shows nothing of the old size: the next redraw reports all of it, and
        // still clears the old drawing.
        QCOMPARE(redraw(picture, QRect(), [](QPainter &) {}), QRegion(0, 0, 160, 90));
        QCOMPARE(picture.toImage(), reference(QSize(160, 90), [](QPainter &) {}));
        // Height 25 cuts through rows 20 to 29, which the bar's redraw had reached.
        picture.resize(QSize(20, 25));
        QCOMPARE(picture.toImage(), reference(QSize(20, 25), [](QPainter &) {}));
    }

    void newGroundClears()
    {
        PersistentImage picture;
        picture.setGround(Ground);
        picture.resize(QSize(40, 40));
        redraw(picture, QRect(0, 0, 40, 40),
               [](QPainter &painter) { painter.fillRect(QRect(5, 5, 10, 10), Qt::white); });
        picture.setGround(0xFF000000);
        // Pixel (7, 7) lay in the white square, so setGround alone has wiped the drawing, before
        // any redraw.
        QCOMPARE(picture.toImage().pixel(7, 7), 0xFF000000u);
        QCOMPARE(redraw(picture, QRect(), [](QPainter &) {}), QRegion(0, 0, 40, 40));
    }
};

QTEST_MAIN(TestPersistentImage)
#include "tst_persistentimage.moc"
