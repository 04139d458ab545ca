#pragma once

class QString;

// Plays a WAV file once; asynchronous returns at once while it plays. A file that is missing or
// not a WAV, or no sound device, simply plays nothing.
void PlayWave(const QString &fileName, bool asynchronous);
// Cuts whatever PlayWave is playing, at once.
void StopWave();
