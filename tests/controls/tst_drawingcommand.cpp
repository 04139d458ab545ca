// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "drawingcommand.h"
#include "gdiplusflat.h"
#include "messagebox.h"
#include "outlinedstring.h"
#include "shapes.h"

#include <QImage>
#include <QTest>

#include <functional>

using gdi::GdiplusStartupInput;
using gdi::HDC;
using gdi::Ok;

using namespace Qt::StringLiterals;

namespace {

// The surface of a 45-pixel button.
constexpr int Side = 37;
// Differs from all four drawing colours, so a mark in any of them shows up in a comparison.
constexpr QRgb Ground = 0xFF404040u;

// COLORREF values and what they become for drawing.
constexpr IconColours Colours{0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF};
// A COLORREF has red in its low byte, a QRgb has blue there: 0x000000FF turns into opaque red,
// 0x00FF0000 into opaque blue. The four constants follow the order of the fields in Colours.
constexpr quint32 InkNormal = 0xFFFF0000u;
constexpr quint32 InkHover = 0xFF00FF00u;
constexpr quint32 FaceNormal = 0xFF0000FFu;
constexpr quint32 FaceHover = 0xFFFFFF00u;

const QString Family = u"DejaVu Sans"_s;
// Caption, icon and text joined by bars, the form in which the handler of initTestCase() records a
// message.
const QString LineMessage = u"Tidewell|none|参数无效。粗细应大于0。"_s;
const QString BoxMessage = u"错误|critical|参数错误！"_s;

// The calls the text is expected to make, drawn directly.
using Recipe = std::function<void(HDC)>;

// Draws nothing yet: the returned function does so when commands() runs it on the reference
// picture. A QVERIFY inside it returns from that function alone, but still marks the test as
// failed.
Recipe line(float x1, float y1, float x2, float y2, qint32 width, quint32 ink = InkNormal)
{
    // Captured by value, since the parameters are gone by the time the recipe runs.
    return [=](HDC hdc) {
        QVERIFY(DrawLine(hdc, x1, y1, x2, y2, width, ink));
    };
}

// The shape is 0 for the rect rows and 1 for the oval rows. Only the fill colour counts here, so
// the line colour is passed as 0.
Recipe fill(float x, float y, float w, float h, qint32 shape, quint32 colour = InkNormal)
{
    return [=](HDC hdc) {
        QVERIFY(DrawBox(hdc, x, y, w, h, colour, 0, BoxShape(shape), ShapeStyle::Fill, 1));
    };
}

// The reverse of fill(): the fill colour is 0 and the ink goes to the line, which has the given
// width.
Recipe outline(float x, float y, float w, float h, qint32 shape, qint32 width)
{
    return [=](HDC hdc) {
        QVERIFY(DrawBox(hdc, x, y, w, h, 0, InkNormal, BoxShape(shape), ShapeStyle::Outline,
                        width));
    };
}

// The extent passed is Side by Side whatever left and top are; the position does not shrink it.
Recipe text(const QString &t, float size, qint32 style, qint32 left, qint32 top)
{
    return [=](HDC hdc) {
        DrawOutlinedString(hdc, t, Family, size, style, left, top, Side, Side, InkNormal, 0, 1,
                           false);
    };
}

// Copied into a vector because the array behind an initializer_list ends with the calling
// expression. The order counts where steps overlap, as a later one paints over an earlier one.
Recipe inOrder(std::initializer_list<Recipe> steps)
{
    return [list = std::vector<Recipe>(steps)](HDC hdc) {
        for (const Recipe &step : list)
            step(hdc);
    };
}

// A new QImage has undefined content, so it is filled before anything compares it.
QImage blank()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Ground);
    return image;
}

// Names just the two icons that the expected messages use. Another icon becomes "other", which
// matches neither message and so fails the row.
QString iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return u"none"_s;
    case MessageIcon::Critical:
        return u"critical"_s;
    default:
        return u"other"_s;
    }
}

} // namespace

// Makes the function type known to the meta-type system, which QTest needs to carry it as a data
// column.
Q_DECLARE_METATYPE(Recipe)

class TestDrawingCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void commands_data();
    void commands();

    void colours_data();
    void colours();

private:
    // Given out by GdiplusStartup() and handed back to GdiplusShutdown() in cleanupTestCase().
    quint32 m_token = 0;
    // Filled by the message handler and emptied by init(), so it holds the messages of one data
    // row.
    QStringList m_messages;
};

// Drawing has to be started before the first row, because the expected pictures are drawn with the
// same library as the actual ones. The handler takes the place of a message box, so a row with a
// message does not wait for someone to close it.
void TestDrawingCommand::initTestCase()
{
    const GdiplusStartupInput input;
    QCOMPARE(GdiplusStartup(&m_token, &input, nullptr), Ok);
    SetMessageBoxHandler([this](const MessageBoxRequest &request) {
        m_messages << request.caption + u'|' + iconName(request.icon) + u'|' + request.text;
    });
}

// The handler captures this, so it is taken out before the test object goes away.
void TestDrawingCommand::cleanupTestCase()
{
    SetMessageBoxHandler({});
    GdiplusShutdown(m_token);
}

// QTest calls this before each data row, not just once for each test function.
void TestDrawingCommand::init()
{
    m_messages.clear();
}

void TestDrawingCommand::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Recipe>("expected");
    QTest::addColumn<QStringList>("messages");

    // An empty function, which commands() tests as false: the reference then stays plain ground.
    const Recipe nothing;
    const QString reset = u"oval,9,9,18,18,2|rect,8,19,6,4,-1|line,9,18,18,18,2"_s;

    // Splitting and skipping.
    QTest::newRow("empty") << QString() << nothing << QStringList();
    QTest::newRow("blanks only") << u"    "_s << nothing << QStringList();
    QTest::newRow("separators only") << u"|||"_s << nothing << QStringList();
    QTest::newRow("trailing bar") << u"line,10,10,26,26,2|"_s << line(10, 10, 26, 26, 2)
                                  << QStringList();
    // Neither this text nor the next has the numbers a line needs, so both draw nothing, and
    // without a message.
    QTest::newRow("4 characters") << u"line"_s << nothing << QStringList();
    QTest::newRow("5 characters, too few fields") << u"line,"_s << nothing << QStringList();
    QTest::newRow("close icon") << u"line,10,10,26,26,2|line,26,10,10,26,2"_s
                                << inOrder({line(10, 10, 26, 26, 2), line(26, 10, 10, 26, 2)})
                                << QStringList();
    // The rect of mode -1 paints the face colour over the left edge of the oval, at x 8 to 14 and
    // y 19 to 23, and the line follows on top. Any other order would give another picture.
    QTest::newRow("reset icon, erasing in between")
            << reset
            << inOrder({outline(9, 9, 18, 18, 1, 2), fill(8, 19, 6, 4, 0, FaceNormal),
                        line(9, 18, 18, 18, 2)})
            << QStringList();

    // Names.
    QTest::newRow("capitals") << u"LINE,10,10,26,26,2"_s << line(10, 10, 26, 26, 2)
                              << QStringList();
    QTest::newRow("mixed case") << u"Oval,9,9,18,18,2"_s << outline(9, 9, 18, 18, 1, 2)
                                << QStringList();
    // The name becomes text in the family "10", which is not installed.
    QTest::newRow("leading blank makes text")
            << u" line,10,10,26,26,2"_s << nothing << QStringList();
    QTest::newRow("trailing blank makes text")
            << u"line ,10,10,26,26,2"_s << nothing << QStringList();

    // Fields.
    QTest::newRow("extra fields ignored")
            << u"line,10,10,26,26,2,7,x,9"_s << line(10, 10, 26, 26, 2) << QStringList();
    // Four numbers instead of five drop the first command without a message, and the one after the
    // bar still runs.
    QTest::newRow("missing field skips that command")
            << u"line,10,10,26,26|line,26,10,10,26,2"_s << line(26, 10, 10, 26, 2) << QStringList();
    // Blanks vanish even inside a number, so "1 0" reads as 10, and letters after the digits are
    // dropped, so "26px" reads as 26.
    QTest::newRow("blanks and units in numbers")
            << u"line, 10 ,1 0,26px,26,2"_s << line(10, 10, 26, 26, 2) << QStringList();
    // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12.
    QTest::newRow("fractions to even")
            << u"line,10.5,11.5,26,26,2"_s << line(10, 12, 26, 26, 2) << QStringList();

    // Line widths.
    QTest::newRow("width 2.5") << u"line,10,10,26,26,2.5"_s << line(10, 10, 26, 26, 2)
                               << QStringList();
    // 3.5 goes up to the even 4, while the 2.5 above goes down to 2.
    QTest::newRow("width 3.5") << u"line,10,10,26,26,3.5"_s << line(10, 10, 26, 26, 4)
                               << QStringList();
    QTest::newRow("width 0") << u"line,10,10,26,26,0"_s << nothing << QStringList{LineMessage};
    // The width is rounded before it is checked: 0.5 becomes 0 and gets the same message as a
    // plain 0.
    QTest::newRow("width 0.5") << u"line,10,10,26,26,0.5"_s << nothing << QStringList{LineMessage};
    QTest::newRow("message, then the next command")
            << u"line,10,10,26,26,0|line,26,10,10,26,2"_s << line(26, 10, 10, 26, 2)
            << QStringList{LineMessage};

    // Modes of rect and oval.
    QTest::newRow("mode 0") << u"rect,8,19,6,4,0"_s << fill(8, 19, 6, 4, 0) << QStringList();
    // Mode 0 fills with the ink, mode -1 with the face colour, which is how an icon erases part of
    // itself.
    QTest::newRow("mode -1") << u"rect,8,19,6,4,-1"_s << fill(8, 19, 6, 4, 0, FaceNormal)
                             << QStringList();
    QTest::newRow("oval mode -1") << u"oval,9,9,18,18,-1"_s << fill(9, 9, 18, 18, 1, FaceNormal)
                                  << QStringList();
    // An empty mode and a word both read as 0, so they fill with the ink.
    QTest::newRow("mode empty") << u"rect,8,19,6,4,"_s << fill(8, 19, 6, 4, 0) << QStringList();
    QTest::newRow("mode a word") << u"rect,8,19,6,4,fill"_s << fill(8, 19, 6, 4, 0)
                                 << QStringList();
    QTest::newRow("mode 2") << u"rect,8,19,6,4,2"_s << outline(8, 19, 6, 4, 0, 2) << QStringList();
    // Modes other than 0 and -1 draw an outline whose width is the magnitude, so -2 gives the same
    // picture as 2.
    QTest::newRow("mode -2") << u"rect,8,19,6,4,-2"_s << outline(8, 19, 6, 4, 0, 2)
                             << QStringList();
    QTest::newRow("mode 2.5") << u"oval,9,9,18,18,2.5"_s << outline(9, 9, 18, 18, 1, 2)
                              << QStringList();
    // A box without width or height gets a message, and the commands after it still run.
    QTest::newRow("zero width box") << u"rect,8,19,0,4,0|line,26,10,10,26,2"_s
                                    << line(26, 10, 10, 26, 2) << QStringList{BoxMessage};
    QTest::newRow("zero height oval") << u"oval,9,9,18,0,2"_s << nothing << QStringList{BoxMessage};

    // Values that do not fit a 32-bit integer: that command alone draws nothing.
    const QString next = u"|line,26,10,10,26,2"_s;
    // Drawn by the second command of each row below, to show that the run goes on. These rows
    // expect no message, unlike a line of width 0 or an empty box.
    const Recipe nextLine = line(26, 10, 10, 26, 2);
    QTest::newRow("coordinate does not fit")
            << u"line,1e10,10,26,26,2"_s + next << nextLine << QStringList();
    // 3e9 is above 2147483647, the largest signed 32-bit value, although it would fit an unsigned
    // one.
    QTest::newRow("width does not fit")
            << u"line,10,10,26,26,3e9"_s + next << nextLine << QStringList();
    QTest::newRow("box size does not fit")
            << u"oval,8,19,3e9,4,-1"_s + next << nextLine << QStringList();
    QTest::newRow("outline width does not fit")
            << u"rect,8,19,6,4,-1e10"_s + next << nextLine << QStringList();
    // The largest float is about 3.4e38, so 1e39 fails already as a single-precision number.
    QTest::newRow("beyond single precision")
            << u"rect,1e39,19,6,4,0"_s + next << nextLine << QStringList();
    QTest::newRow("text style does not fit")
            << u"OK,DejaVu Sans,12,1e10,0,0"_s + next << nextLine << QStringList();
    QTest::newRow("text position does not fit")
            << u"OK,DejaVu Sans,12,1,0,-3e9"_s + next << nextLine << QStringList();

    // Text commands: the name is the text, as written.
    QTest::newRow("text") << u"OK,DejaVu Sans,12,1,0,0"_s << text(u"OK"_s, 12, 1, 0, 0)
                          << QStringList();
    // Letter case is ignored only to recognise line, rect and oval; the text itself is drawn as it
    // was written.
    QTest::newRow("text keeps its case")
            << u"oK,DejaVu Sans,12,1,0,0"_s << text(u"oK"_s, 12, 1, 0, 0) << QStringList();
    // The size stays a fraction, while the positions of a text are rounded like other coordinates,
    // as the 2.5 and 3.5 further down show.
    QTest::newRow("text size not rounded")
            << u"OK,DejaVu Sans,12.5,0,3,4"_s << text(u"OK"_s, 12.5f, 0, 3, 4) << QStringList();
    QTest::newRow("text wraps in the surface")
            << u"OK OK OK OK,DejaVu Sans,11,0,0,0"_s << text(u"OK OK OK OK"_s, 11, 0, 0, 0)
            << QStringList();
    QTest::newRow("text position rounded")
            << u"OK,DejaVu Sans,12,1,2.5,3.5"_s << text(u"OK"_s, 12, 1, 2, 4) << QStringList();
    // A text needs six fields, and this one has five.
    QTest::newRow("text missing a field") << u"OK,DejaVu Sans,12,1,0"_s << nothing << QStringList();
}

// Runs the command on one picture and the recipe on another that started equal, then compares them
// pixel by pixel. Both use the same drawing functions, so a difference points to the reading of
// the command, not to the rasteriser.
void TestDrawingCommand::commands()
{
    QFETCH(QString, command);
    QFETCH(Recipe, expected);
    QFETCH(QStringList, messages);

    const QImage ground = blank();
    QImage reference = ground;
    if (expected) {
        expected(&reference);
        // Without this check a recipe that leaves no mark would match a command that wrongly draws
        // nothing.
        QVERIFY2(reference != ground, "the expected calls draw nothing");
    }
    // Drawing the reference must not have sent a message, or it would be counted as one of the
    // command's.
    QVERIFY(m_messages.isEmpty());

    // Taken after the reference is drawn, so it covers the run alone. An equal count afterwards
    // means that the run released the objects it created, also where a command was dropped.
    const qint64 liveBefore = GdipLiveObjectCount();
    QImage actual = ground;
    RunDrawingCommand(&actual, command, Colours, false, Side, Side);
    QCOMPARE(GdipLiveObjectCount(), liveBefore);
    QCOMPARE(m_messages, messages);
    QCOMPARE(actual, reference);
}

void TestDrawingCommand::colours_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("ink") << u"rect,8,19,6,4,0"_s << false << QRgb(InkNormal);
    QTest::newRow("ink, hovered") << u"rect,8,19,6,4,0"_s << true << QRgb(InkHover);
    QTest::newRow("face") << u"rect,8,19,6,4,-1"_s << false << QRgb(FaceNormal);
    QTest::newRow("face, hovered") << u"rect,8,19,6,4,-1"_s << true << QRgb(FaceHover);
    QTest::newRow("line, hovered") << u"line,8,21,14,21,2"_s << true << QRgb(InkHover);
    // The stroke is 4 wide and passes the corner (9, 20), so it covers the sampled point (10, 21).
    QTest::newRow("outline, hovered") << u"rect,9,20,8,6,4"_s << true << QRgb(InkHover);
    // A full block of size 30 covers the sampled point with solid ink, away from any smoothed
    // edge.
    QTest::newRow("text, hovered") << u"█,DejaVu Sans,30,0,0,0"_s << true << QRgb(InkHover);
}

// A point well inside what is drawn shows the colour of the state, unblended.
void TestDrawingCommand::colours()
{
    QFETCH(QString, command);
    QFETCH(bool, hovered);
    QFETCH(QRgb, expected);

    QImage image = blank();
    RunDrawingCommand(&image, command, Colours, hovered, Side, Side);
    // For an RGB32 picture pixel() returns an alpha of 0xFF, so the value compares directly with
    // the opaque constants.
    QCOMPARE(image.pixel(10, 21), expected);
}

QTEST_MAIN(TestDrawingCommand)
#include "tst_drawingcommand.moc"
