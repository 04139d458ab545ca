// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QtEndian>

// Test sounds made on the spot: 16-bit stereo PCM at 44.1 kHz.
namespace WaveFile {

inline constexpr int Rate = 44100;
inline constexpr int BytesPerFrame = 4;

// Noise at a quarter of full scale, different for every seed, so that a recording of it can be
// compared byte for byte with what was sent.
inline QByteArray noise(int milliseconds, quint32 seed)
{
    QByteArray pcm(static_cast<qsizetype>(Rate) * milliseconds / 1000 * BytesPerFrame,
                   Qt::Uninitialized);
    QRandomGenerator generator(seed);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        samples[i] = static_cast<qint16>(generator.bounded(-8192, 8192));
    return pcm;
}

// A RIFF file around pcm; declaredBytes, if given, is what the header claims the data holds.
inline QByteArray wav(const QByteArray &pcm, qint64 declaredBytes = -1)
{
    const auto dataBytes = static_cast<quint32>(declaredBytes < 0 ? pcm.size() : declaredBytes);
    QByteArray file;
    const auto u32 = [&file](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        file.append(reinterpret_cast<const char *>(&little), 4);
    };
    const auto u16 = [&file](quint16 value) {
        const quint16 little = qToLittleEndian(value);
        file.append(reinterpret_cast<const char *>(&little), 2);
    };
    file.append("RIFF");
    u32(36 + dataBytes);
    file.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(2);
    u32(Rate);
    u32(Rate * BytesPerFrame);
    u16(BytesPerFrame);
    u16(16);
    file.append("data");
    u32(dataBytes);
    file.append(pcm);
    return file;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace WaveFile
