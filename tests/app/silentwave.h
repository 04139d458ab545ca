// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

// A valid, very short WAV for the alarm: 50 ms of silence, 8 kHz 8-bit mono.
inline QByteArray SilentWave()
{
    constexpr quint32 Samples = 400;
    constexpr quint32 Rate = 8000;
    QByteArray wave;
    const auto put = [&wave](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wave.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    wave.append("RIFF");
    put(36 + Samples, 4);
    wave.append("WAVEfmt ");
    put(16, 4);   // the format chunk's size
    put(1, 2);    // PCM
    put(1, 2);    // mono
    put(Rate, 4); // frames a second
    put(Rate, 4); // bytes a second
    put(1, 2);    // bytes a frame
    put(8, 2);    // bits a sample
    wave.append("data");
    put(Samples, 4);
    wave.append(static_cast<qsizetype>(Samples), static_cast<char>(0x80));
    return wave;
}
