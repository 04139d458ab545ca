// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Watches one pixel of the X screen, reading it every few milliseconds, and at each change of
// its colour (and at the start) saves the whole screen, so that what the screen showed with each
// colour can be read afterwards: far finer than screenshots through files on a loaded machine.
//
//   groundwatch SECONDS X Y DIR
//
// Prints "SECONDS_SINCE_EPOCH RRGGBB DIR/N.png" for each colour seen, as it is seen.
#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr std::chrono::milliseconds Pause{2};
constexpr quint32 RgbMask = 0x00FFFFFF;
// Saved with little compression: the saving must not hold up the watching.
constexpr int PngQuality = 90;

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
using ImageReply = std::unique_ptr<xcb_get_image_reply_t, FreeDeleter>;

ImageReply rootImage(xcb_connection_t *connection, xcb_window_t root, int x, int y, int width,
                     int height)
{
    ImageReply reply(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<qint16>(x),
                          static_cast<qint16>(y), static_cast<quint16>(width),
                          static_cast<quint16>(height), ~0u),
            nullptr));
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) < width * height * 4)
        return nullptr;
    return reply;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: groundwatch SECONDS X Y DIR\n");
        return 2;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const QString dir = QString::fromLocal8Bit(argv[4]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "groundwatch: no display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    quint32 last = ~0u;
    int saved = 0;
    while (std::chrono::steady_clock::now() < end) {
        const auto asked = std::chrono::system_clock::now();
        const ImageReply pixel = rootImage(connection, screen->root, x, y, 1, 1);
        const quint32 colour
                = pixel ? *reinterpret_cast<const quint32 *>(xcb_get_image_data(pixel.get()))
                                  & RgbMask
                        : last;
        if (colour != last) {
            last = colour;
            const ImageReply whole = rootImage(connection, screen->root, 0, 0, width, height);
            const QString file = dir + u'/' + QString::number(++saved) + QStringLiteral(".png");
            if (whole)
                QImage(xcb_get_image_data(whole.get()), width, height, QImage::Format_RGB32)
                        .save(file, "PNG", PngQuality);
            const auto ns
                    = std::chrono::duration_cast<std::chrono::nanoseconds>(asked.time_since_epoch())
                              .count();
            std::printf("%lld.%09lld %06x %s\n", static_cast<long long>(ns / 1000000000),
                        static_cast<long long>(ns % 1000000000), colour, qPrintable(file));
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(Pause);
    }
    xcb_disconnect(connection);
    return 0;
}
