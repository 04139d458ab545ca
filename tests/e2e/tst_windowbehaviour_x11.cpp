// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Window stacking, taskbar state and dragging on a real X server. Runs under session.sh, with
// openbox or, given --no-wm, with no window manager at all (then only the drags, which take the
// manual path).
#include "windowbehaviour.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Replies from xcb are allocated with malloc and belong to the caller. The deleter is a plain
// function pointer, so each construction has to pass &std::free. A null reply, as from a failed
// request, is never handed to it.
template<typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Qt's own connection, so requests made here and Qt's requests reach the server in one ordered
// stream. The interface is null on platforms other than X11, so initTestCase() compares the
// platform name before anything calls this.
xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The root of the first screen in the setup data, which the connection owns, so nothing is freed
// here.
xcb_window_t rootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// A round trip to the server for each call. With only_if_exists at 0 an unknown name is created,
// so a result of 0 means that the request failed, not that the name is new.
xcb_atom_t atom(const char *name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(
                    connection(),
                    xcb_intern_atom(connection(), 0, static_cast<uint16_t>(qstrlen(name)), name),
                    nullptr),
            &std::free);
    return reply ? reply->atom : xcb_atom_t{0};
}

// Reads a property as 32-bit values. A missing property, one of another type and a failed request
// all give an empty list, so callers can't tell these apart. The 4096 counts 32-bit units, so at
// most 16384 bytes are fetched.
QList<quint32> cardinalList(xcb_window_t window, const char *property, xcb_atom_t type)
{
    QList<quint32> values;
    XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                    connection(),
                    xcb_get_property(connection(), 0, window, atom(property), type, 0, 4096),
                    nullptr),
            &std::free);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        // The length comes in bytes: three window ids make 12, and so three rounds.
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values.append(data[i]);
    }
    return values;
}

// The native window as it is now. QWidget::winId() keeps the first one: Qt makes a new X window
// when a window whose stays-on-top flag changed is shown again.
quint32 xid(const QWidget &widget)
{
    // Needs a native window, so the tests call it only after the widget has been shown.
    return static_cast<quint32>(widget.windowHandle()->winId());
}

// The state as the window manager last wrote it, one further round trip for each atom. The window
// manager changes it in its own time, so a check right after a request has to poll.
QByteArrayList netWmState(const QWidget &widget)
{
    QByteArrayList names;
    const auto window = xid(widget);
    for (quint32 value : cardinalList(window, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
        XcbReply<xcb_get_atom_name_reply_t> reply(
                xcb_get_atom_name_reply(connection(), xcb_get_atom_name(connection(), value),
                                        nullptr),
                &std::free);
        if (reply)
            names.append(QByteArray(xcb_get_atom_name_name(reply.get()),
                                    xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
}

// Client windows from bottom to top, as the window manager stacks them.
QList<quint32> stacking()
{
    return cardinalList(rootWindow(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

// 0 is no window's id, so a polling comparison simply goes on waiting while the list is empty.
quint32 topOfStacking()
{
    const QList<quint32> order = stacking();
    return order.isEmpty() ? 0 : order.last();
}

// Takes the window manager's word from the root window rather than Qt's idea of the focus, which
// may run ahead of it or lag behind.
quint32 activeWindow()
{
    const QList<quint32> active = cardinalList(rootWindow(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return active.isEmpty() ? 0 : active.first();
}

// Viewable means that the window and all its ancestors are mapped. If the window manager has put
// the window into a frame, an unmapped frame makes this false too.
bool isViewable(const QWidget &widget)
{
    XcbReply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(
                    connection(), xcb_get_window_attributes(connection(), xid(widget)), nullptr),
            &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The window's place and size as the X server has them, in root coordinates.
QRect serverGeometry(const QWidget &widget)
{
    const auto window = xid(widget);
    XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), window), nullptr),
            &std::free);
    // A window's own geometry is relative to its parent, which may be a frame of the window
    // manager. Its corner (0, 0) is therefore translated to the root, and only the size is taken
    // from the geometry reply.
    XcbReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(
                    connection(),
                    xcb_translate_coordinates(connection(), window, rootWindow(), 0, 0), nullptr),
            &std::free);
    // The null rectangle equals none of the places the tests ask for, so a failed request can't
    // pass a comparison.
    if (!geometry || !origin)
        return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

// A window manager that follows the EWMH conventions sets this property on the root window; its
// presence alone decides.
bool windowManagerRunning()
{
    return !cardinalList(rootWindow(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty();
}

// Blocks for up to ten seconds and gives false if the tool can't be started, is too slow, crashes
// or reports an error. The test's windows handle no events meanwhile, so a caller has to run the
// event loop before it looks for an effect.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// A borderless top-level window that starts a drag on a press of any button, as the dialog's
// title strip does.
class DragStrip : public QWidget
{
public:
    // Without a frame the widget's geometry is the whole window's, so it can be compared with the
    // server's as it is.
    DragStrip()
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {}

    // Lets the drag test wait until the press has arrived before it moves the pointer.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // Counted ahead of the call, so the count doesn't depend on when DragWindow() returns.
        ++presses;
        DragWindow(this);
    }
};

// Accepts any type, since _NET_WM_NAME and WM_NAME are stored with different ones, and requires
// only 8-bit data. The bytes are copied, as the reply is freed on return.
QByteArray textProperty(xcb_window_t window, const char *property)
{
    XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection(),
                                   xcb_get_property(connection(), 0, window, atom(property),
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                   nullptr),
            &std::free);
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The server reports the mask of the client that asks. The connection is Qt's, so this is what Qt
// has selected on the window.
quint32 ownEventMask(xcb_window_t window)
{
    XcbReply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(
                    connection(), xcb_get_window_attributes(connection(), window), nullptr),
            &std::free);
    return reply ? reply->your_event_mask : 0;
}

// The properties of one window whose changes reached the program, in order.
class PropertyChanges : public QAbstractNativeEventFilter
{
public:
    // Listens from construction to destruction. The application object has to exist for that whole
    // time, because both ends go through its instance.
    explicit PropertyChanges(xcb_window_t window)
        : m_window(window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PropertyChanges() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event that a client sent with SendEvent. Masking it lets both kinds
        // count: 0x9C becomes 0x1C, which is 28, PropertyNotify.
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
            const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
            if (change->window == m_window)
                atoms.append(change->atom);
        }
        // False passes the event on, so Qt still sees everything that is recorded here.
        return false;
    }

    // Repeated changes stay in the list as repeated entries.
    QList<xcb_atom_t> atoms;

private:
    xcb_window_t m_window;
};

// The test macros return from this function only. On a failure the test is marked as failed, but
// the caller goes on with its next line.
void showAt(QWidget &widget, const QRect &geometry)
{
    widget.setGeometry(geometry);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // openbox places a window once it maps it; wait until it stands where it was asked to.
    QTRY_COMPARE(serverGeometry(widget), geometry);
}

} // namespace

// initTestCase() runs first and finds out whether there is a window manager. The stacking and
// taskbar tests skip themselves without one; the title and drag tests run either way. Each test
// keeps its windows on the stack, so they are gone before the next one starts.
class TestWindowBehaviourX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void setTopmostKeepsTheLiveWindow();
    void setTopmostRaisesWithinTheBand();
    void clearTopmostLeavesTheBandOnTop();
    void restoreTopmostLeavesTheFocus();
    void skipTaskbarSurvives();
    void titleChangesQuietly();
    void drag_data();
    void drag();

private:
    bool m_windowManager = false;
};

void TestWindowBehaviourX11::initTestCase()
{
    // A failure here keeps all the test functions from running, and with them the X11 calls that
    // need this platform.
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    m_windowManager = windowManagerRunning();
}

void TestWindowBehaviourX11::setTopmostKeepsTheLiveWindow()
{
    if (!m_windowManager)
        QSKIP("needs a window manager");
    QWidget form(nullptr, Qt::FramelessWindowHint);
    const QRect place(200, 150, 400, 300);
    showAt(form, place);
    // Taken before the change: a new native window would have another id, and the comparisons
    // below would show it.
    const quint32 id = xid(form);
    QVERIFY(!netWmState(form).contains("_NET_WM_STATE_ABOVE"));

    SetTopmost(&form);
    QTRY_VERIFY(netWmState(form).contains("_NET_WM_STATE_ABOVE"));
    QCOMPARE(xid(form), id);
    QVERIFY(isViewable(form));
    QCOMPARE(serverGeometry(form), place);
    QTRY_COMPARE(topOfStacking(), id);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widget and its QWindow each keep flags of their own, so both have to follow the change.
    QCOMPARE(form.windowHandle()->flags(), form.windowFlags());

    ClearTopmost(&form);
    QTRY_VERIFY(!netWmState(form).contains("_NET_WM_STATE_ABOVE"));
    QCOMPARE(xid(form), id);
    QVERIFY(isViewable(form));
    QCOMPARE(serverGeometry(form), place);
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.windowHandle()->flags(), form.windowFlags());
}

void TestWindowBehaviourX11::setTopmostRaisesWithinTheBand()
{
    if (!m_windowManager)
        QSKIP("needs a window manager");
    QWidget first(nullptr, Qt::FramelessWindowHint);
    QWidget second(nullptr, Qt::FramelessWindowHint);
    showAt(first, QRect(100, 100, 300, 200));
    SetTopmost(&first);
    showAt(second, QRect(150, 150, 300, 200));
    SetTopmost(&second);
    // The starting point: both windows are in the topmost band, with the second above the first.
    QTRY_COMPARE(topOfStacking(), xid(second));

    QTRY_COMPARE(activeWindow(), xid(second));

    // Already topmost: stays so, comes to the top of the band and is activated.
    SetTopmost(&first);
    QTRY_COMPARE(topOfStacking(), xid(first));
    QTRY_COMPARE(activeWindow(), xid(first));
    QVERIFY(netWmState(first).contains("_NET_WM_STATE_ABOVE"));
    QVERIFY(netWmState(second).contains("_NET_WM_STATE_ABOVE"));
    // Raising and activating must not move the window.
    QCOMPARE(serverGeometry(first), QRect(100, 100, 300, 200));
}

void TestWindowBehaviourX11::clearTopmostLeavesTheBandOnTop()
{
    if (!m_windowManager)
        QSKIP("needs a window manager");
    QWidget form(nullptr, Qt::FramelessWindowHint);
    QWidget other(nullptr, Qt::FramelessWindowHint);
    showAt(form, QRect(300, 200, 400, 300));
    SetTopmost(&form);
    QTRY_VERIFY(netWmState(form).contains("_NET_WM_STATE_ABOVE"));
    showAt(other, QRect(350, 250, 400, 300));
    other.activateWindow();
    QTRY_COMPARE(activeWindow(), xid(other));
    // The band keeps the topmost window above the one just activated.
    QTRY_COMPARE(topOfStacking(), xid(form));

    ClearTopmost(&form);
    QTRY_VERIFY(!netWmState(form).contains("_NET_WM_STATE_ABOVE"));
    // Clearing also activates the window, although the other one had the focus until now.
    QTRY_COMPARE(activeWindow(), xid(form));
    // One snapshot serves both look-ups, so the order can't change between them. Only their
    // relative order counts, as other windows may be on the screen.
    const QList<quint32> order = stacking();
    QVERIFY(order.indexOf(xid(form)) > order.indexOf(xid(other)));
    QCOMPARE(serverGeometry(form), QRect(300, 200, 400, 300));
}

void TestWindowBehaviourX11::restoreTopmostLeavesTheFocus()
{
    if (!m_windowManager)
        QSKIP("needs a window manager");
    QWidget form(nullptr, Qt::FramelessWindowHint);
    QWidget rival(nullptr, Qt::FramelessWindowHint);
    QWidget other(nullptr, Qt::FramelessWindowHint);
    showAt(form, QRect(100, 100, 300, 200));
    SetTopmost(&form);
    showAt(rival, QRect(150, 150, 300, 200));
    SetTopmost(&rival);
    QTRY_COMPARE(topOfStacking(), xid(rival));
    showAt(other, QRect(200, 200, 300, 200));
    other.activateWindow();
    // Now the focus is with a window outside the band, while the form lies below its rival inside
    // it. Raising and activating can thus be told apart.
    QTRY_COMPARE(activeWindow(), xid(other));

    RestoreTopmost(&form);
    QTRY_COMPARE(topOfStacking(), xid(form));
    QVERIFY(netWmState(form).contains("_NET_WM_STATE_ABOVE"));
    // The window manager takes requests in order: once it has taken one sent after the
    // restore, it has taken any activation the restore asked for.
    SetSkipTaskbar(&rival);
    QTRY_VERIFY(netWmState(rival).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    // Compared once and not polled: a retry would hide a focus that was lost and then came back.
    QCOMPARE(activeWindow(), xid(other));
    QCOMPARE(serverGeometry(form), QRect(100, 100, 300, 200));
}

void TestWindowBehaviourX11::skipTaskbarSurvives()
{
    if (!m_windowManager)
        QSKIP("needs a window manager");
    QWidget form(nullptr, Qt::FramelessWindowHint);
    // Set before the first show, so the request has to be kept until the window is mapped.
    SetSkipTaskbar(&form);
    showAt(form, QRect(100, 100, 300, 200));
    QTRY_VERIFY(netWmState(form).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    QVERIFY(netWmState(form).contains("_NET_WM_STATE_SKIP_PAGER"));

    SetTopmost(&form);
    QTRY_VERIFY(netWmState(form).contains("_NET_WM_STATE_ABOVE"));
    QVERIFY(netWmState(form).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    ClearTopmost(&form);
    QTRY_VERIFY(!netWmState(form).contains("_NET_WM_STATE_ABOVE"));
    QVERIFY(netWmState(form).contains("_NET_WM_STATE_SKIP_TASKBAR"));

    // Withdrawn and mapped again: the window manager forgets the state, the keeper does not.
    form.hide();
    // The window must really be unmapped before it is shown again, or the check below could pass
    // on the state left from before.
    QTRY_VERIFY(!isViewable(form));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(netWmState(form).contains("_NET_WM_STATE_SKIP_TASKBAR"));

    // Set on a window that is already on the screen.
    QWidget late(nullptr, Qt::FramelessWindowHint);
    showAt(late, QRect(500, 100, 300, 200));
    // An ordinary window lacks the state, so finding it below is the work of SetSkipTaskbar().
    QVERIFY(!netWmState(late).contains("_NET_WM_STATE_SKIP_TASKBAR"));
    SetSkipTaskbar(&late);
    QTRY_VERIFY(netWmState(late).contains("_NET_WM_STATE_SKIP_TASKBAR"));
}

void TestWindowBehaviourX11::titleChangesQuietly()
{
    QWidget form(nullptr, Qt::FramelessWindowHint);
    SetTitleQuietly(&form, u"Tidewell"_s);
    showAt(form, QRect(100, 100, 300, 200));
    const xcb_window_t window = xid(form);
    // Qt listens for property changes to begin with. The quiet title must leave that selection as
    // it was, which is compared again after the change.
    const quint32 mask = ownEventMask(window);
    QVERIFY(mask & XCB_EVENT_MASK_PROPERTY_CHANGE);
    // Installed once the window is up, so that the first title and the mapping leave no entries.
    const PropertyChanges changes(window);

    const QString title = u"Tidewell — 还剩 25 分钟"_s;
    SetTitleQuietly(&form, title);
    QCOMPARE(form.windowTitle(), title);
    QCOMPARE(textProperty(window, "_NET_WM_NAME"), title.toUtf8());
    // Only checked for being there, since its encoding, unlike that of _NET_WM_NAME, need not be
    // UTF-8.
    QVERIFY(!textProperty(window, "WM_NAME").isEmpty());
    QCOMPARE(ownEventMask(window), mask);

    // A change made after the title's comes back after any of the title's would.
    const xcb_atom_t mark = atom("TIDEWELL_TEST_MARK");
    const quint32 one = 1;
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, mark, XCB_ATOM_CARDINAL, 32, 1,
                        &one);
    // Requests wait in a buffer on the client's side; this sends the mark on its way.
    xcb_flush(connection());
    QTRY_VERIFY(changes.atoms.contains(mark));
    QVERIFY2(!changes.atoms.contains(atom("_NET_WM_NAME")), "the title's change came back");
    QVERIFY2(!changes.atoms.contains(XCB_ATOM_WM_NAME), "the title's change came back");

    // The window manager still takes the new title.
    if (m_windowManager)
        QTRY_COMPARE(textProperty(window, "_NET_WM_VISIBLE_NAME"), title.toUtf8());
}

void TestWindowBehaviourX11::drag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("distance");

    QTest::newRow("left") << 1 << QPoint(120, 80);
    QTest::newRow("left, up and back") << 1 << QPoint(-150, -60);
    QTest::newRow("middle") << 2 << QPoint(90, -40);
    QTest::newRow("right") << 3 << QPoint(-70, 110);
    // A press and release in place must end the drag too and leave the window where it was.
    QTest::newRow("left, no movement") << 1 << QPoint(0, 0);
    QTest::newRow("right, no movement") << 3 << QPoint(0, 0);
}

void TestWindowBehaviourX11::drag()
{
    QFETCH(int, button);
    QFETCH(QPoint, distance);

    DragStrip strip;
    const QRect place(600, 400, 320, 120);
    showAt(strip, place);
    // For every row the grip is at (640, 430), well inside the strip.
    const QPoint grip = place.topLeft() + QPoint(40, 30);
    const auto number = [](int value) {
        return QString::number(value);
    };
    QVERIFY(xdotool({u"mousemove"_s, u"--sync"_s, number(grip.x()), number(grip.y())}));
    QVERIFY(xdotool({u"mousedown"_s, number(button)}));
    // The pointer may move only once the strip has seen the press, or there would be no drag to
    // follow it.
    QTRY_COMPARE(strip.presses, 1);
    QTest::qWait(100);
    // In steps, as a hand moves, ending at the exact distance.
    for (int step = 1; step <= 4; ++step) {
        // Multiplied before it is divided, so the last step is exact. A distance of (120, 80)
        // gives (670, 450), (700, 470), (730, 490) and (760, 510).
        const QPoint at = grip + distance * step / 4;
        QVERIFY(xdotool({u"mousemove"_s, number(at.x()), number(at.y())}));
        // Runs the event loop, which the manual path needs to follow each step.
        QTest::qWait(30);
    }
    QVERIFY(xdotool({u"mouseup"_s, number(button)}));
    const QRect moved = place.translated(distance);
    QTRY_COMPARE(serverGeometry(strip), moved);

    // The move ended with the release: the pointer goes on alone.
    QVERIFY(xdotool({u"mousemove"_s, u"--sync"_s, number(grip.x() + distance.x() + 50),
                     number(grip.y() + distance.y() + 50)}));
    // There is nothing to poll for when nothing should happen, so a fixed time is given for a
    // wrong move to show.
    QTest::qWait(300);
    QCOMPARE(serverGeometry(strip), moved);
}

QTEST_MAIN(TestWindowBehaviourX11)
#include "tst_windowbehaviour_x11.moc"
