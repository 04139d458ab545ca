// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "wavereader.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace {

constexpr quint16 TagPcm = 1;
constexpr quint16 TagFloat = 3;
constexpr quint16 TagALaw = 6;
constexpr quint16 TagMuLaw = 7;
constexpr quint16 TagMsAdpcm = 2;
constexpr quint16 TagImaAdpcm = 0x11;
// This tag only says that the real one sits further on, in the sub-format; takeFormat() swaps it
// in before choosing an encoding.
constexpr quint16 TagExtensible = 0xFFFE;

constexpr qint64 RiffHeaderBytes = 12;
constexpr qint64 ChunkHeaderBytes = 8;
constexpr qint64 PlainFormatBytes = 16;
// The plain 16 bytes, a two-byte extension size and the extension's own 22 bytes: 16 + 2 + 22 =
// 40.
constexpr qint64 ExtensibleFormatBytes = 40;
// Enough for Microsoft ADPCM's largest coefficient table.
constexpr qint64 MaxFormatBytes = 2048;
constexpr quint16 ExtensionBytes = 22;
// The extensible format's sub-format is a GUID whose first two bytes are the format tag and
// whose other fourteen are always these.
constexpr char SubFormatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
// The tail contains zero bytes, so its length comes from the array, less the terminating NUL: 14
// bytes.
constexpr qsizetype SubFormatTailBytes = sizeof(SubFormatTail) - 1;
constexpr qsizetype SubFormatAt = 24;

// Also the size of the per-channel state arrays in decodeBlock(), so takeFormat() must refuse
// anything above it.
constexpr int MaxChannels = 8;
constexpr int MaxRate = 768000;

constexpr int AdpcmBits = 4;
constexpr qsizetype AdpcmExtraAt = 16;
// Only marks where the extra fields begin: the block length in frames is worked out from the block
// alignment, not read from here.
constexpr qsizetype SamplesPerBlockAt = 18;
constexpr qsizetype CoefficientCountAt = 20;
// Pairs of signed 16-bit values, four bytes a pair. The largest accepted table ends at 22 + 4 *
// 256 = 1046 bytes, well within MaxFormatBytes.
constexpr qsizetype CoefficientsAt = 22;
constexpr int MaxCoefficients = 256;
// Per channel: the IMA block's header (a sample, the step index, a spare byte) and a group of
// its nibbles (eight samples); Microsoft's header (predictor, delta, two samples).
constexpr int ImaHeaderBytes = 4;
constexpr int ImaGroupBytes = 4;
constexpr int ImaSamplesPerGroup = 8;
constexpr int MsHeaderBytes = 7;

// The last valid place in ImaSteps, which has 89 entries.
constexpr int ImaMaxIndex = 88;
constexpr std::array<int, 89> ImaSteps{
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by a nibble's low three bits, its magnitude: small ones shrink the next step a little,
// large ones grow it fast.
constexpr std::array<int, 8> ImaIndexSteps{-1, -1, -1, -1, 2, 4, 6, 8};

// Factors in 256ths for the next delta, indexed by the raw nibble. Places 8 to 15 stand for -8 to
// -1, so the 768 (three times) belongs to -8.
constexpr std::array<int, 16> MsAdaptation{230, 230, 230, 230, 307, 409, 512, 614,
                                           768, 614, 512, 409, 307, 230, 230, 230};
constexpr int MsMinDelta = 16;
constexpr int MsMaxDelta = 0xFFFF;
constexpr int MsScale = 256;

qint16 clamp16(int value)
{
    return static_cast<qint16>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

// The running state of one IMA ADPCM channel. Each block's header sets it anew, so blocks decode
// independently, but within a block the nibbles must pass through next() in order.
struct ImaChannel
{
    int sample = 0;
    int index = 0;

    // Bit 3 is the sign; the other bits add the step, its half and its quarter to a base of an
    // eighth. From sample 0 and index 0 (step 7), nibble 7 gives 0 + 7 + 3 + 1 = 11 and moves the
    // index to 8.
    qint16 next(int nibble)
    {
        const int step = ImaSteps[static_cast<std::size_t>(index)];
        int delta = step >> 3;
        if (nibble & 4)
            delta += step;
        if (nibble & 2)
            delta += step >> 1;
        if (nibble & 1)
            delta += step >> 2;
        sample = clamp16((nibble & 8) ? sample - delta : sample + delta);
        // The clamp keeps the index inside ImaSteps for the next lookup, whatever the nibbles are.
        index = std::clamp(index + ImaIndexSteps[static_cast<std::size_t>(nibble & 7)], 0,
                           ImaMaxIndex);
        return static_cast<qint16>(sample);
    }
};

// The running state of one Microsoft ADPCM channel: a sample is predicted from the two before it,
// then corrected by the nibble times delta. sample1 is the newer of the two.
struct MsChannel
{
    int coefficient1 = 0;
    int coefficient2 = 0;
    int delta = 0;
    int sample1 = 0;
    int sample2 = 0;

    // With coefficients 256 and 0, sample1 100 and delta 16, nibble 15 means -1: the prediction is
    // 100 and the sample 84. The delta would fall to 16 * 230 / 256 = 14 and is held at 16.
    qint16 next(int nibble)
    {
        const int error = (nibble & 8) ? nibble - 16 : nibble;
        // In 64 bits: a file's coefficients may be anything 16 bits hold.
        const qint64 predicted
                = (qint64(sample1) * coefficient1 + qint64(sample2) * coefficient2) / MsScale;
        const int sample = clamp16(static_cast<int>(
                std::clamp<qint64>(predicted + qint64(delta) * error, INT16_MIN, INT16_MAX)));
        // The upper limit also keeps the product within an int: 65535 * 768 is about 50 million.
        delta = std::clamp(delta * MsAdaptation[static_cast<std::size_t>(nibble)] / MsScale,
                           MsMinDelta, MsMaxDelta);
        // The order matters: the old sample1 must move to sample2 before it is overwritten.
        sample2 = sample1;
        sample1 = sample;
        return static_cast<qint16>(sample);
    }
};

// No bounds check here or in u32(): callers make sure of the size first.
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
    // Mu-law codes are stored inverted. The bias 0x84 is added before the shift and taken off
    // after it, so 0xFF gives 0 and 0x00 gives 132 - (252 << 7) = -32124.
    code = static_cast<quint8>(~code);
    int magnitude = ((code & 0x0F) << 3) + 0x84;
    magnitude <<= (code & 0x70) >> 4;
    return static_cast<qint16>((code & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

qint16 fromALaw(quint8 code)
{
    // A-law codes have every other bit flipped. Here a set sign bit means positive, the reverse of
    // the mu-law branch: 0xD5 gives 8, 0x55 gives -8 and 0x2A gives -((240 + 264) << 6) = -32256.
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

// The size of a frame as read() hands it out, not as the file stores it: stereo 24-bit takes 6
// bytes in the file and 8 here.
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

// Takes ownership of the device, and lets go of it again if parse() refuses it; read() then
// returns nothing.
bool WaveReader::open(std::unique_ptr<QIODevice> device)
{
    m_device = std::move(device);
    m_remainingFrames = 0;
    // Samples left from an earlier sound would otherwise be played at the start of this one.
    m_decoded.clear();
    m_decodedAt = 0;
    if (!m_device || !parse()) {
        m_device.reset();
        m_remainingFrames = 0;
        return false;
    }
    return true;
}

// Counts decoded bytes, including those waiting in m_decoded, because frames are only subtracted
// once they are handed out.
qint64 WaveReader::remainingBytes() const
{
    return m_remainingFrames * m_format.bytesPerFrame();
}

// Whole blocks count in full, and a short last block counts as far as its header and data reach.
// Mono IMA with 256-byte blocks has 505 frames a block, so 600 bytes give 2 * 505 and, from the 88
// left over, 1 + 84 / 4 * 8 = 169: 1179 in all.
qint64 WaveReader::adpcmFrames(qint64 bytes) const
{
    const int channels = m_format.channels;
    const qint64 last = bytes % m_blockAlign;
    qint64 frames = bytes / m_blockAlign * m_framesPerBlock;
    if (m_encoding == Encoding::ImaAdpcm && last >= ImaHeaderBytes * channels)
        frames += 1
                  + (last - ImaHeaderBytes * channels) / (ImaGroupBytes * channels)
                            * ImaSamplesPerGroup;
    else if (m_encoding == Encoding::MsAdpcm && last >= MsHeaderBytes * channels)
        frames += 2 + (last - MsHeaderBytes * channels) * 2 / channels;
    return frames;
}

bool WaveReader::parse()
{
    const QByteArray riff = m_device->read(RiffHeaderBytes);
    if (riff.size() < RiffHeaderBytes || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    // The device's real size bounds the walk; the size in the RIFF header is not consulted.
    const qint64 fileBytes = m_device->size();
    bool haveFormat = false;
    // Every pass moves on by at least a chunk header, so the walk ends at the end of the file,
    // or at the bound on chunks.
    for (qint64 at = RiffHeaderBytes, chunks = 0;; ++chunks) {
        if (chunks > MaxChunksBeforeData)
            return false;
        // An absolute seek, since the pass before may have read only part of its chunk, or none of
        // it.
        if (at >= fileBytes || !m_device->seek(at))
            return false;
        const QByteArray header = m_device->read(ChunkHeaderBytes);
        if (header.size() < ChunkHeaderBytes)
            return false;
        // Held in 64 bits, so that adding a length near 4 GiB to the position cannot wrap.
        const qint64 length = u32(header, 4);
        const qint64 body = at + ChunkHeaderBytes;
        if (header.startsWith("fmt ")) {
            if (length < PlainFormatBytes)
                return false;
            const qint64 wanted = qMin(length, MaxFormatBytes);
            const QByteArray chunk = m_device->read(wanted);
            if (chunk.size() < wanted || !takeFormat(chunk))
                return false;
            haveFormat = true;
        } else if (header.startsWith("data")) {
            // The samples mean nothing without their format ahead of them.
            if (!haveFormat)
                return false;
            // The chunk may claim more than the file holds; only what is there counts.
            const qint64 present = qMin(length, qMax<qint64>(0, fileBytes - body));
            // A block alignment above 0 marks the ADPCM encodings. The device now stands at the
            // first sample byte, where read() and decodeBlock() carry on without a seek.
            m_remainingFrames
                    = m_blockAlign > 0 ? adpcmFrames(present) : present / m_fileBytesPerFrame;
            return m_remainingFrames > 0;
        }
        // Chunks are padded to an even length.
        at = body + length + (length & 1);
    }
}

// Needs at least PlainFormatBytes in chunk, which parse() ensures. Sets the output format and the
// encoding, and the file's frame size for all but ADPCM, which takeAdpcmFormat() finishes.
bool WaveReader::takeFormat(const QByteArray &chunk)
{
    quint16 tag = u16(chunk, 0);
    const int channels = u16(chunk, 2);
    const qint64 rate = u32(chunk, 4);
    const int blockAlign = u16(chunk, 12);
    const int bits = u16(chunk, 14);
    if (tag == TagExtensible) {
        // The size test comes first because the other two read beyond the plain 16 bytes.
        if (chunk.size() < ExtensibleFormatBytes || u16(chunk, 16) < ExtensionBytes
            || QByteArrayView(chunk).sliced(SubFormatAt + 2, SubFormatTailBytes)
                       != QByteArrayView(SubFormatTail, SubFormatTailBytes))
            return false;
        tag = u16(chunk, SubFormatAt);
    }
    if (channels < 1 || channels > MaxChannels || rate < 1 || rate > MaxRate)
        return false;
    m_format.channels = channels;
    m_format.rate = static_cast<int>(rate);
    // Zero tells parse() and read() that samples are stored frame by frame; only takeAdpcmFormat()
    // sets it higher.
    m_blockAlign = 0;
    switch (tag) {
    case TagPcm:
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        m_encoding = Encoding::Pcm;
        // Both 24 and 32 bits come out as S32; read() widens the 24-bit samples.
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
    case TagImaAdpcm:
    case TagMsAdpcm:
        return takeAdpcmFormat(chunk, tag, bits, blockAlign);
    default:
        return false;
    }
    // Frames must be tightly packed: stereo 24-bit needs an alignment of 6, so samples padded to 4
    // bytes are refused.
    m_fileBytesPerFrame = channels * bits / 8;
    return blockAlign == m_fileBytesPerFrame;
}

bool WaveReader::takeAdpcmFormat(const QByteArray &chunk, quint16 tag, int bits, int blockAlign)
{
    const int channels = m_format.channels;
    m_format.sample = WaveSampleType::S16;
    if (bits != AdpcmBits)
        return false;
    if (tag == TagImaAdpcm) {
        // The division rounds down, and the test after it refuses a block with bytes left over.
        // Stereo with 512 bytes: (512 - 8) / 8 = 63 groups, so 1 + 63 * 8 = 505 frames.
        const int groups = (blockAlign - ImaHeaderBytes * channels) / (ImaGroupBytes * channels);
        if (groups < 1 || blockAlign != (ImaHeaderBytes + groups * ImaGroupBytes) * channels)
            return false;
        m_encoding = Encoding::ImaAdpcm;
        m_framesPerBlock = 1 + groups * ImaSamplesPerGroup;
    } else {
        // After the header each byte holds two samples, which must share out evenly among the
        // channels. Stereo with 512 bytes leaves 498, so 2 + 498 * 2 / 2 = 500 frames.
        const int nibbleBytes = blockAlign - MsHeaderBytes * channels;
        if (nibbleBytes < 1 || nibbleBytes * 2 % channels != 0 || chunk.size() < CoefficientsAt)
            return false;
        const int count = u16(chunk, CoefficientCountAt);
        // The extension must at least hold the two 16-bit fields before the table, and the whole
        // table must lie inside the chunk, as the loop below reads it unchecked.
        if (u16(chunk, AdpcmExtraAt) < CoefficientsAt - SamplesPerBlockAt || count < 1
            || count > MaxCoefficients || chunk.size() < CoefficientsAt + 4 * count)
            return false;
        m_coefficients.clear();
        for (int i = 0; i < count; ++i)
            m_coefficients.append({static_cast<qint16>(u16(chunk, CoefficientsAt + 4 * i)),
                                   static_cast<qint16>(u16(chunk, CoefficientsAt + 4 * i + 2))});
        m_encoding = Encoding::MsAdpcm;
        m_framesPerBlock = 2 + nibbleBytes * 2 / channels;
    }
    m_blockAlign = blockAlign;
    return true;
}

// Decodes the next block of the file (or what there is of it) into m_decoded. False at the
// end of the file or at a block that cannot be decoded.
bool WaveReader::decodeBlock()
{
    const int channels = m_format.channels;
    const QByteArray block = m_device->read(m_blockAlign);
    // The last block read may run past the samples into a following chunk; the remaining frames
    // cut that off.
    const qint64 frames = qMin(adpcmFrames(block.size()), m_remainingFrames);
    m_decoded.resize(frames * m_format.bytesPerFrame());
    m_decodedAt = 0;
    if (frames <= 0)
        return false;
    const auto *in = reinterpret_cast<const uchar *>(block.constData());
    auto *out = reinterpret_cast<uchar *>(m_decoded.data());
    // The sound may end inside the block (a file that grew since it was opened).
    const qint64 samples = frames * channels;
    // Drops writes past the last wanted sample, so the loops below may finish a group, or a
    // header, that the sound ends within.
    const auto put = [out, samples](qint64 at, qint16 value) {
        if (at < samples)
            qToLittleEndian(value, out + 2 * at);
    };
    if (m_encoding == Encoding::ImaAdpcm) {
        std::array<ImaChannel, MaxChannels> state;
        for (int c = 0; c < channels; ++c) {
            state[c].sample = static_cast<qint16>(u16(block, ImaHeaderBytes * c));
            // The index comes straight from the file and could lie outside the step table.
            state[c].index = std::min<int>(in[ImaHeaderBytes * c + 2], ImaMaxIndex);
            put(c, static_cast<qint16>(state[c].sample));
        }
        const qsizetype groupBytes = ImaGroupBytes * channels;
        // Rounds up to cover a group used in part, but never beyond the whole groups in the block.
        // For 10 frames, 9 follow the header: 2 groups, with put() dropping the last 7.
        const qsizetype groups
                = qMin<qsizetype>((frames - 1 + ImaSamplesPerGroup - 1) / ImaSamplesPerGroup,
                                  (block.size() - ImaHeaderBytes * channels) / groupBytes);
        for (qsizetype g = 0; g < groups; ++g) {
            const uchar *group = in + ImaHeaderBytes * channels + g * groupBytes;
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < ImaSamplesPerGroup; ++i) {
                    const uchar byte = group[ImaGroupBytes * c + i / 2];
                    const int nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
                    // Groups hold eight samples of one channel in a row, while the output
                    // interleaves channels. In stereo, sample 2 of group 1 for channel 1 lands at
                    // (1 + 8 + 2) * 2 + 1 = 23.
                    put((1 + g * ImaSamplesPerGroup + i) * channels + c, state[c].next(nibble));
                }
            }
        }
        return true;
    }
    std::array<MsChannel, MaxChannels> state;
    for (int c = 0; c < channels; ++c) {
        // The header is laid out by field, not by channel: all predictors, then all deltas, then
        // the newer samples, then the older ones.
        const int predictor = in[c];
        // m_decoded already has its new size here, but readAdpcm() sets the remaining frames to 0
        // on false, so none of it is handed out.
        if (predictor >= m_coefficients.size())
            return false;
        state[c].coefficient1 = m_coefficients[predictor].first;
        state[c].coefficient2 = m_coefficients[predictor].second;
        state[c].delta = u16(block, channels + 2 * c);
        state[c].sample1 = static_cast<qint16>(u16(block, 3 * channels + 2 * c));
        state[c].sample2 = static_cast<qint16>(u16(block, 5 * channels + 2 * c));
        // The header holds the first two samples, the older one second.
        put(c, static_cast<qint16>(state[c].sample2));
        put(channels + c, static_cast<qint16>(state[c].sample1));
    }
    // Then one nibble a sample, the high one first, the channels in turn.
    const uchar *nibbles = in + MsHeaderBytes * channels;
    for (qint64 n = 0; n < (frames - 2) * channels; ++n) {
        const uchar byte = nibbles[n / 2];
        const int nibble = (n % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
        put(2 * channels + n, state[n % channels].next(nibble));
    }
    return true;
}

// Joins decoded blocks until the request is met, and leaves the rest of a block in m_decoded for
// the next call. With 505-frame blocks, reads of 300 take 300, then 205 and 95 of the next block.
QByteArray WaveReader::readAdpcm(qint64 frames)
{
    const int outFrame = m_format.bytesPerFrame();
    QByteArray out;
    while (out.size() < frames * outFrame) {
        if (m_decodedAt >= m_decoded.size() && !decodeBlock()) {
            // A file cut short, or a block that makes no sense, ends the sound there.
            m_remainingFrames = 0;
            break;
        }
        // Both amounts are whole frames, so the division by outFrame below is exact.
        const qsizetype take = qMin(m_decoded.size() - m_decodedAt, frames * outFrame - out.size());
        out.append(QByteArrayView(m_decoded).sliced(m_decodedAt, take));
        m_decodedAt += take;
        m_remainingFrames -= take / outFrame;
    }
    return out;
}

// Hands out whole frames only, so the result may be shorter than maxBytes, and is empty if not
// even one frame fits. For stereo 24-bit, 4100 bytes allow 512 frames: 3072 bytes read, 4096
// returned.
QByteArray WaveReader::read(qint64 maxBytes)
{
    const int outFrame = m_format.bytesPerFrame();
    const qint64 wanted = m_device ? qMin(m_remainingFrames, maxBytes / qMax(outFrame, 1)) : 0;
    if (wanted <= 0)
        return {};
    if (m_blockAlign > 0)
        return readAdpcm(wanted);
    QByteArray raw = m_device->read(wanted * m_fileBytesPerFrame);
    const qint64 frames = raw.size() / m_fileBytesPerFrame;
    // A file cut short while it plays ends the sound there.
    m_remainingFrames = frames < wanted ? 0 : m_remainingFrames - frames;
    // Drops a frame that the end of the file cut in two.
    raw.truncate(frames * m_fileBytesPerFrame);
    // Where the frame sizes agree, the file's little-endian samples are already in the output
    // format and pass through unchanged.
    if (outFrame == m_fileBytesPerFrame && m_encoding != Encoding::ALaw
        && m_encoding != Encoding::MuLaw)
        return raw;

    const qint64 samples = frames * m_format.channels;
    QByteArray out(frames * outFrame, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const uchar *>(raw.constData());
    auto *to = reinterpret_cast<uchar *>(out.data());
    for (qint64 i = 0; i < samples; ++i) {
        // Only 24-bit PCM gets this far, as the other widths have been returned above. Bytes 56 34
        // 12 become 00 56 34 12, or 0x12345600, which keeps the sign in the top bit.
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
