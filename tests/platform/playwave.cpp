// Plays a WAV file to the end, a number of times: a program of its own, so that a test can read
// what the sound module writes to stderr.
//   playwave FILE TIMES
#include "wavesound.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    for (int i = std::atoi(argv[2]); i > 0; --i)
        PlayWave(file, false);
    return 0;
}
