// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Watches one area of the X screen of $DISPLAY about every millisecond and prints a line each
// time it shows another picture: the moment on the machine's monotonic clock (so that the lines
// of watchers of other displays can be compared) and a hash of the pixels (the same picture
// on another display hashes the same).
//
//   displaywatch SECONDS WxH+X+Y
//   displaywatch --now
//
// Prints "MS HASH" lines, the first for the picture at the start; ends after SECONDS. --now
// prints the clock's moment alone.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::microseconds Pause{700};

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
using ImageReply = std::unique_ptr<xcb_get_image_reply_t, FreeDeleter>;

std::uint64_t hashOf(const std::uint8_t *data, int length)
{
    // FNV-1a.
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < length; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

double nowMs()
{
    return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--now") == 0) {
        std::printf("%.3f\n", nowMs());
        return 0;
    }
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    if (argc != 3 || std::sscanf(argv[2], "%dx%d+%d+%d", &width, &height, &x, &y) != 4 || width <= 0
        || height <= 0) {
        std::fprintf(stderr, "usage: displaywatch SECONDS WxH+X+Y\n");
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "displaywatch: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    std::uint64_t last = 0;
    bool first = true;
    // The picture at the start is read however short the time.
    while (first || std::chrono::steady_clock::now() < end) {
        const ImageReply reply(xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                              static_cast<int16_t>(y), static_cast<uint16_t>(width),
                              static_cast<uint16_t>(height), ~0u),
                nullptr));
        if (!reply) {
            std::fprintf(stderr, "displaywatch: the display is gone\n");
            return 1;
        }
        const std::uint64_t hash
                = hashOf(xcb_get_image_data(reply.get()), xcb_get_image_data_length(reply.get()));
        if (first || hash != last) {
            std::printf("%.3f %016llx\n", nowMs(), static_cast<unsigned long long>(hash));
            std::fflush(stdout);
            last = hash;
            first = false;
        }
        std::this_thread::sleep_for(Pause);
    }
    xcb_disconnect(connection);
    return 0;
}
