// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Times how long a program takes from exec to its first picture on the X screen: starts it,
// then reads single pixels of the root window until each shows its expected colour.
//
//   firstframe [--linger MS] X Y RRGGBB [X Y RRGGBB ...] -- PROGRAM [ARGS...]
//
// --linger lets the program run MS milliseconds more once every probe showed, so that what it
// says after its first picture (its start trace) is said before it is stopped.
// Prints, per probe, the milliseconds from just before the fork to the first reading that had
// the colour, then stops the program. The root window's background is set to black first. Each
// reading is one GetImage round trip of a pixel; the reads are 0.5 ms apart, so the server spends
// little time on them. It also says when the first window came on the screen (the first map of
// a child of the root) and how many probes showed their colour right then: all of them where a
// window is mapped with its picture already in it.
#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Probe
{
    int x = 0;
    int y = 0;
    unsigned rgb = 0;
    double seenMs = -1.0;
};

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The colour at (x, y) of the root window as 0xRRGGBB, or ~0 when it cannot be read.
unsigned pixelAt(xcb_connection_t *connection, xcb_window_t root, int x, int y)
{
    const xcb_get_image_cookie_t cookie
            = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 1, 1, ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return ~0u;
    unsigned value = ~0u;
    if (xcb_get_image_data_length(reply) >= 4) {
        // 24-bit depth in 32-bit pixels, least significant byte first: blue, green, red.
        const uint8_t *data = xcb_get_image_data(reply);
        value = (unsigned{data[2]} << 16) | (unsigned{data[1]} << 8) | data[0];
    }
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<Probe> probes;
    int i = 1;
    long lingerMs = 0;
    if (argc > 2 && std::strcmp(argv[1], "--linger") == 0) {
        lingerMs = std::strtol(argv[2], nullptr, 10);
        i = 3;
    }
    for (; i + 2 < argc && std::strcmp(argv[i], "--") != 0; i += 3) {
        Probe probe;
        probe.x = std::atoi(argv[i]);
        probe.y = std::atoi(argv[i + 1]);
        probe.rgb = static_cast<unsigned>(std::strtoul(argv[i + 2], nullptr, 16));
        probes.push_back(probe);
    }
    if (probes.empty() || i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc) {
        std::fprintf(
                stderr,
                "usage: firstframe [--linger MS] X Y RRGGBB [X Y RRGGBB ...] -- PROGRAM [ARGS]\n");
        return 2;
    }
    char **command = argv + i + 1;

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "firstframe: no X display\n");
        return 2;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    // A plain black root, so that no probe can find its colour in the server's default pattern.
    const uint32_t black = screen->black_pixel;
    xcb_change_window_attributes(connection, root, XCB_CW_BACK_PIXEL, &black);
    xcb_clear_area(connection, 0, root, 0, 0, 0, 0);
    for (const Probe &probe : probes) {
        if (pixelAt(connection, root, probe.x, probe.y) == probe.rgb) {
            std::fprintf(stderr, "firstframe: %d,%d already shows %06x\n", probe.x, probe.y,
                         probe.rgb);
            return 2;
        }
    }

    const uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &substructure);
    xcb_flush(connection);
    double mappedMs = -1.0;
    std::size_t showingAtMap = 0;

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 1;
    }

    std::size_t pending = probes.size();
    const timespec pause{0, 500'000};
    while (pending > 0 && nowMs() - start < 10'000.0) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const bool rootChildMapped
                    = (event->response_type & 0x7F) == XCB_MAP_NOTIFY
                      && reinterpret_cast<xcb_map_notify_event_t *>(event)->event == root;
            std::free(event);
            if (!rootChildMapped || mappedMs >= 0.0)
                continue;
            mappedMs = nowMs() - start;
            for (const Probe &probe : probes)
                showingAtMap += pixelAt(connection, root, probe.x, probe.y) == probe.rgb ? 1 : 0;
        }
        for (Probe &probe : probes) {
            if (probe.seenMs >= 0.0)
                continue;
            if (pixelAt(connection, root, probe.x, probe.y) == probe.rgb) {
                probe.seenMs = nowMs() - start;
                --pending;
            }
        }
        nanosleep(&pause, nullptr);
    }

    if (pending == 0 && lingerMs > 0) {
        const timespec linger{lingerMs / 1000, (lingerMs % 1000) * 1'000'000};
        nanosleep(&linger, nullptr);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);

    for (const Probe &probe : probes) {
        if (probe.seenMs < 0.0)
            std::printf("%d,%d %06x never\n", probe.x, probe.y, probe.rgb);
        else
            std::printf("%d,%d %06x %.1f ms\n", probe.x, probe.y, probe.rgb, probe.seenMs);
    }
    // The same clock as the program's own start trace, whose steps are subtracted from it.
    std::printf("exec at %.3f monotonic ms\n", start);
    if (mappedMs >= 0.0)
        std::printf("mapped after %.1f, then %zu of %zu probes showing\n", mappedMs, showingAtMap,
                    probes.size());
    return pending == 0 ? 0 : 1;
}
