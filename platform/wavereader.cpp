#include "wavereader.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QtEndian>

namespace {

constexpr quint16 TagPcm = 1;
constexpr quint16 TagFloat = 3;
constexpr quint16 TagALaw = 6;
constexpr quint16 TagMuLaw = 7;
constexpr quint16 TagMsAdpcm = 2;
constexpr quint16 TagImaAdpcm = 0x11;
constexpr quint16 TagExtensible = 0xFFFE;

constexpr qint64 RiffHeaderBytes = 12;
constexpr qint64 ChunkHeaderBytes = 8;
constexpr qint64 PlainFormatBytes = 16;
constexpr qint64 ExtensibleFormatBytes = 40;
constexpr quint16 ExtensionBytes = 22;
// The extensible format's sub-format is a GUID whose first two bytes are the format tag and
// whose other fourteen are always these.
constexpr char SubFormatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
constexpr qsizetype SubFormatTailBytes = sizeof(SubFormatTail) - 1;
constexpr qsizetype SubFormatAt = 24;

constexpr int MaxChannels = 8;
constexpr int MaxRate = 768000;

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// G.711 expansions to 16-bit linear samples.
qint16 fromMuLaw(quint8 code)
{
    code = static_cast<quint8>(~code);
    int magnitude = ((code & 0x0F) << 3) + 0x84;
    magnitude <<= (code & 0x70) >> 4;
    return static_cast<qint16>((code & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

qint16 fromALaw(quint8 code)
{
    code ^= 0x55;
    int magnitude = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    if (segment == 0)
        magnitude += 8;
    else
        magnitude = (magnitude + 0x108) << (segment - 1);
    return static_cast<qint16>((code & 0x80) ? magnitude : -magnitude);
}

int bytesOf(WaveSampleType type)
{
    switch (type) {
    case WaveSampleType::U8:
        return 1;
    case WaveSampleType::S16:
        return 2;
    case WaveSampleType::S32:
    case WaveSampleType::F32:
        return 4;
    }
    return 0;
}

} // namespace

int WaveFormat::bytesPerFrame() const
{
    return bytesOf(sample) * channels;
}

WaveReader::WaveReader() = default;
WaveReader::~WaveReader() = default;

bool WaveReader::open(const QString &fileName)
{
    // Only a regular file: a directory has nothing to read, and opening a FIFO would block.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    auto file = std::make_unique<QFile>(fileName);
    // Unbuffered: the reader reads large pieces itself, and sees a file cut short at once.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return open(std::move(file));
}

bool WaveReader::open(std::unique_ptr<QIODevice> device)
{
    m_device = std::move(device);
    m_remainingFrames = 0;
    m_adpcm = false;
    if (!m_device || !parse()) {
        m_device.reset();
        m_remainingFrames = 0;
        return false;
    }
    return true;
}

qint64 WaveReader::remainingBytes() const
{
    return m_remainingFrames * m_format.bytesPerFrame();
}

bool WaveReader::parse()
{
    const QByteArray riff = m_device->read(RiffHeaderBytes);
    if (riff.size() < RiffHeaderBytes || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    const qint64 fileBytes = m_device->size();
    bool haveFormat = false;
    // Every pass moves on by at least a chunk header, so the walk ends at the end of the file.
    for (qint64 at = RiffHeaderBytes;;) {
        if (at >= fileBytes || !m_device->seek(at))
            return false;
        const QByteArray header = m_device->read(ChunkHeaderBytes);
        if (header.size() < ChunkHeaderBytes)
            return false;
        const qint64 length = u32(header, 4);
        const qint64 body = at + ChunkHeaderBytes;
        if (header.startsWith("fmt ")) {
            if (length < PlainFormatBytes)
                return false;
            const qint64 wanted = qMin(length, ExtensibleFormatBytes);
            const QByteArray chunk = m_device->read(wanted);
            if (chunk.size() < wanted || !takeFormat(chunk))
                return false;
            haveFormat = true;
        } else if (header.startsWith("data")) {
            // The samples mean nothing without their format ahead of them.
            if (!haveFormat)
                return false;
            const qint64 present = qMin(length, qMax<qint64>(0, fileBytes - body));
            m_remainingFrames = present / m_fileBytesPerFrame;
            return m_remainingFrames > 0;
        }
        // Chunks are padded to an even length.
        at = body + length + (length & 1);
    }
}

bool WaveReader::takeFormat(const QByteArray &chunk)
{
    quint16 tag = u16(chunk, 0);
    const int channels = u16(chunk, 2);
    const qint64 rate = u32(chunk, 4);
    const int blockAlign = u16(chunk, 12);
    const int bits = u16(chunk, 14);
    if (tag == TagExtensible) {
        if (chunk.size() < ExtensibleFormatBytes || u16(chunk, 16) < ExtensionBytes
            || QByteArrayView(chunk).sliced(SubFormatAt + 2, SubFormatTailBytes)
                       != QByteArrayView(SubFormatTail, SubFormatTailBytes))
            return false;
        tag = u16(chunk, SubFormatAt);
    }
    if (channels < 1 || channels > MaxChannels || rate < 1 || rate > MaxRate)
        return false;
    switch (tag) {
    case TagPcm:
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        m_encoding = Encoding::Pcm;
        m_format.sample = bits == 8    ? WaveSampleType::U8
                          : bits == 16 ? WaveSampleType::S16
                                       : WaveSampleType::S32;
        break;
    case TagFloat:
        if (bits != 32)
            return false;
        m_encoding = Encoding::Float;
        m_format.sample = WaveSampleType::F32;
        break;
    case TagALaw:
    case TagMuLaw:
        if (bits != 8)
            return false;
        m_encoding = tag == TagALaw ? Encoding::ALaw : Encoding::MuLaw;
        m_format.sample = WaveSampleType::S16;
        break;
    default:
        m_adpcm = tag == TagMsAdpcm || tag == TagImaAdpcm;
        return false;
    }
    m_format.channels = channels;
    m_format.rate = static_cast<int>(rate);
    m_fileBytesPerFrame = channels * bits / 8;
    return blockAlign == m_fileBytesPerFrame;
}

QByteArray WaveReader::read(qint64 maxBytes)
{
    const int outFrame = m_format.bytesPerFrame();
    const qint64 wanted = m_device ? qMin(m_remainingFrames, maxBytes / qMax(outFrame, 1)) : 0;
    if (wanted <= 0)
        return {};
    QByteArray raw = m_device->read(wanted * m_fileBytesPerFrame);
    const qint64 frames = raw.size() / m_fileBytesPerFrame;
    // A file cut short while it plays ends the sound there.
    m_remainingFrames = frames < wanted ? 0 : m_remainingFrames - frames;
    raw.truncate(frames * m_fileBytesPerFrame);
    if (outFrame == m_fileBytesPerFrame && m_encoding != Encoding::ALaw
        && m_encoding != Encoding::MuLaw)
        return raw;

    const qint64 samples = frames * m_format.channels;
    QByteArray out(frames * outFrame, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const uchar *>(raw.constData());
    auto *to = reinterpret_cast<uchar *>(out.data());
    for (qint64 i = 0; i < samples; ++i) {
        if (m_encoding == Encoding::Pcm) {
            // 24 bits into the top of 32.
            to[4 * i] = 0;
            to[4 * i + 1] = in[3 * i];
            to[4 * i + 2] = in[3 * i + 1];
            to[4 * i + 3] = in[3 * i + 2];
        } else {
            const qint16 value = m_encoding == Encoding::ALaw ? fromALaw(in[i]) : fromMuLaw(in[i]);
            qToLittleEndian(value, to + 2 * i);
        }
    }
    return out;
}
