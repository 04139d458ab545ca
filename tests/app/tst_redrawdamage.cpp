/*
 * Checks that RedrawDamage reports which pixels a redraw changed, while its clear leaves the image
 * as a full clear would. Each redraw keeps one order: clear() restores the ground, the test
 * paints, and changed() compares the result with the picture before. The damage object remembers
 * that picture between redraws, so most tests first run one pair of calls to get past the report
 * of the whole image. Random shapes test that no change is missed, and two clock texts that the
 * region stays small.
 */
#include "redrawdamage.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The alpha byte is 0xFF, as Format_RGB32 stores it, so allGround() can compare whole pixel words.
constexpr QRgb Ground = 0xFF33CCFF;

// Every pixel in which the two images differ lies inside region.
bool coversDifferences(const QImage &before, const QImage &after, const QRegion &region,
                       QPoint *missed)
{
    // Checks one direction only: a region larger than the difference passes. On failure missed
    // holds the first such pixel in row order; otherwise it is left alone.
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y) && !region.contains(QPoint(x, y))) {
                *missed = QPoint(x, y);
                return false;
            }
        }
    }
    return true;
}

// Reads each row as 32-bit words, so the image must have a 32-bit format.
bool allGround(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != Ground)
                return false;
        }
    }
    return true;
}

// The origin and font are the same on each call, so two texts differ only where their glyphs do.
void drawText(QImage &image, const QString &text)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(60);
    QPainterPath path;
    path.addText(20, 80, font, text);
    painter.fillPath(path, Qt::white);
}

} // namespace

class tst_RedrawDamage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRedrawIsWhole()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        // Red everywhere first, so a pixel that the clear skipped would show.
        image.fill(Qt::red);
        RedrawDamage damage;
        damage.clear(image, Ground);
        QVERIFY(allGround(image));
        QCOMPARE(damage.changed(image), QRegion(image.rect()));
        QVERIFY(damage.ink().isNull());
    }

    // Random shapes anywhere, also off the edges and none at all: after every clear the image
    // is all ground, as a full clear leaves it, and every changed pixel is reported.
    void randomRedraws()
    {
        // The fixed seed gives the same shapes on every run, so a round named in a failure can be
        // repeated.
        QRandomGenerator random(20240601);
        QImage image(320, 200, QImage::Format_RGB32);
        RedrawDamage damage;
        damage.clear(image, Ground);
        damage.changed(image);
        for (int round = 0; round < 300; ++round) {
            // Taken before the clear, because changes are measured against the last finished
            // picture, not against the bare ground.
            const QImage before = image.copy();
            damage.clear(image, Ground);
            QVERIFY2(allGround(image), qPrintable(u"round %1"_s.arg(round)));
            {
                // The block ends the painter before changed() reads the image.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                // From 0 to 3 shapes; a round with none must still report the earlier shapes that
                // were erased.
                const int shapes = random.bounded(4);
                for (int i = 0; i < shapes; ++i) {
                    const QRectF rect(random.bounded(-40, 340), random.bounded(-40, 220),
                                      random.bounded(1, 120), random.bounded(1, 80));
                    painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000u));
                    painter.setPen(Qt::NoPen);
                    if (random.bounded(2) == 0)
                        painter.drawEllipse(rect);
                    else
                        painter.drawRect(rect);
                }
            }
            const QRegion changed = damage.changed(image);
            QPoint missed;
            QVERIFY2(
                    coversDifferences(before, image, changed, &missed),
                    qPrintable(
                            u"round %1 missed %2,%3"_s.arg(round).arg(missed.x()).arg(missed.y())));
            QVERIFY(image.rect().contains(changed.boundingRect()) || changed.isEmpty());
        }
    }

    void oneDigitChangesLittle()
    {
        QImage image(600, 120, QImage::Format_RGB32);
        RedrawDamage damage;
        damage.clear(image, Ground);
        drawText(image, u"12:34:56"_s);
        damage.changed(image);
        // The extent of the whole text, kept as the measure for the single digit below.
        const QRect ink = damage.ink();

        damage.clear(image, Ground);
        drawText(image, u"12:34:55"_s);
        const QRegion changed = damage.changed(image);
        QVERIFY(!changed.isEmpty());
        // Only the last digit's column: far less than the whole text.
        QVERIFY2(changed.boundingRect().width() < ink.width() / 4,
                 qPrintable(u"%1 of %2"_s.arg(changed.boundingRect().width()).arg(ink.width())));
        QVERIFY(changed.boundingRect().left() > ink.center().x());

        // The same picture again changes nothing.
        damage.clear(image, Ground);
        drawText(image, u"12:34:55"_s);
        QVERIFY(damage.changed(image).isEmpty());
    }

    void groundChangeClearsAll()
    {
        QImage image(40, 40, QImage::Format_RGB32);
        RedrawDamage damage;
        damage.clear(image, Ground);
        damage.changed(image);
        // With another ground every pixel differs, so the whole image is reported although nothing
        // was painted.
        damage.clear(image, 0xFF000000);
        QCOMPARE(image.pixel(0, 0), 0xFF000000u);
        QCOMPARE(damage.changed(image), QRegion(image.rect()));
    }
};

QTEST_MAIN(tst_RedrawDamage)
#include "tst_redrawdamage.moc"
