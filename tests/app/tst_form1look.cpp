// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuemenu.h"
#include "form1.h"
#include "form1layout.h"
#include "keysoverlay.h"
#include "theme.h"
#include "timeaccessible.h"

#include "offscreenscreens.h"
#include "programicon.h"

#include <cuestate.h>
#include <gdiplus2.h>
#include <sgraphicsbutton.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
// For QPixmapCache::totalUsed().
#define Q_TEST_QPIXMAPCACHE
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Both carry a full alpha byte. The helpers below also use Black as a mask: or-ing it in sets
// alpha to FF and leaves the colour as it is.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

// The argument holds red in its lowest byte and blue in its third, the reverse of QRgb. 0x00FFCC33
// gives red 33, green CC and blue FF, so 0xFF33CCFF.
QRgb rgb(qint32 colorRef)
{
    return qRgb(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// The box of every pixel of image that is not ground.
QRect inkBox(const QImage &image, QRgb ground)
{
    // Starts as a null rectangle, which uniting ignores, so the first row with ink sets the box.
    // An image of nothing but ground gives an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        // Reads the row as 32-bit pixels, so the image must be in a 32-bit format; at any other
        // depth the values and the row's length would be misread.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // -1 means no ink found in this row yet, since 0 is a valid column.
        int left = -1;
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to FF before comparing, because formats without alpha may hold
            // anything there. The ground passed in must therefore be opaque, or every pixel would
            // count as ink.
            if ((line[x] | Black) != ground) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        // Both columns belong to the ink, hence the + 1: ink from 3 to 7 is five pixels wide.
        if (left >= 0)
            box |= QRect(left, y, right - left + 1, 1);
    }
    return box;
}

// How many pixels of image in box are colour.
qsizetype pixelsOf(const QImage &image, const QRect &box, QRgb colour)
{
    qsizetype count = 0;
    // bottom() and right() are the last row and column inside the box, so the loops include them.
    // An empty box runs no pass and counts 0; a box beyond the image would ask for pixels that do
    // not exist.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += (image.pixel(x, y) | Black) == colour ? 1 : 0;
    return count;
}

// Declared ahead because useScreen calls it before its definition.
QByteArray oneScreen(QSize size);

// The time's child of the window's interface.
QAccessibleInterface *timeOf(Form1 &form)
{
    // Qt keeps the interfaces it returns, so neither this one nor the children found through it
    // are deleted here.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    if (window == nullptr)
        return nullptr;
    // Found by its role and not by a fixed index, so the number of buttons before it does not
    // matter. Null means there is no such child, and the caller has to check.
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child != nullptr && child->role() == QAccessible::StaticText)
            return child;
    }
    return nullptr;
}

// One offscreen screen of size, the window's to cover.
void useScreen(QSize size)
{
    setScreens(oneScreen(size).constData());
    // The change may need events to arrive, so the size is waited for. On a failure the macro
    // leaves only this helper: the test is marked as failed, but the calling function goes on.
    QTRY_COMPARE(QGuiApplication::primaryScreen()->size(), size);
}

QByteArray oneScreen(QSize size)
{
    // With a pixel ratio of 1, window sizes and picture pixels are the same numbers, which the
    // tests rely on when they compare ink boxes with the screen's size.
    return R"({"screens":[{"name":"only","x":0,"y":0,"width":)" + QByteArray::number(size.width())
           + R"(,"height":)" + QByteArray::number(size.height())
           + R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
}

} // namespace

// The window's themes and the time's sizes: the colours and their contrast, the layout
// arithmetic, and what the window draws with them.
class TestForm1Look : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row, when the windows, being local to the test functions, are already
    // gone.
    void cleanup() { TerminateGDIPlus(); }

    // Every ground a theme shows keeps its least contrast against the text, the warning and
    // flash grounds (amber, red) included; the sky ground is the program's own, below it.
    void themeContrast_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("text");
        QTest::addColumn<double>("groundContrast");
        QTest::addColumn<double>("least");
        // The sky's ground reaches only 1.87 against white, less than the least asked of its
        // warnings; the two columns are kept apart so that both can be stated.
        QTest::newRow("sky") << u"sky"_s << White << 1.87 << LargeTextContrast;
        // 21 is the highest ratio there is, that of black against white.
        QTest::newRow("dark") << u"dark"_s << White << 21.0 << HighContrast;
        QTest::newRow("light") << u"light"_s << Black << 21.0 << LargeTextContrast;
    }

    void themeContrast()
    {
        QFETCH(QString, name);
        QFETCH(QRgb, text);
        QFETCH(double, groundContrast);
        QFETCH(double, least);
        const std::optional<Theme> theme = Theme::named(name);
        // Stops here for an unknown name, since the lines below read the optional without asking
        // again.
        QVERIFY(theme);
        QCOMPARE(theme->text, text);
        // Compared in whole hundredths, so 1.87 stands for any ratio that rounds to it.
        QCOMPARE(qRound(Theme::contrast(theme->ground, theme->text) * 100),
                 qRound(groundContrast * 100));
        QVERIFY2(Theme::contrast(theme->amber, text) >= least,
                 qPrintable(ColourText(theme->amber)));
        QVERIFY2(Theme::contrast(theme->red, text) >= least, qPrintable(ColourText(theme->red)));
        // The warnings stay warnings: not the ground, and apart from each other.
        QVERIFY(theme->amber != theme->ground && theme->red != theme->ground);
        QVERIFY(theme->amber != theme->red);
        // groundColour answers with red in the low byte while ground is a QRgb, so the two can
        // only be compared after conversion.
        QCOMPARE(rgb(theme->groundColour(CueGround::Sky)), theme->ground);
        QCOMPARE(rgb(theme->groundColour(CueGround::Red)), theme->red);
    }

    // The icon at the sizes it is drawn at, scaled between them, and nothing of it left in the
    // pixmap cache, whose clean-up would wake the program later.
    void programIcon()
    {
        // The cache is shared by the whole program. It is emptied first so that the last check
        // sees only what this icon put there.
        QPixmapCache::clear();
        const QIcon icon = ProgramIcon();
        QCOMPARE(icon.availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        for (const int size : {16, 32, 48, 64}) {
            // Both sides are brought to one format, because images with equal pixels in different
            // formats need not compare equal.
            QCOMPARE(
                    icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32),
                    ProgramIconImage(size).convertToFormat(QImage::Format_ARGB32));
        }
        // 24 is not among the stored sizes, so the icon has to be scaled for it; asked for 128, it
        // gives its largest, 64, and does not enlarge.
        QCOMPARE(icon.pixmap(QSize(24, 24)).size(), QSize(24, 24));
        QCOMPARE(icon.pixmap(QSize(128, 128)).size(), QSize(64, 64));
        QCOMPARE(QPixmapCache::totalUsed(), 0);
    }

    void sky()
    {
        // The program's look as it always was.
        const Theme sky = Theme::sky();
        // These are written with red in the low byte: 0x00FFCC33 is #33CCFF, and 0x000070CC is red
        // CC, green 70 and no blue.
        QCOMPARE(sky.groundColour(CueGround::Sky), 0x00FFCC33);
        QCOMPARE(sky.groundColour(CueGround::Amber), 0x000070CC);
        QCOMPARE(sky.groundColour(CueGround::Red), 0x002020CC);
        QCOMPARE(sky.text, White);
        // The two ends of the scale: black on white gives 21, a colour against itself gives 1.
        QCOMPARE(Theme::contrast(Black, White), 21.0);
        QCOMPARE(Theme::contrast(sky.ground, sky.ground), 1.0);
    }

    // Custom colours over the sky theme: the warnings not given are derived, moved in lightness
    // until they hold 3:1; colours that cannot hold it are refused with the key named.
    void customColours_data()
    {
        // A row's error is the settings key that the message must begin with. Left empty, the
        // colours are to be accepted; warnings left empty are to be derived.
        QTest::addColumn<QString>("ground");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warn1");
        QTest::addColumn<QString>("warn2");
        QTest::addColumn<QString>("error");
        QTest::newRow("yellow on navy")
                << u"#000040"_s << u"#FFE066"_s << QString() << QString() << QString();
        QTest::newRow("black on pale green")
                << u"#C0F0C0"_s << u"#000000"_s << QString() << QString() << QString();
        // The grey's luminance is about 0.30, so even white reaches only 1.05 / 0.3505, just under
        // 3:1. No lighter warning can hold the ratio, and the search has to go down.
        QTest::newRow("mid grey text: the warnings go dark")
                << u"#000000"_s << u"#959595"_s << QString() << QString() << QString();
        QTest::newRow("warnings given")
                << u"#000000"_s << u"#FFFFFF"_s << u"#804000"_s << u"#800000"_s << QString();
        // White on this grey is only about 2.3:1.
        QTest::newRow("ground too close to the text")
                << u"#AAAAAA"_s << u"#FFFFFF"_s << QString() << QString() << u"ui/ground"_s;
        // About 1.6:1 against white. A warning the user gave is refused and not moved in
        // lightness, unlike one that was left out.
        QTest::newRow("warning given too light")
                << u"#000000"_s << u"#FFFFFF"_s << u"#FFC080"_s << QString() << u"ui/warn1"_s;
        // Without a ground the sky's is taken, and yellow on it gives about 1.7:1. The message
        // names the ground's key although only the text was given.
        QTest::newRow("text alone, on the sky")
                << QString() << u"#FFFF00"_s << QString() << QString() << u"ui/ground"_s;
    }

    void customColours()
    {
        QFETCH(QString, ground);
        QFETCH(QString, text);
        QFETCH(QString, warn1);
        QFETCH(QString, warn2);
        QFETCH(QString, error);
        // Plays the settings file: CustomTheme asks for its values by key through the function
        // passed in, so no file is needed.
        const QHash<QString, QString> file{{u"ui/ground"_s, ground},
                                           {u"ui/text"_s, text},
                                           {u"ui/warn1"_s, warn1},
                                           {u"ui/warn2"_s, warn2}};
        QStringList errors;
        const std::optional<Theme> custom
                = CustomTheme([&file](const QString &key) { return file.value(key); }, &errors);
        if (!error.isEmpty()) {
            QVERIFY(!custom);
            // Exactly one message, so one bad colour does not bring a list of errors that follow
            // from it.
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().startsWith(error), qPrintable(errors.first()));
            // The start shows the sky then, with no second line.
            QCOMPARE(ChooseTheme(u"custom"_s, custom, &errors), Theme::sky());
            QCOMPARE(errors.size(), 1);
            return;
        }
        // A refusal that was not expected prints its reasons.
        QVERIFY2(custom, qPrintable(errors.join(u'\n')));
        QVERIFY(errors.isEmpty());
        QCOMPARE(custom->name, u"custom"_s);
        QCOMPARE(custom->text, *ReadColour(text));
        // The same least ratio holds for all three grounds, whether a warning was given or
        // derived.
        QVERIFY(Theme::contrast(custom->ground, custom->text) >= LargeTextContrast);
        QVERIFY(Theme::contrast(custom->amber, custom->text) >= LargeTextContrast);
        QVERIFY(Theme::contrast(custom->red, custom->text) >= LargeTextContrast);
        // A given warning that passes must come through unchanged; a derived one has no fixed
        // value to compare, only its contrast above.
        if (!warn1.isEmpty())
            QCOMPARE(custom->amber, *ReadColour(warn1));
        QCOMPARE(ChooseTheme(u"custom"_s, custom, &errors), *custom);
    }

    void readColour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QRgb>>("colour");
        QTest::newRow("#RRGGBB") << u"#33CCFF"_s << std::optional<QRgb>(0xFF33CCFF);
        // The hash is optional and the case of the digits does not matter.
        QTest::newRow("lower case, no hash") << u"ffe066"_s << std::optional<QRgb>(0xFFFFE066);
        QTest::newRow("blanks around") << u" #000000 "_s << std::optional<QRgb>(Black);
        QTest::newRow("short") << u"#FFF"_s << std::optional<QRgb>();
        // Six characters long, so a check of the length alone would let it through, and number
        // parsing often takes a leading sign.
        QTest::newRow("a sign") << u"+FFFFF"_s << std::optional<QRgb>();
        QTest::newRow("a name") << u"yellow"_s << std::optional<QRgb>();
        // Eight digits are refused and not cut down to six; the colours read here are all opaque.
        QTest::newRow("alpha") << u"#FF33CCFF"_s << std::optional<QRgb>();
    }

    void readColour()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QRgb>, colour);
        QCOMPARE(ReadColour(text), colour);
        // Writing a colour and reading it back must give the same one. A refused text has no
        // colour to write.
        if (colour)
            QCOMPARE(ReadColour(ColourText(*colour)), colour);
    }

    void chooseTheme()
    {
        QStringList errors;
        // No name at all is not an error: it means the sky theme, and the list of errors stays
        // empty.
        QCOMPARE(ChooseTheme(QString(), std::nullopt, &errors), Theme::sky());
        QCOMPARE(ChooseTheme(u"dark"_s, std::nullopt, &errors).ground, Black);
        QVERIFY(errors.isEmpty());
        // An unknown name also falls back to the sky, but adds one message, so the user learns
        // why.
        QCOMPARE(ChooseTheme(u"neon"_s, std::nullopt, &errors), Theme::sky());
        QCOMPARE(errors.size(), 1);
    }

    void readTimeSize_data()
    {
        // read tells whether the text is accepted, share what it means. "normal" is accepted and
        // has no share, so the two must not be folded into one column.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<std::optional<double>>("share");
        QTest::newRow("fill") << u"fill"_s << true << std::optional<double>(0.9);
        QTest::newRow("normal") << u"normal"_s << true << std::optional<double>();
        QTest::newRow("60%") << u"60%"_s << true << std::optional<double>(0.6);
        // Both limits are allowed values themselves; 9% and 95% below lie just outside.
        QTest::newRow("least") << u"10%"_s << true << std::optional<double>(0.1);
        QTest::newRow("most") << u"90%"_s << true << std::optional<double>(0.9);
        QTest::newRow("too small") << u"9%"_s << false << std::optional<double>();
        QTest::newRow("too large") << u"95%"_s << false << std::optional<double>();
        QTest::newRow("no sign") << u"60"_s << false << std::optional<double>();
        QTest::newRow("a word") << u"huge"_s << false << std::optional<double>();
    }

    void readTimeSize()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(std::optional<double>, share);
        // Two layers: an empty outer value means the text was refused, a filled one with nothing
        // inside means the usual size.
        const std::optional<std::optional<double>> size = ReadTimeSize(text);
        QCOMPARE(size.has_value(), read);
        if (!read)
            return;
        QCOMPARE(*size, share);
        // The value is compared, not the text: "fill" and "90%" are both 0.9, so one of them may
        // be written back as the other.
        QCOMPARE(ReadTimeSize(TimeSizeText(*size)), size);
    }

    // The time's ink as the usual layout draws it on 1920 x 1080 (about 854 x 162, some
    // way right of and under its label's corner), scaled to each screen, fills it as asked.
    void sizedLayout_data()
    {
        QTest::addColumn<QSizeF>("client");
        QTest::addColumn<QRectF>("ink");
        QTest::addColumn<double>("share");
        const QRectF ink(40, 30, 854, 162);
        for (const QSizeF client : {QSizeF(800, 600), QSizeF(1920, 1080), QSizeF(3840, 2160)}) {
            const QByteArray size = QByteArray::number(client.width()) + " x "
                                    + QByteArray::number(client.height());
            QTest::newRow("fill " + size) << client << ink << FillTimeShare;
            QTest::newRow("60% " + size) << client << ink << 0.6;
        }
        // The width would allow a scale of 0.9 * 1920 / 400 = 4.32, the height only 0.9 * 1080 /
        // 300 = 3.24. The smaller one must win or the digits would leave the screen.
        QTest::newRow("fill, a tall ink: the height binds")
                << QSizeF(1920, 1080) << QRectF(10, 10, 400, 300) << FillTimeShare;
        // Here the width is the tight side: 0.9 * 1080 / 854 is about 1.14, while the height would
        // allow more than 10.
        QTest::newRow("fill 1080 x 1920, rotated") << QSizeF(1080, 1920) << ink << FillTimeShare;
    }

    void sizedLayout()
    {
        QFETCH(QSizeF, client);
        QFETCH(QRectF, ink);
        QFETCH(double, share);
        // For the usual ink on 1920 x 1080 at fill this is 0.9 * 1920 / 854, about 2.02, which
        // makes the ink 1728 wide and about 328 high.
        const double scale = SizedTimeScale(client, ink.size(), share);
        // The ink's distance from its label's corner grows with the scale too: 40 becomes about
        // 81. Leaving it unscaled would put the digits off centre.
        const QRectF scaled(ink.topLeft() * scale, ink.size() * scale);
        // Gives the label's corner, not the ink's. In the example x is about 15: 81 more reaches
        // the ink's left edge at 96, and 1728 of ink leave 96 on the right.
        const QPointF label = CentredLabelPosition(client, scaled);
        const QRectF placed = scaled.translated(label);
        QVERIFY(QRectF(QPointF(0, 0), client).contains(placed));
        // Only the tighter direction reaches the share, so the larger of the two parts is the one
        // to compare; the tolerance covers rounding in the doubles.
        const double taken
                = std::max(placed.width() / client.width(), placed.height() / client.height());
        QVERIFY2(qAbs(taken - share) < 1e-9, QByteArray::number(taken));
        QVERIFY(qAbs(placed.center().x() - client.width() / 2) < 1e-9);
        QVERIFY(qAbs(placed.center().y() - client.height() / 2) < 1e-9);
    }

    // The window at fill on each screen: the digits as drawn are inside it, centred, and take
    // at least 85% of its width (or height); time-up by the same rule.
    void fillWindow_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        QTest::newRow("3840 x 2160") << QSize(3840, 2160);
    }

    void fillWindow()
    {
        QFETCH(QSize, screen);
        // Set before the form is made, so that the window covers this screen.
        useScreen(screen);
        Form1 form;
        form.setEndProgram([] {});
        form.clock().TakeDuration(25 * 60);
        // Taken before the size is changed: the measure for the growth below and for the return to
        // the usual size at the end.
        const QRect normal = inkBox(form.picture().toImage(), form.picture().ground());
        form.setTimeSize(FillTimeShare);
        QCOMPARE(form.size(), screen);
        const QRgb ground = form.picture().ground();
        const QRect ink = inkBox(form.picture().toImage(), ground);
        QVERIFY(QRect(QPoint(0, 0), screen).contains(ink));
        const double taken = std::max(double(ink.width()) / screen.width(),
                                      double(ink.height()) / screen.height());
        // The share asked for is 0.9. The margin on both sides allows for whole pixels and for
        // drawn glyphs that do not scale exactly.
        QVERIFY2(taken >= 0.85 && taken <= 0.95, QByteArray::number(taken));
        // The arithmetic for 1920 x 1080 gives a scale of about 2.02; 1.8 leaves room and still
        // fails if the size was not applied.
        QVERIFY(ink.width() > normal.width() * 1.8);
        // Sideways a hundredth of the screen is allowed, 19 pixels at 1920; up and down a
        // twentieth, 54 pixels at 1080.
        QVERIFY(qAbs(ink.center().x() - screen.width() / 2) <= screen.width() / 100);
        QVERIFY(qAbs(ink.center().y() - screen.height() / 2) <= screen.height() / 20);
        // The lines under the time stay on the screen, below the digits.
        form.setMessage(u"第三节"_s);
        const QRect paused = form.painter().pausedCaption().area();
        const QRect message = form.painter().messageLine().area();
        QVERIFY(paused.top() > ink.bottom());
        QVERIFY2(QRect(QPoint(0, 0), screen).contains(message),
                 qPrintable(QString::number(message.bottom())));
        // Taken away before the next measurement, since its ink would stretch the box beyond the
        // time-up text.
        form.setMessage(QString());

        form.clock().TakeDuration(1);
        form.clock().Start();
        // Here the real timer runs the one second, so the end is waited for.
        QTRY_VERIFY(form.clock().isTimeUp());
        // The ground is asked for again: it can change with the clock, and measuring against the
        // old one would make the whole window ink.
        const QRect timeUp = inkBox(form.picture().toImage(), form.picture().ground());
        QVERIFY(QRect(QPoint(0, 0), screen).contains(timeUp));
        const double timeUpTaken = std::max(double(timeUp.width()) / screen.width(),
                                            double(timeUp.height()) / screen.height());
        QVERIFY2(timeUpTaken >= 0.85 && timeUpTaken <= 0.95, QByteArray::number(timeUpTaken));
        QVERIFY(qAbs(timeUp.center().x() - screen.width() / 2) <= screen.width() / 100);

        // Back to the usual size and place.
        form.setTimeSize(std::nullopt);
        form.clock().ResetCount();
        form.clock().TakeDuration(25 * 60);
        // The box must be exactly the first one, so no trace of the large size stays in the font
        // or the position.
        QCOMPARE(inkBox(form.picture().toImage(), form.picture().ground()), normal);
        // The screen belongs to the whole program, so the tests that follow get the usual size
        // back.
        useScreen(QSize(1920, 1080));
    }

    // A theme in the window: its ground, its text in the time and the buttons' drawings, its
    // warning ground at a threshold.
    void themedWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }

    void themedWindow()
    {
        QFETCH(QString, name);
        const Theme theme = *Theme::named(name);
        Form1 form;
        form.setEndProgram([] {});
        // Changes a copy of the present settings and hands it back, so the cues not named here
        // keep their values.
        CueSettings cues = form.cueSettings();
        cues.warnSeconds = {60};
        form.setCueSettings(cues);
        // One second above the warning at 60: the window still shows the plain ground, and a
        // single step is enough to reach the threshold.
        form.clock().TakeDuration(61);
        form.setTheme(theme);
        QCOMPARE(form.picture().ground(), theme.ground);
        const QImage image = form.picture().toImage();
        const QRect ink = inkBox(image, theme.ground);
        QVERIFY(!ink.isEmpty());
        // Filled in the text's colour (about two fifths of the box), not outlined alone.
        QVERIFY(pixelsOf(image, ink, theme.text) > ink.width() * ink.height() / 5);
        // The buttons hold their colours with red in the low byte, hence the conversion before
        // each comparison.
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(rgb(form.button(k)->DrawingColorNormal()), theme.text);
        QCOMPARE(rgb(form.button(1)->BackColor()), theme.ground);

        // 61 becomes 60, equal to the threshold, and that already counts as reached.
        form.clock().Adjust(-1);
        QCOMPARE(form.picture().ground(), theme.amber);
        QCOMPARE(rgb(form.button(1)->BackColor()), theme.amber);

        // A theme chosen during a warning must keep the warning: the ground becomes the sky's
        // amber, not its plain blue.
        form.setTheme(Theme::sky());
        QCOMPARE(form.picture().ground(), Theme::sky().amber);
        QVERIFY(pixelsOf(form.picture().toImage(), ink, White) > ink.width() * ink.height() / 5);
    }

    // The right-click menu offers the themes, the custom one where the settings hold it, and
    // the sizes; a choice applies at once and is said for the settings file.
    void lookMenu()
    {
        Form1 form;
        form.setEndProgram([] {});
        QSignalSpy themes(&form, &Form1::themeChosen);
        QSignalSpy sizes(&form, &Form1::timeSizeChosen);
        // Opens the menu by sending the event straight to the form, then triggers the named action
        // as a click on it would. The checks inside leave only the lambda when they fail, not the
        // test.
        const auto choose = [&form](const QString &name) {
            const QPoint position(100, 500);
            QContextMenuEvent event(QContextMenuEvent::Mouse, position, form.mapToGlobal(position));
            QApplication::sendEvent(&form, &event);
            CueMenu *menu = form.findChild<CueMenu *>();
            QVERIFY(menu != nullptr);
            QAction *action = menu->findChild<QAction *>(name);
            QVERIFY2(action != nullptr, qPrintable(name));
            QVERIFY(action->isCheckable());
            action->trigger();
            // The menu is a child of the form. It is deleted so that the next findChild meets the
            // newly opened menu and not this one.
            delete menu;
        };
        // Only looks whether the entry is there and triggers nothing; the unique_ptr removes the
        // menu on return.
        const auto offered = [&form](const QString &name) {
            const QPoint position(100, 500);
            QContextMenuEvent event(QContextMenuEvent::Mouse, position, form.mapToGlobal(position));
            QApplication::sendEvent(&form, &event);
            std::unique_ptr<CueMenu> menu(form.findChild<CueMenu *>());
            return menu != nullptr && menu->findChild<QAction *>(name) != nullptr;
        };
        QVERIFY(!offered(u"theme custom"_s));
        choose(u"theme dark"_s);
        QCOMPARE(form.theme(), *Theme::named(u"dark"_s));
        QCOMPARE(form.picture().ground(), Black);
        QCOMPARE(themes.size(), 1);
        QCOMPARE(themes.first().first().toString(), u"dark"_s);
        // The two empty values leave the warnings to be derived. The result is an optional, so
        // these colours must hold their contrast for it to be read here.
        const Theme custom = *Theme::sky().withColours(0xFF000040, 0xFFFFE066, {}, {});
        form.setCustomTheme(custom);
        QVERIFY(offered(u"theme custom"_s));
        choose(u"theme custom"_s);
        QCOMPARE(form.theme(), custom);
        choose(u"size fill"_s);
        QCOMPARE(form.timeSize(), std::optional<double>(FillTimeShare));
        QCOMPARE(sizes.size(), 1);
        // The signal carries the text as the settings write it, "fill", and not the number 0.9.
        QCOMPARE(sizes.first().first().toString(), u"fill"_s);
        choose(u"size normal"_s);
        QCOMPARE(form.timeSize(), std::optional<double>());
    }

    void spokenTime_data()
    {
        QTest::addColumn<qint32>("seconds");
        QTest::addColumn<bool>("timeUp");
        QTest::addColumn<bool>("countingUp");
        QTest::addColumn<QString>("spoken");
        // The title's time: whole minutes, rounded up, so that it never says less is left.
        QTest::addColumn<QString>("title");
        QTest::newRow("whole minutes")
                << 1500 << false << false << u"还剩 25 分钟"_s << u"还剩 25 分钟"_s;
        // 24 * 60 + 37 is 1477. The title drops the seconds and rounds up to 25.
        QTest::newRow("minutes and seconds")
                << 1477 << false << false << u"还剩 24 分钟 37 秒"_s << u"还剩 25 分钟"_s;
        QTest::newRow("a second past a minute")
                << 61 << false << false << u"还剩 1 分钟 1 秒"_s << u"还剩 2 分钟"_s;
        // 3600 + 120 + 5: the title keeps the hour and rounds 2 minutes 5 seconds up to 3 minutes.
        QTest::newRow("an hour and more") << 3725 << false << false << u"还剩 1 小时 2 分钟 5 秒"_s
                                          << u"还剩 1 小时 3 分钟"_s;
        QTest::newRow("seconds") << 30 << false << false << u"还剩 30 秒"_s << u"还剩 1 分钟"_s;
        // Nothing left stays at 0 seconds in the title as well, since there is no started minute
        // to round up.
        QTest::newRow("nothing set") << 0 << false << false << u"还剩 0 秒"_s << u"还剩 0 秒"_s;
        QTest::newRow("time-up") << 0 << true << false << u"时间到"_s << u"时间到"_s;
        // Time over is rounded up by the same rule, so 65 seconds read as 2 minutes in the title.
        QTest::newRow("over the end")
                << 65 << false << true << u"已超时 1 分钟 5 秒"_s << u"已超时 2 分钟"_s;
    }

    void spokenTime()
    {
        QFETCH(qint32, seconds);
        QFETCH(bool, timeUp);
        QFETCH(bool, countingUp);
        QFETCH(QString, spoken);
        QFETCH(QString, title);
        QCOMPARE(SpokenTime(seconds, timeUp, countingUp), spoken);
        // The title is worked out from the clock's displayed text and not from the seconds, so the
        // test has to build that text in each of its three forms.
        const QString clockText = timeUp       ? QString::fromUtf16(TimeUpText)
                                  : countingUp ? FormatOvertime(seconds)
                                               : FormatTime(seconds);
        QCOMPARE(WindowTitleFor(clockText), u"Tidewell — "_s + title);
    }

    // The time has an accessible name and value, worked out when asked; a tick changes what is
    // read, the title only at a whole minute (each change of it wakes the program several times).
    void accessibleTime()
    {
        Form1 form;
        form.setEndProgram([] {});
        form.clock().TakeDuration(25 * 60);
        // The time's rectangle and the title on the window handle can only be checked once the
        // window is on the screen.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
        QVERIFY(window != nullptr);
        QCOMPARE(window->text(QAccessible::Name), u"Tidewell"_s);
        QAccessibleInterface *time = timeOf(form);
        QVERIFY(time != nullptr);
        QCOMPARE(time->parent(), window);
        // The time comes after the window's other children, so their indexes are the same with it
        // and without it.
        QCOMPARE(window->indexOfChild(time), window->childCount() - 1);
        QCOMPARE(time->text(QAccessible::Name), u"还剩 25 分钟"_s);
        QCOMPARE(time->text(QAccessible::Value), u"00:25:00"_s);
        // An accessible rectangle is given in screen coordinates, as is the geometry of a
        // top-level window, so the two compare without mapping.
        QVERIFY(form.geometry().contains(time->rect()));
        QVERIFY(!time->rect().isEmpty());
        QCOMPARE(form.windowHandle()->title(), u"Tidewell — 还剩 25 分钟"_s);

        // Starts to listen only after the first title is set, so that the counts below are of
        // changes made by ticks.
        const QSignalSpy titles(&form, &QWidget::windowTitleChanged);
        form.clock().Start();
        // Ticks are given by hand: two of them take 1500 to 1498, which the name reads as 24
        // minutes 58 seconds while the title still rounds up to 25.
        form.clock().Tick(1);
        form.clock().Tick(1);
        QCOMPARE(time->text(QAccessible::Name), u"还剩 24 分钟 58 秒"_s);
        QCOMPARE(time->text(QAccessible::Value), u"00:24:58"_s);
        QCOMPARE(form.windowHandle()->title(), u"Tidewell — 还剩 25 分钟"_s);
        QCOMPARE(titles.count(), 0);
        // With the two before, 60 ticks in all. The count reaches 1440, a whole 24 minutes, and
        // the title changes for the first time.
        for (int tick = 0; tick < 58; ++tick)
            form.clock().Tick(1);
        QCOMPARE(time->text(QAccessible::Value), u"00:24:00"_s);
        QCOMPARE(form.windowHandle()->title(), u"Tidewell — 还剩 24 分钟"_s);
        QCOMPARE(titles.count(), 1);

        // Over the end, both tell the time over, not the nothing left.
        form.clock().SetOvertime(true);
        form.clock().TakeDuration(2);
        form.clock().Start();
        // Takes exactly the two seconds set, so the clock stands at its end with nothing over yet,
        // and both texts say that time is up.
        form.clock().Tick(2);
        QCOMPARE(time->text(QAccessible::Name), u"时间到"_s);
        QCOMPARE(form.windowHandle()->title(), u"Tidewell — 时间到"_s);
        // One large tick past the end: the value shows +00:01:05, the name says it in full and the
        // title rounds up to 2 minutes.
        form.clock().Tick(65);
        QCOMPARE(time->text(QAccessible::Value), u"+00:01:05"_s);
        QCOMPARE(time->text(QAccessible::Name), u"已超时 1 分钟 5 秒"_s);
        QCOMPARE(form.windowHandle()->title(), u"Tidewell — 已超时 2 分钟"_s);
    }

    // ? and Shift+F1 show the sheet of the keys, inside the screen, and any key or click
    // takes it away, doing nothing else.
    void keysSheet_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("byClick");
        QTest::newRow("?, gone at Space") << QSize(1920, 1080) << int(Qt::Key_Question)
                                          << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Shift+F1, gone at a click")
                << QSize(1920, 1080) << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                << true;
        QTest::newRow("800 x 600") << QSize(800, 600) << int(Qt::Key_Question)
                                   << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    }

    void keysSheet()
    {
        QFETCH(QSize, screen);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, byClick);
        useScreen(screen);
        Form1 form;
        form.setEndProgram([] {});
        // Gives the clock something to count, so that a Space that reached the window could start
        // it.
        form.clock().TakeDuration(60);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(&form, Qt::Key(key), modifiers);
        // The guarded pointer turns null when the sheet is deleted, so the wait below proves it is
        // destroyed and not merely hidden.
        QPointer<KeysOverlay> sheet = form.findChild<KeysOverlay *>();
        QVERIFY(sheet != nullptr);
        QTRY_VERIFY(sheet->isVisible());
        QVERIFY(QRect(QPoint(0, 0), screen).contains(sheet->geometry()));
        // Reads the text from the sheet's label; two of its keys are enough to show that the list
        // is there.
        const QString text = sheet->findChild<QLabel *>()->text();
        QVERIFY(text.contains(u"Shift+F1"_s) && text.contains(u"F11"_s));
        if (byClick)
            QTest::mouseClick(sheet, Qt::LeftButton);
        else
            QTest::keyClick(sheet, Qt::Key_Space);
        QTRY_VERIFY(sheet == nullptr);
        // In the window Space starts the count. A clock still at rest shows that the key which
        // closed the sheet was not passed on.
        QVERIFY(!form.clock().TimerEnabled());
        useScreen(QSize(1920, 1080));
    }
};

// Makes the application object and runs the slots; the class is declared in this source file, so
// its moc output is included after it.
QTEST_MAIN(TestForm1Look)
#include "tst_form1look.moc"
