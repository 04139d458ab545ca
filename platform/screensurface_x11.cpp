// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "screensurface.h"

#include "programlog.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtEndian>

#include <sys/socket.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

// The pictures go to the X server as Z-pixmap images of depth 24 at 32 bits a pixel, which is
// QImage::Format_RGB32's layout where the server's byte order is ours; no conversion is made.

namespace {

constexpr uint8_t SurfaceDepth = 24;
constexpr uint8_t SurfaceBitsPerPixel = 32;
constexpr uint32_t RedMask = 0xFF0000;
constexpr uint32_t GreenMask = 0x00FF00;
constexpr uint32_t BlueMask = 0x0000FF;
// Each request stays well inside any server's limit and the socket's buffer, so that a large
// repaint goes out in pieces the server takes at once.
constexpr std::size_t MaxRequestBytes = 256 * 1024;
constexpr std::size_t PutImageHeaderBytes = 24;
constexpr int SocketSendBytes = 1024 * 1024;
// The pictures a window keeps in the server, together: all the glyph cells of a 3840 x 2160
// time in one colour pair are about 20 MiB; beyond this the least used go.
constexpr qsizetype KeptBytesPerWindow = qsizetype(32) << 20;
// After the server refused a picture, a window asks for none for this long, twice as long after
// each further refusal up to the longest: a server short of memory is not asked at every tick.
// Kept pictures whose making the server has not confirmed yet, at most, before it is asked.
constexpr std::size_t MaxUnreadAnswers = 32;
constexpr std::chrono::seconds FirstRetryDelay{30};
constexpr std::chrono::seconds LongestRetryDelay{600};

using Clock = std::chrono::steady_clock;

xcb_connection_t *x11Connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool serverTakesRgb32(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const uint8_t ourOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                     ? XCB_IMAGE_ORDER_LSB_FIRST
                                     : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != ourOrder)
        return false;
    bool formatFits = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == SurfaceDepth)
            formatFits = it.data->bits_per_pixel == SurfaceBitsPerPixel
                         && it.data->scanline_pad == SurfaceBitsPerPixel;
    }
    if (!formatFits)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    if (screen == nullptr || screen->root_depth != SurfaceDepth)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t *visual = visuals.data;
            if (visual->visual_id == screen->root_visual)
                return visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == RedMask
                       && visual->green_mask == GreenMask && visual->blue_mask == BlueMask;
        }
    }
    return false;
}

// A widget's picture as the X server keeps it: a pixmap of the window's size, which is also the
// window's background, so that whatever the server uncovers shows the picture at once. Puts and
// fills go into it; present() copies what changed to the window in one request. Where the server
// refused the pixmap, puts and fills go straight into the window, and an uncovered part is
// painted again by the widget.
struct Backing
{
    // A picture kept for copies into this one, and the copy that used it last.
    struct Kept
    {
        xcb_pixmap_t pixmap = 0;
        QSize size;
        quint64 used = 0;
        // Made, and the server's answer not read yet.
        bool unconfirmed = false;
    };
    xcb_pixmap_t pixmap = 0;
    QSize size;
    // The window the pixmap is the background of; none until the window exists.
    xcb_window_t window = XCB_WINDOW_NONE;
    QRect changed;
    QHash<QString, Kept> kept;
    qsizetype keptBytes = 0;
    quint64 copies = 0;
    // After a refusal: no new picture is asked for before retryAt.
    Clock::time_point retryAt;
    std::chrono::seconds retryDelay = FirstRetryDelay;
    // The size the server last refused for the pixmap; none while it has one.
    QSize refusedSize;

    xcb_drawable_t drawable() const { return pixmap != 0 ? pixmap : window; }
};

qsizetype bytesOf(const QSize &size)
{
    return qsizetype(size.width()) * size.height() * qsizetype(sizeof(uint32_t));
}

// What is known of the toolkit's connection, found out once.
struct Surface
{
    xcb_connection_t *connection = nullptr;
    bool usable = false;
    xcb_gcontext_t gc = 0;
    // Part rows gathered for a request; kept, so that a tick neither allocates nor clears it.
    std::vector<uint8_t> gathered;
    std::unordered_map<const QWidget *, Backing> backings;
    // Something put or filled is not shown yet.
    bool presentDue = false;
    // The event loop that shows it.
    QAbstractEventDispatcher *watched = nullptr;
    std::uint64_t sentPixelBytes = 0;
    std::uint64_t refusedPictures = 0;
    // Kept pictures made since the server last answered: whether it made them is read at the
    // next present(), all at once, so that a tick that makes none waits for nothing.
    struct Pending
    {
        const QWidget *widget = nullptr;
        // Its top-level, to be told once.
        const QWidget *window = nullptr;
        QString name;
        xcb_void_cookie_t made{};
        xcb_void_cookie_t filled{};
    };
    std::vector<Pending> pending;
    // Windows (top-levels) whose refusal was said on stderr: once each.
    std::vector<const QWidget *> told;
    // Puts went straight into a window since the last flush.
    bool flushDue = false;
};

Surface &surface()
{
    static Surface known;
    xcb_connection_t *connection = x11Connection();
    if (connection != known.connection) {
        known = Surface{};
        known.connection = connection;
        known.usable = connection != nullptr && serverTakesRgb32(connection);
        if (known.usable) {
            // Room for a tick's puts and the copy after them in the connection's socket, so
            // that the copy does not wait for the server to read the puts first. Where the
            // system caps the buffer lower this changes nothing.
            const int bytes = SocketSendBytes;
            setsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_SNDBUF, &bytes,
                       sizeof bytes);
            known.gc = xcb_generate_id(connection);
            const uint32_t noExposures = 0;
            xcb_create_gc(connection, known.gc,
                          xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                          XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        }
    }
    return known;
}

// The widget's X window as it is now, or none where it has not been made yet: asking the widget
// would make it, and a top-level made before its flags are final is made again at its show,
// which drops its native children.
xcb_window_t windowOf(QWidget *widget)
{
    // A window left to the toolkit's store is never painted here.
    if (!ScreenSurface::paintsOnScreen(widget))
        return XCB_WINDOW_NONE;
    const QWindow *handle = widget->windowHandle();
    if (handle == nullptr || handle->handle() == nullptr)
        return XCB_WINDOW_NONE;
    return static_cast<xcb_window_t>(handle->winId());
}

// Presents what was put once the event loop has handled what is there now, just before it waits
// again (or as it goes on without waiting): all the windows one change repainted go together.
// No event is posted for it, so a tick wakes the loop no more than before.
void askPresent(Surface &known)
{
    known.presentDue = true;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || dispatcher == known.watched)
        return;
    known.watched = dispatcher;
    const auto presentIfDue = [] {
        if (surface().presentDue)
            ScreenSurface::present();
    };
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, presentIfDue);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, presentIfDue);
}

void fillRect(const Surface &known, xcb_drawable_t drawable, const QRect &rect, QRgb colour);

// Says on stderr, once for each window, that the server refused it a picture.
void tell(Surface &known, const QWidget *window, const QSize &size)
{
    if (std::find(known.told.begin(), known.told.end(), window) != known.told.end())
        return;
    known.told.push_back(window);
    qCWarning(lcTidewell,
              "the X server refused to keep a picture of %d x %d for a window; it is drawn "
              "without it",
              size.width(), size.height());
}

// A refusal: backing asks for no new picture for a while, longer after each.
void noteRefusal(Surface &known, Backing &backing, const QWidget *window, const QSize &size)
{
    ++known.refusedPictures;
    backing.retryAt = Clock::now() + backing.retryDelay;
    backing.retryDelay = std::min(backing.retryDelay * 2, LongestRetryDelay);
    tell(known, window, size);
}

bool mayAsk(const Backing &backing)
{
    return Clock::now() >= backing.retryAt;
}

// Reads the server's answer to the kept pictures made since it last answered, in one round trip
// for all, and forgets those it did not make. Their pixels went into the window's picture
// directly, so nothing shown was wrong; the next use puts them from the caller's picture.
void settle(Surface &known)
{
    if (known.pending.empty())
        return;
    std::vector<Surface::Pending> pending;
    pending.swap(known.pending);
    for (const Surface::Pending &asked : pending) {
        xcb_generic_error_t *notMade = xcb_request_check(known.connection, asked.made);
        // Into a pixmap that was not made the copy fails too; that error is read here as well,
        // so that it never reaches the toolkit's handler.
        xcb_generic_error_t *notFilled = xcb_request_check(known.connection, asked.filled);
        const bool made = notMade == nullptr;
        const bool filled = notFilled == nullptr;
        std::free(notMade);
        std::free(notFilled);
        const auto backing = known.backings.find(asked.widget);
        if (backing == known.backings.end())
            continue;
        const auto kept = backing->second.kept.find(asked.name);
        if (kept == backing->second.kept.end())
            continue;
        if (made && filled) {
            kept->unconfirmed = false;
            backing->second.retryDelay = FirstRetryDelay;
            continue;
        }
        if (made)
            xcb_free_pixmap(known.connection, kept->pixmap);
        const QSize size = kept->size;
        backing->second.keptBytes -= bytesOf(size);
        backing->second.kept.erase(kept);
        noteRefusal(known, backing->second, asked.window, size);
    }
}

void dropKept(Surface &known, Backing &backing)
{
    settle(known);
    for (const Backing::Kept &kept : std::as_const(backing.kept))
        xcb_free_pixmap(known.connection, kept.pixmap);
    backing.kept.clear();
    backing.keptBytes = 0;
}

// Makes backing's pixmap at size, keeping what the old one held. Where the server refuses it,
// the widget is drawn straight into its window from now on, and painted again whole.
void makePixmap(Surface &known, Backing &backing, QWidget *widget, xcb_window_t window,
                const QSize &size)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(known.connection);
    // One round trip, only when a window's pixmap is made: at its first put, at a resize and at
    // a retry after a refusal.
    xcb_generic_error_t *error = xcb_request_check(
            known.connection, xcb_create_pixmap_checked(known.connection, SurfaceDepth, pixmap,
                                                        window, static_cast<uint16_t>(size.width()),
                                                        static_cast<uint16_t>(size.height())));
    const bool wasDirect = backing.pixmap == 0 && !backing.size.isEmpty();
    if (error != nullptr) {
        std::free(error);
        if (backing.pixmap != 0) {
            // The window must not show the old picture where it is uncovered.
            const uint32_t none = XCB_BACK_PIXMAP_NONE;
            if (backing.window != XCB_WINDOW_NONE)
                xcb_change_window_attributes(known.connection, backing.window, XCB_CW_BACK_PIXMAP,
                                             &none);
            xcb_free_pixmap(known.connection, backing.pixmap);
            backing.pixmap = 0;
        }
        // A server short of memory gets back what the window kept.
        dropKept(known, backing);
        backing.size = size;
        backing.changed = QRect();
        noteRefusal(known, backing, widget->window(), size);
        widget->update();
        return;
    }
    // A new pixmap's pixels are undefined: what it held stays, the rest is black until put.
    fillRect(known, pixmap, QRect(QPoint(0, 0), size), 0);
    if (backing.pixmap != 0 || wasDirect) {
        // After drawing into the window itself, what it shows is the picture.
        const xcb_drawable_t from = backing.pixmap != 0 ? backing.pixmap : window;
        const QSize kept = size.boundedTo(backing.size);
        xcb_copy_area(known.connection, from, pixmap, known.gc, 0, 0, 0, 0,
                      static_cast<uint16_t>(kept.width()), static_cast<uint16_t>(kept.height()));
        if (backing.pixmap != 0)
            xcb_free_pixmap(known.connection, backing.pixmap);
    }
    // What the window did not show (covered, or not drawn yet) is painted again.
    if (wasDirect)
        widget->update();
    backing.pixmap = pixmap;
    backing.size = size;
    backing.window = XCB_WINDOW_NONE;
    backing.retryDelay = FirstRetryDelay;
}

// The widget's pixmap, made or resized to the widget's size (keeping what it held) and made its
// window's background once the window is there; null where the widget does not paint here. Where
// the server refused the pixmap, the backing has none and draws into the window.
Backing *backingOf(Surface &known, QWidget *widget)
{
    const xcb_window_t window = windowOf(widget);
    const QSize size = widget->size();
    if (!known.usable || window == XCB_WINDOW_NONE || size.isEmpty())
        return nullptr;
    auto [it, made] = known.backings.try_emplace(widget);
    Backing &backing = it->second;
    if (made)
        QObject::connect(widget, &QObject::destroyed, [connection = known.connection, widget] {
            Surface &now = surface();
            const auto found = now.backings.find(widget);
            if (found == now.backings.end())
                return;
            if (now.connection == connection) {
                // Only pixmaps the server made are freed.
                dropKept(now, found->second);
                if (found->second.pixmap != 0)
                    xcb_free_pixmap(connection, found->second.pixmap);
            }
            now.told.erase(std::remove(now.told.begin(), now.told.end(), widget), now.told.end());
            now.backings.erase(found);
        });
    if (backing.size != size || (backing.pixmap == 0 && mayAsk(backing)))
        makePixmap(known, backing, widget, window, size);
    if (backing.window != window) {
        // The window holds the pixmap itself: a change of the pixmap shows where it is exposed.
        if (backing.pixmap != 0)
            xcb_change_window_attributes(known.connection, window, XCB_CW_BACK_PIXMAP,
                                         &backing.pixmap);
        backing.window = window;
    }
    return &backing;
}

} // namespace

bool ScreenSurface::available()
{
    return surface().usable;
}

namespace {

void putImage(Surface &known, xcb_drawable_t drawable, const QImage &image, const QRect &source,
              const QPoint &at)
{
    const auto rowBytes = static_cast<std::size_t>(source.width()) * sizeof(uint32_t);
    const std::size_t limit = std::min<std::size_t>(
            MaxRequestBytes,
            xcb_get_maximum_request_length(known.connection) * 4u - PutImageHeaderBytes);
    const int rowsPerRequest = std::max(1, static_cast<int>(limit / rowBytes));
    // Whole rows of the image go as they are; part rows are gathered first.
    const bool wholeRows
            = source.x() == 0 && static_cast<std::size_t>(image.bytesPerLine()) == rowBytes;
    const QPoint offset = at - source.topLeft();
    for (int top = source.top(); top <= source.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, source.bottom() + 1 - top);
        const std::size_t bytes = rowBytes * static_cast<std::size_t>(rows);
        const uint8_t *data = image.constScanLine(top);
        if (!wholeRows) {
            if (known.gathered.size() < bytes)
                known.gathered.resize(bytes);
            for (int row = 0; row < rows; ++row)
                std::memcpy(known.gathered.data() + rowBytes * static_cast<std::size_t>(row),
                            image.constScanLine(top + row) + source.x() * 4, rowBytes);
            data = known.gathered.data();
        }
        xcb_put_image(known.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, known.gc,
                      static_cast<uint16_t>(source.width()), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(source.x() + offset.x()),
                      static_cast<int16_t>(top + offset.y()), 0, SurfaceDepth,
                      static_cast<uint32_t>(bytes), data);
        known.sentPixelBytes += bytes;
    }
}

void fillRect(const Surface &known, xcb_drawable_t drawable, const QRect &rect, QRgb colour)
{
    const uint32_t pixel = colour & (RedMask | GreenMask | BlueMask);
    xcb_change_gc(known.connection, known.gc, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t area{static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                               static_cast<uint16_t>(rect.width()),
                               static_cast<uint16_t>(rect.height())};
    xcb_poly_fill_rectangle(known.connection, drawable, known.gc, 1, &area);
}

bool takesImage(const QImage &image)
{
    return image.format() == QImage::Format_RGB32;
}

// What present() shows: a pixmap's changed part, or a window drawn into directly.
void noteChange(Surface &known, Backing &backing, const QRect &rect)
{
    if (backing.pixmap != 0)
        backing.changed |= rect;
    else
        known.flushDue = true;
    askPresent(known);
}

} // namespace

void ScreenSurface::put(QWidget *widget, const QImage &image, const QRect &rect, const QPoint &at)
{
    Surface &known = surface();
    const QRect source = rect.intersected(image.rect());
    if (source.isEmpty() || !takesImage(image))
        return;
    Backing *backing = backingOf(known, widget);
    if (backing == nullptr)
        return;
    putImage(known, backing->drawable(), image, source, at);
    noteChange(known, *backing, QRect(at, source.size()));
}

void ScreenSurface::fill(QWidget *widget, const QRect &rect, QRgb colour)
{
    Surface &known = surface();
    if (rect.isEmpty())
        return;
    Backing *backing = backingOf(known, widget);
    if (backing == nullptr)
        return;
    fillRect(known, backing->drawable(), rect, colour);
    noteChange(known, *backing, rect);
}

namespace {

// Makes room for bytes more of kept pictures in backing, dropping the least used; false where
// they would not fit even alone.
bool makeRoom(Surface &known, Backing &backing, qsizetype bytes)
{
    if (bytes > KeptBytesPerWindow)
        return false;
    while (!backing.kept.isEmpty() && backing.keptBytes + bytes > KeptBytesPerWindow) {
        auto oldest = backing.kept.begin();
        for (auto it = backing.kept.begin(); it != backing.kept.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        // A pixmap the server may not have made is not freed before its answer is read.
        if (oldest->unconfirmed) {
            settle(known);
            continue;
        }
        xcb_free_pixmap(known.connection, oldest->pixmap);
        backing.keptBytes -= bytesOf(oldest->size);
        backing.kept.erase(oldest);
    }
    return true;
}

} // namespace

bool ScreenSurface::putKept(QWidget *widget, const QString &name,
                            const std::function<QImage()> &picture, const QPoint &at)
{
    Surface &known = surface();
    Backing *backing = backingOf(known, widget);
    // Drawn straight into the window, nothing is kept: the caller puts.
    if (backing == nullptr || backing->pixmap == 0)
        return false;
    auto found = backing->kept.find(name);
    if (found != backing->kept.end() && found->unconfirmed) {
        // Used again before the server's answer was read: read it now (a round trip).
        settle(known);
        found = backing->kept.find(name);
        if (found == backing->kept.end())
            return false;
    }
    if (found == backing->kept.end()) {
        if (!mayAsk(*backing))
            return false;
        const QImage image = picture();
        const QRect area(at, image.size());
        // Only a picture that lies wholly inside the widget's is kept: it is taken from there.
        if (image.isNull() || !takesImage(image)
            || !QRect(QPoint(0, 0), backing->size).contains(area)
            || !makeRoom(known, *backing, bytesOf(image.size())))
            return false;
        Backing::Kept kept;
        kept.pixmap = xcb_generate_id(known.connection);
        kept.size = image.size();
        kept.unconfirmed = true;
        Surface::Pending asked{widget, widget->window(), name, {}, {}};
        asked.made = xcb_create_pixmap_checked(known.connection, SurfaceDepth, kept.pixmap,
                                               backing->pixmap,
                                               static_cast<uint16_t>(kept.size.width()),
                                               static_cast<uint16_t>(kept.size.height()));
        // The pixels go into the widget's picture as they are and from there into the new
        // pixmap: what is shown never hangs on the server having made it, which is read later.
        putImage(known, backing->pixmap, image, image.rect(), at);
        asked.filled
                = xcb_copy_area_checked(known.connection, backing->pixmap, kept.pixmap, known.gc,
                                        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()),
                                        0, 0, static_cast<uint16_t>(kept.size.width()),
                                        static_cast<uint16_t>(kept.size.height()));
        known.pending.push_back(std::move(asked));
        backing->keptBytes += bytesOf(kept.size);
        found = backing->kept.insert(name, kept);
        found->used = ++backing->copies;
        noteChange(known, *backing, area);
        return true;
    }
    found->used = ++backing->copies;
    xcb_copy_area(known.connection, found->pixmap, backing->pixmap, known.gc, 0, 0,
                  static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()),
                  static_cast<uint16_t>(found->size.width()),
                  static_cast<uint16_t>(found->size.height()));
    noteChange(known, *backing, QRect(at, found->size));
    return true;
}

std::uint64_t ScreenSurface::sentPixelBytes()
{
    return surface().sentPixelBytes;
}

std::uint64_t ScreenSurface::refusedPictures()
{
    return surface().refusedPictures;
}

void ScreenSurface::present()
{
    Surface &known = surface();
    known.presentDue = false;
    if (!known.usable)
        return;
    std::vector<const Backing *> due;
    for (auto &[widget, backing] : known.backings) {
        if (!backing.changed.isEmpty() && backing.window != XCB_WINDOW_NONE && backing.pixmap != 0)
            due.push_back(&backing);
    }
    if (!due.empty()) {
        // One change seen in several windows (a new ground, a button's icon with the time)
        // shows in one step: no other client is served between the copies.
        const bool together = due.size() > 1;
        if (together)
            xcb_grab_server(known.connection);
        for (const Backing *backing : due) {
            const QRect area = backing->changed.intersected(QRect(QPoint(0, 0), backing->size));
            if (!area.isEmpty())
                xcb_copy_area(known.connection, backing->pixmap, backing->window, known.gc,
                              static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                              static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                              static_cast<uint16_t>(area.width()),
                              static_cast<uint16_t>(area.height()));
        }
        if (together)
            xcb_ungrab_server(known.connection);
        for (auto &[widget, backing] : known.backings)
            backing.changed = QRect();
    }
    if (!due.empty() || known.flushDue)
        xcb_flush(known.connection);
    known.flushDue = false;
    // The answer for pictures made is read when one of them is used again, or room is made,
    // or too many wait: reading it at every present that made one was a round trip, and two
    // wake-ups, at each second while the digits' cells are first made.
    if (known.pending.size() >= MaxUnreadAnswers)
        settle(known);
}
