// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cueoptions.h"

#include <durationtext.h>

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

// Declares the cue options on a command-line parser and, once it has parsed, turns those given
// into overrides. AddCueOptions must therefore run before parsing and ReadCueOptions after it.
// Both use the names below, so an option is declared and looked up under one spelling. An option
// that was not given leaves its override as it was.
const QString RepeatOption = u"repeat"_s;
const QString FlashOption = u"flash"_s;
const QString WarnOption = u"warn"_s;
const QString WarnSoundOption = u"warn-sound"_s;
const QString SoundOption = u"sound"_s;
const QString ShowPausedOption = u"show-paused"_s;
const QString OvertimeOption = u"overtime"_s;
const QString LockOption = u"lock"_s;
const QString ProgressOption = u"progress"_s;
const QString ClockOption = u"clock"_s;

} // namespace

// An entry with a third text, the value's name, takes a value; one without it is a plain flag.
void AddCueOptions(QCommandLineParser &parser)
{
    parser.addOptions({
            {RepeatOption,
             u"Repeat the alarm until silenced, for at most MINUTES (0: play it once)."_s,
             u"MINUTES"_s},
            {FlashOption, u"Flash the ground red and blue from time-up until silenced."_s},
            {WarnOption,
             u"Turn the ground amber, then red, this long before the end; a comma-separated "
             u"list of durations such as 5m,1m."_s,
             u"LIST"_s},
            {WarnSoundOption, u"Play a short sound at each warning."_s},
            {SoundOption, u"Play this WAV file as the alarm instead of Sound.wav."_s, u"FILE"_s},
            {ShowPausedOption, u"Show 已暂停 under the time of a paused count."_s},
            {OvertimeOption,
             u"After time-up, count the time over the end on a red ground (+00:00:01) until "
             u"reset or started again."_s},
            {LockOption,
             u"While a count runs, reset (double-click, R, Backspace, the button), close "
             u"(the button, Ctrl+Q) and a duration from a later start only at a second press "
             u"within 2 seconds."_s},
            {ProgressOption,
             u"Show the share of the preset left as a thin bar along the bottom edge."_s},
            {ClockOption, u"Show a small line with the time of day and the time the count will end "
                          u"(14:05 → 15:30)."_s},
    });
}

// Kept in step by hand with the entries above that name a value: a new one must be added in both
// places.
QStringList CueOptionsWithValues()
{
    return {RepeatOption, WarnOption, SoundOption};
}

// Stops at the first value that cannot be read, --repeat before --warn, and writes *error only
// then. Overrides already read stay set: with "--repeat 5" and an unreadable --warn, repeatMinutes
// holds 5 although the result is false. For an option given several times, value() returns the
// last.
bool ReadCueOptions(const QCommandLineParser &parser, CueOverrides *overrides, QString *error)
{
    if (parser.isSet(RepeatOption)) {
        overrides->repeatMinutes = ReadRepeatMinutes(parser.value(RepeatOption));
        // Asks whether a value was read, not whether it is zero: "--repeat 0" is valid and means
        // playing once.
        if (!overrides->repeatMinutes) {
            *error = u"--repeat takes whole minutes from 0 to "_s
                     + QString::number(MaxRepeatMinutes) + u", not \""_s
                     + parser.value(RepeatOption) + u'"';
            return false;
        }
    }
    if (parser.isSet(WarnOption)) {
        overrides->warnSeconds = ReadWarnings(parser.value(WarnOption));
        // On failure the override is left without a value, and the message quotes the text as it
        // was typed.
        if (!overrides->warnSeconds) {
            *error = u"--warn takes durations above zero separated by commas ("_s
                     + QString::fromUtf16(DurationFormsText) + u"), not \""_s
                     + parser.value(WarnOption) + u'"';
            return false;
        }
    }
    // The path is taken as given; whether the file exists or can be played is not looked at here.
    if (parser.isSet(SoundOption))
        overrides->soundPath = parser.value(SoundOption);
    // The flags from here on can only switch a cue on. There is no form that switches one off, so
    // a missing flag leaves the override alone rather than setting it to false.
    if (parser.isSet(FlashOption))
        overrides->flash = true;
    if (parser.isSet(WarnSoundOption))
        overrides->warnSound = true;
    if (parser.isSet(ShowPausedOption))
        overrides->showPaused = true;
    if (parser.isSet(OvertimeOption))
        overrides->overtime = true;
    if (parser.isSet(LockOption))
        overrides->lock = true;
    if (parser.isSet(ProgressOption))
        overrides->progress = true;
    if (parser.isSet(ClockOption))
        overrides->clock = true;
    return true;
}
