// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Watches two areas of the same size on the X screen (the seconds of the time on two monitors),
// reading them one after the other about every millisecond, and says how far apart each picture
// reached the two: a picture that both areas come to show is paired by its pixels, so a state
// caught half drawn in one of them is left out.
//
//   secondwatch CHANGES TIMEOUT_SECONDS WxH+X+Y WxH+X+Y
//
// Prints "N FIRST_MS SECOND_MS APART_MS" per pair (milliseconds since the start), then
// "largest APART_MS"; exits 1 where fewer than CHANGES pairs were seen before the timeout.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::microseconds Pause{500};

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
using ImageReply = std::unique_ptr<xcb_get_image_reply_t, FreeDeleter>;

struct Area
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> last;
    // Each picture shown since the start, with when it was first seen.
    std::map<std::string, double> seen;
};

bool readArea(const char *text, Area *area)
{
    return std::sscanf(text, "%dx%d+%d+%d", &area->width, &area->height, &area->x, &area->y) == 4
           && area->width > 0 && area->height > 0;
}

// The area's pixels now; empty where the server gave none.
std::vector<unsigned char> pixels(xcb_connection_t *connection, xcb_window_t root, const Area &area)
{
    const ImageReply reply(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(area.x),
                          static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                          static_cast<uint16_t>(area.height), ~0u),
            nullptr));
    if (!reply)
        return {};
    const auto *data = xcb_get_image_data(reply.get());
    return {data, data + xcb_get_image_data_length(reply.get())};
}

} // namespace

int main(int argc, char *argv[])
{
    Area areas[2];
    if (argc != 5 || !readArea(argv[3], &areas[0]) || !readArea(argv[4], &areas[1])) {
        std::fprintf(stderr, "usage: secondwatch CHANGES TIMEOUT_SECONDS WxH+X+Y WxH+X+Y\n");
        return 2;
    }
    const auto wanted = static_cast<std::size_t>(std::atoi(argv[1]));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "secondwatch: no display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(std::atoi(argv[2]));
    // What the areas show at the start is not a change.
    for (Area &area : areas)
        area.last = pixels(connection, root, area);
    // The pictures both areas have shown since the start, in the order the first one showed them.
    const auto pairs = [&areas] {
        std::vector<std::pair<double, double>> both;
        for (const auto &[picture, first] : areas[0].seen)
            if (const auto other = areas[1].seen.find(picture); other != areas[1].seen.end())
                both.emplace_back(first, other->second);
        std::sort(both.begin(), both.end());
        return both;
    };
    std::size_t paired = 0;
    while (std::chrono::steady_clock::now() < end && paired < wanted) {
        for (Area &area : areas) {
            std::vector<unsigned char> now = pixels(connection, root, area);
            if (now.empty() || now == area.last)
                continue;
            const double at = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
            area.seen.emplace(std::string(now.begin(), now.end()), at);
            area.last = std::move(now);
            paired = pairs().size();
        }
        std::this_thread::sleep_for(Pause);
    }
    xcb_disconnect(connection);
    const std::vector<std::pair<double, double>> both = pairs();
    double largest = 0;
    for (std::size_t i = 0; i < both.size(); ++i) {
        const double apart = std::fabs(both[i].first - both[i].second);
        largest = std::max(largest, apart);
        std::printf("%zu %.1f %.1f %.1f\n", i + 1, both[i].first, both[i].second, apart);
    }
    std::printf("largest %.1f\n", largest);
    return both.size() >= wanted ? 0 : 1;
}
