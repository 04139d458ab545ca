// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "surfacecheck.h"

#include <fontlookup.h>
#include <gdiplus2.h>
#include <gdiplusflat.h>
#include <pathfill.h>
#include <textpath.h>

#include <QPainter>
#include <QtTest>

#include <limits>

using gdi::FillMode;
using gdi::FillModeAlternate;
using gdi::FillModeWinding;
using gdi::FontFamilyNotFound;
using gdi::GdiplusNotInitialized;
using gdi::GdiplusStartupInput;
using gdi::GpFontFamily;
using gdi::GpGraphics;
using gdi::GpPath;
using gdi::GpPen;
using gdi::GpRect;
using gdi::GpSolidFill;
using gdi::GpStatus;
using gdi::GpStringFormat;
using gdi::InvalidParameter;
using gdi::NotImplemented;
using gdi::Ok;
using gdi::SmoothingModeAntiAlias;
using gdi::StringAlignment;
using gdi::StringAlignmentNear;
using gdi::Unit;
using gdi::UnitPixel;
using gdi::UnsupportedGdiplusVersion;

using namespace Qt::StringLiterals;

namespace {

// Both colours are opaque. pixelAt() forces the alpha to 0xFF, so its results can be compared with
// them directly.
constexpr QRgb ground = 0xFFFFFFFF;
constexpr quint32 ink = 0xFF000000;

// Fills path on a fresh surface with winding or alternate fill, anti-aliased.
QImage filled(GpPath *path, int size = 40)
{
    // The fill rule is the one the path was made with. The path stays the caller's; the brush and
    // graphics made here are deleted again, or cleanup() would count them.
    QImage image = surface(size, size, ground);
    GpGraphics *graphics = nullptr;
    GdipCreateFromHDC(&image, &graphics);
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    GpSolidFill *brush = nullptr;
    GdipCreateSolidFill(ink, &brush);
    GdipFillPath(graphics, AsBrush(brush), path);
    GdipDeleteBrush(AsBrush(brush));
    GdipDeleteGraphics(graphics);
    return image;
}

} // namespace

// init() and cleanup() run around every test function and every data row, so each starts with one
// live start-up and has to delete all it makes. The tests that shut down m_token themselves can
// leave the rest to cleanup(), as a token that is no longer live changes nothing.
class TestGdiplusFlat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startupChecksItsInput();
    void startupIsCounted();
    void programWideStartup();
    void nothingIsMadeWithoutStartup();
    void objectsAreCounted();
    void severalGraphicsOnOneSurface();
    void surfacesMustBePaintable();
    void arcsRunClockwise();
    void connectJoinsFigures();
    void fillModes();
    void fontFamilyLookup_data();
    void fontFamilyLookup();
    void stringFormatKnowsOnlyNearAlignment();
    void addStringChecksItsArguments_data();
    void addStringChecksItsArguments();
    void fillInPartsMatchesOneFill_data();
    void fillInPartsMatchesOneFill();

private:
    // The start-up that init() made for the running test; 0 between tests.
    quint32 m_token = 0;
};

void TestGdiplusFlat::init()
{
    const GdiplusStartupInput input;
    QCOMPARE(GdiplusStartup(&m_token, &input, nullptr), Ok);
    QVERIFY(m_token != 0);
}

void TestGdiplusFlat::cleanup()
{
    // The count is taken after the shut-down. It doesn't depend on a live start-up, and ending one
    // doesn't delete what a test has left behind.
    GdiplusShutdown(m_token);
    m_token = 0;
    QCOMPARE(GdipLiveObjectCount(), 0);
}

void TestGdiplusFlat::startupChecksItsInput()
{
    GdiplusStartupInput input;
    input.GdiplusVersion = 2;
    // Any value but 0 would do: it shows that a refused start-up overwrites the token.
    quint32 token = 77;
    QCOMPARE(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
    QCOMPARE(token, 0u);
    input.GdiplusVersion = 0;
    QCOMPARE(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
    QCOMPARE(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
    // The version is still 0 here, so the null token pointer is reported ahead of the wrong
    // version.
    QCOMPARE(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
}

void TestGdiplusFlat::startupIsCounted()
{
    const GdiplusStartupInput input;
    quint32 second = 0;
    QCOMPARE(GdiplusStartup(&second, &input, nullptr), Ok);
    QVERIFY(second != 0);
    // Tokens have to differ, or shutting one down could not be told from shutting down the other.
    QVERIFY(second != m_token);

    QImage image = surface(4, 4, ground);
    GpGraphics *graphics = nullptr;
    // One of two shut down: the other still keeps drawing alive.
    GdiplusShutdown(m_token);
    QCOMPARE(GdipCreateFromHDC(&image, &graphics), Ok);
    QCOMPARE(GdipDeleteGraphics(graphics), Ok);
    // A token that is not live changes nothing.
    GdiplusShutdown(m_token);
    // If either of these calls lowered the count, the second start-up would end here and the next
    // creation would be refused.
    GdiplusShutdown(0);
    QCOMPARE(GdipCreateFromHDC(&image, &graphics), Ok);
    QCOMPARE(GdipDeleteGraphics(graphics), Ok);

    GdiplusShutdown(second);
    QCOMPARE(GdipCreateFromHDC(&image, &graphics), GdiplusNotInitialized);
    // The pointer still held the address of the deleted object, so null shows that a refused
    // creation clears its output.
    QCOMPARE(graphics, nullptr);
}

void TestGdiplusFlat::programWideStartup()
{
    // Ends the start-up from init(), so that the one made by InitGDIPlus() is the only one and its
    // end can be observed.
    GdiplusShutdown(m_token);
    QCOMPARE(GdipToken, 0u);
    QCOMPARE(InitGDIPlus(true, true, u"unused"_s, MessageStyle::Critical, u"unused"_s), qint32(Ok));
    const quint32 token = GdipToken;
    QVERIFY(token != 0);
    // Running already: nothing new is started.
    QCOMPARE(InitGDIPlus(true, true, u"unused"_s, MessageStyle::Critical, u"unused"_s), qint32(Ok));
    // The same token means that the second call took out no further start-up.
    QCOMPARE(GdipToken, token);

    QImage image = surface(4, 4, ground);
    GpGraphics *graphics = nullptr;
    QCOMPARE(GdipCreateFromHDC(&image, &graphics), Ok);
    GdipDeleteGraphics(graphics);
    // One shut-down ends it: there was only one start-up.
    TerminateGDIPlus();
    QCOMPARE(GdipToken, 0u);
    QCOMPARE(GdipCreateFromHDC(&image, &graphics), GdiplusNotInitialized);
    // Ending it once more, with nothing running, leaves the token at 0.
    TerminateGDIPlus();
    QCOMPARE(GdipToken, 0u);
}

void TestGdiplusFlat::nothingIsMadeWithoutStartup()
{
    QImage image = surface(4, 4, ground);
    GpGraphics *graphics = nullptr;
    // Made while the start-up is live, to have one object that outlives it.
    QCOMPARE(GdipCreateFromHDC(&image, &graphics), Ok);
    GdiplusShutdown(m_token);
    // cleanup() then passes 0, which is ignored.
    m_token = 0;

    GpGraphics *other = nullptr;
    GpPen *pen = nullptr;
    GpSolidFill *brush = nullptr;
    GpPath *path = nullptr;
    GpFontFamily *family = nullptr;
    GpStringFormat *format = nullptr;
    QCOMPARE(GdipCreateFromHDC(&image, &other), GdiplusNotInitialized);
    QCOMPARE(GdipCreatePen1(ink, 1, UnitPixel, &pen), GdiplusNotInitialized);
    QCOMPARE(GdipCreateSolidFill(ink, &brush), GdiplusNotInitialized);
    QCOMPARE(GdipCreatePath(FillModeWinding, &path), GdiplusNotInitialized);
    QCOMPARE(GdipCreateFontFamilyFromName(u"Noto Sans Mono CJK SC", nullptr, &family),
             GdiplusNotInitialized);
    QCOMPARE(GdipCreateStringFormat(0, 0, &format), GdiplusNotInitialized);
    // Only the graphics object from before the shut-down counts; the six refused creations added
    // nothing.
    QCOMPARE(GdipLiveObjectCount(), 1);
    // A graphics object that outlived the start-up draws nothing, but can still be deleted.
    QCOMPARE(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), GdiplusNotInitialized);
    // Pen, brush and path are null in these calls, yet the status is about the start-up: that is
    // checked ahead of the arguments.
    QCOMPARE(GdipDrawLineI(graphics, pen, 0, 0, 3, 3), GdiplusNotInitialized);
    QCOMPARE(GdipFillRectangleI(graphics, AsBrush(brush), 0, 0, 3, 3), GdiplusNotInitialized);
    QCOMPARE(GdipFillPath(graphics, AsBrush(brush), path), GdiplusNotInitialized);
    QCOMPARE(GdipDeleteGraphics(graphics), Ok);
    // The null rectangle: not one pixel has changed.
    QCOMPARE(inkBounds(image, ground), QRect());
}

void TestGdiplusFlat::objectsAreCounted()
{
    QImage image = surface(4, 4, ground);
    GpGraphics *graphics = nullptr;
    GpPen *pen = nullptr;
    GpSolidFill *brush = nullptr;
    GpPath *path = nullptr;
    GpFontFamily *family = nullptr;
    GpStringFormat *format = nullptr;
    QCOMPARE(GdipCreateFromHDC(&image, &graphics), Ok);
    QCOMPARE(GdipCreatePen1(ink, 2, UnitPixel, &pen), Ok);
    QCOMPARE(GdipCreateSolidFill(ink, &brush), Ok);
    QCOMPARE(GdipCreatePath(FillModeAlternate, &path), Ok);
    QCOMPARE(GdipCreateFontFamilyFromName(u"Noto Sans Mono CJK SC", nullptr, &family), Ok);
    QCOMPARE(GdipCreateStringFormat(0, 0, &format), Ok);
    // One object of each of the six kinds, all in a single count.
    QCOMPARE(GdipLiveObjectCount(), 6);

    QCOMPARE(GdipDeletePen(pen), Ok);
    QCOMPARE(GdipDeleteBrush(AsBrush(brush)), Ok);
    QCOMPARE(GdipDeletePath(path), Ok);
    QCOMPARE(GdipDeleteFontFamily(family), Ok);
    QCOMPARE(GdipDeleteStringFormat(format), Ok);
    QCOMPARE(GdipLiveObjectCount(), 1);
    QCOMPARE(GdipDeleteGraphics(graphics), Ok);
    QCOMPARE(GdipLiveObjectCount(), 0);

    // Deleting nothing is refused and counts nothing.
    QCOMPARE(GdipDeleteGraphics(nullptr), InvalidParameter);
    QCOMPARE(GdipDeleteFontFamily(nullptr), InvalidParameter);
    QCOMPARE(GdipLiveObjectCount(), 0);
    // A pen in any unit but pixels is not made.
    QCOMPARE(GdipCreatePen1(ink, 2, Unit(3), &pen), NotImplemented);
    // The variable still held the address of the pen deleted above, so the refusal has set it to
    // null.
    QCOMPARE(pen, nullptr);
    QCOMPARE(GdipLiveObjectCount(), 0);
}

void TestGdiplusFlat::severalGraphicsOnOneSurface()
{
    QImage image = surface(10, 10, ground);
    GpGraphics *first = nullptr;
    GpGraphics *second = nullptr;
    GpSolidFill *brush = nullptr;
    QCOMPARE(GdipCreateFromHDC(&image, &first), Ok);
    // Qt allows one active painter on an image at a time. Two live graphics objects therefore work
    // only if the first doesn't keep a painter of its own open between calls.
    QCOMPARE(GdipCreateFromHDC(&image, &second), Ok);
    QCOMPARE(GdipCreateSolidFill(ink, &brush), Ok);
    QCOMPARE(GdipFillRectangleI(first, AsBrush(brush), 0, 0, 5, 10), Ok);
    QCOMPARE(GdipFillRectangleI(second, AsBrush(brush), 5, 0, 5, 10), Ok);
    // Two halves of 5 by 10 pixels, 50 each, cover the 10 by 10 surface without a gap.
    QCOMPARE(countPixels(image, ink), 100);
    GdipDeleteBrush(AsBrush(brush));
    GdipDeleteGraphics(first);
    GdipDeleteGraphics(second);
}

void TestGdiplusFlat::surfacesMustBePaintable()
{
    GpGraphics *graphics = nullptr;
    QCOMPARE(GdipCreateFromHDC(nullptr, &graphics), InvalidParameter);
    QImage empty;
    QCOMPARE(GdipCreateFromHDC(&empty, &graphics), InvalidParameter);
    QImage indexed(4, 4, QImage::Format_Indexed8);
    QCOMPARE(GdipCreateFromHDC(&indexed, &graphics), InvalidParameter);
    // Still null after three refusals: no image, an image without pixels and a format that
    // QPainter can't paint on.
    QCOMPARE(graphics, nullptr);
}

void TestGdiplusFlat::arcsRunClockwise()
{
    // From 0 degrees (the right end) a quarter turn clockwise on the screen ends at the bottom:
    // filled, the arc closes into the segment at the lower right of the circle.
    GpPath *path = nullptr;
    GdipCreatePath(FillModeWinding, &path);
    // The box puts the circle's centre at (10, 10) and its radius at 10, so the arc runs from (20,
    // 10) to (10, 20).
    QCOMPARE(GdipAddPathArcI(path, 0, 0, 20, 20, 0.0f, 90.0f), Ok);
    const QImage image = filled(path);
    GdipDeletePath(path);
    // The middle of this pixel, (16.5, 16.5), is about 9.2 from the centre and so inside the
    // circle. It is also beyond the chord, where x + y is 30.
    QCOMPARE(pixelAt(image, 16, 16), ink);
    // This corner would be filled if the arc ran the other way.
    QCOMPARE(pixelAt(image, 16, 3), ground);
    QCOMPARE(pixelAt(image, 3, 16), ground);
    // The segment begins at 10 in both directions; 9 leaves a pixel for the anti-aliased edge.
    QVERIFY(inkBounds(image, ground).top() >= 9);
    QVERIFY(inkBounds(image, ground).left() >= 9);
}

void TestGdiplusFlat::connectJoinsFigures()
{
    GpPath *top = nullptr;
    GpPath *bottom = nullptr;
    GdipCreatePath(FillModeWinding, &top);
    GdipCreatePath(FillModeWinding, &bottom);
    // The two edges run in opposite directions, so that joining the end of the first to the start
    // of the second goes round the square and doesn't cross it.
    GdipAddPathLineI(top, 0, 0, 20, 0);
    GdipAddPathLineI(bottom, 20, 20, 0, 20);

    // Joined, the two edges make one figure: the square between them.
    GpPath *joined = nullptr;
    GdipCreatePath(FillModeWinding, &joined);
    // The path is still empty, so there is nothing to connect to yet; the flag takes effect with
    // the second call.
    QCOMPARE(GdipAddPathPath(joined, top, true), Ok);
    QCOMPARE(GdipAddPathPath(joined, bottom, true), Ok);
    const QImage square = filled(joined);
    QCOMPARE(inkBounds(square, ground), QRect(0, 0, 20, 20));
    // All 400 pixels have the full ink colour: edges on whole coordinates leave nothing blended
    // even with anti-aliasing.
    QCOMPARE(countPixels(square, ink), 400);

    // Not joined, they stay two figures without area.
    GpPath *apart = nullptr;
    GdipCreatePath(FillModeWinding, &apart);
    QCOMPARE(GdipAddPathPath(apart, top, false), Ok);
    QCOMPARE(GdipAddPathPath(apart, bottom, false), Ok);
    // Filling closes each figure by itself, and a single line closed upon itself encloses nothing.
    QCOMPARE(inkBounds(filled(apart), ground), QRect());

    // Lines added to one path join onto its open figure too.
    GpPath *lines = nullptr;
    GdipCreatePath(FillModeWinding, &lines);
    GdipAddPathLineI(lines, 0, 0, 20, 0);
    GdipAddPathLineI(lines, 20, 20, 0, 20);
    // Compared pixel by pixel with the square that GdipAddPathPath() built, so both ways of
    // joining have to agree.
    QCOMPARE(filled(lines), square);

    for (GpPath *path : {top, bottom, joined, apart, lines})
        GdipDeletePath(path);
}

void TestGdiplusFlat::fillModes()
{
    // A square wound twice the same way: winding fills its middle, alternate leaves it empty.
    for (const FillMode mode : {FillModeWinding, FillModeAlternate}) {
        GpPath *path = nullptr;
        QCOMPARE(GdipCreatePath(mode, &path), Ok);
        // Each round adds three sides of the square. The first line of the second round joins on
        // from (5, 25) to (5, 5), which closes the first round and starts the next.
        for (int round = 0; round < 2; ++round) {
            GdipAddPathLineI(path, 5, 5, 25, 5);
            GdipAddPathLineI(path, 25, 25, 5, 25);
        }
        const QImage image = filled(path);
        GdipDeletePath(path);
        // The middle is enclosed twice. Winding fills where the count isn't 0; alternate fills
        // only where it is odd, and 2 is even.
        QCOMPARE(pixelAt(image, 15, 15), mode == FillModeWinding ? ink : ground);
    }
    GpPath *path = nullptr;
    QCOMPARE(GdipCreatePath(FillMode(2), &path), InvalidParameter);
    QCOMPARE(path, nullptr);
}

// The rows state the rule for names: the whole name has to match, in any letter case and in any
// language the font gives it. Blanks count, and a part of a name is not enough.
void TestGdiplusFlat::fontFamilyLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("English name") << u"Noto Sans Mono CJK SC"_s << true;
    QTest::newRow("other letter case") << u"noto sans MONO cjk sc"_s << true;
    QTest::newRow("simplified Chinese name") << u"文泉驿微米黑"_s << true;
    QTest::newRow("traditional Chinese name") << u"文泉驛微米黑"_s << true;
    QTest::newRow("English name of the same") << u"WenQuanYi Micro Hei"_s << true;
    QTest::newRow("style family") << u"DejaVu Sans Light"_s << true;
    QTest::newRow("family several foundries make") << u"Nimbus Sans"_s << true;
    QTest::newRow("the window's family, not installed") << u"等距更纱黑体 SC"_s << false;
    QTest::newRow("blank left out") << u"DejaVuSans"_s << false;
    QTest::newRow("blanks around") << u" DejaVu Sans "_s << false;
    QTest::newRow("foundry in brackets") << u"Nimbus Sans [urw]"_s << false;
    // The font configuration would put a real font in the place of such an alias. A look-up that
    // accepted the substitute would report a family that doesn't exist.
    QTest::newRow("generic alias") << u"sans-serif"_s << false;
    QTest::newRow("monospace alias") << u"Monospace"_s << false;
    QTest::newRow("prefix of a family") << u"Noto Sans Mono"_s << false;
    QTest::newRow("unknown") << u"Tidewell No Such Family"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestGdiplusFlat::fontFamilyLookup()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    GpFontFamily *family = nullptr;
    // utf16() gives zero-terminated text, which the call needs as it takes no length.
    const GpStatus status = GdipCreateFontFamilyFromName(
            reinterpret_cast<const char16_t *>(name.utf16()), nullptr, &family);
    QCOMPARE(status, found ? Ok : FontFamilyNotFound);
    QCOMPARE(family != nullptr, found);
    QCOMPARE(GdipLiveObjectCount(), found ? 1 : 0);
    // In the rows where nothing is found this deletes null, which is refused and leaves the count
    // alone.
    GdipDeleteFontFamily(family);
}

void TestGdiplusFlat::stringFormatKnowsOnlyNearAlignment()
{
    GpStringFormat *format = nullptr;
    // Format flags other than 0 are refused and not silently ignored.
    QCOMPARE(GdipCreateStringFormat(0x1000, 0, &format), NotImplemented);
    QCOMPARE(format, nullptr);
    QCOMPARE(GdipCreateStringFormat(0, 0, &format), Ok);
    QCOMPARE(GdipSetStringFormatAlign(format, StringAlignmentNear), Ok);
    QCOMPARE(GdipSetStringFormatAlign(format, StringAlignment(1)), NotImplemented);
    GdipDeleteStringFormat(format);
}

void TestGdiplusFlat::addStringChecksItsArguments_data()
{
    QTest::addColumn<float>("emSize");
    QTest::addColumn<qint32>("style");
    QTest::addColumn<bool>("withFamily");
    // Carried as int, so the status type needs no registration as a column type; the test casts
    // its result to match.
    QTest::addColumn<int>("status");
    QTest::newRow("ordinary") << 20.0f << 1 << true << int(Ok);
    // 15 is 1 + 2 + 4 + 8, all four known bits together. The last row's 16 is the first bit beyond
    // them.
    QTest::newRow("every style bit") << 20.0f << 15 << true << int(Ok);
    QTest::newRow("no family") << 20.0f << 0 << false << int(InvalidParameter);
    QTest::newRow("em 0") << 0.0f << 0 << true << int(InvalidParameter);
    QTest::newRow("em below 0") << -5.0f << 0 << true << int(InvalidParameter);
    // Comparisons with a NaN are false, so a plain test for a size of 0 or below would let it
    // through.
    QTest::newRow("em not a number")
            << std::numeric_limits<float>::quiet_NaN() << 0 << true << int(InvalidParameter);
    QTest::newRow("em too large for fonts") << 1.0e9f << 0 << true << int(InvalidParameter);
    QTest::newRow("unknown style bit") << 20.0f << 16 << true << int(InvalidParameter);
}

void TestGdiplusFlat::addStringChecksItsArguments()
{
    QFETCH(float, emSize);
    QFETCH(qint32, style);
    QFETCH(bool, withFamily);
    QFETCH(int, status);

    // Stays null in the row without a family, which is how that row passes none.
    GpFontFamily *family = nullptr;
    if (withFamily)
        GdipCreateFontFamilyFromName(u"Noto Sans Mono CJK SC", nullptr, &family);
    GpStringFormat *format = nullptr;
    GdipCreateStringFormat(0, 0, &format);
    GpPath *path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    const GpRect box{0, 0, 40, 40};
    // The length of -1 stands for text that ends at its terminating zero.
    QCOMPARE(int(GdipAddPathStringI(path, u"8", -1, family, style, emSize, &box, format)), status);
    // Checks both directions: an accepted string has to leave ink, and a refused one must not
    // leave a half-built outline in the path.
    QCOMPARE(inkBounds(filled(path), ground).isEmpty(), status != Ok);
    GdipDeletePath(path);
    GdipDeleteStringFormat(format);
    GdipDeleteFontFamily(family);
}

// The rows pick cases where filling in parts could differ from one fill: glyphs that touch, lines
// drawn through them, several lines of text, very large and very small sizes, and a painter that
// has been moved.
void TestGdiplusFlat::fillInPartsMatchesOneFill_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qint32>("style");
    QTest::addColumn<qreal>("emSize");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("antialias");
    // The painter moved by whole pixels, as a glyph's cell is filled into an image of its own.
    QTest::addColumn<QPoint>("offset");
    // The times come bold, in style 1, and at an em size of 218, so their outlines are large.
    const QString mono = u"Noto Sans Mono CJK SC"_s;
    const QPoint none;
    QTest::newRow("time") << u"12:34:56"_s << mono << 1 << 218.0 << 980 << true << none;
    QTest::newRow("time, aliased") << u"12:34:56"_s << mono << 1 << 218.0 << 980 << false << none;
    QTest::newRow("time, moved") << u"12:34:56"_s << mono << 1 << 218.0 << 980 << true
                                 << QPoint(-7, -3);
    // Twelve full-width characters at 57 pixels take about 684, more than twice the width of 300,
    // so the text has to wrap.
    QTest::newRow("wrapped lines") << u"时间到！时间到！时间到！"_s << u"Noto Sans CJK SC"_s << 1
                                   << 57.0 << 300 << true << none;
    QTest::newRow("wrapped lines, moved") << u"时间到！时间到！时间到！"_s << u"Noto Sans CJK SC"_s
                                          << 1 << 57.0 << 300 << true << QPoint(-5, -2);
    // Where two glyphs share an edge pixel, blending it once for each part gives another colour
    // than blending it once for the whole.
    QTest::newRow("italic, touching glyphs")
            << u"ffiffi WAVAWAVA Tj"_s << u"DejaVu Serif"_s << 2 << 41.3 << 700 << true << none;
    // Style 12 is 4 + 8, underline and strikeout. These lines run through many glyphs, so they tie
    // together outlines that would otherwise lie apart.
    QTest::newRow("underline and strikeout")
            << u"over the lazy dog"_s << u"DejaVu Sans"_s << 12 << 33.0 << 300 << true << none;
    QTest::newRow("small") << u"iiii.;:|"_s << u"DejaVu Sans Mono"_s << 0 << 7.3 << 50 << true
                           << none;
}

void TestGdiplusFlat::fillInPartsMatchesOneFill()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(qint32, style);
    QFETCH(qreal, emSize);
    QFETCH(int, width);
    QFETCH(bool, antialias);
    QFETCH(QPoint, offset);

    InstalledFamily installed;
    QVERIFY(FindInstalledFamily(family, &installed));
    QPainterPath path;
    // With this rule an area covered twice stays empty. Overlapping outlines therefore look right
    // only if they are filled together.
    path.setFillRule(Qt::OddEvenFill);
    // The origin, 10.3 and 4.6, lies off the pixel grid on purpose of coverage: edges then fall
    // inside pixels and get blended values.
    QVERIFY(AppendTextOutlines(&path, text, installed, style, emSize, 10.3, 4.6, width, 0));
    QVERIFY(path.elementCount() > 0);

    // Wide enough for the largest row, whose box ends at 10.3 + 980 = 990.3.
    QImage whole = surface(1000, 400, 0xFF33CCFF);
    // The copy shares its pixels until one of the two is painted on, so both fills start from the
    // same ground.
    QImage parts = whole;
    const QBrush brush(QColor(0xFFFFFFFF));
    {
        // The block ends the painter, and with it the painting, before the image is read below.
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.translate(offset);
        painter.fillPath(path, brush);
    }
    {
        QPainter painter(&parts);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.translate(offset);
        // The painter has the same hint and translation as the one above, so the way of filling is
        // the only difference.
        FillPathInParts(painter, path, brush);
    }
    // Two blank images would be equal as well; this makes sure that something was drawn.
    QVERIFY(!inkBounds(whole, 0xFF33CCFF).isEmpty());
    // Exact equality with no tolerance: a single pixel blended twice fails the row.
    QVERIFY(parts == whole);
}

QTEST_MAIN(TestGdiplusFlat)
#include "tst_gdiplusflat.moc"
