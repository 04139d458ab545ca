#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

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
// memory. Takes PCM of 8, 16, 24 and 32 bits, 32-bit float, A-law and mu-law, plain or in the
// extensible format; 24-bit samples come out as 32-bit ones, A-law and mu-law as 16-bit ones.
// A data chunk that runs past the end of the file ends where the file does.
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

    // After a failed open: the file is a WAVE file in ADPCM, which SDL's loader decodes (whole).
    bool isAdpcm() const { return m_adpcm; }

    // What read() gives, and how many bytes of it are left.
    const WaveFormat &format() const { return m_format; }
    qint64 remainingBytes() const;

    // Up to maxBytes of samples, whole frames only; empty at the end (or when the file was cut
    // short since it was opened).
    QByteArray read(qint64 maxBytes);

private:
    enum class Encoding { Pcm, Float, ALaw, MuLaw };
    bool parse();
    bool takeFormat(const QByteArray &chunk);

    std::unique_ptr<QIODevice> m_device;
    WaveFormat m_format;
    Encoding m_encoding = Encoding::Pcm;
    int m_fileBytesPerFrame = 0;
    qint64 m_remainingFrames = 0;
    bool m_adpcm = false;
};
