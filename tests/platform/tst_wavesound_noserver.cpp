// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// WAV playback on a machine with no sound server and no sound card, as in CI: SDL tries its
// drivers and gives up; PlayWave returns at once, plays nothing and the program goes on, with
// one line of its own on stderr and none from the libraries below it.
#include "wavefile.h"
#include "wavesound.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWaveSoundNoServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void playReturnsAtOnce_data();
    void playReturnsAtOnce();
    void oneLineForEachFailure_data();
    void oneLineForEachFailure();

private:
    QTemporaryDir m_dir;
};

void TestWaveSoundNoServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No server to find, and none started on demand: libpulse would spawn one for an ordinary
    // user (not for root) and leave it behind.
    const QByteArray dir = QFile::encodeName(m_dir.path());
    QVERIFY(WaveFile::write(m_dir.filePath(u"client.conf"_s), "autospawn = no\n"));
    qunsetenv("PULSE_SERVER");
    qunsetenv("SDL_AUDIODRIVER");
    qputenv("PULSE_CLIENTCONFIG", dir + "/client.conf");
    qputenv("XDG_RUNTIME_DIR", dir);
    qputenv("HOME", dir);
    QVERIFY(WaveFile::write(m_dir.filePath(u"sound.wav"_s),
                            WaveFile::wav(WaveFile::noise(2000, 1))));
}

void TestWaveSoundNoServer::playReturnsAtOnce_data()
{
    QTest::addColumn<bool>("asynchronous");
    // Twice each: every failed start is undone and tried afresh at the next call.
    QTest::newRow("synchronous") << false;
    QTest::newRow("synchronous again") << false;
    QTest::newRow("asynchronous") << true;
}

void TestWaveSoundNoServer::playReturnsAtOnce()
{
    QFETCH(bool, asynchronous);
    QElapsedTimer call;
    call.start();
    PlayWave(m_dir.filePath(u"sound.wav"_s), asynchronous);
    const qint64 took = call.elapsed();
    qInfo("PlayWave gave up after %lld ms", took);
    QVERIFY(!WaveIsPlaying());
    // A two-second sound: had it played, the synchronous call would have taken that long.
    QVERIFY2(took < 1000, qPrintable(QString::number(took)));
    StopWave();
}

void TestWaveSoundNoServer::oneLineForEachFailure_data()
{
    QTest::addColumn<QStringList>("steps"); // files to play, settings between them
    QTest::addColumn<int>("lines");
    const QString sound = m_dir.filePath(u"sound.wav"_s);
    // Three time-ups in one run; the environment above goes to the child.
    QTest::newRow("no device, thrice") << QStringList{sound, sound, sound} << 1;
    // Then a driver that starts but cannot open its device: another failure, said too, once.
    QTest::newRow("no device, then a device that cannot open")
            << QStringList{sound,
                           sound,
                           u"SDL_AUDIODRIVER=disk"_s,
                           u"SDL_DISKAUDIOFILE="_s + m_dir.filePath(u"missing/device.raw"_s),
                           sound,
                           sound}
            << 2;
}

void TestWaveSoundNoServer::oneLineForEachFailure()
{
    QFETCH(QStringList, steps);
    QFETCH(int, lines);
    QProcess child;
    child.start(QStringLiteral(PLAYWAVE_PROGRAM), steps);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QList<QByteArray> said = child.readAllStandardError().trimmed().split('\n');
    QCOMPARE(said.size(), lines);
    for (const QByteArray &line : said)
        QVERIFY2(line.startsWith("tidewell: no sound device: "), line);
    QCOMPARE(QSet<QByteArray>(said.begin(), said.end()).size(), lines);
}

QTEST_GUILESS_MAIN(TestWaveSoundNoServer)
#include "tst_wavesound_noserver.moc"
