// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// WAV playback into SDL's disk driver, which writes what the device plays to a file at the
// pace of a real device: what reaches the device can be compared with the file's samples.
#include "wavefile.h"
#include "wavesound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestWaveSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void playsEverySample_data();
    void playsEverySample();
    void truncatedFilePlaysWhatItHas();
    void adpcmPlaysAsSdlDecodesIt_data();
    void adpcmPlaysAsSdlDecodesIt();
    void largeAdpcmPlaysInLittleMemory();
    void fallbackPlaysWhereTheFileCannot_data();
    void fallbackPlaysWhereTheFileCannot();
    void stopCutsTheSound();
    void playingAgainRestartsWithTheNewSound();
    void unplayableFilesOpenNoDevice_data();
    void unplayableFilesOpenNoDevice();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QByteArray played() const;

    QTemporaryDir m_dir;
    QString m_output;
};

void TestWaveSound::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_output = path(u"device.raw"_s);
    // Before the first PlayWave: SDL reads these when its audio starts.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
}

void TestWaveSound::init()
{
    QFile::remove(m_output);
}

void TestWaveSound::cleanup()
{
    StopWave();
}

namespace {

bool isSilence(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == '\0'; });
}

// The device's output from where pcm starts in it. The device may play a little silence before
// (it runs from the moment it opens); anything else there gives an empty result.
QByteArray fromSound(const QByteArray &device, const QByteArray &pcm)
{
    const qsizetype start = device.indexOf(pcm.left(256));
    if (start < 0 || !isSilence(QByteArrayView(device).first(start)))
        return {};
    return device.mid(start);
}

// The whole of pcm and then only silence, from the device kept open for the tail.
bool playedWhole(const QByteArray &device, const QByteArray &pcm)
{
    const QByteArray sound = fromSound(device, pcm);
    return sound.startsWith(pcm) && isSilence(QByteArrayView(sound).sliced(pcm.size()));
}

// A field of /proc/self/status, in KiB.
long statusKib(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ':', 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

} // namespace

QByteArray TestWaveSound::played() const
{
    QFile file(m_output);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestWaveSound::playsEverySample_data()
{
    QTest::addColumn<bool>("asynchronous");
    QTest::newRow("asynchronous") << true;
    QTest::newRow("synchronous") << false;
}

void TestWaveSound::playsEverySample()
{
    QFETCH(bool, asynchronous);
    const QByteArray pcm = WaveFile::noise(300, 1);
    QVERIFY(WaveFile::write(path(u"sound.wav"_s), WaveFile::wav(pcm)));

    QElapsedTimer call;
    call.start();
    PlayWave(path(u"sound.wav"_s), asynchronous);
    if (asynchronous) {
        QVERIFY(call.elapsed() < 300);
        QVERIFY(WaveIsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!WaveIsPlaying(), 5000);
    } else {
        QVERIFY(call.elapsed() >= 300);
        QVERIFY(!WaveIsPlaying());
    }

    QVERIFY(playedWhole(played(), pcm));
}

void TestWaveSound::truncatedFilePlaysWhatItHas()
{
    const QByteArray pcm = WaveFile::noise(200, 2);
    // The header promises a second; the file ends after a fifth of it.
    QVERIFY(WaveFile::write(path(u"cut.wav"_s), WaveFile::wav(pcm, WaveFile::Rate * 4)));

    PlayWave(path(u"cut.wav"_s), false);
    QVERIFY(playedWhole(played(), pcm));
}

void TestWaveSound::adpcmPlaysAsSdlDecodesIt_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("MS ADPCM") << u"ms-adpcm"_s;
    QTest::newRow("IMA ADPCM") << u"ima-adpcm"_s;
}

void TestWaveSound::adpcmPlaysAsSdlDecodesIt()
{
    QFETCH(QString, encoding);
    const QString file = path(u"adpcm.wav"_s);
    QCOMPARE(QProcess::execute(u"sox"_s,
                               {u"-n"_s, u"-e"_s, encoding, u"-c"_s, u"2"_s, u"-r"_s, u"22050"_s,
                                file, u"synth"_s, u"0.3"_s, u"whitenoise"_s, u"vol"_s, u"0.5"_s}),
             0);
    SDL_AudioSpec spec;
    Uint8 *samples = nullptr;
    Uint32 length = 0;
    QVERIFY(SDL_LoadWAV(QFile::encodeName(file).constData(), &spec, &samples, &length));
    const QByteArray decoded(reinterpret_cast<const char *>(samples), length);
    SDL_FreeWAV(samples);

    PlayWave(file, false);
    QVERIFY(playedWhole(played(), decoded));
}

// 200 MB of IMA ADPCM (about 40 minutes of stereo at 44.1 kHz, 800 MB once decoded) is
// decoded as it plays: the process's peak grows by little more than for a PCM file.
void TestWaveSound::largeAdpcmPlaysInLittleMemory()
{
    constexpr int Channels = 2;
    constexpr int BlockAlign = 2048;
    constexpr int FramesPerBlock = 1 + (BlockAlign - 4 * Channels) * 2 / Channels;
    constexpr qint64 FileBytes = 200LL * 1024 * 1024;
    constexpr long BoundKib = 16 * 1024;
    const auto le16 = [](quint16 value) {
        const quint16 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char *>(&little), 2);
    };
    const auto le32 = [](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        return QByteArray(reinterpret_cast<const char *>(&little), 4);
    };
    // Each channel's header (sample 0, step index 40), then nibbles that swing up and down.
    const QByteArray block = (le16(0) + le16(40)).repeated(Channels)
                             + QByteArray("\x07\x0F\x70\xF0").repeated((BlockAlign - 8) / 4);
    const qint64 blocks = FileBytes / BlockAlign;
    const auto dataBytes = static_cast<quint32>(blocks * BlockAlign);
    const QByteArray format = le16(0x11) + le16(Channels) + le32(WaveFile::Rate)
                              + le32(WaveFile::Rate * BlockAlign / FramesPerBlock)
                              + le16(BlockAlign) + le16(4) + le16(2) + le16(FramesPerBlock);
    QFile file(path(u"large.wav"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RIFF" + le32(4 + 8 + format.size() + 8 + dataBytes) + "WAVEfmt "
               + le32(format.size()) + format + "data" + le32(dataBytes));
    const QByteArray many = block.repeated(512);
    for (qint64 written = 0; written < blocks; written += 512)
        QCOMPARE(file.write(many.left(qMin<qint64>(512, blocks - written) * BlockAlign)) > 0, true);
    file.close();

    // The peak is started afresh from the resident set now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKib("VmHWM");
    QVERIFY(before > 0);
    PlayWave(file.fileName(), true);
    // A second of it reaches the device.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_output).size() >= WaveFile::Rate * 4, 10000);
    QVERIFY(WaveIsPlaying());
    const long grown = statusKib("VmHWM") - before;
    qInfo("peak grew by %ld KiB while it played", grown);
    StopWave();
    file.remove();
    QVERIFY2(grown < BoundKib, qPrintable(QString::number(grown) + u" KiB"_s));
}

// A file that cannot be played gives way to the fallback, which plays whole, and is said.
void TestWaveSound::fallbackPlaysWhereTheFileCannot_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fellBack");
    const QByteArray sound = WaveFile::wav(WaveFile::noise(100, 11));
    QTest::newRow("a WAV") << sound << false;
    QTest::newRow("missing") << QByteArray() << true;
    QTest::newRow("not a WAV") << QByteArray("not a sound") << true;
    // Ten thousand empty chunks ahead of the samples: past the reader's bound.
    QByteArray chunked = sound;
    chunked.insert(12, QByteArray("JUNK\0\0\0\0", 8).repeated(10000));
    QTest::newRow("chunks ahead past the bound") << chunked << true;
}

void TestWaveSound::fallbackPlaysWhereTheFileCannot()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, fellBack);
    const QString file = path(u"chosen.wav"_s);
    QFile::remove(file);
    if (!content.isNull())
        QVERIFY(WaveFile::write(file, content));
    const QByteArray standIn = WaveFile::noise(150, 12);
    QVERIFY(WaveFile::write(path(u"standin.wav"_s), WaveFile::wav(standIn)));
    QSignalSpy fell(WaveSound::instance(), &WaveSound::fellBack);

    PlayWave(file, path(u"standin.wav"_s), false);
    QCOMPARE(playedWhole(played(), standIn), fellBack);
    QTRY_COMPARE(fell.size(), fellBack ? 1 : 0);
    if (fellBack)
        QCOMPARE(fell.first().first().toString(), file);
}

void TestWaveSound::stopCutsTheSound()
{
    const QByteArray pcm = WaveFile::noise(3000, 3);
    QVERIFY(WaveFile::write(path(u"long.wav"_s), WaveFile::wav(pcm)));

    PlayWave(path(u"long.wav"_s), true);
    QTest::qWait(300);
    StopWave();
    QVERIFY(!WaveIsPlaying());
    // The device is closed by the sound's own thread, a moment after the call.
    QTest::qWait(300);
    const QByteArray atStop = played();
    QTest::qWait(300);

    // Nothing more reaches the device, and what did is the start of the sound.
    QCOMPARE(played().size(), atStop.size());
    QByteArray sound = fromSound(atStop, pcm);
    while (sound.endsWith('\0'))
        sound.chop(1);
    QVERIFY(!sound.isEmpty());
    QVERIFY2(sound.size() < pcm.size() / 3, qPrintable(QString::number(sound.size())));
    QVERIFY(pcm.startsWith(sound));
}

void TestWaveSound::playingAgainRestartsWithTheNewSound()
{
    const QByteArray first = WaveFile::noise(3000, 4);
    const QByteArray second = WaveFile::noise(200, 5);
    QVERIFY(WaveFile::write(path(u"first.wav"_s), WaveFile::wav(first)));
    QVERIFY(WaveFile::write(path(u"second.wav"_s), WaveFile::wav(second)));

    PlayWave(path(u"first.wav"_s), true);
    QTest::qWait(200);
    PlayWave(path(u"second.wav"_s), false);

    // The device was opened afresh for the second sound, which played whole.
    QVERIFY(playedWhole(played(), second));
}

void TestWaveSound::unplayableFilesOpenNoDevice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    const QByteArray sound = WaveFile::wav(WaveFile::noise(100, 6));
    QTest::newRow("missing") << u"missing.wav"_s << QByteArray();
    QTest::newRow("empty") << u"empty.wav"_s << QByteArray("");
    QTest::newRow("20-byte header") << u"short.wav"_s << sound.left(20);
    QTest::newRow("header without samples") << u"header.wav"_s << sound.left(44);
    QTest::newRow("random bytes") << u"random.wav"_s << WaveFile::noise(50, 7);
    QTest::newRow("directory") << u"directory.wav"_s << QByteArray();
    // Opening a FIFO for reading waits for a writer that never comes.
    QTest::newRow("fifo") << u"fifo.wav"_s << QByteArray();
}

void TestWaveSound::unplayableFilesOpenNoDevice()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString file = path(name);
    if (name == u"directory.wav"_s)
        QVERIFY(QDir().mkpath(file));
    else if (name == u"fifo.wav"_s)
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (!content.isNull())
        QVERIFY(WaveFile::write(file, content));

    PlayWave(file, false);
    QVERIFY(!WaveIsPlaying());
    QVERIFY(!QFile::exists(m_output));
}

QTEST_GUILESS_MAIN(TestWaveSound)
#include "tst_wavesound.moc"
