// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "surfacecheck.h"

#include <fontlookup.h>
#include <gdiplusflat.h>
#include <outlinedstring.h>
#include <textpath.h>

#include <QRawFont>
#include <QtTest>

#include <limits>
#include <memory>

using gdi::GdiplusStartupInput;
using gdi::Ok;

using namespace Qt::StringLiterals;

namespace {

// Blue is already 255 here, as in white, so white ink changes only red and green. Red has the
// widest range, 51 to 255, which is why inkMass measures it.
constexpr QRgb ground = 0xFF33CCFF;
constexpr quint32 white = 0xFFFFFFFF;
constexpr quint32 black = 0xFF000000;
const QString mono = u"Noto Sans Mono CJK SC"_s;

// The arguments of one DrawOutlinedString call. The defaults draw a bold time in one line, and a
// test changes just the fields it is about. In style, bit 1 asks for bold and bit 2 for italic.
struct Text
{
    QString text = u"00:00:00"_s;
    QString family = mono;
    float emSize = 40;
    qint32 style = 1;
    // Leaves a margin of 10 pixels on each side of the default 420 x 220 image, so ink that strays
    // a little out of the box still shows up in the picture.
    QRect box{10, 10, 400, 200};
    quint32 outlineColour = black;
    qint32 outlineWidth = 2;
    bool drawOutline = false;
};

// Each call starts from a fresh image filled with the ground colour, so two results can be
// compared pixel by pixel. The drawing is judged by its pixels alone.
QImage drawn(const Text &t, QSize size = QSize(420, 220))
{
    QImage image = surface(size.width(), size.height(), ground);
    DrawOutlinedString(&image, t.text, t.family, t.emSize, t.style, t.box.x(), t.box.y(),
                       t.box.width(), t.box.height(), white, t.outlineColour, t.outlineWidth,
                       t.drawOutline);
    return image;
}

// Rows of the image that hold ink, as runs: one run per line of text.
QList<QPair<int, int>> inkRowRuns(const QImage &image)
{
    // Each pair holds the first and last row of a run, both inclusive. Ink in rows 12 to 40 and 70
    // to 98 gives {12, 40} and {70, 98}.
    QList<QPair<int, int>> runs;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = pixelAt(image, x, y) != ground;
        if (ink && !inRun)
            runs.append({y, y});
        // The end moves along with every inked row, so a run that reaches the bottom of the image
        // needs no closing step after the loop.
        if (ink)
            runs.last().second = y;
        inRun = ink;
    }
    return runs;
}

// The white ink, pixel coverage added up: proportional to the area the glyphs cover.
double inkMass(const QImage &image)
{
    // A white pixel adds 1, a ground pixel 0, and a half covered one with red 153 adds (153 - 51)
    // / 204 = 0.5. This holds for white ink without an outline; another colour would distort the
    // sum.
    double mass = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            mass += (qRed(image.pixel(x, y)) - qRed(ground)) / double(255 - qRed(ground));
    }
    return mass;
}

// Hours are not wrapped at a day: 45296 gives "12:34:56" and 86400 gives "24:00:00". Each field is
// filled with zeros to two digits.
QString timeText(int seconds)
{
    return u"%1:%2:%3"_s.arg(seconds / 3600, 2, 10, QChar(u'0'))
            .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
            .arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace

// Qt Test calls init before and cleanup after every test row, so each row has its own start-up and
// shutdown, and a leaked object is reported for the row that left it.
class TestOutlinedString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void drawsTheTimeInItsBox();
    void nothingIsDrawn_data();
    void nothingIsDrawn();
    void textEndsAtTheFirstNul();
    void familyDrawsInItsOwnFace_data();
    void familyDrawsInItsOwnFace();
    void outlinesComeFromTheFace_data();
    void outlinesComeFromTheFace();
    void noGlyphsFromOtherFamilies();
    void firstLineAtTheTopLeftOfTheBox();
    void wrapsInANarrowBox();
    void wrapsInsideAWordTooLongForTheBox();
    void lineBreaksAndBoxWithoutWidth();
    void linesBelowTheBoxAreLeftOut();
    void outlineOffHasNoEffect();
    void outlineOnShowsARim();
    void emSizeIsExact_data();
    void emSizeIsExact();
    void boldReachesTheFont();
    void nothingWithoutStartup();
    void aDayOfTicksLeavesNoObjects();
    void keptOutlinesAreThoseLaidOutAfresh_data();
    void keptOutlinesAreThoseLaidOutAfresh();

private:
    // Written by GdiplusStartup in init and handed back in cleanup. nothingWithoutStartup already
    // shuts down with it, so there cleanup passes the same token a second time.
    quint32 m_token = 0;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestOutlinedString::init()
{
    const GdiplusStartupInput input;
    QCOMPARE(GdiplusStartup(&m_token, &input, nullptr), Ok);
    m_messages = std::make_unique<MessageRecorder>();
}

void TestOutlinedString::cleanup()
{
    // No test here expects a message box, not even those whose input cannot be drawn.
    QVERIFY(m_messages->requests().isEmpty());
    m_messages.reset();
    GdiplusShutdown(m_token);
    // Counted after the shutdown, so objects the layer itself holds while it runs must be gone as
    // well.
    QCOMPARE(GdipLiveObjectCount(), 0);
}

void TestOutlinedString::drawsTheTimeInItsBox()
{
    // What the main window draws on a 1920 x 1080 screen.
    Text t;
    // At this size a digit cell is 109 pixels wide, so the eight cells take 872 of the box's 980
    // pixels and the time stays on one line.
    t.emSize = 218;
    t.box = QRect(485, 254, 980, 346);
    const QImage image = drawn(t, QSize(1920, 1080));
    const QRect ink = inkBounds(image, ground);
    QVERIFY(t.box.contains(ink));
    // Eight cells of half an em each, less the side bearings of the first and last glyph.
    QVERIFY2(ink.width() > 8 * 109 - 60 && ink.width() <= 8 * 109,
             qPrintable(QString::number(ink.width())));
    QVERIFY(ink.left() - t.box.left() < 40);
    QVERIFY(ink.top() - t.box.top() < 109);
    QVERIFY(countPixels(image, white) > 20000);
    // Only white, the ground and their blends.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            // Ground and white share blue 255, so a blend of the two keeps it, while green stays
            // between 0xCC and 255 and red between 0x33 and 255. A black outline or coloured
            // subpixel smoothing would break one of these limits.
            const QRgb p = image.pixel(x, y);
            QVERIFY(qBlue(p) == 255 && qGreen(p) >= 0xCC && qRed(p) >= 0x33);
        }
    }
}

void TestOutlinedString::nothingIsDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<float>("emSize");
    QTest::newRow("family not installed") << u"00:00:00"_s << u"等距更纱黑体 SC"_s << 40.0f;
    QTest::newRow("generic alias") << u"00:00:00"_s << u"sans-serif"_s << 40.0f;
    QTest::newRow("monospace alias") << u"00:00:00"_s << u"monospace"_s << 40.0f;
    // The font configuration itself compares names without their blanks.
    QTest::newRow("blank left out") << u"00:00:00"_s << u"DejaVuSans"_s << 40.0f;
    QTest::newRow("blanks around") << u"00:00:00"_s << u" DejaVu Sans "_s << 40.0f;
    QTest::newRow("blank doubled") << u"00:00:00"_s << u"DejaVu  Sans"_s << 40.0f;
    // The text engine's spelling of a family several foundries make is no family name.
    QTest::newRow("foundry in brackets") << u"00:00:00"_s << u"Nimbus Sans [urw]"_s << 40.0f;
    QTest::newRow("empty family") << u"00:00:00"_s << QString() << 40.0f;
    QTest::newRow("empty text") << QString() << mono << 40.0f;
    // The text ends at its first NUL, so this is an empty text although the string has six
    // characters.
    QTest::newRow("NUL first") << QChar(0) + u"00:00"_s << mono << 40.0f;
    QTest::newRow("blanks only") << u"   "_s << mono << 40.0f;
    QTest::newRow("em 0") << u"00:00:00"_s << mono << 0.0f;
    QTest::newRow("em negative") << u"00:00:00"_s << mono << -12.0f;
    // NaN makes every ordered comparison false, so a check such as "em <= 0" alone would let it
    // through.
    QTest::newRow("em not a number")
            << u"00:00:00"_s << mono << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("em beyond any font") << u"00:00:00"_s << mono << 1.0e9f;
}

void TestOutlinedString::nothingIsDrawn()
{
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(float, emSize);
    Text t;
    t.text = text;
    t.family = family;
    t.emSize = emSize;
    // The outline is switched on so that neither the fill nor the pen may leave a mark.
    t.drawOutline = true;
    QCOMPARE(inkBounds(drawn(t), ground), QRect());
}

void TestOutlinedString::textEndsAtTheFirstNul()
{
    Text cut;
    // A QString keeps the NUL as an ordinary character, five in all here, so the text is cut by
    // the drawing call and not by the string.
    cut.text = u"12"_s + QChar(0) + u"34"_s;
    Text whole;
    whole.text = u"12"_s;
    const QImage image = drawn(cut);
    // Two blank images would be equal too, so ink is required before the comparison means
    // anything.
    QVERIFY(!inkBounds(image, ground).isEmpty());
    QVERIFY(image == drawn(whole));
}

void TestOutlinedString::familyDrawsInItsOwnFace_data()
{
    // Each family draws as its other spellings do, and unlike a family it could be taken for.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("sameAs");
    QTest::addColumn<QString>("unlike");
    const QString wqy = u"WenQuanYi Micro Hei"_s;
    const QString noto = u"Noto Sans CJK SC"_s;
    QTest::newRow("English") << wqy << u"WENQUANYI micro hei"_s << noto;
    QTest::newRow("simplified Chinese") << u"文泉驿微米黑"_s << wqy << noto;
    QTest::newRow("traditional Chinese") << u"文泉驛微米黑"_s << wqy << noto;
    QTest::newRow("other letter case") << u"dejavu SANS"_s << u"DejaVu Sans"_s << u"DejaVu Serif"_s;
    // The text engine names it "Nimbus Sans [urw]" and so on.
    QTest::newRow("made by several foundries")
            << u"Nimbus Sans"_s << u"nimbus sans"_s << u"DejaVu Sans"_s;
    // Style families are aliases of their main family in the text engine.
    QTest::newRow("style family") << u"DejaVu Sans Light"_s << u"dejavu sans light"_s
                                  << u"DejaVu Sans"_s;
    QTest::newRow("width family") << u"DejaVu Sans Condensed"_s << u"DejaVu Sans Condensed"_s
                                  << u"DejaVu Sans"_s;
    QTest::newRow("Chinese style family (fonts-noto-cjk-extra)")
            << u"Noto Sans CJK SC Light"_s << u"noto sans cjk sc light"_s << noto;
}

void TestOutlinedString::familyDrawsInItsOwnFace()
{
    QFETCH(QString, family);
    QFETCH(QString, sameAs);
    QFETCH(QString, unlike);
    // This face comes from an optional package. The null pointer is passed because only the yes or
    // no is wanted here, not the family's details.
    if (family == u"Noto Sans CJK SC Light"_s && !FindInstalledFamily(family, nullptr))
        QSKIP("the light face of Noto Sans CJK is not installed");
    Text t;
    // Chinese, Latin letters, digits and full-width punctuation together, so that a substitute
    // face for just one of the scripts already changes the picture.
    t.text = u"时间到！Tidewell 09:59"_s;
    t.family = family;
    t.style = 0;
    const QImage image = drawn(t);
    QVERIFY(!inkBounds(image, ground).isEmpty());
    Text same = t;
    same.family = sameAs;
    QVERIFY(image == drawn(same));
    Text other = t;
    other.family = unlike;
    const QImage otherImage = drawn(other);
    // A family that drew nothing would also count as "unlike", so the other picture must hold ink
    // as well.
    QVERIFY(!inkBounds(otherImage, ground).isEmpty());
    QVERIFY(image != otherImage);
}

void TestOutlinedString::outlinesComeFromTheFace_data()
{
    // The face each style of a family draws in, by its file's name, and the outlines that file
    // gives.
    QTest::addColumn<QString>("family");
    QTest::addColumn<qint32>("style");
    QTest::addColumn<QString>("file");
    QTest::newRow("regular") << u"DejaVu Sans"_s << 0 << u"DejaVuSans"_s;
    QTest::newRow("bold") << u"DejaVu Sans"_s << 1 << u"DejaVuSans-Bold"_s;
    QTest::newRow("italic, an oblique face") << u"DejaVu Sans"_s << 2 << u"DejaVuSans-Oblique"_s;
    QTest::newRow("bold italic") << u"DejaVu Serif"_s << 3 << u"DejaVuSerif-BoldItalic"_s;
    QTest::newRow("style family") << u"DejaVu Sans Light"_s << 0 << u"DejaVuSans-ExtraLight"_s;
    QTest::newRow("width family, bold")
            << u"DejaVu Sans Condensed"_s << 1 << u"DejaVuSansCondensed-Bold"_s;
    QTest::newRow("several foundries, italic") << u"Nimbus Sans"_s << 2 << u"NimbusSans-Italic"_s;
    QTest::newRow("nearest weight to regular") << u"URW Bookman"_s << 0 << u"URWBookman-Light"_s;
    QTest::newRow("nearest weight to bold") << u"URW Bookman"_s << 1 << u"URWBookman-Demi"_s;
}

void TestOutlinedString::outlinesComeFromTheFace()
{
    QFETCH(QString, family);
    QFETCH(qint32, style);
    QFETCH(QString, file);
    InstalledFamily installed;
    QVERIFY(FindInstalledFamily(family, &installed));
    // The style is split into its bold and italic bits: 3 asks for both, 0 for neither. The
    // pointer is checked before its file is read.
    const InstalledFace *face = FaceForStyle(installed, style & 1, style & 2);
    QVERIFY(face);
    // Directory and last suffix are dropped, so a file ending in "DejaVuSans-Bold.ttf" compares as
    // "DejaVuSans-Bold" wherever the fonts are installed.
    QCOMPARE(QFileInfo(face->file).completeBaseName(), file);

    constexpr qreal emSize = 50;
    QPainterPath path;
    // A box width of 0 sets no wrapping limit, so the single glyph is laid out freely at the
    // origin.
    QVERIFY(AppendTextOutlines(&path, u"g"_s, installed, style, emSize, 0, 0, 0, 0));
    // Loads the chosen file directly, past any family matching, at the same size. Hinting is
    // turned off because it could move the outline's points away from their design positions.
    const QRawFont raw(face->file, emSize, QFont::PreferNoHinting);
    QVERIFY(raw.isValid());
    const QList<quint32> glyphs = raw.glyphIndexesForString(u"g"_s);
    QCOMPARE(glyphs.size(), 1);
    QPainterPath expected = raw.pathForGlyph(glyphs.first());
    QVERIFY(!expected.isEmpty());
    // The same outline, wherever the layout put it.
    path.translate(-path.boundingRect().topLeft());
    // Both paths now have the top left of their bounds at the origin, which takes out the baseline
    // and side bearing the layout added and leaves just the shape.
    expected.translate(-expected.boundingRect().topLeft());
    // Compared ahead of the paths themselves, so that a different glyph is reported with its two
    // counts.
    QCOMPARE(path.elementCount(), expected.elementCount());
    QVERIFY(path == expected);
}

void TestOutlinedString::noGlyphsFromOtherFamilies()
{
    // A family without Chinese glyphs draws its "missing glyph" for each, not another font's.
    Text a;
    a.family = u"DejaVu Sans"_s;
    a.text = u"时"_s;
    Text b = a;
    b.text = u"间"_s;
    const QImage image = drawn(a);
    QVERIFY(!inkBounds(image, ground).isEmpty());
    // The two characters look different in any font that has them, so equal pictures mean both
    // were drawn as the same missing glyph.
    QVERIFY(image == drawn(b));
}

void TestOutlinedString::firstLineAtTheTopLeftOfTheBox()
{
    Text t;
    t.text = u"0"_s;
    t.emSize = 100;
    t.box = QRect(50, 60, 300, 150);
    const QRect ink = inkBounds(drawn(t), ground);
    QVERIFY(t.box.contains(ink));
    // A quarter of the em of 100 pixels: room for the side bearing of the digit, but not for
    // centred or right-aligned text.
    QVERIFY(ink.left() - t.box.left() < 25);
    // The glyph's top lies one ascent less its height below the box's top: well above 1 em.
    QVERIFY(ink.top() - t.box.top() < 50);
    // The text moves with the box.
    Text moved = t;
    moved.box.translate(30, 40);
    // The shift is in whole pixels, so the smoothing at the glyph edges stays the same and the
    // bounds can be compared exactly.
    QCOMPARE(inkBounds(drawn(moved), ground), ink.translated(30, 40));
}

void TestOutlinedString::wrapsInANarrowBox()
{
    // "00" is one em wide in this family; two such words and a blank do not fit in 60 pixels.
    Text t;
    t.text = u"00 00 00"_s;
    t.box = QRect(10, 10, 60, 200);
    const QImage image = drawn(t);
    const QList<QPair<int, int>> lines = inkRowRuns(image);
    // One word to a line: a cell is 20 pixels wide at em 40, so "00" takes 40 pixels while "00 00"
    // would take 100.
    QCOMPARE(lines.size(), 3);
    const QRect ink = inkBounds(image, ground);
    QVERIFY(ink.right() < t.box.right());
    // Every line starts at the box's left edge.
    QVERIFY(ink.left() - t.box.left() < 10);
    // Equal line spacing of more than one em.
    const int spacing = lines.at(1).first - lines.at(0).first;
    QVERIFY(spacing > 40 && spacing < 80);
    QCOMPARE(lines.at(2).first - lines.at(1).first, spacing);

    Text wide = t;
    // The same text needs 8 x 20 = 160 pixels, so with 400 it is the box alone that decides about
    // wrapping.
    wide.box.setWidth(400);
    QCOMPARE(inkRowRuns(drawn(wide)).size(), 1);
}

void TestOutlinedString::wrapsInsideAWordTooLongForTheBox()
{
    Text t;
    t.text = u"0000000000"_s;
    // Ten cells of 20 pixels make 200. Five of them, 100 pixels, fit into 110 and a sixth does
    // not, so the word breaks into two lines of five.
    t.box = QRect(10, 10, 110, 200);
    const QImage image = drawn(t);
    QCOMPARE(inkRowRuns(image).size(), 2);
    QVERIFY(inkBounds(image, ground).right() < t.box.right());
}

void TestOutlinedString::lineBreaksAndBoxWithoutWidth()
{
    Text t;
    // Holds the three forms of line break, CR LF, LF alone and CR alone, between four words; each
    // word must land in rows of its own.
    t.text = u"00\r\n00\n00\r00"_s;
    QCOMPARE(inkRowRuns(drawn(t)).size(), 4);
    // A box of width 0 sets no limit: the line does not wrap.
    Text unbounded;
    unbounded.text = u"00 00 00"_s;
    unbounded.box = QRect(10, 10, 0, 0);
    const QImage image = drawn(unbounded);
    QCOMPARE(inkRowRuns(image).size(), 1);
    // Eight cells of 20 pixels are 160, less the side bearings at both ends. A wrapped line would
    // be far narrower.
    QVERIFY(inkBounds(image, ground).width() > 150);
}

void TestOutlinedString::linesBelowTheBoxAreLeftOut()
{
    Text t;
    t.text = u"00\n00\n00"_s;
    t.box = QRect(10, 10, 400, 200);
    // The uncut picture supplies the line spacing and the rows the second line should fill.
    const QList<QPair<int, int>> lines = inkRowRuns(drawn(t));
    QCOMPARE(lines.size(), 3);
    const int spacing = lines.at(1).first - lines.at(0).first;
    // A line whose top lies inside the box is drawn whole; the next one, below, is not.
    Text cut = t;
    // One and a half spacings high. With a spacing of 58 the box is 87 high, and the lines start
    // at about 0, 58 and 116: the second begins inside, the third outside.
    cut.box.setHeight(spacing + spacing / 2);
    const QImage image = drawn(cut);
    QCOMPARE(inkRowRuns(image).size(), 2);
    // Equal rows to the pixel show that the second line was not clipped at the box's lower edge,
    // which runs through it.
    QCOMPARE(inkRowRuns(image).at(1), lines.at(1));
}

void TestOutlinedString::outlineOffHasNoEffect()
{
    Text t;
    t.outlineColour = 0xFFFF0000;
    t.outlineWidth = 6;
    Text other = t;
    other.outlineColour = black;
    // A negative width is as good as any other here, since with the outline off neither colour nor
    // width may reach the picture.
    other.outlineWidth = -3;
    const QImage image = drawn(t);
    QVERIFY(image == drawn(other));
    QCOMPARE(countPixels(image, 0xFFFF0000), 0);
}

void TestOutlinedString::outlineOnShowsARim()
{
    Text off;
    off.emSize = 100;
    off.outlineColour = 0xFFFF0000;
    Text on = off;
    on.drawOutline = true;
    const QImage plain = drawn(off);
    const QImage outlined = drawn(on);
    const QRect plainInk = inkBounds(plain, ground);
    const QRect outlinedInk = inkBounds(outlined, ground);
    // The outer half of the 2-pixel pen shows: about one pixel around every glyph.
    QVERIFY(outlinedInk.contains(plainInk));
    // The strict comparison demands growth on this side, and the limit of 2 leaves one pixel for
    // the rim and one for smoothing.
    QVERIFY(outlinedInk.left() >= plainInk.left() - 2 && outlinedInk.left() < plainInk.left());
    QVERIFY(outlinedInk.top() >= plainInk.top() - 2 && outlinedInk.top() < plainInk.top());
    // Counts pixels whose red exceeds their blue by more than 80. The ground gives 51 - 255 =
    // -204, white gives 0 and pure red 255, so just the outline and its stronger blends are
    // counted.
    int reddish = 0;
    for (int y = 0; y < outlined.height(); ++y) {
        for (int x = 0; x < outlined.width(); ++x)
            reddish += qRed(outlined.pixel(x, y)) - qBlue(outlined.pixel(x, y)) > 80;
    }
    QVERIFY2(reddish > 500, qPrintable(QString::number(reddish)));
    QCOMPARE(countPixels(plain, 0xFFFF0000), 0);
    // The fill covers the inner half: the glyph bodies stay white.
    QVERIFY(countPixels(outlined, white) > countPixels(plain, white) * 9 / 10);
}

void TestOutlinedString::emSizeIsExact_data()
{
    // Each size has a fraction, and the test compares it with the nearest whole size: 50.5 with
    // 51, 50.25 and 49.75 with 50, and 12.3 with 12.
    QTest::addColumn<float>("emSize");
    QTest::newRow("50.5") << 50.5f;
    QTest::newRow("50.25") << 50.25f;
    QTest::newRow("49.75") << 49.75f;
    QTest::newRow("12.3") << 12.3f;
}

void TestOutlinedString::emSizeIsExact()
{
    // Covered area grows with the square of the em size, fractions included.
    QFETCH(float, emSize);
    Text base;
    // Twenty digits, so that the smoothing errors of single glyph edges average out; the box is
    // wide enough to keep them all on one line at every size used.
    base.text = u"0123456789 0123456789"_s;
    base.box = QRect(10, 10, 1200, 200);
    base.emSize = std::round(emSize);
    Text t = base;
    t.emSize = emSize;
    const QSize size(1300, 220);
    // Both texts are drawn into images of the same size, and the ratio of their ink cancels the
    // area of the glyph shapes themselves.
    const double ratio = inkMass(drawn(t, size)) / inkMass(drawn(base, size));
    const double expected = (emSize / base.emSize) * (emSize / base.emSize);
    // The tolerance is a quarter of the expected change plus 0.002. For 50.25 against 50 the
    // expected ratio is 1.0100 and the tolerance about 0.0045, so an em rounded to 50, with ratio
    // 1, fails.
    QVERIFY2(std::abs(ratio - expected) < 0.25 * std::abs(expected - 1) + 0.002,
             qPrintable(u"ratio %1, expected %2"_s.arg(ratio).arg(expected)));
}

void TestOutlinedString::boldReachesTheFont()
{
    Text bold;
    Text regular = bold;
    regular.style = 0;
    // Bold strokes cover more area at the same em size. The margin of a fifth keeps smoothing
    // differences from passing as bold.
    QVERIFY(inkMass(drawn(bold)) > 1.2 * inkMass(drawn(regular)));
}

void TestOutlinedString::nothingWithoutStartup()
{
    // Ends the session init began, so the default text, which otherwise draws, must now leave the
    // image untouched.
    GdiplusShutdown(m_token);
    QCOMPARE(inkBounds(drawn(Text()), ground), QRect());
    QCOMPARE(GdipLiveObjectCount(), 0);
}

void TestOutlinedString::aDayOfTicksLeavesNoObjects()
{
    // One image serves all the calls, as with a clock that repaints itself.
    QImage image = surface(200, 40, ground);
    const qint64 before = GdipLiveObjectCount();
    // Runs from "24:00:00" down to "00:00:01", a different text each second, so outlines kept for
    // the previous text can never serve the next one.
    for (int second = 86400; second > 0; --second) {
        // Wipes the previous time, so the ink check after the loop speaks for the last call alone.
        image.fill(ground);
        DrawOutlinedString(&image, timeText(second), mono, 20, 1, 0, 0, 200, 40, white, black, 2,
                           false);
        // Checked after every call and not just at the end, so the failure names the first time
        // that left an object behind.
        if (GdipLiveObjectCount() != before)
            QFAIL(qPrintable(u"objects left after the call for %1"_s.arg(timeText(second))));
    }
    // The last picture is still right.
    QVERIFY(!inkBounds(image, ground).isEmpty());
    QCOMPARE(GdipLiveObjectCount(), before);
}

// The inputs of one AppendTextOutlines call, held together so that a whole layout can be a column
// of test data. The box starts at fractions of a pixel, since the outlines are not bound to whole
// ones.
struct Layout
{
    QString text = u"12:34:56"_s;
    QString family = mono;
    qint32 style = 1;
    qreal emSize = 218;
    QRectF box{10.3, 4.6, 980, 0};
};
// Lets Qt Test store the struct in a data column and fetch it again. The macro has to stand
// outside any namespace and after the full definition.
Q_DECLARE_METATYPE(Layout)

void TestOutlinedString::keptOutlinesAreThoseLaidOutAfresh_data()
{
    QTest::addColumn<Layout>("other");
    // Each differs from the default layout in one thing the outlines depend on.
    const auto with = [](auto change) {
        Layout layout;
        change(layout);
        return layout;
    };
    QTest::newRow("text") << with([](Layout &l) { l.text = u"12:34:57"_s; });
    QTest::newRow("family") << with([](Layout &l) { l.family = u"DejaVu Sans Mono"_s; });
    QTest::newRow("regular") << with([](Layout &l) { l.style = 0; });
    // 3 adds the italic bit to the default bold, so the weight stays and only the slant changes.
    QTest::newRow("italic") << with([](Layout &l) { l.style = 3; });
    QTest::newRow("underline") << with([](Layout &l) { l.style = 5; });
    QTest::newRow("em size") << with([](Layout &l) { l.emSize = 109.5; });
    // Both left edges, 10.3 and 10.8, shorten to 10 as whole numbers. Outlines kept under a
    // truncated position would be handed out wrongly here.
    QTest::newRow("box left") << with([](Layout &l) { l.box.moveLeft(10.8); });
    QTest::newRow("box width") << with([](Layout &l) { l.box.setWidth(300); });
    // Height matters only once there are several lines. At 300 pixels the 872 pixel text wraps,
    // and the second line then starts more than one em of 218 down, below a box 100 high. In the
    // full width the single line would come out the same.
    QTest::newRow("box height") << with([](Layout &l) {
        l.box.setHeight(100);
        l.box.setWidth(300);
    });
}

// Whichever layouts came before, a text's outlines are exactly those of a first lay-out.
void TestOutlinedString::keptOutlinesAreThoseLaidOutAfresh()
{
    QFETCH(Layout, other);
    // Gives the path as a plain list of elements. A family that is not found or a failed layout
    // gives an empty list, which the checks for emptiness below turn into a failure.
    const auto outlines = [](const Layout &l) {
        InstalledFamily installed;
        QPainterPath path;
        if (!FindInstalledFamily(l.family, &installed)
            || !AppendTextOutlines(&path, l.text, installed, l.style, l.emSize, l.box.x(),
                                   l.box.y(), l.box.width(), l.box.height()))
            return QList<QPainterPath::Element>();
        QList<QPainterPath::Element> elements;
        for (int i = 0; i < path.elementCount(); ++i)
            elements.append(path.elementAt(i));
        return elements;
    };
    // Compares type and coordinates exactly, without tolerance, because kept outlines must be the
    // same numbers and not just close ones. Lists of different length are unequal.
    const auto same = [](const QList<QPainterPath::Element> &a,
                         const QList<QPainterPath::Element> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &p, const auto &q) {
            return p.type == q.type && p.x == q.x && p.y == q.y;
        });
    };
    const Layout base;
    // Drops what earlier rows left, so the first layout of base is a fresh one. The order matters:
    // other follows base, base comes again after other, and a second clearing makes the last
    // layout of other fresh too.
    ForgetTextOutlines();
    const auto baseFirst = outlines(base);
    const auto otherAfterBase = outlines(other);
    const auto baseAgain = outlines(base);
    ForgetTextOutlines();
    const auto otherFirst = outlines(other);
    QVERIFY(!baseFirst.isEmpty());
    QVERIFY(!otherFirst.isEmpty());
    // If the two layouts had equal outlines, returning the wrong kept one would go unnoticed, so a
    // row has to make a real difference.
    QVERIFY(!same(otherFirst, baseFirst));
    QVERIFY(same(otherAfterBase, otherFirst));
    QVERIFY(same(baseAgain, baseFirst));
}

// The generated main creates the application object before the tests run; fonts and text depend on
// a GUI one.
QTEST_MAIN(TestOutlinedString)
#include "tst_outlinedstring.moc"
