// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "popupplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The name weston's X window manager gives itself.
constexpr QLatin1StringView WestonWindowManager("Weston WM");

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                    xcb_atom_t type)
{
    constexpr uint32_t MaxLength = 256;
    const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, MaxLength),
            nullptr));
    if (!reply || reply->type != type)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// _NET_WM_NAME of the window that _NET_SUPPORTING_WM_CHECK names, empty where there is none.
QString windowManagerName(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return {};
    const QByteArray check
            = property(connection, screen->root, internAtom(connection, "_NET_SUPPORTING_WM_CHECK"),
                       XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t))
        return {};
    xcb_window_t manager = XCB_WINDOW_NONE;
    std::memcpy(&manager, check.constData(), sizeof manager);
    return QString::fromUtf8(property(connection, manager, internAtom(connection, "_NET_WM_NAME"),
                                      internAtom(connection, "UTF8_STRING")));
}

// Keeps the pop-up's X window inside the owner's, at the place the toolkit gives it on the
// screen: put there before each map (the widget's Show event comes first), and again after a
// move, which the toolkit sends in the screen's coordinates. A place the program chose before
// the show wins over the first move after it: the window manager, which took the window for
// its own until then, answers a request made before with a place in its frame.
class InsideOwner : public QObject
{
public:
    InsideOwner(QWidget *popup, QWidget *owner)
        : QObject(popup)
        , m_popup(popup)
        , m_owner(owner)
    {
        if (popup->testAttribute(Qt::WA_Moved))
            m_chosen = popup->pos();
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            putInside(m_chosen.value_or(m_popup->pos()));
        } else if (event->type() == QEvent::Move && m_popup->isVisible()) {
            const QPoint place = m_chosen.value_or(m_popup->pos());
            if (m_popup->pos() != place)
                m_chosen.reset();
            putInside(place);
        }
        return false;
    }

private:
    void putInside(QPoint place)
    {
        xcb_connection_t *connection = x11Connection();
        QWindow *popup = m_popup->windowHandle();
        QWindow *owner = m_owner ? m_owner->windowHandle() : nullptr;
        if (connection == nullptr || popup == nullptr || owner == nullptr)
            return;
        const QPoint at = place - m_owner->mapToGlobal(QPoint(0, 0));
        xcb_reparent_window(connection, static_cast<xcb_window_t>(popup->winId()),
                            static_cast<xcb_window_t>(owner->winId()), static_cast<int16_t>(at.x()),
                            static_cast<int16_t>(at.y()));
        xcb_flush(connection);
        if (m_popup->pos() != place)
            m_popup->move(place);
    }

    QWidget *m_popup;
    QPointer<QWidget> m_owner;
    std::optional<QPoint> m_chosen;
};

} // namespace

void PlaceOverParent(QWidget *popup, QWidget *owner)
{
    if (popup == nullptr || owner == nullptr)
        return;
    QWidget *window = owner->window();
    if (QGuiApplication::platformName() == "wayland"_L1) {
        if (popup->parentWidget() == nullptr)
            popup->setParent(window, popup->windowFlags());
        return;
    }
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr || windowManagerName(connection) != WestonWindowManager)
        return;
    new InsideOwner(popup, window);
    for (QWidget *child : popup->findChildren<QWidget *>())
        if (child->windowType() == Qt::Popup)
            new InsideOwner(child, window);
}
