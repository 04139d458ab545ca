// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Waits until the X screen shows a picture exactly, reading the whole root window every few
// milliseconds, and prints the moment it first did as seconds since the epoch: far finer than
// screenshots through files, which take a tenth of a second or more on a loaded machine.
//
//   screenwait SECONDS PICTURE.png
//
// Exits 1 if the screen has not shown the picture within SECONDS.
#include <QImage>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr std::chrono::milliseconds Pause{2};
constexpr quint32 RgbMask = 0x00FFFFFF;

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

// True if the root window's pixels are those of the picture (alpha aside).
bool shows(xcb_connection_t *connection, xcb_window_t root, const QImage &picture)
{
    const auto width = static_cast<quint16>(picture.width());
    const auto height = static_cast<quint16>(picture.height());
    std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> reply(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, width, height, ~0u),
            nullptr));
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) < width * height * 4)
        return false;
    const auto *screen = reinterpret_cast<const quint32 *>(xcb_get_image_data(reply.get()));
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (((screen[y * width + x] ^ line[x]) & RgbMask) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenwait SECONDS PICTURE.png\n");
        return 2;
    }
    const QImage picture
            = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (picture.isNull() || xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "screenwait: no picture or no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    while (std::chrono::steady_clock::now() < end) {
        // The moment the image was asked for: the screen showed the picture by then.
        const auto asked = std::chrono::system_clock::now();
        if (shows(connection, root, picture)) {
            const auto ns
                    = std::chrono::duration_cast<std::chrono::nanoseconds>(asked.time_since_epoch())
                              .count();
            std::printf("%lld.%09lld\n", static_cast<long long>(ns / 1000000000),
                        static_cast<long long>(ns % 1000000000));
            xcb_disconnect(connection);
            return 0;
        }
        std::this_thread::sleep_for(Pause);
    }
    xcb_disconnect(connection);
    return 1;
}
