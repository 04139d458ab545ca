// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// WAV playback heard through a real sound server: session.sh starts PulseAudio with the null
// sink "probe", and the test records its monitor while it plays.
#include "wavesound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Plays generated WAV files with PlayWave and judges the result from a recording of what the sound
// server put out. initTestCase writes two tones and several broken files into a temporary
// directory. A test starts a Recorder, calls PlayWave or StopWave, waits for the tail to arrive,
// and hands the bytes from Recorder::stop to analyse, whose Heard gives timing, number of
// stretches and pitch. Times taken with nowMs share the recording's timeline, so they can be
// compared with onsetMs and endMs. Rate and Channels must agree with the format strings given to
// parec, pacat and sox.
constexpr int Rate = 44100;
constexpr int Channels = 2;
// Two 16-bit samples, 4 bytes a frame, so one second of recording is 176,400 bytes.
constexpr int BytesPerFrame = Channels * 2;
// A sample counts as sound above this (full scale is 32767; the tones are at half of it).
constexpr int Threshold = 1000;

// What a recording holds: where the sound starts and ends (in milliseconds from the start of
// the recording), how many separate stretches of sound there are, and the frequency of the
// last 200 ms of sound.
struct Heard
{
    // Both stay -1 when no sound was heard; stretches == 0 is the test for that, and durationMs
    // then gives 0.
    double onsetMs = -1;
    double endMs = -1;
    int stretches = 0;
    double finalHz = 0;
    double durationMs() const { return stretches == 0 ? 0 : endMs - onsetMs; }
};

// Walks the first channel once, noting the first and last loud frame, then measures the pitch at
// the end. Empty or silent input returns the default Heard. Bytes after the last whole frame are
// ignored.
Heard analyse(const QByteArray &pcm)
{
    Heard heard;
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype frames = pcm.size() / BytesPerFrame;
    // Silences shorter than this are the zero crossings of the tone itself.
    const qsizetype gapFrames = Rate * 30 / 1000;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype frame = 0; frame < frames; ++frame) {
        if (std::abs(samples[frame * Channels]) < Threshold)
            continue;
        if (first < 0)
            first = frame;
        // The first loud frame opens stretch one. Later ones open a new stretch after at least
        // 1323 quiet frames (30 ms); a 440 Hz tone has a period of about 100 frames, so its own
        // zero crossings stay well below that.
        if (last < 0 || frame - last > gapFrames)
            ++heard.stretches;
        last = frame;
    }
    if (first < 0)
        return heard;
    heard.onsetMs = first * 1000.0 / Rate;
    // The end is exclusive: first 4410 and last 26459 give 100 ms and 600 ms, a duration of
    // exactly 500.
    heard.endMs = (last + 1) * 1000.0 / Rate;
    const qsizetype window = Rate / 5;
    int crossings = 0;
    // Starts one frame late because each step compares a sample with the one before it; max keeps
    // the span inside the sound when it is shorter than 200 ms.
    for (qsizetype frame = std::max(first, last - window) + 1; frame <= last; ++frame) {
        if ((samples[(frame - 1) * Channels] < 0) != (samples[frame * Channels] < 0))
            ++crossings;
    }
    // A sine changes sign twice a cycle: 352 changes in 8820 frames (0.2 s) are 352 / 2 / 0.2 =
    // 880 Hz.
    heard.finalHz = crossings / 2.0 / (std::min(window, last - first) / static_cast<double>(Rate));
    return heard;
}

// Records the null sink's monitor. The monitor only delivers while something plays into the
// sink, which would squeeze silences out of the timeline; a stream of zeros keeps it running.
class Recorder
{
public:
    bool start()
    {
        const QStringList format{u"--format=s16le"_s, u"--rate=44100"_s, u"--channels=2"_s};
        // The zeros must reach the same sink whose monitor is recorded. No device is named here,
        // so that depends on the default sink of the session.
        m_keepAlive.start(u"pacat"_s, QStringList{u"--playback"_s, u"--latency-msec=20"_s} + format
                                              + QStringList{u"/dev/zero"_s});
        m_record.start(u"parec"_s,
                       QStringList{u"-d"_s, u"probe.monitor"_s, u"--latency-msec=20"_s} + format);
        if (!m_keepAlive.waitForStarted() || !m_record.waitForStarted())
            return false;
        // Until the first data arrives the recording has no timeline yet.
        QElapsedTimer waited;
        waited.start();
        // Waits in steps of 100 ms, for about 5 s at most. The bytes that end the wait are kept as
        // the beginning of the timeline; with none, start fails.
        while (m_record.bytesAvailable() == 0 && waited.elapsed() < 5000)
            m_record.waitForReadyRead(100);
        m_pcm = m_record.readAll();
        return !m_pcm.isEmpty();
    }

    // Milliseconds of recording at this moment, on the recording's own timeline.
    double nowMs()
    {
        // Takes in what the pipe already holds without blocking. The result counts received audio,
        // not wall time: 176,400 bytes are 1000 ms.
        m_record.waitForReadyRead(0);
        m_pcm += m_record.readAll();
        return m_pcm.size() / static_cast<double>(BytesPerFrame) * 1000.0 / Rate;
    }

    QByteArray stop()
    {
        // The recorder ends first, while the zeros still keep the monitor running. Reading after
        // it has finished collects its last output as well.
        m_record.terminate();
        m_record.waitForFinished(5000);
        m_pcm += m_record.readAll();
        m_keepAlive.terminate();
        m_keepAlive.waitForFinished(5000);
        return m_pcm;
    }

private:
    // A test that fails early returns without calling stop; the QProcess destructors then kill
    // both programs.
    QProcess m_keepAlive;
    QProcess m_record;
    QByteArray m_pcm;
};

} // namespace

class TestWaveSoundPulse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void playsTheWholeSoundOnce_data();
    void playsTheWholeSoundOnce();
    void stopCutsAtOnce();
    void playingAgainRestartsWithTheNewSound();
    void badFilesPlayNothing_data();
    void badFilesPlayNothing();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void makeTone(const QString &name, double seconds, int hertz);

    QTemporaryDir m_dir;
};

// A failed QCOMPARE returns from this helper alone: the test is marked as failed, but the caller
// goes on to its next line. The gain of -6 dB halves the amplitude, leaving peaks far above
// Threshold.
void TestWaveSoundPulse::makeTone(const QString &name, double seconds, int hertz)
{
    const int status = QProcess::execute(u"sox"_s,
                                         {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, u"-b"_s,
                                          u"16"_s, path(name), u"synth"_s, QString::number(seconds),
                                          u"sine"_s, QString::number(hertz), u"gain"_s, u"-6"_s});
    QCOMPARE(status, 0);
}

void TestWaveSoundPulse::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run under session.sh");
    QVERIFY(m_dir.isValid());
    // Different pitches let finalHz tell which of the two files was heard last.
    makeTone(u"tone.wav"_s, 0.5, 880);
    makeTone(u"long.wav"_s, 3.0, 440);

    QFile tone(path(u"tone.wav"_s));
    QVERIFY(tone.open(QIODevice::ReadOnly));
    const QByteArray wav = tone.readAll();
    // Succeeds for empty content too, since 0 bytes written equals size 0; that is how empty.wav
    // comes to exist.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(u"empty.wav"_s, {}));
    // In the usual 44-byte PCM header, 20 bytes stop right after the id and size of the format
    // chunk. The 44-byte cut keeps the header whole, still announcing the tone's samples although
    // none follow.
    QVERIFY(write(u"header20.wav"_s, wav.left(20)));
    QVERIFY(write(u"headeronly.wav"_s, wav.left(44)));
    QByteArray noise(8192, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The 2048 words
    // fill the uninitialized 8192 bytes completely.
    QRandomGenerator generator(20240501);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QVERIFY(write(u"random.wav"_s, noise));
    QVERIFY(QDir(m_dir.path()).mkdir(u"directory.wav"_s));
}

// Runs after each test and data row, also after a failure, so that a sound left playing cannot
// leak into the next recording.
void TestWaveSoundPulse::cleanup()
{
    StopWave();
}

void TestWaveSoundPulse::playsTheWholeSoundOnce_data()
{
    QTest::addColumn<bool>("asynchronous");
    QTest::newRow("asynchronous") << true;
    QTest::newRow("synchronous") << false;
}

void TestWaveSoundPulse::playsTheWholeSoundOnce()
{
    QFETCH(bool, asynchronous);
    Recorder recorder;
    QVERIFY(recorder.start());
    QTest::qWait(300);

    const double playAt = recorder.nowMs();
    QElapsedTimer call;
    call.start();
    PlayWave(path(u"tone.wav"_s), asynchronous);
    const qint64 returnedAfter = call.elapsed();
    if (asynchronous) {
        // The tone lasts 500 ms: returning within 250 shows that the call did not wait for it,
        // while the synchronous call below must take at least the full length.
        QVERIFY2(returnedAfter < 250, qPrintable(QString::number(returnedAfter)));
        QVERIFY(WaveIsPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!WaveIsPlaying(), 5000);
    } else {
        QVERIFY2(returnedAfter >= 500, qPrintable(QString::number(returnedAfter)));
        QVERIFY(!WaveIsPlaying());
    }
    // Gives the end of the sound time to pass through the server into the recording, and a wrongly
    // repeated sound time to show.
    QTest::qWait(300);

    const Heard heard = analyse(recorder.stop());
    qInfo("played at %.1f ms, heard %.1f ms of sound from %.1f ms in %d stretch(es)", playAt,
          heard.durationMs(), heard.onsetMs, heard.stretches);
    // Both checks are needed: a repeat after a pause adds a stretch, one without a pause only
    // lengthens the sound.
    QCOMPARE(heard.stretches, 1);
    QVERIFY2(std::abs(heard.durationMs() - 500) <= 50,
             qPrintable(QString::number(heard.durationMs())));
}

void TestWaveSoundPulse::stopCutsAtOnce()
{
    Recorder recorder;
    QVERIFY(recorder.start());
    QTest::qWait(300);

    const double playAt = recorder.nowMs();
    PlayWave(path(u"long.wav"_s), true);
    // Well inside the 3 s of the file, so an end near stopAt can only come from StopWave.
    QTest::qWait(700);
    const double stopAt = recorder.nowMs();
    QElapsedTimer call;
    call.start();
    StopWave();
    qInfo("StopWave took %lld us", call.nsecsElapsed() / 1000);
    QVERIFY(!WaveIsPlaying());
    // Recording goes on after the stop; otherwise sound that continued would be cut off by the
    // recorder and go unnoticed.
    QTest::qWait(500);

    const Heard heard = analyse(recorder.stop());
    qInfo("play at %.1f ms, stop at %.1f ms; heard %.1f to %.1f ms", playAt, stopAt, heard.onsetMs,
          heard.endMs);
    QCOMPARE(heard.stretches, 1);
    QVERIFY(heard.onsetMs >= playAt);
    // Allows 100 ms for audio already on its way through the server when the stop was called.
    QVERIFY2(heard.endMs <= stopAt + 100, qPrintable(QString::number(heard.endMs - stopAt)));
}

void TestWaveSoundPulse::playingAgainRestartsWithTheNewSound()
{
    Recorder recorder;
    QVERIFY(recorder.start());
    QTest::qWait(300);

    PlayWave(path(u"long.wav"_s), true);
    QTest::qWait(500);
    // No StopWave in between: the second call itself has to replace the first sound. Queued behind
    // it, the tone would stretch the total to about 3.5 s.
    PlayWave(path(u"tone.wav"_s), true);
    QTRY_VERIFY_WITH_TIMEOUT(!WaveIsPlaying(), 5000);
    QTest::qWait(300);

    const Heard heard = analyse(recorder.stop());
    qInfo("heard %.1f ms, ending at %.0f Hz", heard.durationMs(), heard.finalHz);
    // The long 440 Hz sound for half a second, then the short 880 Hz one in full.
    QVERIFY2(heard.durationMs() > 850 && heard.durationMs() < 1150,
             qPrintable(QString::number(heard.durationMs())));
    // Tells the sounds apart with room to spare, as the 440 Hz tone would miss by 440.
    QVERIFY2(std::abs(heard.finalHz - 880) < 40, qPrintable(QString::number(heard.finalHz)));
}

void TestWaveSoundPulse::badFilesPlayNothing_data()
{
    QTest::addColumn<QString>("name");
    // Not among the files written by initTestCase, so opening it has to fail.
    QTest::newRow("missing") << u"missing.wav"_s;
    QTest::newRow("empty") << u"empty.wav"_s;
    QTest::newRow("20-byte header") << u"header20.wav"_s;
    QTest::newRow("header without samples") << u"headeronly.wav"_s;
    QTest::newRow("random bytes") << u"random.wav"_s;
    QTest::newRow("directory") << u"directory.wav"_s;
    QTest::newRow("empty name") << QString();
}

void TestWaveSoundPulse::badFilesPlayNothing()
{
    QFETCH(QString, name);
    Recorder recorder;
    QVERIFY(recorder.start());
    QTest::qWait(200);

    QElapsedTimer call;
    call.start();
    // An empty name is passed on as it is, because path() would turn it into the temporary
    // directory. The call is synchronous, so its return time covers the whole handling of the
    // file.
    PlayWave(name.isEmpty() ? name : path(name), false);
    const qint64 returnedAfter = call.elapsed();
    QVERIFY(!WaveIsPlaying());
    QTest::qWait(300);

    QCOMPARE(analyse(recorder.stop()).stretches, 0);
    QVERIFY2(returnedAfter < 100, qPrintable(QString::number(returnedAfter)));
}

// Starts a QCoreApplication, so no display is needed; QProcess and the waits work with its event
// loop.
QTEST_GUILESS_MAIN(TestWaveSoundPulse)
#include "tst_wavesound_pulse.moc"
