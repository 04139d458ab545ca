// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cuesettings.h>

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The cue options: --repeat MINUTES, --flash, --warn LIST, --warn-sound, --sound FILE,
// --show-paused, --overtime, --lock, --progress, --clock. Given, each wins over the settings file.
void AddCueOptions(QCommandLineParser &parser);
// The names of the cue options that take a value ("repeat", ...).
QStringList CueOptionsWithValues();
// Reads them from a parser that has parsed; false, with *error naming the option, where a value
// cannot be read.
bool ReadCueOptions(const QCommandLineParser &parser, CueOverrides *overrides, QString *error);
