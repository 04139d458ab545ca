#pragma once

class QString;

// Plays a WAV file once; asynchronous returns at once while it plays. A file that is missing or
// not a WAV, or no sound device, simply plays nothing. The sound device is worked from a thread
// of the sound module's own: asynchronous calls and StopWave never wait on a sound server.
void PlayWave(const QString &fileName, bool asynchronous);
// Cuts whatever PlayWave is playing, at once.
void StopWave();
// True from a PlayWave that found something to play until the sound has ended (the device is
// closed), StopWave cut it or no device could be opened for it. Where the last sound found no
// device, the next counts as not playing until one opens.
bool WaveIsPlaying();
