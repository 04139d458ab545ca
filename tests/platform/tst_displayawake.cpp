// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawake.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The bus may take a connection and never answer: the caller never waits on it, and a process
// about to end waits its half second and no more. The margins are for a loaded machine.
constexpr qint64 AskBoundMs = 250;
constexpr qint64 FinishBoundMs = 1500;

} // namespace

// With neither the X server's extension (offscreen, no X display) nor a session bus, the hold
// is said to fail in one line on stderr, once a run however often it is asked for.
class TestDisplayAwake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysOnceWhereNothingWorks();
    // Last: the connection it leaves stuck serves no later test.
    void neverWaitsOnABusHungBeforeTheConnection();

private:
    // What the calls write to stderr, with the event loop run until the bus has answered.
    QByteArray stderrOf(const std::function<void()> &calls);
};

QByteArray TestDisplayAwake::stderrOf(const std::function<void()> &calls)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"stderr"_s);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (saved < 0 || !file)
        return "cannot redirect stderr";
    dup2(fileno(file), STDERR_FILENO);
    // The toolkit's own handler, which writes the lines as a user sees them, not the test log.
    const QtMessageHandler testLog = qInstallMessageHandler(nullptr);
    calls();
    qInstallMessageHandler(testLog);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : "cannot read stderr";
}

void TestDisplayAwake::saysOnceWhereNothingWorks()
{
    const QTemporaryDir runtime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    const auto cycle = [](bool on) {
        KeepDisplayAwake(on);
        QCoreApplication::processEvents();
        QVERIFY(FinishDisplayAwake());
    };
    // Letting go of what was never held says nothing.
    QCOMPARE(stderrOf([&] { cycle(false); }), QByteArray());

    const QByteArray said = stderrOf([&] {
        for (int i = 0; i < 3; ++i) {
            cycle(true);
            cycle(false);
        }
    });
    QCOMPARE(said, QByteArray("tidewell: cannot keep the display awake: not on an X display; "
                              "no session bus\n"));
}

void TestDisplayAwake::neverWaitsOnABusHungBeforeTheConnection()
{
    const QString program = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (program.isEmpty())
        QSKIP("dbus-daemon is not installed");
    const QTemporaryDir dir;
    const QString address = u"unix:path="_s + dir.filePath(u"bus"_s);
    QProcess daemon;
    daemon.start(program, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address"_s,
                           u"--address="_s + address});
    QVERIFY(daemon.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(daemon.canReadLine(), 10000);
    const auto pid = static_cast<pid_t>(daemon.processId());
    QCOMPARE(kill(pid, SIGSTOP), 0);
    const auto resume = qScopeGuard([&] {
        // Lets the stuck connection end, and with it the process.
        kill(pid, SIGCONT);
        daemon.terminate();
        daemon.waitForFinished();
    });
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());

    QElapsedTimer timer;
    timer.start();
    KeepDisplayAwake(true);
    QCoreApplication::processEvents();
    const qint64 asked = timer.restart();
    QVERIFY2(asked < AskBoundMs, qPrintable(QString::number(asked) + u" ms to ask"_s));
    QVERIFY(!FinishDisplayAwake());
    const qint64 finished = timer.elapsed();
    QVERIFY2(finished < FinishBoundMs, qPrintable(QString::number(finished) + u" ms to finish"_s));
}

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    TestDisplayAwake test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_displayawake.moc"
