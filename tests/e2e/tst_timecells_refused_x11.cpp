// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// An X server that refuses the pictures it is asked to keep, for real: its address space capped
// a little above what it maps, so that a picture larger than that is refused (BadAlloc) while
// the requests that send pixels still fit. The window read back must still be the program's
// picture, pixel for pixel, and the refusal said once. Runs under session.sh at 7680 x 4320,
// where a digit's cell (about 1 MiB) is larger than the room left and than a request (at most
// 256 KiB): a server with room for neither ends the client whose request it cannot read.
#include "timewindow.h"

#include <QTest>

#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Ground = 0xFF33CCFF;
// Room for the puts (at most 256 KiB a request) and the server's small needs, not for a
// window's picture or a digit's cell.
constexpr rlim_t Headroom = rlim_t(512) << 10;
// Pixmaps of 256 KiB take up what the server's heap has free, so that no free block larger than
// that is left for a picture to be taken from.
constexpr uint16_t FillerSide = 256;

// The X server's address space capped at what it maps and Headroom, while imposed, with the free
// blocks of its heap taken up by pixmaps of a connection of its own.
class ServerLimit
{
public:
    ServerLimit()
        : m_server(qEnvironmentVariableIntValue("TIDEWELL_E2E_XVFB_PID"))
    {
        if (m_server > 0 && prlimit(m_server, RLIMIT_AS, nullptr, &m_free) != 0)
            m_server = 0;
    }
    ~ServerLimit() { lift(); }
    ServerLimit(const ServerLimit &) = delete;
    ServerLimit &operator=(const ServerLimit &) = delete;

    bool known() const { return m_server > 0; }
    bool impose()
    {
        if (!cap())
            return false;
        if (m_filler == nullptr)
            m_filler = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_filler))
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_filler)).data->root;
        for (;;) {
            const xcb_pixmap_t pixmap = xcb_generate_id(m_filler);
            xcb_generic_error_t *error = xcb_request_check(
                    m_filler,
                    xcb_create_pixmap_checked(m_filler, 24, pixmap, root, FillerSide, FillerSide));
            if (error != nullptr) {
                std::free(error);
                break;
            }
            m_pixmaps.push_back(pixmap);
        }
        // Headroom again above what the fillers took.
        return cap();
    }
    // Room for the read back, which the server builds whole, and for the fillers to go: a
    // server with no room at all can fail to end a client.
    void lift()
    {
        if (m_server > 0)
            prlimit(m_server, RLIMIT_AS, &m_free, nullptr);
        for (const xcb_pixmap_t pixmap : m_pixmaps)
            xcb_free_pixmap(m_filler, pixmap);
        m_pixmaps.clear();
        if (m_filler != nullptr) {
            std::free(xcb_get_input_focus_reply(m_filler, xcb_get_input_focus(m_filler), nullptr));
            xcb_disconnect(m_filler);
            m_filler = nullptr;
        }
    }

private:
    bool cap()
    {
        std::ifstream status("/proc/" + std::to_string(m_server) + "/status");
        for (std::string key; status >> key;) {
            if (key == "VmSize:") {
                rlim_t kib = 0;
                status >> kib;
                rlimit capped = m_free;
                capped.rlim_cur = kib * 1024 + Headroom;
                return prlimit(m_server, RLIMIT_AS, &capped, nullptr) == 0;
            }
        }
        return false;
    }

    pid_t m_server;
    rlimit m_free{};
    xcb_connection_t *m_filler = nullptr;
    std::vector<xcb_pixmap_t> m_pixmaps;
};

// The warnings said while it lives; they still go where they went.
class WarningCount
{
public:
    WarningCount()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(&WarningCount::handle);
    }
    ~WarningCount() { qInstallMessageHandler(s_previous); }
    WarningCount(const WarningCount &) = delete;
    WarningCount &operator=(const WarningCount &) = delete;
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            ++s_count;
        s_previous(type, context, text);
    }
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class tst_TimeCellsRefused : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(ScreenSurface::available(), "a 24-bit Xvfb screen takes RGB32 pixels as they are");
        QVERIFY2(ServerLimit().known(), "session.sh names the X server's process");
    }

    // The window's own picture refused: it is drawn into directly and painted again whole.
    void windowPictureRefused()
    {
        const std::uint64_t refused = ScreenSurface::refusedPictures();
        const WarningCount warnings;
        ServerLimit limit;
        TimeWindow window(Ground);
        QVERIFY(limit.impose());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TimePainter &painter = window.painter();
        painter.layOutCaption(window.labelFor(u"00:10:00"_s), window.width(), window.scale());
        for (const QString &text : {u"00:10:00"_s, u"00:09:59"_s, u"00:09:58"_s, u"00:09:59"_s}) {
            QVERIFY(limit.impose());
            window.drawAndPut(text);
            limit.lift();
            QTRY_VERIFY2(window.showsPicture(), qPrintable(u"after "_s + text));
        }
        QVERIFY(ScreenSurface::refusedPictures() > refused);
        QCOMPARE(warnings.count(), 1);
    }

    // A kept cell refused: its pixels are right at once and put from the picture afterwards,
    // and the server is not asked again at the next ticks.
    void keptPictureRefused()
    {
        TimeWindow window(Ground);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TimePainter &painter = window.painter();
        painter.layOutCaption(window.labelFor(u"00:00:01"_s), window.width(), window.scale());
        // With room: the first drawing is filled, the next one's changed cell kept.
        for (const QString &text : {u"00:00:01"_s, u"00:00:00"_s}) {
            window.drawAndPut(text);
            QVERIFY2(window.showsPicture(), qPrintable(u"after "_s + text));
        }
        QVERIFY(painter.drewFromCells());
        const std::uint64_t before = ScreenSurface::refusedPictures();
        const WarningCount warnings;
        ServerLimit limit;
        // A new cell (refused), a kept one, the refused one again, and another new one.
        const QStringList texts{u"00:00:01"_s, u"00:00:00"_s, u"00:00:01"_s, u"00:00:02"_s};
        // The server's answer is read when the refused cell is used again, at the latest.
        constexpr qsizetype usedAgain = 2;
        for (qsizetype step = 0; step < texts.size(); ++step) {
            QVERIFY(limit.impose());
            window.drawAndPut(texts[step]);
            limit.lift();
            QVERIFY(painter.drewFromCells());
            QVERIFY2(window.showsPicture(), qPrintable(u"after "_s + texts[step]));
            const std::uint64_t seen = ScreenSurface::refusedPictures() - before;
            if (step < usedAgain)
                QVERIFY(seen <= 1);
            else
                QCOMPARE(seen, std::uint64_t(1));
        }
        QCOMPARE(warnings.count(), 1);
    }
};

QTEST_MAIN(tst_TimeCellsRefused)
#include "tst_timecells_refused_x11.moc"
