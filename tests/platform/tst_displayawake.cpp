#include "displayawake.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

// With neither the X server's extension (offscreen, no X display) nor a session bus, the hold
// is said to fail in one line on stderr, once a run however often it is asked for.
class TestDisplayAwake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysOnceWhereNothingWorks();

private:
    // What the calls write to stderr, with the event loop run until the bus worker is done.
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
    calls();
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

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    TestDisplayAwake test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_displayawake.moc"
