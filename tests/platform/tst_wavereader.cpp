// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// The WAV header parser and the streaming reader: a table of good and bad headers, and the
// samples of every format SDL's own loader takes, compared with what that loader gives.
#include "wavefile.h"
#include "wavereader.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <SDL.h>

using namespace Qt::StringLiterals;

namespace {

// Written through qToLittleEndian, so the bytes are the same on a host of either byte order:
// 0x1234 gives 34 12. The length 2 is passed because the bytes may hold zeros.
QByteArray le16(quint16 value)
{
    const quint16 little = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&little), 2);
}

QByteArray le32(quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&little), 4);
}

// With declared left at -1 the size field is the body's real size and an odd body gets a pad byte
// the size leaves out: "abc" gives 8 + 3 + 1 bytes with a size of 3. A declared size is written as
// it stands and nothing is padded, which makes headers that lie. It is a qint64 so that 0xFFFFFFFF
// stays apart from the -1 default. The id must have four characters.
QByteArray chunk(const char *id, const QByteArray &body, qint64 declared = -1)
{
    QByteArray bytes = QByteArray(id, 4)
                       + le32(static_cast<quint32>(declared < 0 ? body.size() : declared)) + body;
    if (body.size() % 2 != 0 && declared < 0)
        bytes.append('\0');
    return bytes;
}

// The 16 bytes of a plain format body. Without a blockAlign it is worked out from the sample size:
// 2 channels of 16 bits give 4, and at 44100 Hz a byte rate of 176400. For 4-bit mono that sum
// comes to 0, so the ADPCM rows pass their block size.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int blockAlign = -1)
{
    const auto align = static_cast<quint16>(blockAlign < 0 ? channels * bits / 8 : blockAlign);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The bytes that follow the two of the sub-format tag. They begin with zeros, so a copy has to
// give the length 14; one that looked for the terminator would be empty.
constexpr char PcmGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// A 40-byte format body: the 16 plain bytes, the extension's size, then 22 bytes made up of 2 + 4
// + 2 + 14. The real encoding is in subTag. With goodGuid false one byte of the tail differs while
// subTag stays valid, so a reader that looked at the tag alone would take the file.
QByteArray extensible(quint16 subTag, quint16 channels, quint16 bits, bool goodGuid = true)
{
    QByteArray tail(PcmGuidTail, 14);
    if (!goodGuid)
        tail[5] = 'x';
    return fmt(0xFFFE, channels, 44100, bits) + le16(22) + le16(bits) + le32(3) + le16(subTag)
           + tail;
}

// The size counts the form and the chunks but not the 8 bytes ahead of it, so a file of size n
// says n - 8.
QByteArray riff(const QByteArray &chunks, const char *form = "WAVE")
{
    return "RIFF" + le32(static_cast<quint32>(4 + chunks.size())) + QByteArray(form, 4) + chunks;
}

// 100 frames of 16-bit stereo.
const QByteArray Pcm = WaveFile::noise(1000, 9).left(400);
const QByteArray StereoFormat = chunk("fmt ", fmt(1, 2, 44100, 16));

} // namespace

class TestWaveReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the _data slot of the same name first, then runs the test once for each row it
    // added.
    void headers_data();
    void headers();
    void matchesSdl_data();
    void matchesSdl();
    void fileCutShortWhilePlaying();
};

void TestWaveReader::headers_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("bytes"); // what read() gives; -1: refused

    // The first 8 bytes are the chunk's header, so data.left(8 + 396) below keeps 396 sample
    // bytes: 66 stereo frames of 24 bits, which make 528 bytes at 32 bits. The size field still
    // says 400.
    const QByteArray data = chunk("data", Pcm);
    QTest::newRow("plain PCM") << riff(StereoFormat + data) << qint64(400);
    // The size field of LIST says 3 but the next chunk starts 4 bytes on. A reader that missed the
    // pad byte would look for the format one byte early.
    QTest::newRow("odd chunk ahead, padded")
            << riff(chunk("LIST", "abc") + StereoFormat + chunk("fact", le32(100)) + data)
            << qint64(400);
    QTest::newRow("chunks after the data")
            << riff(StereoFormat + data + chunk("LIST", "x")) << qint64(400);
    QTest::newRow("format with an empty extension")
            << riff(chunk("fmt ", fmt(1, 2, 44100, 16) + le16(0)) + data) << qint64(400);
    QTest::newRow("extensible PCM")
            << riff(chunk("fmt ", extensible(1, 2, 16)) + data) << qint64(400);
    QTest::newRow("data runs past the end")
            << riff(StereoFormat + chunk("data", Pcm, 100000)) << qint64(400);
    QTest::newRow("data of unknown length")
            << riff(StereoFormat + chunk("data", Pcm, 0xFFFFFFFF)) << qint64(400);
    // 402 bytes are 100 frames of 4 bytes and 2 left over, which are not given out.
    QTest::newRow("half a frame at the end")
            << riff(StereoFormat + chunk("data", Pcm + "ab")) << qint64(400);
    // Only the size field at offset 4 is overwritten. The samples still come whole, so the reader
    // must not take that field as the end of the file.
    QTest::newRow("RIFF size wrong")
            << riff(StereoFormat + data).replace(4, 4, le32(7)) << qint64(400);
    QTest::newRow("8-bit mono, 8 kHz")
            << riff(chunk("fmt ", fmt(1, 1, 8000, 8)) + data) << qint64(400);
    // 24-bit samples come out as 32-bit ones.
    QTest::newRow("24-bit stereo")
            << riff(chunk("fmt ", fmt(1, 2, 44100, 24)) + data.left(8 + 396)) << qint64(528);
    // A-law and mu-law come out as 16-bit samples.
    QTest::newRow("mu-law mono") << riff(chunk("fmt ", fmt(7, 1, 8000, 8)) + data) << qint64(800);

    // Chunks ahead of the samples are walked up to a bound; past it the file is refused
    // rather than read header by header (millions of empty ones took a minute).
    const QByteArray junk = chunk("JUNK", {});
    const int bound = WaveReader::MaxChunksBeforeData;
    // The format, bound - 2 empty chunks and the data make exactly the bound, with the data as the
    // last chunk allowed.
    QTest::newRow("chunks ahead up to the bound")
            << riff(StereoFormat + junk.repeated(bound - 2) + data) << qint64(400);
    QTest::newRow("chunks ahead past the bound")
            << riff(StereoFormat + junk.repeated(bound) + data) << qint64(-1);
    // Two blocks of IMA ADPCM, mono: a header sample and 8 nibble groups each, 2 x 65 frames
    // of 16 bits; the second block cut short after one group keeps its 1 + 8 frames.
    const QByteArray imaFormat = chunk("fmt ", fmt(0x11, 1, 8000, 4, 36) + le16(2) + le16(65));
    // A 4-byte header and 32 bytes of two nibbles each make the 36 bytes of the block align and 1
    // + 64 samples.
    const QByteArray imaBlock = le16(0) + le16(0) + QByteArray(32, '\x11');
    QTest::newRow("IMA ADPCM") << riff(imaFormat + chunk("data", imaBlock.repeated(2)))
                               << qint64(260);
    // 65 + 9 frames of 2 bytes are 148. The 8 bytes kept are the header and one group of 4.
    QTest::newRow("IMA ADPCM, last block cut")
            << riff(imaFormat + chunk("data", imaBlock + imaBlock.left(8))) << qint64(148);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
    QTest::newRow("RIFF alone") << QByteArray("RIFF") << qint64(-1);
    QTest::newRow("big-endian RIFX")
            << riff(StereoFormat + data).replace(0, 4, "RIFX") << qint64(-1);
    QTest::newRow("not WAVE") << riff(StereoFormat + data, "AVI ") << qint64(-1);
    QTest::newRow("no format") << riff(data) << qint64(-1);
    QTest::newRow("data before the format") << riff(data + StereoFormat) << qint64(-1);
    QTest::newRow("no data") << riff(StereoFormat) << qint64(-1);
    // A file that parses but holds no samples is refused, not opened with nothing to read.
    QTest::newRow("empty data") << riff(StereoFormat + chunk("data", {})) << qint64(-1);
    QTest::newRow("data header cut") << riff(StereoFormat + "data") << qint64(-1);
    QTest::newRow("format too short")
            << riff(chunk("fmt ", fmt(1, 2, 44100, 16).left(14)) + data) << qint64(-1);
    // The cut falls 10 bytes into the format's 16: 12 bytes of RIFF header and 8 of chunk header
    // come first.
    QTest::newRow("format cut by the end of the file") << riff(StereoFormat).left(30) << qint64(-1);
    // The LIST body starts at offset 20. Added up in 32 bits, 20 + 0xFFFFFFF0 wraps round to 4,
    // back inside the file, instead of pointing past its end.
    QTest::newRow("chunk size past the end")
            << riff(chunk("LIST", "ab", 0xFFFFFFF0) + StereoFormat + data) << qint64(-1);
    QTest::newRow("no channels") << riff(chunk("fmt ", fmt(1, 0, 44100, 16, 4)) + data)
                                 << qint64(-1);
    QTest::newRow("nine channels")
            << riff(chunk("fmt ", fmt(1, 9, 44100, 16)) + data) << qint64(-1);
    QTest::newRow("rate 0") << riff(chunk("fmt ", fmt(1, 2, 0, 16)) + data) << qint64(-1);
    // The align is passed because the computed one would be 3; 4 is that of 12-bit samples kept in
    // two bytes each.
    QTest::newRow("12-bit PCM") << riff(chunk("fmt ", fmt(1, 2, 44100, 12, 4)) + data)
                                << qint64(-1);
    QTest::newRow("64-bit float") << riff(chunk("fmt ", fmt(3, 1, 44100, 64)) + data) << qint64(-1);
    QTest::newRow("16-bit mu-law") << riff(chunk("fmt ", fmt(7, 1, 8000, 16)) + data) << qint64(-1);
    QTest::newRow("block align wrong")
            << riff(chunk("fmt ", fmt(1, 2, 44100, 16, 2)) + data) << qint64(-1);
    QTest::newRow("3-bit IMA ADPCM")
            << riff(chunk("fmt ", fmt(0x11, 1, 8000, 3, 36)) + data) << qint64(-1);
    // The two channel headers take 8 of the 10 bytes. The 2 left cannot hold a group, which is 4
    // bytes for each channel.
    QTest::newRow("IMA ADPCM, block of no whole group")
            << riff(chunk("fmt ", fmt(0x11, 2, 8000, 4, 10)) + data) << qint64(-1);
    // The extension announces 7 coefficient pairs and ends there.
    QTest::newRow("MS ADPCM without its coefficients")
            << riff(chunk("fmt ", fmt(2, 1, 8000, 4, 256) + le16(4) + le16(500) + le16(7)) + data)
            << qint64(-1);
    QTest::newRow("unknown tag") << riff(chunk("fmt ", fmt(0x31, 1, 8000, 0)) + data) << qint64(-1);
    QTest::newRow("extensible, foreign sub-format")
            << riff(chunk("fmt ", extensible(1, 2, 16, false)) + data) << qint64(-1);
    QTest::newRow("extensible, cut short")
            << riff(chunk("fmt ", extensible(1, 2, 16).left(30)) + data) << qint64(-1);
}

// A row with -1 must be refused by open(), and the reader must then give nothing. Any other row is
// read to its end, and the byte count is checked before, during and after.
void TestWaveReader::headers()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, bytes);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(file);
    QVERIFY(buffer->open(QIODevice::ReadOnly));
    WaveReader reader;
    // The reader takes over the buffer here, already open; the local pointer is null afterwards.
    QCOMPARE(reader.open(std::move(buffer)), bytes >= 0);
    if (bytes < 0) {
        QCOMPARE(reader.read(4096), QByteArray());
        return;
    }
    QCOMPARE(reader.remainingBytes(), bytes);
    // In pieces smaller than the sound, each of whole frames.
    QByteArray all;
    // 250 is no multiple of the 4-byte stereo frame, so the reader has to round down. The <=
    // allows the one further read that comes back empty at the end, and still stops a reader that
    // never ends: the size check below then fails.
    for (QByteArray piece; all.size() <= bytes && !(piece = reader.read(250)).isEmpty();) {
        QCOMPARE(piece.size() % reader.format().bytesPerFrame(), 0);
        all += piece;
    }
    QCOMPARE(all.size(), bytes);
    QCOMPARE(reader.remainingBytes(), 0);
    // Pcm can be compared directly only where the samples come out as they were stored. The other
    // rows are checked by length, and their sample values are left to matchesSdl().
    if (reader.format().sample == WaveSampleType::S16 && reader.format().channels == 2)
        QCOMPARE(all, Pcm);
}

void TestWaveReader::matchesSdl_data()
{
    // The arguments go between sox's null input and the output path, so they describe the file
    // written.
    QTest::addColumn<QStringList>("soxFormat");
    QTest::newRow("8-bit unsigned mono") << QStringList{
            u"-e"_s, u"unsigned"_s, u"-b"_s, u"8"_s, u"-c"_s, u"1"_s, u"-r"_s, u"22050"_s};
    QTest::newRow("16-bit stereo")
            << QStringList{u"-b"_s, u"16"_s, u"-c"_s, u"2"_s, u"-r"_s, u"44100"_s};
    QTest::newRow("24-bit mono") << QStringList{u"-b"_s, u"24"_s, u"-c"_s,
                                                u"1"_s,  u"-r"_s, u"48000"_s};
    QTest::newRow("32-bit stereo")
            << QStringList{u"-b"_s, u"32"_s, u"-c"_s, u"2"_s, u"-r"_s, u"11025"_s};
    QTest::newRow("float stereo") << QStringList{u"-e"_s, u"float"_s, u"-b"_s, u"32"_s,
                                                 u"-c"_s, u"2"_s,     u"-r"_s, u"96000"_s};
    QTest::newRow("A-law mono") << QStringList{u"-e"_s, u"a-law"_s, u"-c"_s,
                                               u"1"_s,  u"-r"_s,    u"8000"_s};
    QTest::newRow("mu-law stereo")
            << QStringList{u"-e"_s, u"u-law"_s, u"-c"_s, u"2"_s, u"-r"_s, u"8000"_s};
    // The compressed ones, decoded a block at a time.
    QTest::newRow("IMA ADPCM stereo")
            << QStringList{u"-e"_s, u"ima-adpcm"_s, u"-c"_s, u"2"_s, u"-r"_s, u"22050"_s};
    QTest::newRow("IMA ADPCM mono")
            << QStringList{u"-e"_s, u"ima-adpcm"_s, u"-c"_s, u"1"_s, u"-r"_s, u"8000"_s};
    QTest::newRow("MS ADPCM stereo")
            << QStringList{u"-e"_s, u"ms-adpcm"_s, u"-c"_s, u"2"_s, u"-r"_s, u"44100"_s};
    QTest::newRow("MS ADPCM mono")
            << QStringList{u"-e"_s, u"ms-adpcm"_s, u"-c"_s, u"1"_s, u"-r"_s, u"11025"_s};
    QTest::newRow("six channels (extensible)")
            << QStringList{u"-b"_s, u"16"_s, u"-c"_s, u"6"_s, u"-r"_s, u"48000"_s};
}

// sox writes a short file, SDL decodes it whole and WaveReader in pieces; format and bytes must
// agree. The noise need not be the same from run to run, since both read the same file.
void TestWaveReader::matchesSdl()
{
    QFETCH(QStringList, soxFormat);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"sound.wav"_s);
    // Noise reaches every code of the 8-bit encodings.
    const int status = QProcess::execute(
            u"sox"_s,
            QStringList{u"-n"_s} + soxFormat
                    + QStringList{path, u"synth"_s, u"0.3"_s, u"whitenoise"_s, u"vol"_s, u"0.5"_s});
    // execute() gives a negative value when sox cannot be started, so a machine without it fails
    // here and not at a missing file later.
    QCOMPARE(status, 0);

    SDL_AudioSpec spec;
    Uint8 *samples = nullptr;
    Uint32 length = 0;
    QVERIFY(SDL_LoadWAV(QFile::encodeName(path).constData(), &spec, &samples, &length));
    // A deep copy, which has to be made before SDL frees its buffer.
    const QByteArray expected(reinterpret_cast<const char *>(samples), length);
    SDL_FreeWAV(samples);

    WaveReader reader;
    QVERIFY(reader.open(path));
    const WaveFormat &format = reader.format();
    QCOMPARE(format.channels, spec.channels);
    QCOMPARE(format.rate, spec.freq);
    static const QHash<int, WaveSampleType> types{{AUDIO_U8, WaveSampleType::U8},
                                                  {AUDIO_S16LSB, WaveSampleType::S16},
                                                  {AUDIO_S32LSB, WaveSampleType::S32},
                                                  {AUDIO_F32LSB, WaveSampleType::F32}};
    // Checked first because value() gives a default WaveSampleType for a format not in the table,
    // which could pass for a real match.
    QVERIFY(types.contains(spec.format));
    QVERIFY(format.sample == types.value(spec.format));
    QByteArray all;
    // 4099 is odd, so it is a whole number of frames for 8-bit mono alone, and pieces do not line
    // up with the blocks of the compressed formats.
    for (QByteArray piece; all.size() <= expected.size() && !(piece = reader.read(4099)).isEmpty();)
        all += piece;
    // The sizes go first so that a failure shows two numbers; the comparison below only says that
    // the bytes differ.
    QCOMPARE(all.size(), expected.size());
    QVERIFY(all == expected);
}

// The header has been parsed and part of the sound read when the file shrinks, so the length the
// reader worked out on opening is no longer true.
void TestWaveReader::fileCutShortWhilePlaying()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"sound.wav"_s);
    const QByteArray pcm = WaveFile::noise(500, 10);
    QVERIFY(WaveFile::write(path, WaveFile::wav(pcm)));
    WaveReader reader;
    QVERIFY(reader.open(path));
    const QByteArray first = reader.read(4000);
    QCOMPARE(first, pcm.left(4000));

    // 6000 bytes of samples are left in the file, and the reader ends with them.
    QVERIFY(QFile::resize(path, 44 + 10000));
    QByteArray rest;
    // Bounded by the whole sound, so a reader that kept giving bytes past the new end would fail
    // the comparison, not hang the test.
    for (QByteArray piece; rest.size() <= pcm.size() && !(piece = reader.read(4000)).isEmpty();)
        rest += piece;
    QCOMPARE(rest, pcm.mid(4000, 6000));
    // The count must drop to zero at the early end too, though the header promised more.
    QCOMPARE(reader.remainingBytes(), 0);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestWaveReader)
#include "tst_wavereader.moc"
