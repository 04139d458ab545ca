// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "instancechannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using SendResult = InstanceChannel::SendResult;
using ListenResult = InstanceChannel::ListenResult;

// Far more than any answer takes on a loaded machine; a wait ends as soon as it is met.
constexpr int WaitMs = 15000;

// What send gives, called from a thread of no toolkit's (as a start calls it before it has an
// application object) while this one runs the listener's event loop.
std::optional<SendResult> sendFromThread(const QString &path, const QByteArray &message,
                                         int timeoutMs = InstanceChannel::SendTimeoutMs)
{
    // The value -1 means no result yet. The wait below takes anything from 0 up as done, so no
    // SendResult may be negative.
    std::atomic<int> result{-1};
    // Capturing by reference is sound only because the join below comes before this function
    // returns.
    std::thread sender(
            [&] { result = static_cast<int>(InstanceChannel::send(path, message, timeoutMs)); });
    // qWaitFor runs this thread's event loop, in which a channel made here takes the connection,
    // reads and answers; a plain sleep would leave the sender without an answer.
    const bool done = QTest::qWaitFor([&] { return result.load() >= 0; }, WaitMs);
    // Joined before either return, since destroying a thread that is still joinable ends the
    // process. If the wait gave up, this blocks until send itself returns.
    sender.join();
    if (!done)
        return std::nullopt;
    return static_cast<SendResult>(result.load());
}

// Builds what goes over the socket: the size as four big-endian bytes, then the bytes. The size is
// given apart from the bytes so that a test can claim a false one: frame(100, "half") is 00 00 00
// 64 and four letters.
QByteArray frame(quint32 size, const QByteArray &bytes)
{
    // May start uninitialised because the next line writes all four bytes.
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian(size, header.data());
    return header + bytes;
}

// The struct starts zeroed, which supplies the terminator after the copied path, so the path must
// be shorter than sun_path.
sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return address;
}

// A socket file as a crashed run leaves it: bound, never listened on, never removed.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const sockaddr_un address = addressOf(path);
    // Binding creates the file and closing the descriptor does not remove it, so the path stays
    // with nobody behind it.
    const bool bound
            = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A listener that never takes a connection, its queue filled: the descriptors to close.
std::vector<int> fullListener(const QString &path)
{
    // The first descriptor is the listener, the rest are its clients. All go to the caller to
    // close, also when binding or listening fails, and then the list holds just the one.
    std::vector<int> descriptors{::socket(AF_UNIX, SOCK_STREAM, 0)};
    const sockaddr_un address = addressOf(path);
    if (::bind(descriptors[0], reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(descriptors[0], 0) != 0)
        return descriptors;
    // The queue holds one more than its length; far fewer than this bound.
    constexpr int MaxQueued = 1000;
    for (int i = 0; i < MaxQueued; ++i) {
        // Non-blocking, so that connecting to a full queue fails at once; a blocking connect would
        // hang the test here.
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // Added before connecting, so the client that finds the queue full is closed by the caller
        // too.
        descriptors.push_back(client);
        if (::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            break;
    }
    return descriptors;
}

// A file that cannot be opened reads as empty, so compare only with content that is not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A raw client of ours, connected; -1 where it cannot connect.
int connectedClient(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    // When no socket could be made, fd is already -1 and the return below passes it on.
    if (fd >= 0
        && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The descriptors this process holds open.
qsizetype openDescriptors()
{
    // QDir::System is needed because the entries for sockets are links that lead to no file. The
    // descriptor that reads the folder may be counted as well, so only differences between two
    // counts mean anything.
    return QDir(u"/proc/self/fd"_s)
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
}

bool isSocket(const QString &path)
{
    struct stat status = {};
    // lstat does not follow links, so a symbolic link to a socket is not itself taken for one.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

// Each case makes its own channel on a path in one shared temporary folder, usually "s".
// Well-behaved senders go through sendFromThread; clients that stall, lie or leave are raw
// descriptors or QLocalSocket objects. Channel and clients mostly share this thread, so the
// channel gets its turn only while a test runs the event loop.
class TestInstanceChannel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row as well as every test. QDir::System makes the listing include sockets
    // and dangling links, and since QFile::remove takes no folders, a case must not leave one
    // behind.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Each case starts from an empty folder.
        for (const QString &name :
             QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY(QFile::remove(m_dir.filePath(name)));
    }

    void delivers_data();
    void delivers();
    void noListener();
    void takesOverStaleSocket();
    void secondListenerDefers();
    void piecesMakeOneMessage_data();
    void piecesMakeOneMessage();
    void peerGoneMidFrame();
    void peerGoneBeforeAnswer();
    void racingStartsListenOnce();
    void foreignClientsIgnored_data();
    void foreignClientsIgnored();
    void silentClientsDoNotDelay();
    void silentClientsDoNotLockOut();
    void oldestConnectionMakesWay();
    void fullQueueWaitedForSilently();
    void listenLeavesWhatIsNotASocket_data();
    void listenLeavesWhatIsNotASocket();
    void endRemovesOnlyItsSocket_data();
    void endRemovesOnlyItsSocket();
    void name_data();
    void name();
    void sharedDisplay_data();
    void sharedDisplay();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Removed with its content when the test object ends.
    QTemporaryDir m_dir;
};

void TestInstanceChannel::delivers_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("delivered");

    QTest::newRow("text") << QByteArray("tidewell 1\nduration 1500\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    // The length is given because a plain C string would end at the zero byte and hold only "a".
    QTest::newRow("zero bytes inside") << QByteArray("a\0b", 3) << true;
    // The limit itself is allowed: this row and the next stand on either side of it.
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
    // Where the wait ran out, sendFromThread gives an empty optional, which equals no SendResult
    // and so fails here.
    QCOMPARE(sendFromThread(path("s"), message),
             delivered ? SendResult::Delivered : SendResult::NoAnswer);
    if (delivered) {
        // The event loop does not run again after the send, so received must have been emitted by
        // the time the sender had its answer.
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toByteArray(), message);
    } else {
        QCOMPARE(received.size(), 0);
    }
}

void TestInstanceChannel::noListener()
{
    // Called straight from this thread: with nobody listening, no event loop is needed for an
    // answer.
    QCOMPARE(InstanceChannel::send(path("none"), "x"), SendResult::NoListener);
    QVERIFY(leaveStaleSocket(path("stale")));
    // A left-behind socket file counts the same as no file, so a crash does not pass for a running
    // instance.
    QCOMPARE(InstanceChannel::send(path("stale"), "x"), SendResult::NoListener);
}

void TestInstanceChannel::takesOverStaleSocket()
{
    QVERIFY(leaveStaleSocket(path("s")));
    InstanceChannel channel;
    // Binding to a path that exists fails, so this result means the dead socket was taken out of
    // the way first.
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
    // Delivery to the first channel shows that the second did not remove or replace the socket
    // file when it gave way.
    QCOMPARE(sendFromThread(path("s"), "still here"), SendResult::Delivered);
    QCOMPARE(received.size(), 1);
}

void TestInstanceChannel::piecesMakeOneMessage_data()
{
    // Each row must add up to 15: four bytes of header and the eleven of "hello there".
    QTest::addColumn<QList<int>>("pieces");

    QTest::newRow("byte by byte") << QList<int>(4 + 11, 1);
    QTest::newRow("the header cut in two") << QList<int>{3, 1, 11};
    // Six bytes are the whole header and the first two letters of the message.
    QTest::newRow("the header and part of the message") << QList<int>{6, 9};
    QTest::newRow("the header alone, then the message") << QList<int>{4, 11};
}

// A frame that comes in pieces, each read before the next is written, is one message.
void TestInstanceChannel::piecesMakeOneMessage()
{
    QFETCH(QList<int>, pieces);

    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    const int client = connectedClient(path("s"));
    QVERIFY(client >= 0);
    // A failing check returns from the test at once; the guard closes the descriptor on that way
    // out too.
    const auto closeClient = qScopeGuard([client] { ::close(client); });
    const QByteArray message("hello there");
    const QByteArray bytes = frame(static_cast<quint32>(message.size()), message);
    qsizetype sent = 0;
    for (const int piece : pieces) {
        QCOMPARE(::send(client, bytes.constData() + sent, static_cast<std::size_t>(piece),
                        MSG_NOSIGNAL),
                 ssize_t(piece));
        sent += piece;
        // Gives the channel the chance to read this piece before the next is written; otherwise
        // the kernel would hand over several pieces as one.
        QCoreApplication::processEvents();
        if (sent < bytes.size())
            QCOMPARE(received.size(), 0);
    }
    // Guards the table: a row with too few bytes would otherwise show up only as a long wait for
    // the message.
    QCOMPARE(sent, bytes.size());
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, WaitMs);
    QCOMPARE(received.at(0).at(0).toByteArray(), message);
    // A bare recv would block for good if no answer came. The event loop stands still during poll,
    // so the answer must have gone out by the time received was seen.
    pollfd ready{client, POLLIN, 0};
    QCOMPARE(::poll(&ready, 1, WaitMs), 1);
    char answer = 0;
    QCOMPARE(::recv(client, &answer, 1, 0), ssize_t(1));
    QCOMPARE(answer, '\x06');
}

// A client that goes away with half a frame sent is closed at once, not at its time limit, and
// leaves no descriptor behind.
void TestInstanceChannel::peerGoneMidFrame()
{
    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    // Counted after listening, so the channel's own descriptors are part of the baseline.
    const qsizetype before = openDescriptors();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < InstanceChannel::MaxConnections; ++i) {
        const int client = connectedClient(path("s"));
        QVERIFY(client >= 0);
        // Claims 100 bytes and sends four, so the frame can never be completed.
        const QByteArray half = frame(100, "half");
        QCOMPARE(::send(client, half.constData(), static_cast<std::size_t>(half.size()),
                        MSG_NOSIGNAL),
                 ssize_t(half.size()));
        // Lets the channel take the connection while the client is still there.
        QCoreApplication::processEvents();
        ::close(client);
    }
    // Both ends of each connection belong to this process, so the count falls back to the baseline
    // only once the channel has closed its ends as well.
    QTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), before, WaitMs);
    // Being faster than the receive limit shows that the hang-up ended the connections, not the
    // timer.
    QVERIFY2(clock.elapsed() < InstanceChannel::ReceiveTimeoutMs,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(received.size(), 0);
    QCOMPARE(sendFromThread(path("s"), "ours"), SendResult::Delivered);
    QCOMPARE(received.size(), 1);
}

// A client that sends its whole frame and goes before the answer: the message counts, and the
// answer to no one ends neither the listener nor the process (no SIGPIPE).
void TestInstanceChannel::peerGoneBeforeAnswer()
{
    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    const int client = connectedClient(path("s"));
    QVERIFY(client >= 0);
    const QByteArray whole = frame(4, "gone");
    QCOMPARE(
            ::send(client, whole.constData(), static_cast<std::size_t>(whole.size()), MSG_NOSIGNAL),
            ssize_t(whole.size()));
    ::close(client);
    // The event loop has not run since the client connected, so the channel first meets this
    // connection when its peer is already gone and the bytes wait in the kernel.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, WaitMs);
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("gone"));
    // A second delivery shows that the failed answer left the channel working.
    QCOMPARE(sendFromThread(path("s"), "next"), SendResult::Delivered);
    QCOMPARE(received.size(), 2);
}

// Two starts that listen at the same moment: one listens, the other finds it there, round
// after round.
void TestInstanceChannel::racingStartsListenOnce()
{
    constexpr int Rounds = 20;
    for (int round = 0; round < Rounds; ++round) {
        // Holds each thread until both have a channel, so that the two listen calls come as close
        // together as possible.
        std::atomic<int> ready{0};
        // Keeps both channels alive until the results are in. The winner's end removes its socket,
        // and a slower second thread would then find nobody and listen as well.
        std::atomic<bool> release{false};
        std::array<std::atomic<int>, 2> results{-1, -1};
        std::array<std::unique_ptr<QThread>, 2> starts;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            // The index and the path are copied; the rest is taken by reference and must outlive
            // the threads, which the waits below ensure.
            starts[i].reset(QThread::create([&, i, where = path("s")] {
                InstanceChannel channel;
                ready.fetch_add(1);
                while (ready.load() < 2)
                    std::this_thread::yield();
                // Neither thread runs an event loop after this, so the loser cannot count on an
                // answer from the winner to find it.
                results[i] = static_cast<int>(channel.listen(where));
                while (!release.load())
                    std::this_thread::yield();
            }));
            starts[i]->start();
        }
        const bool listened = QTest::qWaitFor(
                [&] { return results[0].load() >= 0 && results[1].load() >= 0; }, WaitMs);
        // Differing results are not enough, since one could be Failed: one has to be Listening and
        // the other Taken.
        const bool oneOfEach = listened && results[0] != results[1]
                               && (results[0] == int(ListenResult::Listening)
                                   || results[1] == int(ListenResult::Listening))
                               && (results[0] == int(ListenResult::Taken)
                                   || results[1] == int(ListenResult::Taken));
        // Looked up before the release, while the winner still holds its socket.
        const bool socketThere = isSocket(path("s"));
        // Set before any check that can return, because the threads spin on it and refer to
        // variables of this loop.
        release = true;
        for (const auto &start : starts)
            QVERIFY(start->wait(WaitMs));
        QVERIFY2(oneOfEach, qPrintable(u"round %1: %2 and %3"_s.arg(round)
                                               .arg(results[0].load())
                                               .arg(results[1].load())));
        QVERIFY(socketThere);
        // The listener's end removed its socket: the next round starts from nothing.
        QVERIFY(!QFileInfo::exists(path("s")));
    }
}

void TestInstanceChannel::foreignClientsIgnored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closedAtOnce");

    // Not closed at once: what was sent could still be the start of a proper frame, so the channel
    // has to wait for the rest.
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("half a header") << QByteArray("\0\0", 2) << false;
    QTest::newRow("a frame cut short") << frame(100, "short") << false;
    // One byte follows the claimed size, so the header alone must be enough to refuse it.
    QTest::newRow("a size of 4 GB") << frame(0xFFFFFFFF, "x") << true;
    QTest::newRow("a size one too large")
            << frame(InstanceChannel::MaxMessageBytes + 1, QByteArray(64, 'x')) << true;
    // The first four bytes, "GET ", read as a big-endian size of 1195725856, which is over the
    // limit.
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
    // The wait runs the event loop for both ends, the channel's and this client's.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, WaitMs);
    // Half the limit is a loose lower bound, enough to tell running out of time from being closed
    // at once.
    if (closedAtOnce)
        QVERIFY2(clock.elapsed() < InstanceChannel::ReceiveTimeoutMs,
                 qPrintable(QString::number(clock.elapsed())));
    else
        QVERIFY2(clock.elapsed() >= InstanceChannel::ReceiveTimeoutMs / 2,
                 qPrintable(QString::number(clock.elapsed())));
    // The client is closed without a byte of answer, so no foreign program can take the close for
    // a delivery.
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
    // Claims ten bytes and sends three, which keeps the connection waiting for the rest.
    silent.write(frame(10, "abc"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(sendFromThread(path("s"), "ours"), SendResult::Delivered);
    QVERIFY2(clock.elapsed() < InstanceChannel::ReceiveTimeoutMs,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(received.size(), 1);
    // The silent client is still connected after the delivery, so the two were served side by side
    // and not one after the other.
    QCOMPARE(silent.state(), QLocalSocket::ConnectedState);
}

// As many silent clients as may wait, and a start still gets through, without waiting for
// them to time out.
void TestInstanceChannel::silentClientsDoNotLockOut()
{
    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    QSignalSpy received(&channel, &InstanceChannel::received);
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < InstanceChannel::MaxConnections; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(path("s"));
        QVERIFY(silent.back()->waitForConnected(WaitMs));
        // Runs the event loop so that the channel takes this connection before the next one is
        // made.
        QTest::qWait(0);
    }
    // This connection is one more than the limit, so it gets through only if a waiting one gives
    // up its place.
    QCOMPARE(sendFromThread(path("s"), "ours"), SendResult::Delivered);
    QCOMPARE(received.size(), 1);
}

// Beyond the limit the oldest waiting connection is closed, not the newest.
void TestInstanceChannel::oldestConnectionMakesWay()
{
    InstanceChannel channel;
    QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    // One client more than the limit, so exactly one has to go.
    for (int i = 0; i < InstanceChannel::MaxConnections + 1; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(path("s"));
        QVERIFY(clients.back()->waitForConnected(WaitMs));
        // Each is taken before the next comes.
        QTest::qWait(0);
    }
    // Waits only half the receive limit, so that a close by time-out cannot pass for making way.
    QTRY_COMPARE_WITH_TIMEOUT(clients.front()->state(), QLocalSocket::UnconnectedState,
                              InstanceChannel::ReceiveTimeoutMs / 2);
    for (std::size_t i = 1; i < clients.size(); ++i)
        QCOMPARE(clients[i]->state(), QLocalSocket::ConnectedState);
    // Once they have had their time they are closed too.
    QTRY_COMPARE_WITH_TIMEOUT(clients.back()->state(), QLocalSocket::UnconnectedState, WaitMs);
    QCOMPARE(sendFromThread(path("s"), "ours"), SendResult::Delivered);
}

// A listener whose queue is full is tried again until the time is up, and the toolkit says
// nothing on the way.
void TestInstanceChannel::fullQueueWaitedForSilently()
{
    const std::vector<int> descriptors = fullListener(path("s"));
    // Set before the checks so that every descriptor is closed even when one of them fails.
    const auto closeAll = qScopeGuard([&descriptors] {
        for (const int fd : descriptors)
            ::close(fd);
    });
    // More than two means the listener, at least one queued client and the one that ended the
    // filling. A listener that failed to bind gives one and stops the test here.
    QVERIFY(descriptors.size() > 2);
    // The pattern matches any text, so a single Qt warning fails the test.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    constexpr int ShortTimeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    // NoAnswer and not NoListener: somebody holds the socket, only too busy to take the
    // connection.
    QCOMPARE(sendFromThread(path("s"), "ours", ShortTimeoutMs), SendResult::NoAnswer);
    // Returning sooner would mean that the first refusal was taken as final.
    QVERIFY2(clock.elapsed() >= ShortTimeoutMs, qPrintable(QString::number(clock.elapsed())));
}

void TestInstanceChannel::listenLeavesWhatIsNotASocket_data()
{
    QTest::addColumn<bool>("link");

    QTest::newRow("a file") << false;
    QTest::newRow("a symbolic link to a left-behind socket") << true;
}

void TestInstanceChannel::listenLeavesWhatIsNotASocket()
{
    QFETCH(bool, link);

    const QString at = path(link ? "link" : "file");
    if (link) {
        // The link leads to a socket that could be taken over under its own name, so a check that
        // follows links would wrongly replace it.
        QVERIFY(leaveStaleSocket(path("stale")));
        QVERIFY(QFile::link(path("stale"), at));
    } else {
        QFile file(at);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file object closes at the end of this block, so the text is on disk before the
        // channel looks at the path.
        file.write("notes");
    }
    InstanceChannel channel;
    QCOMPARE(channel.listen(at), ListenResult::Failed);
    QVERIFY(!channel.errorString().isEmpty());
    // What stood at the path must be of the same kind as before, neither removed nor replaced by a
    // socket.
    QCOMPARE(QFileInfo(at).isSymLink(), link);
    // Both the link and its target have to survive; the check above covers the link alone.
    if (link)
        QVERIFY(isSocket(path("stale")));
    else
        QCOMPARE(readFile(at), QByteArray("notes"));
}

void TestInstanceChannel::endRemovesOnlyItsSocket_data()
{
    QTest::addColumn<QString>("replacement");

    // An empty replacement leaves the channel's own socket in place, and that is the one case
    // where the path must be gone afterwards.
    QTest::newRow("its socket") << QString();
    QTest::newRow("a file put in its place") << u"file"_s;
    QTest::newRow("another run's socket in its place") << u"socket"_s;
}

void TestInstanceChannel::endRemovesOnlyItsSocket()
{
    QFETCH(QString, replacement);

    {
        // The channel ends with this inner block, and the checks after it look at what its
        // destructor left behind.
        InstanceChannel channel;
        QCOMPARE(channel.listen(path("s")), ListenResult::Listening);
        QVERIFY(isSocket(path("s")));
        // Taken away while the channel still listens, which it is not told of.
        if (!replacement.isEmpty())
            QVERIFY(QFile::remove(path("s")));
        if (replacement == u"file") {
            QFile file(path("s"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("notes");
        } else if (replacement == u"socket") {
            // This is a socket too, so looking at the file's type is not enough: the channel has
            // to tell its own from another.
            QVERIFY(leaveStaleSocket(path("s")));
        }
    }
    QCOMPARE(QFileInfo::exists(path("s")), !replacement.isEmpty());
    if (replacement == u"file")
        QCOMPARE(readFile(path("s")), QByteArray("notes"));
    if (replacement == u"socket")
        QVERIFY(isSocket(path("s")));
}

// Characters such as the colon, dot, slash and blank turn into underscores and the hyphen stays:
// ":0" gives "_0", "wayland-0" is kept. The display number is read as a number, so ":00" names the
// same server as ":0".
void TestInstanceChannel::name_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QString>("name");

    QTest::newRow("X display") << QByteArray(":0") << QByteArray() << u"tidewell-x11-_0"_s;
    // The screen number is dropped, because all screens of one server must share one instance.
    QTest::newRow("X screen of it") << QByteArray(":0.1") << QByteArray() << u"tidewell-x11-_0"_s;
    QTest::newRow("X over the network")
            << QByteArray("host.example:10.0") << QByteArray() << u"tidewell-x11-host_example_10"_s;
    // Only a dot after the display number starts a screen; the one in the host must not cut the
    // name short.
    QTest::newRow("X display without screen, host with dot")
            << QByteArray("host.example:10") << QByteArray() << u"tidewell-x11-host_example_10"_s;
    // Every form of the local server, one name.
    for (const char *local : {":0.0", "unix:0", "unix:0.0", "unix/:0", ":00"})
        QTest::addRow("local server as %s", local)
                << QByteArray(local) << QByteArray() << u"tidewell-x11-_0"_s;
    QTest::newRow("a protocol before the host") << QByteArray("tcp/host.example:10") << QByteArray()
                                                << u"tidewell-x11-host_example_10"_s;
    // Host names do not depend on case, so both spellings have to meet at one name.
    QTest::newRow("a host in capitals")
            << QByteArray("Host.Example:10.1") << QByteArray() << u"tidewell-x11-host_example_10"_s;
    // Over TCP, often forwarded from elsewhere: not taken for the local server.
    QTest::newRow("localhost") << QByteArray("localhost:10.0") << QByteArray()
                               << u"tidewell-x11-localhost_10"_s;
    // File paths do depend on case, so lowering this one could merge two different servers.
    QTest::newRow("a socket's path keeps its case")
            << QByteArray("/tmp/Launch/org.x:0") << QByteArray()
            << u"tidewell-x11-_tmp_Launch_org_x_0"_s;
    // With no number after the colon there is no screen to drop, so the ".1" stays, its dot
    // replaced.
    QTest::newRow("not a display number")
            << QByteArray(":x.1") << QByteArray() << u"tidewell-x11-_x_1"_s;
    QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0")
                             << u"tidewell-wayland-wayland-0"_s;
    QTest::newRow("X wins over Wayland")
            << QByteArray(":1") << QByteArray("wayland-0") << u"tidewell-x11-_1"_s;
    QTest::newRow("a path with slashes and a space")
            << QByteArray() << QByteArray("/run/a b") << u"tidewell-wayland-_run_a_b"_s;
    // With neither display set there is no name. QCOMPARE treats null and empty strings as equal,
    // so either would pass.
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
    // A list of platforms divided by semicolons, as Qt accepts it.
    QTest::newRow("wayland, then xcb") << QByteArray("wayland;xcb") << true;
    QTest::newRow("offscreen") << QByteArray("offscreen") << false;
    // Options follow the name after a colon, so the whole value cannot simply be compared with
    // "offscreen".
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

// Makes a QCoreApplication: the channel needs an event loop, but no display.
QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
