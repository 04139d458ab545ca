// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "surfacecheck.h"

#include <colorref.h>
#include <gdiplusflat.h>
#include <shapes.h>

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using gdi::GdiplusStartupInput;
using gdi::Ok;

using namespace Qt::StringLiterals;

namespace {

// Checks the colour conversion and the line, box and rounded rectangle routines, the latter by
// drawing on small black images and reading the pixels back. The drawing tests look at the bounds
// of the ink, at single pixels and at counts of full and blended ones. Refused arguments end in
// one of two ways that the tests keep apart: a bad size or width returns true after one message,
// which m_messages records, while a value too large for an integer returns false without a
// message. init starts the library and the recorder before each test, and cleanup takes them down
// and looks for leaked objects.
constexpr QRgb ground = 0xFF000000;
constexpr quint32 fill = 0xFFFFFFFF;
// Red and white both have a full red channel, so qRed measures coverage for either over black.
// Blue tells them apart.
constexpr quint32 line = 0xFFFF0000;
// Used for sums that just pass or just miss the integer limit, and for absurd sizes.
constexpr qint32 intMax = std::numeric_limits<qint32>::max();

// Share of a pixel that a rounded rectangle covers, by sampling it 16 x 16 times.
double roundRectCoverage(int px, int py, double left, double top, double right, double bottom,
                         double r)
{
    int inside = 0;
    // 256 samples a pixel, so the result moves in steps of 1/256.
    constexpr int samples = 16;
    for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
            // Samples sit in the middle of their cells: for px 1 the first is at 1 + 0.5/16 =
            // 1.03125.
            const double x = px + (sx + 0.5) / samples;
            const double y = py + (sy + 0.5) / samples;
            if (x < left || x > right || y < top || y > bottom)
                continue;
            // Finds the nearest point of the inner rectangle whose corners are the arc centres;
            // the sample is inside if that point is at most r away. With edges 1 and 36 and r 10
            // the centres are at 11 and 26: (2, 2) gives 81 + 81 > 100, outside, while (2, 18)
            // gives 81, inside. r may be at most half of either side, or the clamp bounds would
            // cross.
            const double cx = std::clamp(x, left + r, right - r);
            const double cy = std::clamp(y, top + r, bottom - r);
            inside += (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        }
    }
    // One operand must be a double, or the integer division would give only 0 or 1.
    return inside / double(samples * samples);
}

} // namespace

// init and cleanup also run around each data row, so a row never sees messages or library state
// from the one before.
class TestShapes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void colorToArgb_data();
    void colorToArgb();

    void lineIsDrawnOnItsIntegerPoints();
    void lineRoundsTiesToEven_data();
    void lineRoundsTiesToEven();
    void lineEdgesAreAntialiased();
    void lineWidthMessage_data();
    void lineWidthMessage();
    void lineOfZeroLengthShowsNothing();
    void lineCoordinateThatDoesNotFit_data();
    void lineCoordinateThatDoesNotFit();

    void boxRectangleStyles_data();
    void boxRectangleStyles();
    void boxEllipseForEveryOtherShape_data();
    void boxEllipseForEveryOtherShape();
    void boxCircleOf18();
    void boxEllipseOutline();
    void boxRoundsItsBox();
    void boxSizeMessage_data();
    void boxSizeMessage();
    void boxOfWidthBelowHalfPassesTheCheck();
    void boxValueThatDoesNotFit_data();
    void boxValueThatDoesNotFit();
    void boxWithHugePenEnds();

    void roundRectFillsItsArea();
    void roundRectStyles_data();
    void roundRectStyles();
    void roundRectMessages_data();
    void roundRectMessages();
    void roundRectOfHalfRadiusIsCircleLike();
    void roundRectOfRadiusZeroIsARectangle();
    void roundRectSumThatDoesNotFit_data();
    void roundRectSumThatDoesNotFit();

private:
    quint32 m_token = 0;
    // Exists from init to cleanup. Tests read its requests to tell a message from a silent result.
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestShapes::init()
{
    const GdiplusStartupInput input;
    QCOMPARE(GdiplusStartup(&m_token, &input, nullptr), Ok);
    m_messages = std::make_unique<MessageRecorder>();
}

void TestShapes::cleanup()
{
    // Taken down in the reverse order of init. The count below is read after the shutdown.
    m_messages.reset();
    GdiplusShutdown(m_token);
    // Every routine deletes all it made, on every path.
    QCOMPARE(GdipLiveObjectCount(), 0);
}

void TestShapes::colorToArgb_data()
{
    QTest::addColumn<qint32>("colorref");
    QTest::addColumn<qint32>("rgb");
    // Red and blue change places and the top byte of the result is 0: 33, CC, FF from the lowest
    // byte up become FF, CC, 33.
    QTest::newRow("sky blue") << 0x00FFCC33 << 0x0033CCFF;
    QTest::newRow("red") << 0x003333FF << 0x00FF3333;
    QTest::newRow("grey") << 0x00808080 << 0x00808080;
    QTest::newRow("black") << 0 << 0;
    // All bits are set, so dropping the top byte leaves white.
    QTest::newRow("-1") << -1 << 0x00FFFFFF;
    // The low byte 05 is red and moves to the third byte; the 80 on top is lost.
    QTest::newRow("top byte dropped") << qint32(0x80000005u) << 0x00050000;
    QTest::newRow("white") << 16777215 << 0x00FFFFFF;
}

void TestShapes::colorToArgb()
{
    QFETCH(qint32, colorref);
    QFETCH(qint32, rgb);
    QCOMPARE(ColorToArgb(colorref), rgb);
}

void TestShapes::lineIsDrawnOnItsIntegerPoints()
{
    QImage image = surface(40, 40, ground);
    // A pen 2 wide centred on x = 10 covers columns 9 and 10. The line ends at the upper edge of
    // row 30, so the last inked row is 29: 18 rows, 36 pixels.
    QVERIFY(DrawLine(&image, 10, 12, 10, 30, 2, fill));
    // The pen is centred on the line and the ends are cut square at the end points.
    QCOMPARE(inkBounds(image, ground), QRect(9, 12, 2, 18));
    QCOMPARE(countPixels(image, fill), 36);
    QVERIFY(m_messages->requests().isEmpty());
}

void TestShapes::lineRoundsTiesToEven_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("expected");
    // A half goes to the even neighbour, so 10.5 goes down and 11.5 up. Always rounding halves up
    // would break the first of these rows, and always rounding down the second.
    QTest::newRow("10.5 to 10") << 10.5f << 10;
    QTest::newRow("11.5 to 12") << 11.5f << 12;
    QTest::newRow("2.5 to 2") << 2.5f << 2;
    QTest::newRow("3.5 to 4") << 3.5f << 4;
    QTest::newRow("-0.5 to 0") << -0.5f << 0;
    QTest::newRow("12.49 to 12") << 12.49f << 12;
    QTest::newRow("12.51 to 13") << 12.51f << 13;
}

void TestShapes::lineRoundsTiesToEven()
{
    QFETCH(float, value);
    QFETCH(int, expected);
    // Both ends of a vertical line, and the top end of it: x and y are both rounded.
    QImage rounded = surface(40, 40, ground);
    // Adding 20, an even number, leaves a tie's direction alone: 11.5 goes to 12 and 31.5 to 32.
    // The lower end, 30.5, goes to 30, as in the second line.
    QVERIFY(DrawLine(&rounded, value + 20, value, value + 20, 30.5f, 2, fill));
    QImage whole = surface(40, 40, ground);
    QVERIFY(DrawLine(&whole, float(expected + 20), float(expected), float(expected + 20), 30, 2,
                     fill));
    // Two blank images would also be equal, so the comparison counts only once something is drawn.
    QVERIFY(!inkBounds(whole, ground).isEmpty());
    QCOMPARE(inkBounds(rounded, ground), inkBounds(whole, ground));
    QVERIFY(rounded == whole);
}

void TestShapes::lineEdgesAreAntialiased()
{
    QImage image = surface(40, 40, ground);
    QVERIFY(DrawLine(&image, 10, 10, 26, 26, 2, fill));
    // The diagonal crosses 16 columns and leaves partly covered pixels on both of its sides, so
    // there must be more than 16.
    QVERIFY(countBlended(image, ground, fill) > 16);
    // The line runs through this pixel from corner to corner. Its other two corners are about 0.7
    // away, within the pen's half width of 1, so it is fully covered.
    QCOMPARE(pixelAt(image, 18, 18), fill);
    QCOMPARE(pixelAt(image, 10, 26), ground);
}

void TestShapes::lineWidthMessage_data()
{
    QTest::addColumn<qint32>("width");
    QTest::addColumn<float>("x1");
    QTest::newRow("0") << 0 << 10.0f;
    QTest::newRow("-3") << -3 << 10.0f;
    QTest::newRow("most negative") << std::numeric_limits<qint32>::min() << 10.0f;
    // The width is checked before any coordinate is rounded.
    QTest::newRow("0, coordinate that does not fit") << 0 << 3.0e9f;
}

void TestShapes::lineWidthMessage()
{
    QFETCH(qint32, width);
    QFETCH(float, x1);
    QImage image = surface(40, 40, ground);
    // A width of 0 or less still returns true: the message is the whole outcome, and nothing is
    // drawn.
    QVERIFY(DrawLine(&image, x1, 10, 26, 26, width, fill));
    QCOMPARE(m_messages->requests().size(), 1);
    const MessageBoxRequest request = m_messages->requests().first();
    QCOMPARE(request.text, u"参数无效。粗细应大于0。"_s);
    QCOMPARE(request.icon, MessageIcon::None);
    QCOMPARE(request.buttons, MessageStyle::OkOnly);
    QCOMPARE(request.caption, u"Tidewell"_s);
    QCOMPARE(inkBounds(image, ground), QRect());
}

void TestShapes::lineOfZeroLengthShowsNothing()
{
    QImage image = surface(40, 40, ground);
    // Equal end points are accepted, unlike a width of 0, which brings up a message.
    QVERIFY(DrawLine(&image, 18, 18, 18, 18, 1, fill));
    QVERIFY(m_messages->requests().isEmpty());
}

void TestShapes::lineCoordinateThatDoesNotFit_data()
{
    QTest::addColumn<float>("x1");
    QTest::addColumn<float>("y2");
    QTest::newRow("x1 above 2^31") << 3.0e9f << 10.0f;
    QTest::newRow("y2 below -2^31") << 10.0f << -3.0e9f;
    // The largest qint32 is 2^31 - 1, which a float cannot hold; converted to float it becomes
    // 2^31. A check against that converted limit with "greater than" would let this row through.
    QTest::newRow("2^31 exactly") << 2147483648.0f << 10.0f;
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 10.0f;
    // Ordered comparisons with NaN are false, so a check that only looks for values too small or
    // too large would accept it.
    QTest::newRow("not a number") << 10.0f << std::numeric_limits<float>::quiet_NaN();
}

void TestShapes::lineCoordinateThatDoesNotFit()
{
    QFETCH(float, x1);
    QFETCH(float, y2);
    QImage image = surface(40, 40, ground);
    // The rows spoil either the first coordinate or the last, so all of them have to be checked
    // before anything is drawn.
    QVERIFY(!DrawLine(&image, x1, 10, 26, y2, 2, fill));
    QCOMPARE(inkBounds(image, ground), QRect());
    QVERIFY(m_messages->requests().isEmpty());
}

void TestShapes::boxRectangleStyles_data()
{
    QTest::addColumn<qint32>("style");
    QTest::addColumn<QRgb>("middle");
    QTest::addColumn<QRgb>("edgeOutside"); // the pixel just outside the box's left edge
    QTest::addColumn<QRgb>("edgeInside");  // the box's first column
    QTest::addColumn<QRgb>("nextInside");
    QTest::newRow("0: outline") << 0 << ground << QRgb(line) << QRgb(line) << ground;
    QTest::newRow("1: fill") << 1 << QRgb(fill) << ground << QRgb(fill) << QRgb(fill);
    QTest::newRow("2: fill, then outline")
            << 2 << QRgb(fill) << QRgb(line) << QRgb(line) << QRgb(fill);
    // A style outside 0 to 2 is no error: the call returns true, with no message and no ink.
    QTest::newRow("3: nothing") << 3 << ground << ground << ground << ground;
    QTest::newRow("-1: nothing") << -1 << ground << ground << ground << ground;
}

void TestShapes::boxRectangleStyles()
{
    QFETCH(qint32, style);
    QFETCH(QRgb, middle);
    QFETCH(QRgb, edgeOutside);
    QFETCH(QRgb, edgeInside);
    QFETCH(QRgb, nextInside);
    QImage image = surface(30, 30, ground);
    // The box covers columns 5 to 24 and rows 5 to 16. The pen, 2 wide, is centred on the edge at
    // x = 5 and so covers columns 4 and 5. With style 2 the outline comes last, which leaves
    // column 5 red and not white.
    QVERIFY(DrawBox(&image, 5, 5, 20, 12, fill, line, BoxShape::Rectangle, ShapeStyle(style), 2));
    QCOMPARE(pixelAt(image, 15, 11), middle);
    QCOMPARE(pixelAt(image, 4, 11), edgeOutside);
    QCOMPARE(pixelAt(image, 5, 11), edgeInside);
    QCOMPARE(pixelAt(image, 6, 11), nextInside);
    // Whole-pixel edges: nothing blended.
    QCOMPARE(countBlended(image, ground, fill) - countPixels(image, line), 0);
    if (style == 1)
        QCOMPARE(inkBounds(image, ground), QRect(5, 5, 20, 12));
    // Half the pen lies outside the box, one pixel on each side: 20 by 12 grows to 22 by 14.
    if (style == 0 || style == 2)
        QCOMPARE(inkBounds(image, ground), QRect(4, 4, 22, 14));
    QVERIFY(m_messages->requests().isEmpty());
}

void TestShapes::boxEllipseForEveryOtherShape_data()
{
    QTest::addColumn<qint32>("shape");
    QTest::newRow("1") << 1;
    // Negative and unknown shape numbers are not refused; they draw the same ellipse.
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
    QTest::newRow("most negative") << std::numeric_limits<qint32>::min();
}

void TestShapes::boxEllipseForEveryOtherShape()
{
    QFETCH(qint32, shape);
    QImage ellipse = surface(30, 30, ground);
    QVERIFY(DrawBox(&ellipse, 5, 5, 20, 12, fill, line, BoxShape(shape), ShapeStyle::Fill, 1));
    QCOMPARE(pixelAt(ellipse, 15, 11), QRgb(fill));
    QCOMPARE(pixelAt(ellipse, 5, 5), ground);
    QCOMPARE(pixelAt(ellipse, 24, 16), ground);
    // The corner pixels are empty, yet the ellipse touches all four sides, so its bounds are those
    // of the full box.
    QCOMPARE(inkBounds(ellipse, ground), QRect(5, 5, 20, 12));
    QVERIFY(countBlended(ellipse, ground, fill) > 0);

    QImage reference = surface(30, 30, ground);
    QVERIFY(DrawBox(&reference, 5, 5, 20, 12, fill, line, BoxShape::Ellipse, ShapeStyle::Fill, 1));
    QVERIFY(ellipse == reference);
}

void TestShapes::boxCircleOf18()
{
    // On a 36-pixel surface the circle's centre is the surface's centre.
    QImage image = surface(36, 36, ground);
    // Left 9 plus radius 9 puts the centre at 18, half of 36. Off centre, the mirrored images
    // below would not lie on top of the original.
    QVERIFY(DrawBox(&image, 9, 9, 18, 18, fill, line, BoxShape::Ellipse, ShapeStyle::Fill, 1));
    QCOMPARE(inkBounds(image, ground), QRect(9, 9, 18, 18));
    // A circle: symmetric left to right, top to bottom and across the diagonal, but for the
    // rounding of edge coverage.
    QVERIFY(maxDifference(image.mirrored(true, false), image) <= 1);
    QVERIFY(maxDifference(image.mirrored(false, true), image) <= 1);
    // The matrix swaps x and y, which mirrors the image across its main diagonal.
    const QImage transposed = image.transformed(QTransform(0, 1, 1, 0, 0, 0));
    QVERIFY(maxDifference(transposed, image) <= 1);
    // Diameter 18 across the middle row: whole pixels inside, nearly whole ones at the ends.
    for (int x = 10; x < 26; ++x)
        QCOMPARE(pixelAt(image, x, 18), QRgb(fill));
    // Within this row the circle draws back from its leftmost point by at most 9 - sqrt(81 - 1),
    // about 0.06 of a pixel, so the value stays far above 220.
    QVERIFY(qRed(pixelAt(image, 9, 18)) > 220);
    QVERIFY(qRed(pixelAt(image, 26, 18)) > 220);
    QCOMPARE(pixelAt(image, 8, 18), ground);
    QCOMPARE(pixelAt(image, 27, 18), ground);
    // The pixel's corner nearest the centre is (11, 11), 7 away on both axes, about 9.9 in all and
    // beyond the radius of 9.
    QCOMPARE(pixelAt(image, 10, 10), ground);
}

void TestShapes::boxEllipseOutline()
{
    QImage ring = surface(37, 37, ground);
    QVERIFY(DrawBox(&ring, 9, 9, 18, 18, 0, line, BoxShape::Ellipse, ShapeStyle::Outline, 2));
    // The 2-pixel pen is centred on the circle: columns 8 and 9 at its leftmost point.
    QCOMPARE(pixelAt(ring, 18, 18), ground);
    QVERIFY(qRed(pixelAt(ring, 8, 18)) > 200);
    QVERIFY(qRed(pixelAt(ring, 9, 17)) > 200);
    // Column 11 is tested and not 10, because the inner edge, of radius 8, bends slightly into
    // column 10 within this row.
    QCOMPARE(pixelAt(ring, 11, 18), ground);
    QCOMPARE(pixelAt(ring, 7, 18), ground);
    // The outer radius is 9 + 1 = 10, so the ring spans 8 to 28, 20 pixels each way.
    QCOMPARE(inkBounds(ring, ground), QRect(8, 8, 20, 20));

    QImage filledRing = surface(37, 37, ground);
    QVERIFY(DrawBox(&filledRing, 9, 9, 18, 18, fill, line, BoxShape::Ellipse,
                    ShapeStyle::FillAndOutline, 2));
    QCOMPARE(pixelAt(filledRing, 18, 18), QRgb(fill));
    // High red with low blue means the red line; white fill would have high blue as well.
    QVERIFY(qRed(pixelAt(filledRing, 8, 18)) > 200 && qBlue(pixelAt(filledRing, 8, 18)) < 50);
}

void TestShapes::boxRoundsItsBox()
{
    QImage image = surface(30, 30, ground);
    // 10.5 to 10, 11.5 to 12, 5.5 to 6, 4.5 to 4.
    QVERIFY(DrawBox(&image, 10.5f, 11.5f, 5.5f, 4.5f, fill, line, BoxShape::Rectangle,
                    ShapeStyle::Fill, 1));
    QCOMPARE(inkBounds(image, ground), QRect(10, 12, 6, 4));
    // 6 times 4 pixels, all of them full: a box rounded to whole pixels has no blended edge.
    QCOMPARE(countPixels(image, fill), 24);
}

void TestShapes::boxSizeMessage_data()
{
    QTest::addColumn<float>("w");
    QTest::addColumn<float>("h");
    QTest::newRow("w 0") << 0.0f << 10.0f;
    QTest::newRow("h 0") << 10.0f << 0.0f;
    QTest::newRow("both 0") << 0.0f << 0.0f;
    QTest::newRow("w negative") << -4.0f << 10.0f;
    // Minus zero equals zero, so it is not above 0 and gets the message too.
    QTest::newRow("h minus zero") << 10.0f << -0.0f;
    // NaN is neither above 0 nor at most 0. It is refused only if the check asks whether the size
    // is above 0, not whether it is 0 or less.
    QTest::newRow("w not a number") << std::numeric_limits<float>::quiet_NaN() << 10.0f;
}

void TestShapes::boxSizeMessage()
{
    QFETCH(float, w);
    QFETCH(float, h);
    for (const qint32 style : {0, 1, 2}) {
        // The three styles share one recorder within a data row, so it is emptied to keep the
        // count at one per call.
        m_messages->clear();
        QImage image = surface(30, 30, ground);
        QVERIFY(DrawBox(&image, 5, 5, w, h, fill, line, BoxShape::Rectangle, ShapeStyle(style), 1));
        QCOMPARE(m_messages->requests().size(), 1);
        const MessageBoxRequest request = m_messages->requests().first();
        QCOMPARE(request.text, u"参数错误！"_s);
        QCOMPARE(request.icon, MessageIcon::Critical);
        QCOMPARE(request.buttons, MessageStyle::OkOnly);
        QCOMPARE(request.caption, u"错误"_s);
        QCOMPARE(inkBounds(image, ground), QRect());
    }
}

void TestShapes::boxOfWidthBelowHalfPassesTheCheck()
{
    QImage image = surface(30, 30, ground);
    // 0.3 is above 0, so no message; it rounds to a box 0 wide, which covers nothing.
    QVERIFY(DrawBox(&image, 5, 5, 0.3f, 10, fill, line, BoxShape::Rectangle, ShapeStyle::Fill, 1));
    // The size is checked before it is rounded; checked afterwards, 0.3 would be 0 and bring up
    // the message.
    QVERIFY(m_messages->requests().isEmpty());
    QCOMPARE(inkBounds(image, ground), QRect());
}

void TestShapes::boxValueThatDoesNotFit_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("w");
    QTest::newRow("x") << 3.0e9f << 10.0f;
    QTest::newRow("x negative") << -3.0e9f << 10.0f;
    QTest::newRow("w") << 5.0f << 3.0e9f;
    QTest::newRow("w infinite") << 5.0f << std::numeric_limits<float>::infinity();
}

void TestShapes::boxValueThatDoesNotFit()
{
    QFETCH(float, x);
    QFETCH(float, w);
    QImage image = surface(30, 30, ground);
    // An infinite width is above 0 and passes the size check, then fails because it fits no
    // integer. Asking for fill and outline shows that neither is drawn before the failure.
    QVERIFY(!DrawBox(&image, x, 5, w, 10, fill, line, BoxShape::Rectangle,
                     ShapeStyle::FillAndOutline, 1));
    QCOMPARE(inkBounds(image, ground), QRect());
    QVERIFY(m_messages->requests().isEmpty());
}

void TestShapes::boxWithHugePenEnds()
{
    // The line width goes to the pen untested; an absurd one must still just draw.
    QImage image = surface(37, 37, ground);
    QVERIFY(DrawBox(&image, 9, 9, 18, 18, 0, line, BoxShape::Ellipse, ShapeStyle::Outline, intMax));
    QVERIFY(DrawBox(&image, 9, 9, 18, 18, 0, line, BoxShape::Rectangle, ShapeStyle::Outline,
                    intMax));
    // Half of such a pen reaches far beyond the 37 by 37 surface on all sides, so every pixel ends
    // up red.
    QCOMPARE(countPixels(image, line), 37 * 37);
}

void TestShapes::roundRectFillsItsArea()
{
    QImage image = surface(37, 37, ground);
    QVERIFY(DrawRoundRect(&image, 1, 1, 35, 35, 10, fill, 0, ShapeStyle::Fill, 1));
    QVERIFY(m_messages->requests().isEmpty());
    // The right and bottom edges are at 1 + 35 = 36, so the last inked row and column are 35.
    QCOMPARE(inkBounds(image, ground), QRect(1, 1, 35, 35));
    // The straight parts of the edges are whole pixels: x and y from 1 to 36.
    for (int i = 11; i < 26; ++i) {
        // Corner arcs of radius 10 take up 1 to 11 and 26 to 36, so indices 11 to 25 lie on the
        // straight parts.
        QCOMPARE(pixelAt(image, 1, i), QRgb(fill));
        QCOMPARE(pixelAt(image, 35, i), QRgb(fill));
        QCOMPARE(pixelAt(image, i, 1), QRgb(fill));
        QCOMPARE(pixelAt(image, i, 35), QRgb(fill));
        QCOMPARE(pixelAt(image, 0, i), ground);
        QCOMPARE(pixelAt(image, 36, i), ground);
    }
    // Every pixel is covered as much as the rectangle with corner arcs of radius 10 covers it.
    double worst = 0;
    for (int y = 0; y < 37; ++y) {
        for (int x = 0; x < 37; ++x) {
            const double expected = roundRectCoverage(x, y, 1, 1, 36, 36, 10);
            // White on black makes the red channel a direct measure of coverage: 255 is full, 0 is
            // none.
            const double actual = qRed(image.pixel(x, y)) / 255.0;
            worst = std::max(worst, std::abs(actual - expected));
        }
    }
    // The expected value is sampled and the drawn one comes from the rasteriser, so a tenth of a
    // pixel is allowed between them.
    QVERIFY2(worst < 0.1, qPrintable(u"worst coverage error %1"_s.arg(worst)));
    // Anti-aliased corners.
    QVERIFY(countBlended(image, ground, fill) > 20);
}

void TestShapes::roundRectStyles_data()
{
    QTest::addColumn<qint32>("style");
    QTest::addColumn<QRgb>("middle");
    QTest::addColumn<QRgb>("outside"); // column 0 on the middle row: outer half of the pen
    QTest::addColumn<QRgb>("edge");    // column 1: inner half of the pen
    QTest::addColumn<QRgb>("inside");  // column 2
    QTest::newRow("0: outline") << 0 << ground << QRgb(line) << QRgb(line) << ground;
    QTest::newRow("1: fill") << 1 << QRgb(fill) << ground << QRgb(fill) << QRgb(fill);
    // The fill comes after the outline and covers the outline's inner half.
    QTest::newRow("2: outline, then fill")
            << 2 << QRgb(fill) << QRgb(line) << QRgb(fill) << QRgb(fill);
    // As with the box, an unknown style draws nothing and is not reported.
    QTest::newRow("3: nothing") << 3 << ground << ground << ground << ground;
    QTest::newRow("-1: nothing") << -1 << ground << ground << ground << ground;
}

void TestShapes::roundRectStyles()
{
    QFETCH(qint32, style);
    QFETCH(QRgb, middle);
    QFETCH(QRgb, outside);
    QFETCH(QRgb, edge);
    QFETCH(QRgb, inside);
    QImage image = surface(37, 37, ground);
    // The left edge is at x = 1, so the pen, 2 wide, covers columns 0 and 1. Style 2 here leaves
    // column 1 white, where DrawBox leaves the matching column red, because the two routines fill
    // and outline in opposite orders.
    QVERIFY(DrawRoundRect(&image, 1, 1, 35, 35, 10, fill, line, ShapeStyle(style), 2));
    QCOMPARE(pixelAt(image, 18, 18), middle);
    QCOMPARE(pixelAt(image, 0, 18), outside);
    QCOMPARE(pixelAt(image, 1, 18), edge);
    QCOMPARE(pixelAt(image, 2, 18), inside);
    // The bottom edge too, mirrored.
    QCOMPARE(pixelAt(image, 18, 36), outside);
    QCOMPARE(pixelAt(image, 18, 35), edge);
    QVERIFY(m_messages->requests().isEmpty());
}

void TestShapes::roundRectMessages_data()
{
    QTest::addColumn<qint32>("width");
    QTest::addColumn<qint32>("height");
    QTest::addColumn<qint32>("roundSize");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString widthMessage = u"参数错误！Width的值必须大于0。"_s;
    const QString heightMessage = u"参数错误！Height的值必须大于0。"_s;
    const QString roundSize = u"参数错误！RoundSize的值必须大于等于0且小于"_s;
    // Only the first failing check is reported, in the order Width, Height, RoundSize; the rows
    // with two bad values pin that order.
    QTest::newRow("Width 0, Height 0 too") << 0 << 0 << 0 << widthMessage;
    QTest::newRow("Width negative") << -5 << 10 << 2 << widthMessage;
    QTest::newRow("Height 0") << 10 << 0 << 2 << heightMessage;
    QTest::newRow("Height negative, RoundSize too") << 10 << -1 << -1 << heightMessage;
    QTest::newRow("36, 36, 19") << 36 << 36 << 19 << roundSize + u"18和18。"_s;
    // The limits are half of each side and keep their fraction: 35 / 2 is 17.5, so 18 is too
    // large. Integer halves would print 17.
    QTest::newRow("35, 35, 18") << 35 << 35 << 18 << roundSize + u"17.5和17.5。"_s;
    QTest::newRow("RoundSize -1") << 36 << 20 << -1 << roundSize + u"18和10。"_s;
    // The smaller half decides: 18 fits the height's 18 but not the width's 17.5.
    QTest::newRow("above the smaller half") << 35 << 36 << 18 << roundSize + u"17.5和18。"_s;
    // The halves must be worked out and printed with enough digits, which a float could not hold.
    // 1 + Width would not fit an integer either, but the message comes first, so the call returns
    // true.
    QTest::newRow("largest sizes")
            << intMax << intMax << intMax << roundSize + u"1073741823.5和1073741823.5。"_s;
    // A radius of exactly half the side is accepted.
    QTest::newRow("36, 36, 18 accepted") << 36 << 36 << 18 << QString();
    QTest::newRow("35, 35, 17 accepted") << 35 << 35 << 17 << QString();
    QTest::newRow("RoundSize 0 accepted") << 1 << 1 << 0 << QString();
}

void TestShapes::roundRectMessages()
{
    QFETCH(qint32, width);
    QFETCH(qint32, height);
    QFETCH(qint32, roundSize);
    QFETCH(QString, message);
    QImage image = surface(40, 40, ground);
    QVERIFY(DrawRoundRect(&image, 1, 1, width, height, roundSize, fill, line,
                          ShapeStyle::FillAndOutline, 1));
    if (message.isEmpty()) {
        QVERIFY(m_messages->requests().isEmpty());
        // Acceptance must show as ink, not just as the lack of a message; the 1 by 1 row has to
        // leave a mark too.
        QVERIFY(!inkBounds(image, ground).isEmpty());
        return;
    }
    QCOMPARE(m_messages->requests().size(), 1);
    const MessageBoxRequest request = m_messages->requests().first();
    QCOMPARE(request.text, message);
    QCOMPARE(request.icon, MessageIcon::Critical);
    QCOMPARE(request.buttons, MessageStyle::OkOnly);
    QCOMPARE(request.caption, u"参数错误"_s);
    QCOMPARE(inkBounds(image, ground), QRect());
}

void TestShapes::roundRectOfHalfRadiusIsCircleLike()
{
    QImage round = surface(38, 38, ground);
    // Radius 18 is half of 36, so the straight parts shrink to nothing and the four arcs meet in a
    // circle.
    QVERIFY(DrawRoundRect(&round, 1, 1, 36, 36, 18, fill, 0, ShapeStyle::Fill, 1));
    QImage circle = surface(38, 38, ground);
    QVERIFY(DrawBox(&circle, 1, 1, 36, 36, fill, 0, BoxShape::Ellipse, ShapeStyle::Fill, 1));
    QCOMPARE(inkBounds(round, ground), QRect(1, 1, 36, 36));
    const int worst = maxDifference(round, circle);
    // The two routines need not give identical edge pixels, so a difference of up to 16 passes.
    QVERIFY2(worst <= 16, qPrintable(QString::number(worst)));
}

void TestShapes::roundRectOfRadiusZeroIsARectangle()
{
    QImage image = surface(37, 37, ground);
    QVERIFY(DrawRoundRect(&image, 1, 1, 35, 35, 0, fill, 0, ShapeStyle::Fill, 1));
    QCOMPARE(inkBounds(image, ground), QRect(1, 1, 35, 35));
    // All 1225 pixels are full, so a zero radius leaves no blended corner.
    QCOMPARE(countPixels(image, fill), 35 * 35);
}

void TestShapes::roundRectSumThatDoesNotFit_data()
{
    QTest::addColumn<qint32>("x");
    QTest::addColumn<qint32>("y");
    // The sum is intMax - 10 + 35, which is 25 above the limit.
    QTest::newRow("x + Width") << intMax - 10 << 1;
    // The sum is intMax - 34 + 35, one above the limit and so the smallest that fails. With intMax
    // - 35 it would be exactly intMax, which fits.
    QTest::newRow("y + Height") << 1 << intMax - 34;
}

void TestShapes::roundRectSumThatDoesNotFit()
{
    QFETCH(qint32, x);
    QFETCH(qint32, y);
    QImage image = surface(37, 37, ground);
    // Width, Height and RoundSize are valid here, so no message is due; the sum alone makes the
    // call return false.
    QVERIFY(!DrawRoundRect(&image, x, y, 35, 35, 10, fill, line, ShapeStyle::FillAndOutline, 1));
    QCOMPARE(inkBounds(image, ground), QRect());
    QVERIFY(m_messages->requests().isEmpty());
    // The largest box that still fits is drawn.
    QVERIFY(DrawRoundRect(&image, intMax - 35, intMax - 35, 35, 35, 10, fill, line,
                          ShapeStyle::FillAndOutline, 1));
}

QTEST_MAIN(TestShapes)
#include "tst_shapes.moc"
