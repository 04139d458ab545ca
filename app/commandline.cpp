// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "commandline.h"

#include "cueoptions.h"
#include "form1layout.h"
#include "language.h"
#include "programversion.h"
#include "theme.h"

#include <durationtext.h>
#include <httprequest.h>
#include <messagetext.h>
#include <untiltime.h>

#include <QCommandLineParser>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Turns the program's arguments into one CommandLine value and leaves printing and exiting to the
// caller. ParseCommandLine declares the options, adjusts and scans the words before
// QCommandLineParser sees them, then checks the values one after another. The first check that
// fails returns through failure(), so one run reports one problem. Version and help leave through
// printing() before any value is checked. The order matters in places, since later checks read
// fields that earlier ones filled.
constexpr char16_t ProgramName[] = u"tidewell";
// A text the user gave is quoted up to this length in a message.
constexpr qsizetype QuotedLength = 40;

// A text of exactly 40 characters is shown whole; one of 41 shows its first 40 and three dots,
// inside the quotes.
QString quoted(const QString &text)
{
    if (text.size() <= QuotedLength)
        return u'"' + text + u'"';
    return u'"' + text.first(QuotedLength) + u"...\""_s;
}

// Starts from a fresh CommandLine, so whatever was gathered before the failure, notices included,
// is dropped. The text gets the program's name in front and no newline at its end.
CommandLine failure(const QString &line)
{
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    result.text = QString::fromUtf16(ProgramName) + u": "_s + line;
    return result;
}

// Used both by the scan for signed numbers and after ReadDuration, so "-5m" and an unreadable word
// get the same message.
CommandLine unreadableDuration(const QString &text)
{
    return failure(u"cannot read the duration "_s + quoted(text) + u"; give it as "_s
                   + QString::fromUtf16(DurationFormsText));
}

// The text is kept as it comes, so a caller that wants a final newline has to supply it, as the
// version line does.
CommandLine printing(const QString &text)
{
    CommandLine result;
    result.action = CommandLine::Action::Print;
    result.text = text;
    return result;
}

// A dash and a digit: a duration with a sign, which the parser would read as options.
bool looksLikeSignedNumber(const QString &argument)
{
    // The size is tested first, so a lone "-" or an empty word is never indexed past its end.
    // "-5m" matches; "-h" and "--5" do not.
    return argument.size() >= 2 && argument[0] == u'-' && argument[1].isDigit();
}

} // namespace

bool ValidFollowUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"ws"_s || url.scheme() == u"http"_s)
           && !url.host().isEmpty();
}

// now serves --until alone; passing a fixed time makes that count repeatable.
CommandLine ParseCommandLine(const QStringList &arguments, const QDateTime &now)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"A full-screen countdown timer."_s);
    const QCommandLineOption start(u"start"_s, u"Start counting the duration at once."_s);
    const QCommandLineOption newWindow(
            u"new-window"_s, u"Open another window even where one runs on this display."_s);
    // Help and version are ordinary options to parse(), which neither prints nor exits; the
    // isSet() tests further down act on them.
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s}, u"Show this help and exit."_s);
    const QCommandLineOption version(QStringList{u"v"_s, u"version"_s},
                                     u"Show the version and exit."_s);
    parser.addOptions({start, newWindow, help, version});
    const QCommandLineOption screen(
            u"screen"_s,
            u"Cover the screen NAME, or the one of index N in --list-screens, instead of the "
            u"primary one."_s,
            u"NAME|N"_s);
    const QCommandLineOption listScreens(
            u"list-screens"_s, u"List the screens: index, name, geometry, the primary one."_s);
    parser.addOptions({screen, listScreens});
    const QCommandLineOption window(
            u"window"_s,
            u"Open an ordinary, resizable window instead of full screen (F11 switches)."_s);
    const QCommandLineOption onTop(u"on-top"_s, u"Keep the window of --window above the others."_s);
    parser.addOptions({window, onTop});
    const QCommandLineOption allScreens(u"all-screens"_s,
                                        u"Show the count full screen on every screen at once."_s);
    parser.addOption(allScreens);
    const QCommandLineOption hidePointer(
            u"hide-pointer"_s,
            u"Hide the pointer over the full-screen clock after 3 s without movement."_s);
    parser.addOption(hidePointer);
    const QCommandLineOption theme(
            u"theme"_s,
            u"Draw the window in the theme NAME: sky (the default), dark (white on black), "
            u"light (black on white) or custom (the colours ui/ground, ui/text, ui/warn1 and "
            u"ui/warn2 of the settings file)."_s,
            u"NAME"_s);
    const QCommandLineOption size(
            u"size"_s,
            u"Draw the time across N% (10 to 90) of the screen's width, or of its height where "
            u"that is less, centred; fill is 90%, normal the usual size and place."_s,
            u"fill|N%|normal"_s);
    parser.addOptions({theme, size});
    const QCommandLineOption serve(
            u"serve"_s,
            u"Be a controller: serve the control page, the view page and their WebSocket on "
            u"PORT of every address, or of ADDRESS alone."_s,
            u"[ADDRESS:]PORT"_s);
    const QCommandLineOption pin(
            u"pin"_s,
            u"The token the control page needs with --serve, 4 to 64 letters, digits, - and _; "
            u"a random one by default."_s,
            u"TOKEN"_s);
    parser.addOptions({serve, pin});
    // The cue options share this parser, so ReadCueOptions can take their values from it at the
    // end.
    AddCueOptions(parser);
    const QCommandLineOption until(
            u"until"_s,
            u"Count down to this local time of day, as "_s + QString::fromUtf16(ClockTimeFormsText)
                    + u", starting at once; tomorrow's where it has passed today."_s,
            u"TIME"_s);
    const QCommandLineOption message(
            u"message"_s,
            u"Show one line of text under the time, in the window this start opens or in the one "
            u"already running; \"\" clears it. Up to "_s
                    + QString::number(MaxMessageCharacters)
                    + u" characters; line breaks and other control characters are dropped."_s,
            u"TEXT"_s);
    parser.addOptions({until, message});
    const QCommandLineOption language(
            u"language"_s,
            u"Show the window's texts in CODE: zh_CN (the default), zh_TW, en, or system for "
            u"the locale's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); English for a locale in "
            u"another language. For the window this start opens."_s,
            u"CODE"_s);
    parser.addOption(language);
    const QCommandLineOption follow(
            u"follow"_s,
            u"Show the count of a controller (tidewell --serve) instead of a count of this "
            u"window's: URL as ws://HOST:PORT or the page's http:// address, whose token lets "
            u"the buttons and keys act on it; NAME, or nothing, the controller of that name, "
            u"or the first, found on the local network."_s,
            u"URL|NAME"_s);
    parser.addOption(follow);
    parser.addPositionalArgument(
            u"duration"_s,
            u"The time to count down, as "_s + QString::fromUtf16(DurationFormsText)
                    + u". Where a window already runs on this display, it takes the duration "
                      u"(and --start) instead, as if typed in its set-time dialog, and the cue "
                      u"options and --message given with it."_s,
            u"[duration]"_s);

    // A copy, because a bare --follow is rewritten in it. "--follow --window" becomes "--follow="
    // and "--window"; left alone, the parser would take "--window" as the value of --follow.
    QStringList words
            = arguments.isEmpty() ? QStringList{QString::fromUtf16(ProgramName)} : arguments;
    // --follow alone looks for a controller: its value is empty.
    for (qsizetype i = 1; i < words.size() && words[i] != u"--"; ++i)
        if (words[i] == u"--follow"_s && (i + 1 == words.size() || words[i + 1].startsWith(u'-')))
            words[i] = u"--follow="_s;
    // The word after an option that takes a value is that value, which the option's own
    // check reads ("--repeat -5").
    const QStringList valueOptions
            = CueOptionsWithValues() + QStringList{until.names().first(),  message.names().first(),
                                                   screen.names().first(), language.names().first(),
                                                   theme.names().first(),  size.names().first(),
                                                   serve.names().first(),  pin.names().first(),
                                                   follow.names().first()};
    // Runs before parse(), which would split "-5m" into the options 5 and m. It stops at "--",
    // since the parser takes all words after that as positional, so a "-5m" there goes to
    // ReadDuration.
    for (qsizetype i = 1; i < words.size() && words[i] != u"--"; ++i) {
        // Only the form with the value in the next word skips a word. "--pin=abc" carries its own
        // value and matches no name. After a bare --follow, now "--follow=", the next word is
        // still looked at, so "--follow -5m" is refused as a duration.
        if (words[i].startsWith(u"--"_s) && valueOptions.contains(words[i].sliced(2)))
            ++i;
        else if (looksLikeSignedNumber(words[i]))
            return unreadableDuration(words[i]);
    }
    // An unknown option or a missing value makes parse() return false instead of ending the
    // program.
    if (!parser.parse(words)) {
        QString error = parser.errorText();
        // The full stop goes so that the hint can follow the parser's sentence after a semicolon.
        if (error.endsWith(u'.'))
            error.chop(1);
        return failure(error + u"; see tidewell --help"_s);
    }
    // Tested before the values, so "--version --size 500%" still prints the version. A signed
    // number or an unknown option has already failed by now.
    if (parser.isSet(version))
        return printing(QString::fromUtf16(ProgramName) + u' ' + ProgramVersion() + u'\n');
    if (parser.isSet(help)) {
        // Without an application object the parser does not know the program's name.
        return printing(
                parser.helpText().replace(u"<executable_name>"_s, QString::fromUtf16(ProgramName)));
    }

    CommandLine result;
    result.newWindow = parser.isSet(newWindow);
    result.request.start = parser.isSet(start);
    const QStringList positional = parser.positionalArguments();
    // A duration written with a space, as in "25 m" without quotes, arrives as two words and is
    // refused here.
    if (positional.size() > 1)
        return failure(u"give one duration at most; see tidewell --help"_s);
    if (!positional.isEmpty()) {
        result.request.seconds = ReadDuration(positional.first());
        if (!result.request.seconds)
            return unreadableDuration(positional.first());
    }
    if (parser.isSet(until)) {
        const QString text = parser.value(until);
        // The positional duration has been read by now, so seconds being set means that both were
        // given.
        if (result.request.seconds)
            return failure(u"give a duration or --until, not both"_s);
        const std::optional<QTime> time = ReadClockTime(text);
        if (!time)
            return failure(u"--until takes a time of day as "_s
                           + QString::fromUtf16(ClockTimeFormsText) + u", not "_s + quoted(text));
        const UntilTime left = TimeUntil(now, *time);
        // Tested before the cast to qint32 below, so that only a count within the limit is
        // narrowed.
        if (left.seconds > MaxDurationSeconds)
            return failure(u"cannot count to "_s + text.trimmed()
                           + u": it is more than 23:59:59 from now"_s);
        result.request.seconds = static_cast<qint32>(left.seconds);
        // Starting is implied, so the check that --start has a duration passes for --until with or
        // without --start.
        result.request.start = true;
        // Only a notice: the count goes ahead, and the text names the date and time it will end.
        if (left.tomorrow)
            result.notices.append(text.trimmed() + u" has passed today; counting to tomorrow's, "_s
                                  + left.end.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    }
    // Assigned only when the option is given, because an empty message is a request to clear the
    // one shown, not the lack of a request.
    if (parser.isSet(message))
        result.request.message = MessageText(parser.value(message));
    // Placed after both the positional duration and --until, either of which can supply the
    // seconds.
    if (result.request.start && !result.request.seconds)
        return failure(u"--start needs a duration, such as tidewell 25m --start"_s);
    result.screen = parser.value(screen);
    // value() is empty for an option left out, which stands for the setting's screen. A blank name
    // given on purpose would look the same, so it is refused.
    if (parser.isSet(screen) && result.screen.trimmed().isEmpty())
        return failure(u"--screen needs a screen name or index; see tidewell --list-screens"_s);
    result.listScreens = parser.isSet(listScreens);
    result.windowed = parser.isSet(window);
    result.onTop = parser.isSet(onTop);
    result.allScreens = parser.isSet(allScreens);
    result.hidePointer = parser.isSet(hidePointer);
    // Reads windowed and allScreens, so it has to come after they are filled.
    if (result.newWindow && result.screen.isEmpty() && !result.windowed && !result.allScreens)
        result.notices.append(
                u"--new-window without --screen covers the same screen as a window "
                u"already open there, over it; --screen NAME (see --list-screens) puts "
                u"it on another"_s);
    if (parser.isSet(language)) {
        result.language = parser.value(language).trimmed();
        // Only whether the code can be read matters here; the trimmed text itself is what the
        // result carries.
        if (!ChosenLanguage(result.language))
            return failure(u"cannot read the language "_s + quoted(result.language) + u"; give "_s
                           + QString::fromUtf16(LanguageFormsText));
    }
    result.theme = parser.value(theme).trimmed();
    // The match is exact after trimming, upper and lower case included. The isSet() test lets the
    // empty value of an absent option through.
    if (parser.isSet(theme) && !Theme::names().contains(result.theme))
        return failure(u"there is no theme "_s + quoted(result.theme) + u"; the themes are "_s
                       + Theme::names().join(u", "_s));
    result.size = parser.value(size).trimmed();
    if (parser.isSet(size) && !ReadTimeSize(result.size))
        return failure(u"--size takes fill, normal or a share of the screen from 10% to 90%, not "_s
                       + quoted(result.size));
    // follow stays unset without the option, whereas an empty value means any controller found, so
    // it is assigned only in here.
    if (parser.isSet(follow)) {
        result.follow = parser.value(follow).trimmed();
        // --until has set both fields too, so it is refused along with a duration or --start;
        // --message may still be given.
        if (result.request.seconds || result.request.start)
            return failure(u"a window that follows shows its controller's count: give the "
                           u"duration there, not with --follow"_s);
        if (result.follow->contains(u"://"_s) && !ValidFollowUrl(*result.follow))
            return failure(u"--follow takes ws://HOST:PORT or http://HOST:PORT, not "_s
                           + quoted(*result.follow));
    }
    result.serve = parser.value(serve);
    // The address is parsed only to check it; the result keeps the text as given.
    if (parser.isSet(serve) && !ReadListenAddress(result.serve))
        return failure(u"--serve takes a port, or an address and a port, such as 8710 or "
                       u"127.0.0.1:8710, not "_s
                       + quoted(result.serve));
    result.pin = parser.value(pin);
    // The message does not repeat the token, unlike the refusals of other values.
    if (parser.isSet(pin) && !ValidToken(result.pin))
        return failure(u"--pin takes 4 to 64 letters, digits, - and _"_s);
    QString cueError;
    // Fills the cues of the result directly; on failure that result is discarded and only cueError
    // is passed on.
    if (!ReadCueOptions(parser, &result.cues, &cueError))
        return failure(cueError);
    // action is still Run, its default, also where listScreens is set, so the caller has to look
    // at that field itself.
    return result;
}
