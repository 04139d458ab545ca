// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Plays WAV files to the end, one after another: a program of its own, so that a test can read
// what the sound module writes to stderr. An argument NAME=VALUE sets that environment variable
// for the plays after it (SDL reads its driver's settings each time its audio starts).
//   playwave [FILE | NAME=VALUE]...
#include "wavesound.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (const char *equals = std::strchr(argv[i], '='))
            qputenv(QByteArray(argv[i], equals - argv[i]), QByteArray(equals + 1));
        else
            PlayWave(QString::fromLocal8Bit(argv[i]), false);
    }
    return 0;
}
