#pragma once

#include <cuesettings.h>

#include <QString>

class QCommandLineParser;

// The cue options: --repeat MINUTES, --flash, --warn LIST, --warn-sound, --sound FILE,
// --show-paused. Given, each wins over the settings file.
void AddCueOptions(QCommandLineParser &parser);
// Reads them from a parser that has parsed; false, with *error naming the option, where a value
// cannot be read.
bool ReadCueOptions(const QCommandLineParser &parser, CueOverrides *overrides, QString *error);
