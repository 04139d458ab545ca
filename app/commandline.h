// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "timerrequest.h"

#include <cuesettings.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The exit status of a command line that cannot be used.
inline constexpr int UsageExitStatus = 2;

// What the command line asks for:
//   tidewell [DURATION] [--start] [--new-window] [--help] [--version] [cue options]
//            [--until HH:MM[:SS]] [--message TEXT]
//            [--screen NAME|N] [--list-screens] [--window] [--on-top] [--all-screens]
//            [--hide-pointer] [--language CODE|system] [--theme NAME]
//            [--size fill|N%|normal] [--follow [URL|NAME]]
// (the cue options: see AddCueOptions)
struct CommandLine
{
    enum class Action {
        // Open the window, or hand the request to the one running on this display.
        Run,
        // Print text on stdout and end with status 0 (help, version).
        Print,
        // Print text, one line, on stderr and end with UsageExitStatus.
        Fail,
    };

    Action action = Action::Run;
    QString text;
    TimerRequest request;
    // Open another window even where one runs on this display.
    bool newWindow = false;
    // Cue settings that win over the settings file, for a window this start opens.
    CueOverrides cues;
    // The screen to cover (--screen): a name or an index; empty for the setting's.
    QString screen;
    // Print the screens and end (--list-screens); needs the display.
    bool listScreens = false;
    // A window of its own instead of full screen (--window), above the others (--on-top).
    bool windowed = false;
    bool onTop = false;
    // A window on every screen at once (--all-screens).
    bool allScreens = false;
    // The pointer hides over the clock when still (--hide-pointer).
    bool hidePointer = false;
    // The language asked for (--language), as given; empty for the setting's.
    QString language;
    // The theme (--theme): one of Theme::names(); empty for the setting's.
    QString theme;
    // The time's size (--size), as ReadTimeSize reads it; empty for the setting's.
    QString size;
    // Follow a controller (--follow): its URL, its name, or empty for the first one found.
    std::optional<QString> follow;
    // Serve the pages and the WebSocket of a controller (--serve [ADDRESS:]PORT), as given;
    // empty for the setting's. The control token (--pin), empty for a random one.
    QString serve;
    QString pin;
    // Lines of the program's to say before going on (a time for --until that is tomorrow's,
    // a second window over the first).
    QStringList notices;
};

// Reads arguments as main() gets them, the program's name first, with QCommandLineParser.
// DURATION is read by ReadDuration. --start needs a duration. An argument such as "-5m" is a
// duration with a sign, not options. --version goes before --help, as in the toolkit.
// --until is a duration from now, the local time with its zone, and starts it; --message TEXT
// is the request's message as MessageText makes it ("" clears).
// A URL --follow can connect to: ws:// or http://, with a host.
bool ValidFollowUrl(const QString &text);

CommandLine ParseCommandLine(const QStringList &arguments,
                             const QDateTime &now = QDateTime::currentDateTime());
