// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "windowbehaviour.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

// The taskbar entry on X11: the window manager reads _NET_WM_STATE.

namespace {

xcb_connection_t *x11Connection()
{
    auto *application = qGuiApp;
    if (!application)
        return nullptr;
    auto *x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

constexpr xcb_atom_t NoAtom = XCB_ATOM_NONE;

struct NetWmStateAtoms
{
    xcb_atom_t state = NoAtom;
    xcb_atom_t skipTaskbar = NoAtom;
    xcb_atom_t skipPager = NoAtom;
};

xcb_atom_t atomReply(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : NoAtom;
    std::free(reply);
    return atom;
}

NetWmStateAtoms internStateAtoms(xcb_connection_t *connection)
{
    auto intern = [connection](const char *name) {
        return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    };
    const xcb_intern_atom_cookie_t state = intern("_NET_WM_STATE");
    const xcb_intern_atom_cookie_t skipTaskbar = intern("_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_intern_atom_cookie_t skipPager = intern("_NET_WM_STATE_SKIP_PAGER");
    NetWmStateAtoms atoms;
    atoms.state = atomReply(connection, state);
    atoms.skipTaskbar = atomReply(connection, skipTaskbar);
    atoms.skipPager = atomReply(connection, skipPager);
    return atoms;
}

// Before a window is mapped the client owns _NET_WM_STATE and writes it itself; the window
// manager reads it when it takes the window on. Qt merges its own atoms into what it finds.
enum class StateChange : uint32_t { Remove = 0, Add = 1 };

void changeStateOfUnmappedWindow(xcb_connection_t *connection, xcb_window_t window,
                                 const NetWmStateAtoms &atoms, StateChange change)
{
    std::vector<xcb_atom_t> states;
    const xcb_get_property_cookie_t cookie
            = xcb_get_property(connection, 0, window, atoms.state, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            states.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (xcb_atom_t atom : {atoms.skipTaskbar, atoms.skipPager}) {
        const auto found = std::find(states.begin(), states.end(), atom);
        if (change == StateChange::Add && found == states.end())
            states.push_back(atom);
        else if (change == StateChange::Remove && found != states.end())
            states.erase(found);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
}

// Once mapped, the window manager owns the property and takes changes as client messages.
void sendStateChange(xcb_connection_t *connection, xcb_window_t window,
                     const NetWmStateAtoms &atoms, StateChange change)
{
    xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t root = tree->root;
    std::free(tree);

    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atoms.state;
    event.data.data32[0] = static_cast<uint32_t>(change); // _NET_WM_STATE_ADD or _REMOVE
    event.data.data32[1] = atoms.skipTaskbar;
    event.data.data32[2] = atoms.skipPager;
    event.data.data32[3] = 1; // source: an application
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

enum class MapState { Unmapped, Mapped };

void applySkipTaskbar(QWidget *form, MapState mapState, StateChange change = StateChange::Add)
{
    xcb_connection_t *connection = x11Connection();
    QWindow *handle = form->windowHandle();
    if (!connection || !handle || !handle->handle())
        return;
    const auto window = static_cast<xcb_window_t>(handle->winId());
    const NetWmStateAtoms atoms = internStateAtoms(connection);
    if (atoms.state == NoAtom)
        return;
    if (mapState == MapState::Unmapped)
        changeStateOfUnmappedWindow(connection, window, atoms, change);
    else
        sendStateChange(connection, window, atoms, change);
    xcb_flush(connection);
}

// The window manager drops _NET_WM_STATE when a window is withdrawn, and Qt writes the property
// afresh before every map. This keeper puts the atoms back each time: into the property just
// before the map (the widget's Show event comes first), and as a client message at the first
// expose afterwards. That second step is what counts when the window manager clears the
// property late, and when Qt maps a new X window: it makes one at the next show of a window
// whose stays-on-top flag changed, after the Show event.
class SkipTaskbarKeeper : public QObject
{
    Q_OBJECT

public:
    explicit SkipTaskbarKeeper(QWidget *form)
        : QObject(form)
        , m_form(form)
    {
        setObjectName(QStringLiteral("SkipTaskbarKeeper"));
        form->installEventFilter(this);
        watchWindow();
    }

    void applyNow()
    {
        watchWindow();
        if (m_form->isVisible()) {
            applySkipTaskbar(m_form, MapState::Mapped);
            // Not yet taken on by the window manager, it would miss the message.
            m_resendOnExpose = !m_form->windowHandle() || !m_form->windowHandle()->isExposed();
        } else {
            applySkipTaskbar(m_form, MapState::Unmapped);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && event->type() == QEvent::Show) {
            watchWindow();
            applySkipTaskbar(m_form, MapState::Unmapped);
            m_resendOnExpose = true;
        } else if (watched == m_form && event->type() == QEvent::WinIdChange) {
            watchWindow();
        } else if (watched == m_window && event->type() == QEvent::Expose && m_resendOnExpose
                   && m_window->isExposed()) {
            m_resendOnExpose = false;
            applySkipTaskbar(m_form, MapState::Mapped);
        }
        return false;
    }

private:
    void watchWindow()
    {
        QWindow *handle = m_form->windowHandle();
        if (handle == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = handle;
        if (m_window)
            m_window->installEventFilter(this);
    }

    QWidget *m_form;
    QPointer<QWindow> m_window;
    bool m_resendOnExpose = false;
};

} // namespace

namespace {

// The event mask this program selected on a window, asked for once for each window while its
// title stays the same and read at its first change, by when the answer is there: a round trip
// at the change would wake the program twice more.
struct SelectedMask
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<xcb_get_window_attributes_cookie_t> asked;
    std::optional<uint32_t> mask;
};

std::vector<SelectedMask> &selectedMasks()
{
    static std::vector<SelectedMask> known;
    return known;
}

SelectedMask &askMask(xcb_connection_t *connection, xcb_window_t window)
{
    std::vector<SelectedMask> &known = selectedMasks();
    for (SelectedMask &entry : known) {
        if (entry.connection == connection && entry.window == window)
            return entry;
    }
    // Windows of a connection gone are never asked for again; a few top-levels remain.
    std::erase_if(known, [connection](const SelectedMask &entry) {
        return entry.connection != connection;
    });
    known.push_back({connection, window, xcb_get_window_attributes(connection, window), {}});
    return known.back();
}

std::optional<uint32_t> selectedMask(xcb_connection_t *connection, xcb_window_t window)
{
    SelectedMask &entry = askMask(connection, window);
    if (entry.asked) {
        xcb_get_window_attributes_reply_t *reply
                = xcb_get_window_attributes_reply(connection, *entry.asked, nullptr);
        entry.asked.reset();
        if (reply)
            entry.mask = reply->your_event_mask;
        std::free(reply);
    }
    return entry.mask;
}

} // namespace

void SetTitleQuietly(QWidget *form, const QString &title)
{
    if (!form)
        return;
    xcb_connection_t *connection = x11Connection();
    const QWindow *handle = form->isWindow() ? form->windowHandle() : nullptr;
    if (!connection || !handle || !handle->handle()) {
        form->setWindowTitle(title);
        return;
    }
    const auto window = static_cast<xcb_window_t>(handle->winId());
    if (form->windowTitle() == title) {
        askMask(connection, window);
        return;
    }
    const std::optional<uint32_t> mask = selectedMask(connection, window);
    if (!mask || (*mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
        form->setWindowTitle(title);
        return;
    }
    // The property changes are not selected while the toolkit writes the title, and no other
    // client is served meanwhile, so that no change another client makes is missed. The
    // toolkit's Xlib write goes out in order before the mask is restored.
    const uint32_t quiet = *mask & ~uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_grab_server(connection);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &quiet);
    form->setWindowTitle(title);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &*mask);
    xcb_ungrab_server(connection);
    xcb_flush(connection);
}

void SetSkipTaskbar(QWidget *form)
{
    if (!form || !x11Connection())
        return;
    QWidget *window = form->window();
    auto *keeper = window->findChild<SkipTaskbarKeeper *>(QStringLiteral("SkipTaskbarKeeper"),
                                                          Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new SkipTaskbarKeeper(window);
    keeper->applyNow();
}

void ClearSkipTaskbar(QWidget *form)
{
    if (!form || !x11Connection())
        return;
    QWidget *window = form->window();
    delete window->findChild<SkipTaskbarKeeper *>(QStringLiteral("SkipTaskbarKeeper"),
                                                  Qt::FindDirectChildrenOnly);
    applySkipTaskbar(window, window->isVisible() ? MapState::Mapped : MapState::Unmapped,
                     StateChange::Remove);
}

namespace {

// How long the keyboard stays with nobody before the form takes it.
constexpr int FocusSettleMs = 200;

xcb_window_t rootOf(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The window manager's own window (_NET_SUPPORTING_WM_CHECK), which openbox focuses when it
// gives the keyboard to nobody; none where there is no such window manager.
xcb_window_t supportingWindow(xcb_connection_t *connection, xcb_window_t root)
{
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    const xcb_atom_t atom
            = atomReply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name));
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32
        && xcb_get_property_value_length(reply) == 4)
        window = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return window;
}

// Watches every change of the keyboard focus on the display (the root window hears of each)
// and gives the form the keyboard where nobody has it: the window manager's own window, or
// without a window manager the root or none. A window the user types in keeps it.
class FocusReturner : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    FocusReturner(QWidget *form, xcb_connection_t *connection)
        : QObject(form)
        , m_form(form)
        , m_connection(connection)
        , m_root(rootOf(connection))
    {
        setObjectName(QStringLiteral("FocusReturner"));
        // The root's event mask is the toolkit's too: focus changes are added to it.
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, m_root), nullptr);
        const uint32_t mask = (attributes != nullptr ? attributes->your_event_mask : 0)
                              | XCB_EVENT_MASK_FOCUS_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        // As a window goes, the window manager may park the keyboard on its own window before
        // it hands it on: the keyboard is taken as given to nobody once it has stayed so.
        m_check.setSingleShot(true);
        m_check.setInterval(FocusSettleMs);
        connect(&m_check, &QTimer::timeout, this, &FocusReturner::check);
        qApp->installNativeEventFilter(this);
    }
    ~FocusReturner() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & ~0x80;
        if (type == XCB_FOCUS_IN
            && reinterpret_cast<const xcb_focus_in_event_t *>(event)->event == m_root)
            m_check.start();
        return false;
    }

private:
    void check()
    {
        if (!m_form || !m_form->isVisible() || m_form->isMinimized()
            || QGuiApplication::focusWindow() != nullptr)
            return;
        xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(
                m_connection, xcb_get_input_focus(m_connection), nullptr);
        if (focus == nullptr)
            return;
        const xcb_window_t holder = focus->focus;
        std::free(focus);
        // Under a window manager the keyboard falls to the root for a moment as a window goes:
        // only the window manager's own window says it gave it to nobody. Without one, the
        // root keeps it.
        const xcb_window_t manager = supportingWindow(m_connection, m_root);
        const bool nobody = manager != XCB_WINDOW_NONE
                                    ? holder == manager
                                    : holder == XCB_WINDOW_NONE
                                              || holder == XCB_INPUT_FOCUS_POINTER_ROOT
                                              || holder == m_root;
        if (!nobody)
            return;
        // A dialog or message box of the program's own that is open takes it instead.
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *target = modal != nullptr ? modal : m_form.data();
        target->activateWindow();
    }

    QPointer<QWidget> m_form;
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QTimer m_check;
};

} // namespace

void ReturnFocusWhenFreed(QWidget *form)
{
    xcb_connection_t *connection = x11Connection();
    if (!form || !connection)
        return;
    QWidget *window = form->window();
    if (window->findChild<FocusReturner *>(QStringLiteral("FocusReturner"),
                                           Qt::FindDirectChildrenOnly)
        == nullptr)
        new FocusReturner(window, connection);
}

#include "windowbehaviour_x11.moc"
