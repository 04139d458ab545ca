#pragma once

class QString;

// Plays a WAV file once; asynchronous returns at once while it plays. A file that is missing or
// not a WAV, or no sound device, simply plays nothing.
void PlayWave(const QString &fileName, bool asynchronous);
// Cuts whatever PlayWave is playing, at once.
void StopWave();
// True from a PlayWave that found something to play until the sound has ended (the device is
// closed) or StopWave cut it.
bool WaveIsPlaying();
