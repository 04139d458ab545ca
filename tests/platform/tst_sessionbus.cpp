// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sessionbus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The deadline handed to each probe. It leaves 1700 ms of slack below SilentBoundMs, so a late
// wake-up does not fail a row.
constexpr std::chrono::milliseconds Within{300};
// A silent bus costs the probe its deadline and no more; the margin is for a loaded machine.
constexpr qint64 SilentBoundMs = 2000;

// A Unix socket, by path or by abstract name, that listens and never accepts: the kernel takes
// connections into its queue.
class DeafSocket
{
public:
    // A constructor cannot return failure, so a failed socket, bind or listen shows only in
    // listening(), which the test must check before it relies on the socket.
    explicit DeafSocket(const BusSocket &place)
        : m_place(place)
        , m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // The zero fill supplies the NUL that the length below counts. For the name "ab", a path
        // fills bytes 0 and 1 with the NUL at 2, while an abstract name fills 1 and 2 behind the
        // NUL at 0; both count 3 bytes.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const qsizetype offset = place.abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, place.name.constData(),
                    static_cast<size_t>(place.name.size()));
        // The path's terminating NUL, or the abstract name's leading one.
        const auto length
                = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + place.name.size() + 1);
        m_listening = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0
                      && listen(m_fd, SOMAXCONN) == 0;
    }
    // Closing releases an abstract name, but a path stays on disk. Without the unlink, the bind
    // for the next data row would fail because the file exists.
    ~DeafSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_place.abstract)
            unlink(m_place.name.constData());
    }
    // A copy would close the same descriptor twice and unlink the path under the other object.
    DeafSocket(const DeafSocket &) = delete;
    DeafSocket &operator=(const DeafSocket &) = delete;
    bool listening() const { return m_listening; }

private:
    BusSocket m_place;
    int m_fd;
    bool m_listening = false;
};

// Abstract names are shared by the whole machine.
QByteArray abstractName()
{
    // The process id keeps parallel runs apart, yet stays the same between probe_data(), which
    // puts the name in an address, and probe(), which binds it.
    return "tidewell-deaf-" + QByteArray::number(getpid());
}

} // namespace

Q_DECLARE_METATYPE(BusSocket)
Q_DECLARE_METATYPE(BusAnswer)

class TestSessionBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void socketsOfAnAddress_data();
    void socketsOfAnAddress();
    void probe_data();
    void probe();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QByteArray m_busPath;
};

// A skip here skips the whole class, including the address parsing rows that need no daemon.
void TestSessionBus::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    m_busPath = QFile::encodeName(m_dir.filePath(u"bus"_s));
    // With --nofork the daemon remains the process QProcess started, so processId() is the one
    // probe() stops and resumes.
    m_daemon.start(daemon, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address"_s,
                            u"--address=unix:path="_s + QFile::decodeName(m_busPath)});
    QVERIFY(m_daemon.waitForStarted());
    // The printed address is the sign that the bus is up; a started process alone does not prove
    // that its socket exists.
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
}

void TestSessionBus::cleanupTestCase()
{
    // Without a running process processId() is 0, and kill() with 0 would signal the test's own
    // process group.
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    // A stopped process does not act on SIGTERM until it is continued, so this must come before
    // terminate().
    kill(static_cast<pid_t>(m_daemon.processId()), SIGCONT);
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

void TestSessionBus::socketsOfAnAddress_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QList<BusSocket>>("sockets");
    QTest::newRow("a path") << "unix:path=/run/user/1000/bus"_ba
                            << QList{BusSocket{"/run/user/1000/bus"}};
    QTest::newRow("abstract, with a guid") << "unix:abstract=/tmp/dbus-x,guid=0123abcd"_ba
                                           << QList{BusSocket{"/tmp/dbus-x", true}};
    // Escapes are decoded after the split at commas: %2c becomes part of the path instead of
    // ending it at "/a b".
    QTest::newRow("escaped") << "unix:path=/a%20b%2cc"_ba << QList{BusSocket{"/a b,c"}};
    QTest::newRow("a bad escape kept") << "unix:path=/a%zz%2"_ba << QList{BusSocket{"/a%zz%2"}};
    // The tcp entry keeps its place as an entry without a name, so the order survives; the
    // trailing semicolon adds no third one.
    QTest::newRow("tried in order") << "tcp:host=localhost,port=1;unix:path=/b;"_ba
                                    << QList{BusSocket{{}, false, false}, BusSocket{"/b"}};
    QTest::newRow("a place only to listen at")
            << "unix:tmpdir=/tmp"_ba << QList{BusSocket{{}, false, false}};
    QTest::newRow("no transport") << "nothing"_ba << QList{BusSocket{{}, false, false}};
    QTest::newRow("empty") << QByteArray() << QList<BusSocket>();
}

void TestSessionBus::socketsOfAnAddress()
{
    QFETCH(QByteArray, address);
    QFETCH(QList<BusSocket>, sockets);
    QCOMPARE(BusSockets(address), sockets);
}

void TestSessionBus::probe_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<BusAnswer>("answer");
    const QByteArray bus = "unix:path=" + m_busPath;
    const QByteArray missing = "unix:path=" + QFile::encodeName(m_dir.filePath(u"none"_s));
    const QByteArray deaf = "unix:path=" + QFile::encodeName(m_dir.filePath(u"deaf"_s));
    const QByteArray deafAbstract = "unix:abstract=" + abstractName();
    QTest::newRow("a live bus") << bus << false << BusAnswer::Answers;
    QTest::newRow("past a missing socket") << missing + ";" + bus << false << BusAnswer::Answers;
    // The kernel still queues connections for a stopped daemon, hence Silent and not Unreachable.
    QTest::newRow("a stopped bus") << bus << true << BusAnswer::Silent;
    QTest::newRow("a socket nobody serves") << deaf << false << BusAnswer::Silent;
    QTest::newRow("an abstract one") << deafAbstract << false << BusAnswer::Silent;
    QTest::newRow("nothing there") << missing << false << BusAnswer::Unreachable;
    // The bus behind the tcp entry is live, but an entry that cannot be probed ends the search,
    // unlike the missing socket above.
    QTest::newRow("another transport first")
            << "tcp:host=localhost,port=1;" + bus << false << BusAnswer::NotProbed;
}

void TestSessionBus::probe()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, stopped);
    QFETCH(BusAnswer, answer);
    // Both sockets are bound anew for every row, and their destructors clean up even when a failed
    // check returns early.
    const DeafSocket deaf(BusSocket{QFile::encodeName(m_dir.filePath(u"deaf"_s))});
    const DeafSocket deafAbstract(BusSocket{abstractName(), true});
    QVERIFY(deaf.listening());
    QVERIFY(deafAbstract.listening());
    const auto pid = static_cast<pid_t>(m_daemon.processId());
    if (stopped)
        QCOMPARE(kill(pid, SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    const BusAnswer probed = ProbeSessionBus(BusSockets(address), Within);
    const qint64 took = timer.elapsed();
    // Resumed before the checks, since a failing QCOMPARE returns at once and would leave the
    // daemon stopped for later rows.
    if (stopped)
        kill(pid, SIGCONT);
    QCOMPARE(probed, answer);
    QVERIFY2(took < SilentBoundMs, qPrintable(QString::number(took) + u" ms"_s));
}

QTEST_GUILESS_MAIN(TestSessionBus)

#include "tst_sessionbus.moc"
