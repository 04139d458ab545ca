#include "instancechannel.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using SendResult = InstanceChannel::SendResult;
using ListenResult = InstanceChannel::ListenResult;

// Far more than any answer takes on a loaded machine; a wait ends as soon as it is met.
constexpr int WaitMs = 15000;

// What send gives, called from another thread while this one runs the listener's event loop.
std::optional<SendResult> sendFromThread(const QString &path, const QByteArray &message)
{
    std::atomic<int> result{-1};
    std::thread sender([&] { result = static_cast<int>(InstanceChannel::send(path, message)); });
    const bool done = QTest::qWaitFor([&] { return result.load() >= 0; }, WaitMs);
    sender.join();
    if (!done)
        return std::nullopt;
    return static_cast<SendResult>(result.load());
}

QByteArray frame(quint32 size, const QByteArray &bytes)
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian(size, header.data());
    return header + bytes;
}

// A socket file as a crashed run leaves it: bound, never listened on, never removed.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class TestInstanceChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void delivers_data();
    void delivers();
    void noListener();
    void takesOverStaleSocket();
    void secondListenerDefers();
    void foreignClientsIgnored_data();
    void foreignClientsIgnored();
    void silentClientsDoNotDelay();
    void connectionsBeyondLimitClosed();
    void name_data();
    void name();
    void sharedDisplay_data();
    void sharedDisplay();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

void TestInstanceChannel::delivers_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("delivered");

    QTest::newRow("text") << QByteArray("tidewell 1\nduration 1500\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("zero bytes inside") << QByteArray("a\0b", 3) << true;
    QTest::newRow("largest") << QByteArray(InstanceChannel::MaxMessageBytes, 'x') << true;
    QTest::newRow("one byte too large")
            << QByteArray(InstanceChannel::MaxMessageBytes + 1, 'x') << false;
}

void TestInstanceChannel::delivers()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, delivered);

    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    QCOMPARE(sendFromThread(path("s"), message),
             delivered ? SendResult::Delivered : SendResult::NoAnswer);
    if (delivered) {
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toByteArray(), message);
    } else {
        QCOMPARE(received.size(), 0);
    }
}

void TestInstanceChannel::noListener()
{
    QCOMPARE(InstanceChannel::send(path("none"), "x"), SendResult::NoListener);
    QVERIFY(leaveStaleSocket(path("stale")));
    QCOMPARE(InstanceChannel::send(path("stale"), "x"), SendResult::NoListener);
}

void TestInstanceChannel::takesOverStaleSocket()
{
    QVERIFY(leaveStaleSocket(path("s")));
    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    QCOMPARE(sendFromThread(path("s"), "after the crash"), SendResult::Delivered);
    QCOMPARE(received.size(), 1);
}

void TestInstanceChannel::secondListenerDefers()
{
    InstanceChannel first;
    QCOMPARE(first.listen(path("s")), ListenResult::Listening);
    InstanceChannel second;
    QCOMPARE(second.listen(path("s")), ListenResult::Taken);
    // The first keeps its socket.
    QSignalSpy received(&first, &InstanceChannel::received);
    QCOMPARE(sendFromThread(path("s"), "still here"), SendResult::Delivered);
    QCOMPARE(received.size(), 1);
}

void TestInstanceChannel::foreignClientsIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closedAtOnce");

    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("half a header") << QByteArray("\0\0", 2) << false;
    QTest::newRow("a frame cut short") << frame(100, "short") << false;
    QTest::newRow("a size of 4 GB") << frame(0xFFFFFFFF, "x") << true;
    QTest::newRow("a size one too large")
            << frame(InstanceChannel::MaxMessageBytes + 1, QByteArray(64, 'x')) << true;
    QTest::newRow("text") << QByteArray("GET / HTTP/1.0\r\n\r\n") << true;
}

// None of them is passed on; each is closed, at once where it claims too much, otherwise
// once it has had its time; a message after them arrives.
void TestInstanceChannel::foreignClientsIgnored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closedAtOnce);

    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    QLocalSocket client;
    client.connectToServer(path("s"));
    QVERIFY(client.waitForConnected(WaitMs));
    client.write(bytes);
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, WaitMs);
    if (closedAtOnce)
        QVERIFY2(clock.elapsed() < InstanceChannel::ReceiveTimeoutMs,
                 qPrintable(QString::number(clock.elapsed())));
    else
        QVERIFY2(clock.elapsed() >= InstanceChannel::ReceiveTimeoutMs / 2,
                 qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(client.readAll(), QByteArray());
    QCOMPARE(received.size(), 0);
    QCOMPARE(sendFromThread(path("s"), "ours"), SendResult::Delivered);
    QCOMPARE(received.size(), 1);
}

void TestInstanceChannel::silentClientsDoNotDelay()
{
    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    QLocalSocket silent;
    silent.connectToServer(path("s"));
    QVERIFY(silent.waitForConnected(WaitMs));
    silent.write(frame(10, "abc"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(sendFromThread(path("s"), "ours"), SendResult::Delivered);
    QVERIFY2(clock.elapsed() < InstanceChannel::ReceiveTimeoutMs,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(received.size(), 1);
    QCOMPARE(silent.state(), QLocalSocket::ConnectedState);
}

void TestInstanceChannel::connectionsBeyondLimitClosed()
{
    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < InstanceChannel::MaxConnections + 1; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(path("s"));
        QVERIFY(clients.back()->waitForConnected(WaitMs));
        // Each is taken before the next comes.
        QTest::qWait(0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(clients.back()->state(), QLocalSocket::UnconnectedState,
                              InstanceChannel::ReceiveTimeoutMs / 2);
    for (int i = 0; i < InstanceChannel::MaxConnections; ++i)
        QCOMPARE(clients[static_cast<std::size_t>(i)]->state(), QLocalSocket::ConnectedState);
    // Once they have had their time a message gets through again.
    QTRY_COMPARE_WITH_TIMEOUT(clients.front()->state(), QLocalSocket::UnconnectedState, WaitMs);
    QCOMPARE(sendFromThread(path("s"), "ours"), SendResult::Delivered);
}

void TestInstanceChannel::name_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QString>("name");

    QTest::newRow("X display") << QByteArray(":0") << QByteArray() << u"tidewell-x11-_0"_s;
    QTest::newRow("X screen of it") << QByteArray(":0.1") << QByteArray() << u"tidewell-x11-_0"_s;
    QTest::newRow("X over the network")
            << QByteArray("host.example:10.0") << QByteArray() << u"tidewell-x11-host_example_10"_s;
    QTest::newRow("X display without screen, host with dot")
            << QByteArray("host.example:10") << QByteArray() << u"tidewell-x11-host_example_10"_s;
    QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0")
                             << u"tidewell-wayland-wayland-0"_s;
    QTest::newRow("X wins over Wayland")
            << QByteArray(":1") << QByteArray("wayland-0") << u"tidewell-x11-_1"_s;
    QTest::newRow("a path with slashes and a space")
            << QByteArray() << QByteArray("/run/a b") << u"tidewell-wayland-_run_a_b"_s;
    QTest::newRow("no display") << QByteArray() << QByteArray() << QString();
}

void TestInstanceChannel::name()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QString, name);
    QCOMPARE(InstanceChannelName(display, wayland), name);
}

void TestInstanceChannel::sharedDisplay_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<bool>("shared");

    QTest::newRow("unset") << QByteArray() << true;
    QTest::newRow("xcb") << QByteArray("xcb") << true;
    QTest::newRow("wayland, then xcb") << QByteArray("wayland;xcb") << true;
    QTest::newRow("offscreen") << QByteArray("offscreen") << false;
    QTest::newRow("offscreen with options")
            << QByteArray("offscreen:configfile=/tmp/s.json") << false;
    QTest::newRow("minimal") << QByteArray("minimal") << false;
}

void TestInstanceChannel::sharedDisplay()
{
    QFETCH(QByteArray, platform);
    QFETCH(bool, shared);
    QCOMPARE(PlatformSharesADisplay(platform), shared);
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
