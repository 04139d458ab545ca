// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

// Plays a WAV file once; asynchronous returns at once while it plays. A file that is missing or
// not a WAV, or no sound device, simply plays nothing. The file is read and checked, and the
// sound device worked, on a thread of the sound module's own: asynchronous calls and StopWave
// never wait on a file or a sound server. Needs the application object.
void PlayWave(const QString &fileName, bool asynchronous);
// The same with a stand-in: where fileName cannot be played (not a WAV the module reads, or a
// format the sound device refuses), fallback plays instead and WaveSound::fellBack says so.
void PlayWave(const QString &fileName, const QString &fallback, bool asynchronous);
// Cuts whatever PlayWave is playing, at once.
void StopWave();
// True from a PlayWave that was given a file until the sound has ended (the device is closed),
// turned out to have nothing to play, StopWave cut it or no device could be opened for it.
// Where the last sound found no device, the next counts as not playing until one opens.
bool WaveIsPlaying();

// What the sound module tells: its signals come from its own thread, and reach a receiver on
// the receiver's thread.
class WaveSound : public QObject
{
    Q_OBJECT

public:
    static WaveSound *instance();

Q_SIGNALS:
    // WaveIsPlaying has turned false: the sound played out, was cut, or had nothing to play.
    void ended();
    // The file given to PlayWave with a stand-in could not be played; the stand-in was tried.
    void fellBack(const QString &fileName);

private:
    WaveSound() = default;
};
