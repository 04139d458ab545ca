// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <memory>
#include <utility>

class QIODevice;
class QString;

// Little-endian samples as a sound device takes them.
enum class WaveSampleType { U8, S16, S32, F32 };

struct WaveFormat
{
    WaveSampleType sample = WaveSampleType::S16;
    int channels = 0;
    int rate = 0;

    int bytesPerFrame() const;
    qint64 bytesPerSecond() const { return static_cast<qint64>(bytesPerFrame()) * rate; }
};

// Reads the samples of a RIFF/WAVE file in pieces, so that a file of any size takes little
// memory. Takes PCM of 8, 16, 24 and 32 bits, 32-bit float, A-law, mu-law, IMA and Microsoft
// ADPCM, plain or in the extensible format; 24-bit samples come out as 32-bit ones, the
// compressed ones as 16-bit ones, decoded a block at a time. A data chunk that runs past the end
// of the file ends where the file does. At most MaxChunksBeforeData chunks are walked before the
// samples: a file with more is refused rather than read header by header.
class WaveReader
{
public:
    WaveReader();
    ~WaveReader();
    WaveReader(const WaveReader &) = delete;
    WaveReader &operator=(const WaveReader &) = delete;

    // A regular file. False if it cannot be read or holds no sample in a format above.
    bool open(const QString &fileName);
    // The same from a device opened for reading, which the reader takes over.
    bool open(std::unique_ptr<QIODevice> device);

    static constexpr int MaxChunksBeforeData = 1024;

    // What read() gives, and how many bytes of it are left.
    const WaveFormat &format() const { return m_format; }
    qint64 remainingBytes() const;

    // Up to maxBytes of samples, whole frames only; empty at the end (or when the file was cut
    // short since it was opened).
    QByteArray read(qint64 maxBytes);

private:
    enum class Encoding { Pcm, Float, ALaw, MuLaw, ImaAdpcm, MsAdpcm };
    bool parse();
    bool takeFormat(const QByteArray &chunk);
    bool takeAdpcmFormat(const QByteArray &chunk, quint16 tag, int bits, int blockAlign);
    // Frames in the given bytes of compressed data: whole blocks and a last one cut short.
    qint64 adpcmFrames(qint64 bytes) const;
    bool decodeBlock();
    QByteArray readAdpcm(qint64 frames);

    std::unique_ptr<QIODevice> m_device;
    WaveFormat m_format;
    Encoding m_encoding = Encoding::Pcm;
    int m_fileBytesPerFrame = 0;
    qint64 m_remainingFrames = 0;
    // ADPCM: the block's size in the file and its frames, its coefficient pairs (Microsoft's),
    // and the decoded frames of the current block not read yet.
    int m_blockAlign = 0;
    int m_framesPerBlock = 0;
    QList<std::pair<int, int>> m_coefficients;
    QByteArray m_decoded;
    qsizetype m_decodedAt = 0;
};
