// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sgraphicsbutton.h"

#include "gdiplusflat.h"
#include "messagebox.h"
#include "picturebox.h"
#include "shapes.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <utility>

using gdi::GpGraphics;
using gdi::GpStatus;
using gdi::Ok;

using namespace Qt::StringLiterals;

namespace {

// Form1's close button: every colour differs from the others and from the defaults.
constexpr qint32 Ground = 0x00FFCC33;
constexpr qint32 FaceNormal = 0x00FFCC33;
// Red 255, green 51 and blue 51, since the low byte is red.
constexpr qint32 FaceHover = 0x003333FF;

// 0x00FFCC33 gives red 0x33, green 0xCC and blue 0xFF. qRgb() sets the alpha to 0xFF, so the
// result compares directly with a pixel of an RGB32 picture.
QRgb rgbOf(qint32 colorref)
{
    return qRgb(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

// The expected outcome of a row in faces_data(). faces() turns it into the matching drawing call,
// and None leaves the plain ground.
enum class Face { None, Rectangle, Ellipse, RoundedRectangle };

// Counts the paints of a widget: each one sends its picture to the screen.
class PaintCounter : public QObject
{
public:
    // Counting starts here, so paints from setting up the window are not included.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    // Returns the count and sets it back to 0, so the next call covers later paints alone.
    int take() { return std::exchange(m_paints, 0); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        // False passes the event on, so the widget still paints itself.
        return false;
    }

private:
    int m_paints = 0;
};

} // namespace

// Lets the enumeration be used as the type of a data column.
Q_DECLARE_METATYPE(Face)

class TestSGraphicsButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void defaults();
    void gdiplusPerInstance();

    void hoverFollowsMoves();
    void leavingFastDropsHover_data();
    void leavingFastDropsHover();
    void press_data();
    void press();
    void pressWithoutHover();
    void doubleClick();
    void releaseDropsHover();
    void clickMayDestroyTheWindow();

    void resizeTwips_data();
    void resizeTwips();
    void plainResize_data();
    void plainResize();

    void propertyWrites_data();
    void propertyWrites();
    void picturesSentWhenChanged_data();
    void picturesSentWhenChanged();
    void groundColours();
    void filletRadius_data();
    void filletRadius();

    void faces_data();
    void faces();
    void iconOverFace();

    void defaultsStoreNothing();
    void storedRoundTrip();
    void readTakesValuesAsTheyAre();
    void readMissingKeysAsDefaults();
    void readIgnoresValuesOfAnotherType();

private:
    void record(sGraphicsButton *button);
    QStringList takeLog();
    QPoint inWindow(QWidget *widget, QPoint pos) const;
    void moveTo(QWidget *widget, QPoint pos);
    QPoint faceCentre() const;
    // In the coordinates of the button. The face starts at (4, 4), so this point is on the button
    // but not on the face.
    QPoint margin() const { return {1, 1}; }
    QRgb faceCentreColour() const;

    // Owns the button through the Qt parent relation. Some tests empty it before cleanup() does.
    std::unique_ptr<QWidget> m_host;
    // Not an owner: it dangles as soon as m_host is reset, so it may not be used between that and
    // the next init().
    sGraphicsButton *m_button = nullptr;
    // Signals in the order they were emitted, so a test checks their order as well as their
    // number.
    QStringList m_log;
    QStringList m_messages;
};

void TestSGraphicsButton::initTestCase()
{
    // Stays in place for all tests; cleanup() compares what it collected after each of them.
    SetMessageBoxHandler([this](const MessageBoxRequest &request) { m_messages << request.text; });
}

void TestSGraphicsButton::cleanupTestCase()
{
    SetMessageBoxHandler({});
}

// Runs before each test and each data row, so every row gets a new window and a new button. The
// exposed window matters because the tests send mouse events to it and count real paints.
void TestSGraphicsButton::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(200, 200);
    m_button = new sGraphicsButton(m_host.get());
    m_button->move(20, 20);
    m_button->setBackColor(Ground);
    m_button->setButtonColorNormal(FaceNormal);
    m_button->setButtonColorHover(FaceHover);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // Away from the button: Qt drops a move to where the pointer already is.
    moveTo(m_host.get(), {150, 150});
    // Connected last, so the property writes and paints of the setup do not appear in the log.
    record(m_button);
    m_messages.clear();
}

void TestSGraphicsButton::cleanup()
{
    // Has no effect where the test has already destroyed the window. The comparison of messages
    // comes last, so a failure there does not leave a window behind for the next test.
    m_host.reset();
    m_button = nullptr;
    m_log.clear();
    // No face or icon of these tests asks for a message.
    QCOMPARE(m_messages, QStringList());
}

// Connected to the button, so the connections end with it, and a test that destroys the window
// needs no clean-up here.
void TestSGraphicsButton::record(sGraphicsButton *button)
{
    connect(button, &sGraphicsButton::painted, this, [this] { m_log << u"paint"_s; });
    connect(button, &sGraphicsButton::Click, this, [this] { m_log << u"Click"_s; });
    connect(button, &sGraphicsButton::Hover, this, [this] { m_log << u"Hover"_s; });
    connect(button, &sGraphicsButton::propertyChanged, this,
            [this](const QString &name) { m_log << u"changed "_s + name; });
}

// Empties the log as it returns it: each comparison covers what has happened since the one before.
QStringList TestSGraphicsButton::takeLog()
{
    return std::exchange(m_log, {});
}

// QTest sends mouse events to the window, so they need its coordinates. The face centre (18, 18)
// lies at (42, 42): 20 for the button and 4 for the face are added.
QPoint TestSGraphicsButton::inWindow(QWidget *widget, QPoint pos) const
{
    return widget->mapTo(widget->window(), pos);
}

// Through the window, as the window system reports it: Qt picks the widget under the pointer.
void TestSGraphicsButton::moveTo(QWidget *widget, QPoint pos)
{
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, pos));
}

// In the coordinates of the face, not of the button; callers pass it on together with picButton().
// A face of 37 pixels has its centre at (18, 18).
QPoint TestSGraphicsButton::faceCentre() const
{
    return m_button->picButton()->rect().center();
}

// The alpha is forced to 0xFF so that the value matches rgbOf(), whatever the picture holds in
// that byte.
QRgb TestSGraphicsButton::faceCentreColour() const
{
    return m_button->picButton()->image().pixel(faceCentre()) | 0xFF000000u;
}

void TestSGraphicsButton::defaults()
{
    sGraphicsButton button;
    QCOMPARE(button.BackColor(), 0x00F0F0F0);
    QCOMPARE(button.ButtonColorNormal(), 0x00FFFFFF);
    QCOMPARE(button.ButtonColorHover(), 0x00C0C0C0);
    QCOMPARE(button.DrawingColorNormal(), 0);
    QCOMPARE(button.DrawingColorHover(), 0x00FFFFFF);
    QCOMPARE(button.ButtonShape(), 0);
    QCOMPARE(button.FilletRadius(), qint16(0));
    QCOMPARE(button.DrawingCommand(), QString());
    QCOMPARE(button.Hovered(), false);
    QCOMPARE(button.size(), QSize(45, 45));
    // The face keeps 4 pixels of margin on each side: 45 - 8 = 37.
    QCOMPARE(button.picButton()->geometry(), QRect(4, 4, 37, 37));

    // A white circle on light grey, the margin light grey too.
    const QImage picture = button.picButton()->image();
    QCOMPARE(picture.size(), QSize(37, 37));
    QCOMPARE(picture.pixel(18, 18), qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(0, 0), qRgb(0xF0, 0xF0, 0xF0));
    // Inside the box of the face, which starts at (1, 1), but outside the circle drawn in it.
    QCOMPARE(picture.pixel(3, 3), qRgb(0xF0, 0xF0, 0xF0));
    // The picture above belongs to the face alone. Grabbing the whole control also covers the
    // margin and the place of the face in it, hence the 4 + 18.
    const QImage whole = button.grab().toImage();
    QCOMPARE(whole.pixel(1, 1), qRgb(0xF0, 0xF0, 0xF0));
    QCOMPARE(whole.pixel(4 + 18, 4 + 18), qRgb(255, 255, 255));
}

// Each instance keeps drawing started for its own lifetime, whatever the others do.
void TestSGraphicsButton::gdiplusPerInstance()
{
    // The button from init() would keep drawing started, so it has to go before the first check.
    m_host.reset();
    QImage surface(8, 8, QImage::Format_RGB32);
    // Creating a graphics object fails while drawing is not started, which makes it a probe. One
    // that was created is deleted at once.
    const auto drawingWorks = [&surface] {
        GpGraphics *graphics = nullptr;
        const GpStatus status = GdipCreateFromHDC(&surface, &graphics);
        if (graphics)
            GdipDeleteGraphics(graphics);
        return status == Ok;
    };
    QVERIFY(!drawingWorks());
    auto first = std::make_unique<sGraphicsButton>();
    QVERIFY(drawingWorks());
    auto second = std::make_unique<sGraphicsButton>();
    // The first to start is the first to go, and the second must still be able to draw.
    first.reset();
    QVERIFY(drawingWorks());
    second.reset();
    QVERIFY(!drawingWorks());
}

void TestSGraphicsButton::hoverFollowsMoves()
{
    QCOMPARE(faceCentreColour(), rgbOf(FaceNormal));

    moveTo(m_button->picButton(), faceCentre());
    // The paint comes before Hover, so a handler of Hover finds the new look in place.
    QCOMPARE(takeLog(), (QStringList{u"paint"_s, u"Hover"_s}));
    QVERIFY(m_button->Hovered());
    QCOMPARE(faceCentreColour(), rgbOf(FaceHover));

    // Hover at every move, without a repaint.
    moveTo(m_button->picButton(), faceCentre() + QPoint(1, 0));
    moveTo(m_button->picButton(), faceCentre() + QPoint(2, 1));
    QCOMPARE(takeLog(), (QStringList{u"Hover"_s, u"Hover"_s}));

    // Over the margin the look goes back to normal, once.
    moveTo(m_button, margin());
    // A move over the margin repaints the button but does not raise Hover.
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
    QVERIFY(!m_button->Hovered());
    QCOMPARE(faceCentreColour(), rgbOf(FaceNormal));
    moveTo(m_button, margin() + QPoint(1, 0));
    // Leaving the button after the margin adds nothing, as the look is normal already.
    moveTo(m_host.get(), {5, 5});
    QCOMPARE(takeLog(), QStringList());

    // The face's moves do not count as the margin's, also close to the edge.
    moveTo(m_button->picButton(), {0, 0});
    // The last pixel of a face that is 37 wide; the move before went to the first one.
    moveTo(m_button->picButton(), {36, 36});
    // One paint for entering and one Hover for each of the two moves.
    QCOMPARE(takeLog(), (QStringList{u"paint"_s, u"Hover"_s, u"Hover"_s}));
    QVERIFY(m_button->Hovered());
}

// A jump off the button in one move crosses no margin; the toolkit's leave drops the look all
// the same, with one repaint.
void TestSGraphicsButton::leavingFastDropsHover_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::newRow("far off, in the window") << QPoint(150, 150);
    // The button starts at (20, 20), so this is the nearest point diagonally outside it.
    QTest::newRow("just past the margin") << QPoint(19, 19);
}

void TestSGraphicsButton::leavingFastDropsHover()
{
    QFETCH(QPoint, to);
    moveTo(m_button->picButton(), faceCentre());
    QVERIFY(m_button->Hovered());
    QCOMPARE(takeLog(), (QStringList{u"paint"_s, u"Hover"_s}));
    moveTo(m_host.get(), to);
    QVERIFY(!m_button->Hovered());
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
    QCOMPARE(faceCentreColour(), rgbOf(FaceNormal));
}

void TestSGraphicsButton::press_data()
{
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// A press drops the hover look and then raises Click; the release brings the look back without a
// Click. The three mouse buttons behave alike.
void TestSGraphicsButton::press()
{
    QFETCH(Qt::MouseButton, mouseButton);
    QWindow *window = m_host->windowHandle();
    const QPoint at = inWindow(m_button->picButton(), faceCentre());
    moveTo(m_button->picButton(), faceCentre());
    // Drops the paint and the Hover of the move, so the log below starts with the press.
    takeLog();

    // Whoever handles Click sees the picture in its normal colours already.
    QRgb colourAtClick = 0;
    connect(m_button, &sGraphicsButton::Click, this,
            [this, &colourAtClick] { colourAtClick = faceCentreColour(); });

    QTest::mousePress(window, mouseButton, {}, at);
    // The paint first, then Click. The handler above confirms the order by reading the picture
    // while Click is being raised.
    QCOMPARE(takeLog(), (QStringList{u"paint"_s, u"Click"_s}));
    QVERIFY(!m_button->Hovered());
    QCOMPARE(colourAtClick, rgbOf(FaceNormal));

    QTest::mouseRelease(window, mouseButton, {}, at);
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
    QVERIFY(m_button->Hovered());
    QCOMPARE(faceCentreColour(), rgbOf(FaceHover));

    // Click at every press.
    QTest::mousePress(window, mouseButton, {}, at, 500);
    QTest::mouseRelease(window, mouseButton, {}, at);
    // The release before has brought the hover look back, so this press has a look to drop and
    // paints again.
    QCOMPARE(takeLog(), (QStringList{u"paint"_s, u"Click"_s, u"paint"_s}));
}

// Without the hover look a press only raises Click; the release brings the look anyway.
void TestSGraphicsButton::pressWithoutHover()
{
    QWindow *window = m_host->windowHandle();
    const QPoint at = inWindow(m_button->picButton(), faceCentre());
    moveTo(m_button->picButton(), faceCentre());
    // Drops the look while the pointer stays over the face: with no move in between, the press
    // finds the button not hovered.
    m_button->Release();
    takeLog();

    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // No paint, as there is no look to drop.
    QCOMPARE(takeLog(), QStringList{u"Click"_s});
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
    QVERIFY(m_button->Hovered());
}

// Both presses of a double-click are presses.
void TestSGraphicsButton::doubleClick()
{
    const QPoint at = inWindow(m_button->picButton(), faceCentre());
    moveTo(m_button->picButton(), faceCentre());
    takeLog();
    QTest::mouseDClick(m_host->windowHandle(), Qt::LeftButton, {}, at);
    // mouseDClick() sends two presses with their releases. Without separate handling of the second
    // press, which Qt reports as a double-click event, the count would be 1.
    QCOMPARE(takeLog().count(u"Click"_s), 2);
    QVERIFY(m_button->Hovered());
}

void TestSGraphicsButton::releaseDropsHover()
{
    moveTo(m_button->picButton(), faceCentre());
    takeLog();
    // A call from outside, with the pointer still over the face: the look drops although no mouse
    // event arrives.
    m_button->Release();
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
    QVERIFY(!m_button->Hovered());
    QCOMPARE(faceCentreColour(), rgbOf(FaceNormal));
    // Repaints also when there was no hover look to drop.
    m_button->Release();
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
}

// The close buttons end their window from Click; nothing of the button is touched after it.
void TestSGraphicsButton::clickMayDestroyTheWindow()
{
    QWindow *window = m_host->windowHandle();
    const QPoint at = inWindow(m_button->picButton(), faceCentre());
    moveTo(m_button->picButton(), faceCentre());
    // Deletes the button from inside its own signal, so the code that raised Click returns into an
    // object that no longer exists.
    connect(m_button, &sGraphicsButton::Click, this, [this] {
        m_host.reset();
        m_button = nullptr;
    });
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Shows that the handler ran. No release is sent, because the window pointer dangles from here
    // on.
    QVERIFY(!m_host);
}

void TestSGraphicsButton::resizeTwips_data()
{
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<int>("side");

    // The control is square, with the larger side at 15 twips per pixel and at least 28 pixels.
    // 300 / 15 is 20 and is raised to 28, while 300 x 675 takes the 675 and gives 45.
    QTest::newRow("300 x 300") << 300 << 300 << 28;
    QTest::newRow("300 x 675") << 300 << 675 << 45;
    QTest::newRow("600 x 450") << 600 << 450 << 40;
    QTest::newRow("450 x 600") << 450 << 600 << 40;
    QTest::newRow("675 x 675") << 675 << 675 << 45;
    // Zero and negative sizes end at the minimum as well.
    QTest::newRow("0 x -15") << 0 << -15 << 28;
    QTest::newRow("900 x 900") << 900 << 900 << 60;
}

void TestSGraphicsButton::resizeTwips()
{
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(int, side);

    // From a size that no row ends at, so that every row is a change.
    m_button->resizeTwips(1500, 1500);
    takeLog();
    m_button->resizeTwips(widthTwips, heightTwips);
    QCOMPARE(m_button->size(), QSize(side, side));
    // The face follows the control with the same margin of 4, so 28 leaves a face of 20.
    QCOMPARE(m_button->picButton()->geometry(), QRect(4, 4, side - 8, side - 8));
    // Repainted once at the new size: the face is the circle of the new box.
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
    const QImage picture = m_button->picButton()->image();
    QCOMPARE(picture.size(), QSize(side - 8, side - 8));
    // The middle of the picture: for a side of 45 this is 18, and for the smallest side of 28 it
    // is 10.
    QCOMPARE(picture.pixel(side / 2 - 4, side / 2 - 4), rgbOf(FaceNormal));
    QCOMPARE(picture.pixel(1, 1), rgbOf(Ground));
}

void TestSGraphicsButton::plainResize_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<int>("side");

    for (const bool shown : {true, false}) {
        const char *state = shown ? "shown" : "hidden";
        // The larger side wins here too: 10 x 50 becomes 50 x 50.
        QTest::addRow("%s, 10 x 50", state) << shown << QSize(10, 50) << 50;
        QTest::addRow("%s, 100 x 30", state) << shown << QSize(100, 30) << 100;
        // Below the minimum in both directions, so it ends at 28.
        QTest::addRow("%s, 5 x 5", state) << shown << QSize(5, 5) << 28;
        QTest::addRow("%s, 31 x 30", state) << shown << QSize(31, 30) << 31;
    }
}

// A layout or the host sizing the widget directly gets the same rule, in pixels.
void TestSGraphicsButton::plainResize()
{
    QFETCH(bool, shown);
    QFETCH(QSize, requested);
    QFETCH(int, side);

    if (!shown)
        m_host->hide();
    m_button->resize(requested);
    // Qt holds back the resize event of a hidden widget until it is shown, so the size is checked
    // only after that.
    if (!shown) {
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    QCOMPARE(m_button->size(), QSize(side, side));
    QCOMPARE(m_button->picButton()->geometry(), QRect(4, 4, side - 8, side - 8));
    const QImage picture = m_button->picButton()->image();
    QCOMPARE(picture.size(), QSize(side - 8, side - 8));
    QCOMPARE(picture.pixel((side - 8) / 2, (side - 8) / 2), rgbOf(FaceNormal));
    // The picture is side - 8 wide, so this is its last pixel, in the lower right corner and
    // outside the circle.
    QCOMPARE(picture.pixel(side - 9, side - 9), rgbOf(Ground));
    const QImage whole = m_button->grab().toImage();
    QCOMPARE(whole.pixel(side / 2, side / 2), rgbOf(FaceNormal));
    // On the margin near the upper right corner, in the coordinates of the control.
    QCOMPARE(whole.pixel(side - 2, 1), rgbOf(Ground));
}

void TestSGraphicsButton::propertyWrites_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("BackColor") << u"BackColor"_s << QVariant(qint32(0x00123456));
    // Unchanged means equal to what init() set, or to the default for a property that init()
    // leaves alone.
    QTest::newRow("BackColor, unchanged") << u"BackColor"_s << QVariant(Ground);
    QTest::newRow("ButtonColorNormal") << u"ButtonColorNormal"_s << QVariant(qint32(-1));
    QTest::newRow("ButtonColorHover") << u"ButtonColorHover"_s << QVariant(qint32(0x80000005));
    QTest::newRow("DrawingColorNormal") << u"DrawingColorNormal"_s << QVariant(qint32(255));
    QTest::newRow("DrawingColorHover") << u"DrawingColorHover"_s << QVariant(qint32(0));
    // Stored as it is, although 7 is not one of the shapes 0 to 2 that have a face.
    QTest::newRow("ButtonShape") << u"ButtonShape"_s << QVariant(qint32(7));
    QTest::newRow("ButtonShape, unchanged") << u"ButtonShape"_s << QVariant(qint32(0));
    // Below the limit of 18 for this size, so it comes back uncorrected.
    QTest::newRow("FilletRadius") << u"FilletRadius"_s << QVariant::fromValue(qint16(5));
    QTest::newRow("DrawingCommand") << u"DrawingCommand"_s << QVariant(u"line,1,1,5,5,1"_s);
    QTest::newRow("DrawingCommand, unchanged") << u"DrawingCommand"_s << QVariant(QString());
}

// Store, tell the host by the property's name, repaint: also when nothing changes.
void TestSGraphicsButton::propertyWrites()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    const QByteArray property = name.toLatin1();
    // setProperty() returns false for a name that is not a declared property, so this also checks
    // that the host can reach each one by name.
    QVERIFY(m_button->setProperty(property.constData(), value));
    // The notice comes before the paint, one of each, in the rows with an unchanged value too.
    QCOMPARE(takeLog(), (QStringList{u"changed "_s + name, u"paint"_s}));
    QCOMPARE(m_button->property(property.constData()), value);
}

void TestSGraphicsButton::picturesSentWhenChanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("sent");

    QTest::newRow("BackColor") << u"BackColor"_s << QVariant(qint32(0x00123456)) << 1;
    QTest::newRow("BackColor, unchanged") << u"BackColor"_s << QVariant(Ground) << 0;
    QTest::newRow("ButtonColorNormal") << u"ButtonColorNormal"_s << QVariant(qint32(255)) << 1;
    // The pointer is parked off the button, so the normal colours are showing and the picture
    // stays the same.
    QTest::newRow("hover colour, not hovered")
            << u"ButtonColorHover"_s << QVariant(qint32(0x00000005)) << 0;
    QTest::newRow("DrawingCommand") << u"DrawingCommand"_s << QVariant(u"line,1,1,5,5,1"_s) << 1;
    QTest::newRow("DrawingCommand, unchanged") << u"DrawingCommand"_s << QVariant(QString()) << 0;
}

// A repaint that gives the picture the face shows already sends nothing.
void TestSGraphicsButton::picturesSentWhenChanged()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, sent);

    // Watches the face, not the button: painted is emitted for each repaint of the control, a
    // paint event here only when the face gets another picture.
    PaintCounter paints(m_button->picButton());
    // QImage shares its data but copies on write, so this keeps the old picture.
    const QImage before = m_button->picButton()->image();
    QVERIFY(m_button->setProperty(name.toLatin1().constData(), value));
    // No events are processed in between, so the paint has to happen within the property write and
    // not be queued for later.
    QCOMPARE(paints.take(), sent);
    QCOMPARE(m_button->picButton()->image() != before, sent > 0);
}

// A new ground and face at once: both said, one repaint, the picture of the two set in turn.
void TestSGraphicsButton::groundColours()
{
    constexpr qint32 NewGround = 0x002020CC;
    constexpr qint32 NewFace = 0x000070CC;
    // Gets the same two colours through the single setters. It has the default size, as m_button
    // has, so the two pictures can be compared.
    sGraphicsButton inTurn(m_host.get());
    inTurn.setBackColor(NewGround);
    inTurn.setButtonColorNormal(NewFace);

    PaintCounter paints(m_button->picButton());
    m_button->setGroundColours(NewGround, NewFace);
    // Both notices go out before the repaint, so there is no picture with one new colour and one
    // old one.
    QCOMPARE(takeLog(),
             (QStringList{u"changed BackColor"_s, u"changed ButtonColorNormal"_s, u"paint"_s}));
    QCOMPARE(paints.take(), 1);
    QCOMPARE(m_button->BackColor(), NewGround);
    QCOMPARE(m_button->ButtonColorNormal(), NewFace);
    QCOMPARE(m_button->picButton()->image(), inTurn.picButton()->image());
}

void TestSGraphicsButton::filletRadius_data()
{
    QTest::addColumn<int>("controlTwips");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");

    // 675 twips: a 37-pixel picButton, half 17.5, which rounds to the even 18.
    QTest::newRow("37 px, -5") << 675 << -5 << 0;
    // The smallest qint16; like other negative values it is stored as 0.
    QTest::newRow("37 px, -32768") << 675 << -32768 << 0;
    QTest::newRow("37 px, 0") << 675 << 0 << 0;
    QTest::newRow("37 px, 17") << 675 << 17 << 17;
    // Allowed, because the limit is the rounded half: the box is 37 - 2 = 35 pixels, half of it
    // 17.5, and the tie goes to the even 18.
    QTest::newRow("37 px, 18") << 675 << 18 << 18;
    QTest::newRow("37 px, 100") << 675 << 100 << 18;
    QTest::newRow("37 px, 32767") << 675 << 32767 << 18;
    // 660 twips: 36 pixels, half 17.
    QTest::newRow("36 px, 17") << 660 << 17 << 17;
    QTest::newRow("36 px, 18") << 660 << 18 << 17;
    // The box is 36 - 2 = 34 pixels, so half is exactly 17 and no rounding takes part.
    QTest::newRow("36 px, 100") << 660 << 100 << 17;
    // The smallest control: 20 pixels, half 9.
    QTest::newRow("20 px, 100") << 420 << 100 << 9;
    // 39 pixels, half 18.5, rounds to the even 18.
    QTest::newRow("39 px, 19") << 705 << 19 << 18;
}

void TestSGraphicsButton::filletRadius()
{
    QFETCH(int, controlTwips);
    QFETCH(int, written);
    QFETCH(int, stored);

    // Before the radius is written, because the limit depends on the size the control has at that
    // moment.
    m_button->resizeTwips(controlTwips, controlTwips);
    takeLog();
    m_button->setFilletRadius(qint16(written));
    QCOMPARE(int(m_button->FilletRadius()), stored);
    // One notice and one paint, also where the value was corrected.
    QCOMPARE(takeLog(), (QStringList{u"changed FilletRadius"_s, u"paint"_s}));
}

void TestSGraphicsButton::faces_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("controlTwips");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<Face>("face");

    QTest::newRow("0: circle") << 0 << 0 << 675 << false << Face::Ellipse;
    QTest::newRow("0: circle, hovered") << 0 << 0 << 675 << true << Face::Ellipse;
    QTest::newRow("0: circle whatever the radius") << 0 << 40 << 675 << false << Face::Ellipse;
    // For shape 1 the radius decides: 0 gives square corners, a value below half the box gives
    // rounded ones.
    QTest::newRow("1, radius 0: rectangle") << 1 << 0 << 675 << false << Face::Rectangle;
    QTest::newRow("1, radius 8: rounded") << 1 << 8 << 675 << false << Face::RoundedRectangle;
    QTest::newRow("1, radius 8: rounded, hovered")
            << 1 << 8 << 675 << true << Face::RoundedRectangle;
    QTest::newRow("1, radius 17 of half 17.5: rounded")
            << 1 << 17 << 675 << false << Face::RoundedRectangle;
    // The box is 35 pixels and the unrounded half counts here: 18 is above 17.5, so no face is
    // drawn, while 17 still fits.
    QTest::newRow("1, radius 18 of half 17.5: none") << 1 << 18 << 675 << false << Face::None;
    // 660 twips make a box of 34 pixels, so the radius equals the half exactly and the corners
    // meet in an ellipse.
    QTest::newRow("1, radius 17 of half 17: ellipse") << 1 << 17 << 660 << false << Face::Ellipse;
    QTest::newRow("1, radius -3: none") << 1 << -3 << 675 << false << Face::None;
    QTest::newRow("2: rectangle") << 2 << 0 << 675 << false << Face::Rectangle;
    // Shape 2 ignores even a negative radius, which for shape 1 means no face.
    QTest::newRow("2: rectangle whatever the radius") << 2 << -7 << 675 << true << Face::Rectangle;
    QTest::newRow("3: none") << 3 << 0 << 675 << false << Face::None;
    QTest::newRow("-1: none") << -1 << 0 << 675 << false << Face::None;
}

// The face that the shape and the radius choose, drawn on the box from (1, 1).
void TestSGraphicsButton::faces()
{
    QFETCH(int, shape);
    QFETCH(int, radius);
    QFETCH(int, controlTwips);
    QFETCH(bool, hovered);
    QFETCH(Face, face);

    // Before the read, so that the picture is drawn at the size of the row.
    m_button->resizeTwips(controlTwips, controlTwips);
    // Read as stored, so that the radius is not corrected.
    m_button->readProperties(QJsonObject{{u"backcolor"_s, Ground},
                                         {u"buttoncolornormal"_s, FaceNormal},
                                         {u"buttoncolorhover"_s, FaceHover},
                                         {u"buttonshape"_s, shape},
                                         {u"filletradius"_s, radius}});
    // Makes sure that the row tests the radius it names and not one limited by the setter.
    QCOMPARE(int(m_button->FilletRadius()), radius);
    if (hovered)
        moveTo(m_button->picButton(), faceCentre());
    QCOMPARE(m_button->Hovered(), hovered);

    const int side = m_button->picButton()->width();
    QImage expected(side, side, QImage::Format_RGB32);
    expected.fill(rgbOf(Ground));
    const quint32 colour = (hovered ? rgbOf(FaceHover) : rgbOf(FaceNormal)) | 0xFF000000u;
    // One pixel of ground stays free on each side, which leaves 35 of 37 pixels.
    const float box = static_cast<float>(side - 2);
    switch (face) {
    case Face::Rectangle:
        // Drawn with the same functions as the button uses, so the comparison can be exact,
        // smoothed edges included.
        QVERIFY(DrawBox(&expected, 1, 1, box, box, colour, 0, BoxShape::Rectangle, ShapeStyle::Fill,
                        1));
        break;
    case Face::Ellipse:
        QVERIFY(DrawBox(&expected, 1, 1, box, box, colour, 0, BoxShape::Ellipse, ShapeStyle::Fill,
                        1));
        break;
    case Face::RoundedRectangle:
        QVERIFY(DrawRoundRect(&expected, 1, 1, side - 2, side - 2, radius, colour, 0,
                              ShapeStyle::Fill, 1));
        break;
    case Face::None:
        break;
    }
    // Compares the whole picture, so a face in the right shape but one pixel off fails too.
    QCOMPARE(m_button->picButton()->image(), expected);
}

void TestSGraphicsButton::iconOverFace()
{
    m_button->setDrawingColorNormal(0x00FFFFFF);
    // Mode 0 fills with the drawing colour. The square from 14 to 23 covers the face centre at 18.
    m_button->setDrawingCommand(u"rect,14,14,9,9,0"_s);
    QCOMPARE(faceCentreColour(), qRgb(255, 255, 255));
    // Blanks only: not empty, so the interpreter runs, and draws nothing.
    m_button->setDrawingCommand(u"   "_s);
    // The icon set before is gone as well, since each repaint starts from the face.
    QCOMPARE(faceCentreColour(), rgbOf(FaceNormal));
}

void TestSGraphicsButton::defaultsStoreNothing()
{
    sGraphicsButton button;
    // Only values that differ from their default are stored, so a new button gives an empty
    // object.
    QCOMPARE(button.writeProperties(), QJsonObject());

    // Values written back to their defaults are not stored either.
    button.setBackColor(0x00F0F0F0);
    button.setButtonShape(0);
    button.setDrawingCommand(QString());
    QCOMPARE(button.writeProperties(), QJsonObject());
}

void TestSGraphicsButton::storedRoundTrip()
{
    sGraphicsButton source;
    // Read, not set: the setter would turn -4 into 0. It comes first because reading puts the
    // properties it does not find back to their defaults and would wipe the values set below.
    source.readProperties(QJsonObject{{u"filletradius"_s, -4}});
    source.setBackColor(1);
    source.setButtonColorNormal(2);
    source.setButtonColorHover(-3);
    source.setDrawingColorNormal(0x00808080);
    // The largest qint32, which has to survive the way through a JSON number.
    source.setDrawingColorHover(0x7FFFFFFF);
    source.setButtonShape(1);
    source.setDrawingCommand(u"line,10,10,26,26,2|line,26,10,10,26,2"_s);

    const QJsonObject stored = source.writeProperties();
    // Each property has a value other than its default, so all eight keys must appear.
    const QJsonObject expected{{u"backcolor"_s, 1},
                               {u"buttoncolornormal"_s, 2},
                               {u"buttoncolorhover"_s, -3},
                               {u"drawingcolornormal"_s, 0x00808080},
                               {u"drawingcolorhover"_s, 0x7FFFFFFF},
                               {u"buttonshape"_s, 1},
                               {u"filletradius"_s, -4},
                               {u"drawingcommand"_s, source.DrawingCommand()}};
    QCOMPARE(stored, expected);

    sGraphicsButton copy;
    copy.readProperties(stored);
    QCOMPARE(copy.BackColor(), 1);
    QCOMPARE(copy.ButtonColorNormal(), 2);
    QCOMPARE(copy.ButtonColorHover(), -3);
    QCOMPARE(copy.DrawingColorNormal(), 0x00808080);
    QCOMPARE(copy.DrawingColorHover(), 0x7FFFFFFF);
    QCOMPARE(copy.ButtonShape(), 1);
    QCOMPARE(copy.FilletRadius(), qint16(-4));
    QCOMPARE(copy.DrawingCommand(), source.DrawingCommand());
    // Writing the copy gives the same object again, so nothing is lost or added on a second pass.
    QCOMPARE(copy.writeProperties(), stored);
}

// No corrections, no notices, one repaint; keys in any letter case.
void TestSGraphicsButton::readTakesValuesAsTheyAre()
{
    m_button->readProperties(QJsonObject{{u"FILLETRADIUS"_s, 100},
                                         {u"ButtonShape"_s, 1},
                                         {u"backcolor"_s, Ground},
                                         {u"buttonColorNormal"_s, FaceNormal}});
    // The setter would limit this to 18 at the present size.
    QCOMPARE(m_button->FilletRadius(), qint16(100));
    QCOMPARE(m_button->ButtonShape(), 1);
    // No "changed" entries, although several properties have new values.
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
    // A radius above half: no face, the ground only.
    QCOMPARE(faceCentreColour(), rgbOf(Ground));

    // Reads over the values of the first call. A negative radius is kept too, where the setter
    // would store 0.
    m_button->readProperties(QJsonObject{{u"filletradius"_s, -3}, {u"buttonshape"_s, 1}});
    QCOMPARE(m_button->FilletRadius(), qint16(-3));
    QCOMPARE(takeLog(), QStringList{u"paint"_s});
}

void TestSGraphicsButton::readMissingKeysAsDefaults()
{
    // Set away from their defaults first, like the colours in init(), so that the checks below
    // show a reset and not values that were never touched.
    m_button->setDrawingCommand(u"line,10,10,26,26,2"_s);
    m_button->setButtonShape(2);
    m_button->readProperties(QJsonObject{{u"drawingcolorhover"_s, 5}});
    QCOMPARE(m_button->DrawingColorHover(), 5);
    QCOMPARE(m_button->BackColor(), 0x00F0F0F0);
    QCOMPARE(m_button->ButtonColorNormal(), 0x00FFFFFF);
    QCOMPARE(m_button->ButtonColorHover(), 0x00C0C0C0);
    QCOMPARE(m_button->DrawingColorNormal(), 0);
    QCOMPARE(m_button->ButtonShape(), 0);
    QCOMPARE(m_button->FilletRadius(), qint16(0));
    QCOMPARE(m_button->DrawingCommand(), QString());
}

// A value that cannot be the property's is taken as missing.
void TestSGraphicsButton::readIgnoresValuesOfAnotherType()
{
    // In turn: text for a number, a fraction for a whole number, 40000 above the 32767 of a
    // qint16, 4294967295 above the 2147483647 of a qint32, and a number for text.
    m_button->readProperties(QJsonObject{{u"backcolor"_s, u"red"_s},
                                         {u"buttonshape"_s, 1.5},
                                         {u"filletradius"_s, 40000},
                                         {u"buttoncolorhover"_s, 4294967295.0},
                                         {u"drawingcommand"_s, 12}});
    // init() had set another colour, so the default here means that the property was reset, not
    // left alone.
    QCOMPARE(m_button->BackColor(), 0x00F0F0F0);
    QCOMPARE(m_button->ButtonShape(), 0);
    QCOMPARE(m_button->FilletRadius(), qint16(0));
    QCOMPARE(m_button->ButtonColorHover(), 0x00C0C0C0);
    QCOMPARE(m_button->DrawingCommand(), QString());
}

QTEST_MAIN(TestSGraphicsButton)
#include "tst_sgraphicsbutton.moc"
