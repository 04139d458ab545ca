// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Reads an area of the X screen as fast as it can (at least a millisecond apart, through shared
// memory) and sorts what it saw into pictures and frames between them. A picture is a frame that
// stays unchanged for at least --stable-ms; any other frame is a passing one. Each passing frame
// is judged against the pictures before and after it: "mixed" where every pixel is one of the
// two (a torn change), "other" where some pixel is neither (a bare ground, a missing part).
//
//   framewatch [--region X,Y,W,H] [--stable-ms N] [--cover X,Y,W,H --covers N]
//              [--cover-ms N] [--gap-ms N] [--save DIR] [--status FILE] [--until FILE]
//              [--seconds N]
//
// --status keeps "PICTURES NOW" in FILE: the pictures seen so far, and 1 while one shows.
// --cover maps a window of its own over that area N times (--cover-ms shown, --gap-ms between,
// each change soon after the screen has settled) and unmaps it again, so that what lies below is
// uncovered; it then stops once the last uncover has been watched for a gap. It stops too when
// FILE exists, after --seconds, or at SIGTERM. It prints one line a passing frame (how long it
// showed, the picture before it, when it was first seen in seconds since the epoch) and a
// summary:
//   "framewatch: frames F pictures P mixed M other O covers C reads R in T ms".
#include <QImage>
#include <QString>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Pixels = std::vector<quint32>;

constexpr std::chrono::milliseconds ReadPeriod{1};
constexpr quint32 RgbMask = 0x00FFFFFF;
constexpr unsigned long CoverPixel = 0xFF00FF;
// Passing frames kept for judging until the next picture; more count as other at once.
constexpr std::size_t MaxPassing = 64;
constexpr int MaxSaved = 12;
// How long the screen must have stood still, in pictures' lengths, before a cover comes or goes;
// then how soon it does, or after how long a quiet screen.
constexpr double StillFactor = 1.5;
constexpr double ActWithinMs = 200;
constexpr double QuietMs = 1500;

volatile std::sig_atomic_t stopAsked = 0;

void askStop(int)
{
    stopAsked = 1;
}

struct Area
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<Area> parseArea(const char *text)
{
    Area area;
    if (std::sscanf(text, "%d,%d,%d,%d", &area.x, &area.y, &area.width, &area.height) != 4
        || area.width <= 0 || area.height <= 0)
        return std::nullopt;
    return area;
}

struct Options
{
    std::optional<Area> region;
    std::optional<Area> cover;
    int covers = 0;
    int coverMs = 300;
    int gapMs = 700;
    int stableMs = 100;
    double seconds = 0;
    std::string until;
    std::string status;
    QString save;
};

std::optional<Options> parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const char *value = argv[++i];
        if (key == "--region")
            options.region = parseArea(value);
        else if (key == "--cover")
            options.cover = parseArea(value);
        else if (key == "--covers")
            options.covers = std::atoi(value);
        else if (key == "--cover-ms")
            options.coverMs = std::atoi(value);
        else if (key == "--gap-ms")
            options.gapMs = std::atoi(value);
        else if (key == "--stable-ms")
            options.stableMs = std::atoi(value);
        else if (key == "--seconds")
            options.seconds = std::atof(value);
        else if (key == "--until")
            options.until = value;
        else if (key == "--status")
            options.status = value;
        else if (key == "--save")
            options.save = QString::fromLocal8Bit(value);
        else
            return std::nullopt;
        if ((key == "--region" && !options.region) || (key == "--cover" && !options.cover))
            return std::nullopt;
    }
    if (options.covers > 0 && !options.cover)
        return std::nullopt;
    return options;
}

// A reading's time as seconds since the epoch, for scripts that time what they do by the clock.
double epochSeconds(Clock::time_point at)
{
    static const auto offset
            = std::chrono::system_clock::now().time_since_epoch() - Clock::now().time_since_epoch();
    return std::chrono::duration<double>(at.time_since_epoch() + offset).count();
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Frame
{
    Pixels pixels;
    Clock::time_point first;
    Clock::time_point last;
};

class Judge
{
public:
    Judge(const Area &area, int stableMs, QString save, std::string status)
        : m_area(area)
        , m_stableMs(stableMs)
        , m_save(std::move(save))
        , m_status(std::move(status))
    {
        writeStatus();
    }

    // A new reading; same is whether it equals the frame being watched.
    void read(const quint32 *data, bool same, Clock::time_point at)
    {
        if (same && m_current) {
            m_current->last = at;
            if (!m_currentIsPicture && msBetween(m_current->first, at) >= m_stableMs)
                promote();
            return;
        }
        ++m_frames;
        if (m_current && !m_currentIsPicture)
            keepPassing(at);
        const auto count = static_cast<std::size_t>(m_area.width) * m_area.height;
        m_current = Frame{Pixels(data, data + count), at, at};
        m_currentIsPicture = false;
        writeStatus();
    }

    void finish()
    {
        if (m_current && !m_currentIsPicture)
            keepPassing(m_current->last);
        // Passing frames with no picture after them are judged against the last one alone.
        for (const Frame &frame : m_passing)
            report(frame, nullptr);
        m_passing.clear();
    }

    int frames() const { return m_frames; }
    int pictures() const { return m_pictures; }
    int mixed() const { return m_mixed; }
    int other() const { return m_other; }

private:
    void keepPassing(Clock::time_point end)
    {
        m_current->last = end;
        if (m_passing.size() < MaxPassing)
            m_passing.push_back(std::move(*m_current));
        else
            ++m_other;
    }

    void promote()
    {
        m_currentIsPicture = true;
        ++m_pictures;
        // Frames before the first picture come from before the watch began: not judged.
        for (const Frame &frame : m_passing) {
            if (m_pictures > 1)
                report(frame, &m_current->pixels);
        }
        m_passing.clear();
        m_picture = m_current->pixels;
        // Once the frames before it are told.
        writeStatus();
    }

    // The pictures seen so far and whether the screen shows one now, replaced whole, for a
    // script that waits for the next one.
    void writeStatus() const
    {
        if (m_status.empty())
            return;
        const std::string temporary = m_status + ".new";
        if (std::FILE *file = std::fopen(temporary.c_str(), "w")) {
            std::fprintf(file, "%d %d\n", m_pictures, m_currentIsPicture ? 1 : 0);
            std::fclose(file);
            std::rename(temporary.c_str(), m_status.c_str());
        }
    }

    bool isMix(const Pixels &frame, const Pixels *after) const
    {
        if (m_picture.empty() || after == nullptr)
            return false;
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (frame[i] != m_picture[i] && frame[i] != (*after)[i])
                return false;
        }
        return true;
    }

    void saveFrame(const Pixels &pixels, const QString &file) const
    {
        QImage(reinterpret_cast<const uchar *>(pixels.data()), m_area.width, m_area.height,
               QImage::Format_RGB32)
                .save(file, "PNG");
    }

    void report(const Frame &frame, const Pixels *after)
    {
        const bool mix = isMix(frame.pixels, after);
        ++(mix ? m_mixed : m_other);
        const double shown = msBetween(frame.first, frame.last);
        QString file;
        if (!m_save.isEmpty() && m_saved < MaxSaved) {
            file = m_save + QStringLiteral("/passing-%1.png").arg(++m_saved);
            saveFrame(frame.pixels, file);
            // With the pictures on either side, to see what it mixed.
            if (!m_picture.empty())
                saveFrame(m_picture,
                          m_save + QStringLiteral("/passing-%1-before.png").arg(m_saved));
            if (after != nullptr)
                saveFrame(*after, m_save + QStringLiteral("/passing-%1-after.png").arg(m_saved));
        }
        std::printf("%s frame for %.1f ms after picture %d at %.6f %s\n", mix ? "mixed" : "other",
                    shown, m_pictures - (after != nullptr ? 1 : 0), epochSeconds(frame.first),
                    qPrintable(file));
        std::fflush(stdout);
    }

    Area m_area;
    int m_stableMs;
    QString m_save;
    std::string m_status;
    int m_saved = 0;
    Pixels m_picture;
    std::optional<Frame> m_current;
    bool m_currentIsPicture = false;
    std::vector<Frame> m_passing;
    int m_frames = 0;
    int m_pictures = 0;
    int m_mixed = 0;
    int m_other = 0;
};

// Two shared-memory images read in turn, so that each reading is compared with the last
// without a copy.
struct Reader
{
    Display *display = nullptr;
    XShmSegmentInfo segments[2]{};
    XImage *images[2]{};
    int turn = 0;

    bool open(Display *x, const Area &area)
    {
        display = x;
        const int screen = DefaultScreen(x);
        for (int i = 0; i < 2; ++i) {
            images[i] = XShmCreateImage(x, DefaultVisual(x, screen), 24, ZPixmap, nullptr,
                                        &segments[i], static_cast<unsigned>(area.width),
                                        static_cast<unsigned>(area.height));
            if (images[i] == nullptr || images[i]->bits_per_pixel != 32)
                return false;
            segments[i].shmid = shmget(IPC_PRIVATE,
                                       static_cast<std::size_t>(images[i]->bytes_per_line)
                                               * static_cast<std::size_t>(area.height),
                                       IPC_CREAT | 0600);
            if (segments[i].shmid < 0)
                return false;
            segments[i].shmaddr = images[i]->data
                    = static_cast<char *>(shmat(segments[i].shmid, nullptr, 0));
            // Marked for removal now: it goes when both sides have let go, however this ends.
            shmctl(segments[i].shmid, IPC_RMID, nullptr);
            segments[i].readOnly = False;
            if (XShmAttach(x, &segments[i]) == False)
                return false;
        }
        XSync(x, False);
        return true;
    }

    // Reads the area into the next image; its pixels, with the unused byte cleared.
    quint32 *read(const Area &area)
    {
        turn = 1 - turn;
        if (!XShmGetImage(display, DefaultRootWindow(display), images[turn], area.x, area.y,
                          AllPlanes))
            return nullptr;
        auto *pixels = reinterpret_cast<quint32 *>(images[turn]->data);
        const std::size_t count = static_cast<std::size_t>(area.width) * area.height;
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] &= RgbMask;
        return pixels;
    }

    const quint32 *previous() const { return reinterpret_cast<quint32 *>(images[1 - turn]->data); }
};

Window makeCover(Display *display, const Area &area)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = CoverPixel;
    return XCreateWindow(display, DefaultRootWindow(display), area.x, area.y,
                         static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0,
                         CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWBackPixel, &attributes);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: framewatch [--region X,Y,W,H] [--stable-ms N] [--cover "
                             "X,Y,W,H --covers N] [--cover-ms N] [--gap-ms N] [--save DIR] "
                             "[--status FILE] [--until FILE] [--seconds N]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "framewatch: no display with shared memory\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Area area = options->region.value_or(
            Area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    Reader reader;
    if (!reader.open(display, area)) {
        std::fprintf(stderr, "framewatch: cannot read the screen through shared memory\n");
        return 2;
    }
    std::signal(SIGTERM, askStop);
    std::signal(SIGINT, askStop);

    Judge judge(area, options->stableMs, options->save, options->status);
    const Window cover = options->cover ? makeCover(display, *options->cover) : 0;
    int covers = 0;
    bool covered = false;
    const auto start = Clock::now();
    auto nextCoverChange = start + std::chrono::milliseconds(options->gapMs);
    const std::size_t bytes = static_cast<std::size_t>(area.width) * area.height * 4;
    bool first = true;
    int reads = 0;
    auto lastChange = start;
    while (stopAsked == 0) {
        const auto now = Clock::now();
        if (options->seconds > 0 && msBetween(start, now) >= options->seconds * 1000)
            break;
        if (!options->until.empty() && access(options->until.c_str(), F_OK) == 0)
            break;
        // All covers done and the last uncover watched for a gap: nothing more to see.
        if (cover != 0 && !covered && covers == options->covers && now >= nextCoverChange)
            break;
        // Covered and uncovered soon after the screen has settled, as after a tick, or on a
        // screen that stands still: each picture then lasts long enough to be one whatever
        // else changes it.
        const double settled = msBetween(lastChange, now) - options->stableMs * StillFactor;
        const bool still = (settled >= 0 && settled <= ActWithinMs) || settled >= QuietMs;
        if (cover != 0 && still && now >= nextCoverChange
            && (covered || covers < options->covers)) {
            if (covered) {
                XUnmapWindow(display, cover);
                nextCoverChange = now + std::chrono::milliseconds(options->gapMs);
            } else {
                XMapRaised(display, cover);
                ++covers;
                nextCoverChange = now + std::chrono::milliseconds(options->coverMs);
            }
            covered = !covered;
        }
        const quint32 *pixels = reader.read(area);
        if (pixels == nullptr) {
            std::fprintf(stderr, "framewatch: reading the screen failed\n");
            return 1;
        }
        ++reads;
        const bool same = !first && std::memcmp(pixels, reader.previous(), bytes) == 0;
        first = false;
        const auto readAt = Clock::now();
        if (!same)
            lastChange = readAt;
        judge.read(pixels, same, readAt);
        std::this_thread::sleep_until(now + ReadPeriod);
    }
    judge.finish();
    std::printf(
            "framewatch: frames %d pictures %d mixed %d other %d covers %d reads %d in %.0f ms\n",
            judge.frames(), judge.pictures(), judge.mixed(), judge.other(), covers, reads,
            msBetween(start, Clock::now()));
    XCloseDisplay(display);
    return 0;
}
