// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "commandline.h"
#include "instancemessage.h"

#include <durationtext.h>

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QString UnreadablePrefix = u"tidewell: cannot read the duration "_s;

// Marks "no message" in the rows of untilAndMessage(), kept apart from the empty string, which is
// a message in its own right and clears the one shown. The data functions that declare a local of
// the same name hide this one.
QString no()
{
    return u"-"_s;
}

// The options of the line that differ from none given, "name=value" or the name alone each.
QStringList optionsOf(const CommandLine &line)
{
    // options() compares the result as an ordered list, so a row with two options must name them
    // in the order of the checks below: theme before size, serve before pin.
    QStringList read;
    // An optional, unlike the strings below: --follow without a value is present but empty and
    // reads as "follow=", while a line without the option adds nothing.
    if (line.follow)
        read << u"follow="_s + *line.follow;
    if (!line.screen.isEmpty())
        read << u"screen="_s + line.screen;
    if (line.listScreens)
        read << u"list-screens"_s;
    // The notices are searched as one joined text, so the note is found wherever it stands among
    // them and whatever follows this part of its wording.
    if (line.notices.join(u'\n').contains(
                u"--new-window without --screen covers the same screen"_s))
        read << u"stack-note"_s;
    if (!line.theme.isEmpty())
        read << u"theme="_s + line.theme;
    if (!line.size.isEmpty())
        read << u"size="_s + line.size;
    if (!line.serve.isEmpty())
        read << u"serve="_s + line.serve;
    if (!line.pin.isEmpty())
        read << u"pin="_s + line.pin;
    return read;
}

} // namespace

// Checks what a command line is read into and how a request travels as text between instances.
// Most slots are table-driven: a slot ending in _data fills the rows and Qt Test runs its partner
// once per row. Rows for the parser hold the arguments without the program's name, which the test
// puts in front; rows for messages hold the exact bytes. The tests share no state, so a row can be
// added or dropped without touching the others.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void help();
    void cueOptions_data();
    void cueOptions();
    void options_data();
    void options();
    void messageRoundTrip_data();
    void messageRoundTrip();
    void foreignMessage_data();
    void foreignMessage();
    void untilAndMessage_data();
    void untilAndMessage();
};

// The values streamed into a row must match the columns in number, order and type, or Qt Test
// stops the run. Options that have a field of their own outside the request are covered by
// options_data() and cueOptions_data().
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    // Run: the request; -1 for no duration. Print, Fail: the text or the start of it.
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<QString>("text");

    using A = CommandLine::Action;
    // Fills the text column of the Run rows; parse() does not look at the text for that action.
    const QString none;
    QTest::newRow("nothing") << QStringList() << A::Run << -1 << false << false << none;
    QTest::newRow("a duration") << QStringList{u"25m"_s} << A::Run << 1500 << false << false
                                << none;
    QTest::newRow("a duration, started")
            << QStringList{u"1:30:00"_s, u"--start"_s} << A::Run << 5400 << true << false << none;
    // Two fields mean minutes and seconds, so 45:00 is 45 * 60 = 2700 seconds and not 45 hours.
    // Options may stand before the duration.
    QTest::newRow("options first") << QStringList{u"--start"_s, u"--new-window"_s, u"45:00"_s}
                                   << A::Run << 2700 << true << true << none;
    QTest::newRow("a new window alone")
            << QStringList{u"--new-window"_s} << A::Run << -1 << false << true << none;
    // Zero is a duration like another: the request holds 0, not an empty optional, which is why
    // the column uses -1 for none.
    QTest::newRow("zero") << QStringList{u"0s"_s} << A::Run << 0 << false << false << none;
    QTest::newRow("a duration after --")
            << QStringList{u"--"_s, u"90s"_s} << A::Run << 90 << false << false << none;
    QTest::newRow("version") << QStringList{u"--version"_s} << A::Print << -1 << false << false
                             << u"tidewell 0.1\n"_s;
    QTest::newRow("version, short")
            << QStringList{u"-v"_s} << A::Print << -1 << false << false << u"tidewell 0.1\n"_s;
    // Version wins whichever of the two comes first on the line.
    QTest::newRow("version before help, as in the toolkit")
            << QStringList{u"--help"_s, u"--version"_s} << A::Print << -1 << false << false
            << u"tidewell 0.1\n"_s;
    // Help is answered before the duration is judged, so somebody who mistypes one and asks for
    // help gets the help text, not the failure.
    QTest::newRow("help despite a bad duration")
            << QStringList{u"abc"_s, u"-h"_s} << A::Print << -1 << false << false
            << u"Usage: tidewell [options] [duration]\n"_s;

    // The whole message with a gap for the quoted text. The accepted forms come from the shared
    // constant, so a change to them needs no change in these rows.
    const QString unreadable = u"tidewell: cannot read the duration \"%1\"; give it as "_s
                               + QString::fromUtf16(DurationFormsText);
    QTest::newRow("minutes past 59") << QStringList{u"1h70m"_s} << A::Fail << -1 << false << false
                                     << unreadable.arg(u"1h70m"_s);
    // 24:00:00 is 86400 seconds, one more than the longest duration of 86399.
    QTest::newRow("a day") << QStringList{u"24:00:00"_s} << A::Fail << -1 << false << false
                           << unreadable.arg(u"24:00:00"_s);
    // An option parser would take -5m for the short options 5 and m. The failure has to speak of a
    // duration instead, the same as after "--" in the next row.
    QTest::newRow("a sign, not options")
            << QStringList{u"-5m"_s} << A::Fail << -1 << false << false << unreadable.arg(u"-5m"_s);
    QTest::newRow("a sign after --") << QStringList{u"--"_s, u"-5m"_s} << A::Fail << -1 << false
                                     << false << unreadable.arg(u"-5m"_s);
    // An empty argument counts as a duration that was given and cannot be read; it is not the same
    // as giving none, which would run.
    QTest::newRow("empty") << QStringList{QString()} << A::Fail << -1 << false << false
                           << unreadable.arg(QString());
    // Of the 10000 digits the message quotes the first 40 and three dots, so an overlong argument
    // cannot flood the output.
    QTest::newRow("a long text is cut in the message")
            << QStringList{QString(10000, u'1')} << A::Fail << -1 << false << false
            << unreadable.arg(QString(40, u'1') + u"..."_s);
    QTest::newRow("two durations")
            << QStringList{u"1m"_s, u"2m"_s} << A::Fail << -1 << false << false
            << u"tidewell: give one duration at most; see tidewell --help"_s;
    // --start has nothing to start without a duration, so the line fails rather than opening a
    // window that ignores it.
    QTest::newRow("start without a duration")
            << QStringList{u"--start"_s} << A::Fail << -1 << false << false
            << u"tidewell: --start needs a duration, such as tidewell 25m --start"_s;
    QTest::newRow("an unknown option")
            << QStringList{u"--bogus"_s} << A::Fail << -1 << false << false
            << u"tidewell: Unknown option 'bogus'; see tidewell --help"_s;
    QTest::newRow("a value for a flag")
            << QStringList{u"--start=1"_s, u"1m"_s} << A::Fail << -1 << false << false
            << u"tidewell: Unexpected value after '--start'; see tidewell --help"_s;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(qint32, seconds);
    QFETCH(bool, start);
    QFETCH(bool, newWindow);
    QFETCH(QString, text);

    // The parser expects a full argument list, program first. Without this entry the first real
    // argument would be taken for the program's name.
    const CommandLine line = ParseCommandLine(QStringList{u"/usr/bin/tidewell"_s} + arguments);
    QCOMPARE(line.action, action);
    switch (action) {
    case CommandLine::Action::Run:
        // Turns the row's -1 back into an empty optional; 0 passes through as a real duration.
        QCOMPARE(line.request.seconds, seconds < 0 ? std::nullopt : std::optional(seconds));
        QCOMPARE(line.request.start, start);
        QCOMPARE(line.newWindow, newWindow);
        break;
    case CommandLine::Action::Print:
        // Compared by its beginning, since the help text goes on after the usage line the row
        // gives.
        QVERIFY2(line.text.startsWith(text), qPrintable(line.text));
        break;
    case CommandLine::Action::Fail:
        QCOMPARE(line.text, text);
        // A failure is a single line without a break at its end; whoever prints it has to add one.
        QVERIFY(!line.text.contains(u'\n'));
        break;
    }
}

void TestCommandLine::help()
{
    const CommandLine line = ParseCommandLine({u"tidewell"_s, u"--help"_s});
    QCOMPARE(line.action, CommandLine::Action::Print);
    // Besides option names the list holds samples of the duration forms and the placeholders for
    // values, so help that names an option but drops how to write its value fails too. The part
    // that is missing is printed on failure.
    for (const QString &part : {u"--start"_s,        u"--new-window"_s,  u"--version"_s,
                                u"--help"_s,         u"1h30m"_s,         u"45:00 (mm:ss)"_s,
                                u"23:59:59"_s,       u"--until"_s,       u"--message"_s,
                                u"--overtime"_s,     u"--lock"_s,        u"HH:MM:SS"_s,
                                u"--progress"_s,     u"--clock"_s,       u"--screen <NAME|N>"_s,
                                u"--list-screens"_s, u"--window"_s,      u"--on-top"_s,
                                u"--all-screens"_s,  u"--hide-pointer"_s})
        QVERIFY2(line.text.contains(part), qPrintable(part));
    // Qt's parser puts this placeholder into its usage line when there is no application object,
    // as is the case here. The help text must carry the program's name instead.
    QVERIFY(!line.text.contains(u"executable_name"_s));
}

// A row lists just the options that optionsOf() reads. Others on the line, such as --window or a
// duration, are there for their effect on these and do not appear in the expected text.
void TestCommandLine::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What optionsOf() reads, "|" apart; or the start of the failure's text.
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << QStringList{} << QString();
    QTest::newRow("none") << QStringList{u"25m"_s} << QString();

    QTest::newRow("follow a URL with its token")
            << QStringList{u"--follow"_s, u"ws://10.0.0.2:8710/ws?token=ab12"_s}
            << u"follow=ws://10.0.0.2:8710/ws?token=ab12"_s;
    // The value itself contains an equals sign, so the argument may be cut at the first one alone.
    QTest::newRow("follow the control page, with =")
            << QStringList{u"--follow=http://hall:8710/control?token=ab12"_s}
            << u"follow=http://hall:8710/control?token=ab12"_s;
    QTest::newRow("follow a name") << QStringList{u"--follow"_s, u"Hall B"_s} << u"follow=Hall B"_s;
    // The value of --follow may be left out. Here nothing comes after it; in the next row an
    // option does, and that must stay an option and not become the name to follow.
    QTest::newRow("follow alone, last")
            << QStringList{u"--window"_s, u"--follow"_s} << u"follow="_s;
    QTest::newRow("follow alone, before another option")
            << QStringList{u"--follow"_s, u"--window"_s} << u"follow="_s;
    QTest::newRow("follow another scheme")
            << QStringList{u"--follow"_s, u"ftp://hall/"_s} << u"tidewell: --follow takes ws://"_s;
    // The duration is refused, not ignored: a line cannot both follow another timer and set a time
    // of its own.
    QTest::newRow("follow with a duration")
            << QStringList{u"--follow"_s, u"ws://hall:1/"_s, u"5m"_s}
            << u"tidewell: a window that follows"_s;

    QTest::newRow("a screen by name")
            << QStringList{u"--screen"_s, u"HDMI-1"_s, u"5m"_s} << u"screen=HDMI-1"_s;
    // Name or index, the field keeps the text as typed; the line is read without looking up a
    // screen.
    QTest::newRow("a screen by index, with =") << QStringList{u"--screen=1"_s} << u"screen=1"_s;
    // Its value is the option's, not a duration with a sign.
    QTest::newRow("a screen that looks like a signed number")
            << QStringList{u"--screen"_s, u"-1"_s} << u"screen=-1"_s;
    QTest::newRow("the screens listed") << QStringList{u"--list-screens"_s} << u"list-screens"_s;
    // No value at all and an empty value after the equals sign are two different failures with
    // their own texts, this row and the next.
    QTest::newRow("a screen without a value")
            << QStringList{u"--screen"_s} << u"tidewell: Missing value"_s;
    QTest::newRow("a screen with an empty value")
            << QStringList{u"--screen="_s} << u"tidewell: --screen needs a screen name or index"_s;
    // The note belongs to a new window that covers a screen while none is named. Naming one, or
    // asking for --window, takes the reason away, as the next two rows show.
    QTest::newRow("a new window, no screen") << QStringList{u"--new-window"_s} << u"stack-note"_s;
    QTest::newRow("a new window on a screen")
            << QStringList{u"--new-window"_s, u"--screen"_s, u"B"_s} << u"screen=B"_s;
    QTest::newRow("a new window of its own")
            << QStringList{u"--new-window"_s, u"--window"_s} << QString();

    QTest::newRow("dark, fill") << QStringList{u"--theme"_s, u"dark"_s, u"--size"_s, u"fill"_s}
                                << u"theme=dark|size=fill"_s;
    // The percent sign stays part of the stored size.
    QTest::newRow("custom, a share, with =")
            << QStringList{u"--theme=custom"_s, u"--size=60%"_s, u"5m"_s}
            << u"theme=custom|size=60%"_s;
    QTest::newRow("no such theme")
            << QStringList{u"--theme"_s, u"neon"_s} << u"tidewell: there is no theme \"neon\""_s;
    QTest::newRow("a share too large")
            << QStringList{u"--size"_s, u"120%"_s} << u"tidewell: --size takes fill"_s;
    // Its value is the option's, not a duration with a sign.
    QTest::newRow("a negative share")
            << QStringList{u"--size"_s, u"-5%"_s} << u"tidewell: --size takes fill"_s;

    QTest::newRow("serve on a port") << QStringList{u"--serve"_s, u"8710"_s} << u"serve=8710"_s;
    // With an address the port follows the colon, and the pair is kept as one text. A host name in
    // that place is refused, as the row for hall-pc shows.
    QTest::newRow("serve on an address, with a pin")
            << QStringList{u"--serve=127.0.0.1:9000"_s, u"--pin"_s, u"hall-7"_s, u"5m"_s}
            << u"serve=127.0.0.1:9000|pin=hall-7"_s;
    QTest::newRow("serve without a value")
            << QStringList{u"--serve"_s} << u"tidewell: Missing value"_s;
    QTest::newRow("serve on a name")
            << QStringList{u"--serve"_s, u"hall-pc:8710"_s} << u"tidewell: --serve takes a port"_s;
    QTest::newRow("a pin too short") << QStringList{u"--serve"_s, u"8710"_s, u"--pin"_s, u"ab"_s}
                                     << u"tidewell: --pin takes"_s;
    // The value starts with a minus sign and still belongs to --pin. The row also shows that a pin
    // without --serve is no failure.
    QTest::newRow("a pin that looks like a signed number")
            << QStringList{u"--pin"_s, u"-1234"_s} << u"pin=-1234"_s;
}

// Each option read into its own field, the others left as they are without it.
void TestCommandLine::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    const CommandLine line = ParseCommandLine(QStringList{u"tidewell"_s} + arguments);
    // The program's prefix tells the two kinds of row apart: an expected text that begins with it
    // is a failure, compared by its start; the rest name option fields.
    if (expected.startsWith(u"tidewell: ")) {
        QCOMPARE(line.action, CommandLine::Action::Fail);
        QVERIFY2(line.text.startsWith(expected), qPrintable(line.text));
        QVERIFY(!line.text.contains(u'\n'));
        return;
    }
    QCOMPARE(line.action, CommandLine::Action::Run);
    // Splitting an empty string gives a list with one empty entry, not an empty list, so the rows
    // that expect no options need a case of their own.
    QCOMPARE(optionsOf(line), expected.isEmpty() ? QStringList() : expected.split(u'|'));
}

// Shows the format line by line: a header with its version, then duration, start, message and set
// lines, in that order, each ended by a line break. Absent parts leave no line, so the smallest
// message is the header alone.
void TestCommandLine::messageRoundTrip_data()
{
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QByteArray>("message");
    // The message, "-" for none; the settings as key=text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("settings");

    const QString no = u"-"_s;
    QTest::newRow("window only") << -1 << false << QByteArray("tidewell-request 1\n") << no
                                 << QStringList();
    QTest::newRow("a duration") << 1500 << false
                                << QByteArray("tidewell-request 1\nduration 1500\n") << no
                                << QStringList();
    QTest::newRow("started") << 120 << true
                             << QByteArray("tidewell-request 1\nduration 120\nstart\n") << no
                             << QStringList();
    QTest::newRow("zero") << 0 << false << QByteArray("tidewell-request 1\nduration 0\n") << no
                          << QStringList();
    QTest::newRow("longest") << MaxDurationSeconds << true
                             << QByteArray("tidewell-request 1\nduration 86399\nstart\n") << no
                             << QStringList();
    // The text is percent-encoded as UTF-8: the first character becomes the three bytes E8 BF 98,
    // a space %20 and the percent sign %25. The space at the end must survive the trip.
    QTest::newRow("a message") << -1 << false
                               << QByteArray("tidewell-request 1\nmessage %E8%BF%98%205%25%20\n")
                               << u"还 5% "_s << QStringList();
    // The line is there with nothing after its space. Leaving it out would mean "no message
    // given", and the one shown would stay.
    QTest::newRow("an empty message clears")
            << -1 << false << QByteArray("tidewell-request 1\nmessage \n") << QString()
            << QStringList();
    // Commas, slashes, spaces and line breaks in a value are encoded, so a file name with a line
    // break in it cannot start a line of its own. The key keeps its slash as it is.
    QTest::newRow("settings with a duration")
            << 60 << true
            << QByteArray("tidewell-request 1\nduration 60\nstart\nset cues/warn 15m%2C5m\n"
                          "set alarm/sound %2Fa%20b%0Ac.wav\nset cues/overtime true\n")
            << no
            << QStringList{u"cues/warn=15m,5m"_s, u"alarm/sound=/a b\nc.wav"_s,
                           u"cues/overtime=true"_s};
}

void TestCommandLine::messageRoundTrip()
{
    QFETCH(qint32, seconds);
    QFETCH(bool, start);
    QFETCH(QByteArray, message);
    QFETCH(QString, text);
    QFETCH(QStringList, settings);
    TimerRequest request;
    request.seconds = seconds < 0 ? std::nullopt : std::optional(seconds);
    request.start = start;
    if (text != u"-")
        request.message = text;
    // Cut at the first equals sign: the key is what stands before it, and the value is the whole
    // rest, further equals signs included.
    for (const QString &setting : settings)
        request.settings.append({setting.section(u'=', 0, 0), setting.section(u'=', 1)});
    // Both directions are checked against the row, the bytes exactly. Testing just that decoding
    // undoes encoding would let both sides change the format together unnoticed.
    QCOMPARE(EncodeInstanceMessage(request), message);
    QCOMPARE(DecodeInstanceMessage(message), std::optional(request));
}

// Each row breaks one rule of the format, and the answer is to refuse the whole message, never to
// use the part that could be read.
void TestCommandLine::foreignMessage_data()
{
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another version") << QByteArray("tidewell-request 2\nduration 60\n");
    QTest::newRow("another kind") << QByteArray("something 1\nduration 60\n");
    // The closing line break proves that the last line is complete. Without it "duration 60" might
    // be the beginning of "duration 600".
    QTest::newRow("no last line break") << QByteArray("tidewell-request 1\nduration 60");
    QTest::newRow("a line break alone") << QByteArray("\n");
    // One second past the longest duration, 86399.
    QTest::newRow("a day") << QByteArray("tidewell-request 1\nduration 86400\n");
    QTest::newRow("a sign") << QByteArray("tidewell-request 1\nduration -1\n");
    // A number has one spelling, so 060 is refused although its value would be in range.
    QTest::newRow("leading zero") << QByteArray("tidewell-request 1\nduration 060\n");
    // Twenty nines do not fit into 64 bits; the number must be refused and not wrap round to
    // something in range.
    QTest::newRow("many digits") << QByteArray(
            "tidewell-request 1\nduration 99999999999999999999\n");
    QTest::newRow("no number") << QByteArray("tidewell-request 1\nduration \n");
    QTest::newRow("start without a duration") << QByteArray("tidewell-request 1\nstart\n");
    // The lines are the same as in a good message, but start must come after the duration it
    // belongs to.
    QTest::newRow("start first") << QByteArray("tidewell-request 1\nstart\nduration 60\n");
    QTest::newRow("two durations") << QByteArray("tidewell-request 1\nduration 60\nduration 70\n");
    QTest::newRow("an unknown line") << QByteArray("tidewell-request 1\nquit\n");
    QTest::newRow("an empty line") << QByteArray("tidewell-request 1\n\n");
    // The length is given because the constructor would otherwise stop at the zero byte: 19 bytes
    // of header, 10 for "duration 6", then the zero and the line break make 31.
    QTest::newRow("a zero byte") << QByteArray("tidewell-request 1\nduration 6\0\n", 31);
    QTest::newRow("carriage returns") << QByteArray("tidewell-request 1\r\nduration 60\r\n");
    QTest::newRow("a message before the duration")
            << QByteArray("tidewell-request 1\nmessage a\nduration 60\n");
    QTest::newRow("a message not encoded") << QByteArray("tidewell-request 1\nmessage a b\n");
    // The encoding is well formed, but the byte FF occurs nowhere in UTF-8.
    QTest::newRow("a message not UTF-8") << QByteArray("tidewell-request 1\nmessage %FF\n");
    QTest::newRow("two messages") << QByteArray("tidewell-request 1\nmessage a\nmessage b\n");
    QTest::newRow("an unknown setting") << QByteArray("tidewell-request 1\nset alarm/volume 3\n");
    // The key is known and the number readable, but 5000 lies above the 1440 minutes that a repeat
    // may have. Values in a message are held to a setting's own limits.
    QTest::newRow("a value it cannot take")
            << QByteArray("tidewell-request 1\nset alarm/repeat 5000\n");
    // Either line would be good alone; together they leave open which one counts.
    QTest::newRow("a setting twice")
            << QByteArray("tidewell-request 1\nset alarm/flash true\nset alarm/flash false\n");
    // There is no space after the key, so the value is absent, not empty.
    QTest::newRow("a setting without value") << QByteArray("tidewell-request 1\nset alarm/flash\n");
    QTest::newRow("a setting before the message")
            << QByteArray("tidewell-request 1\nset alarm/flash true\nmessage a\n");
}

void TestCommandLine::foreignMessage()
{
    QFETCH(QByteArray, message);
    QCOMPARE(DecodeInstanceMessage(message), std::nullopt);
}

void TestCommandLine::cueOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The overrides read, key=value in the settings' text, "|" apart; or the failure's text.
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QStringList{u"25m"_s} << QString();
    // The warnings are typed as 1m,5m and kept as 5m,1m, longest first. The order of the settings
    // in the expected text does not matter, as cueOptions() sorts them.
    QTest::newRow("all") << QStringList{u"--repeat"_s, u"3"_s,           u"--flash"_s,
                                        u"--warn"_s,   u"1m,5m"_s,       u"--warn-sound"_s,
                                        u"--sound"_s,  u"/x/bell.wav"_s, u"--show-paused"_s,
                                        u"10m"_s}
                         << u"alarm/repeat=3|alarm/flash=true|cues/warn=5m,1m|"
                            u"cues/warn-sound=true|alarm/sound=/x/bell.wav|"
                            u"cues/show-paused=true"_s;
    // Zero turns the repeat off, yet it is kept as an override: it has to replace a stored
    // setting, which leaving the option out would not do.
    QTest::newRow("repeat off") << QStringList{u"--repeat=0"_s} << u"alarm/repeat=0"_s;
    // Whatever form a warning is typed in, the setting holds one spelling: 45:00 becomes 45m and
    // 90s becomes 1m30s.
    QTest::newRow("warnings in every duration form")
            << QStringList{u"--warn"_s, u"1:00:00,45:00,90s"_s} << u"cues/warn=1h,45m,1m30s"_s;
    // A day has 24 * 60 = 1440 minutes, the largest value taken; 1441 is the first one refused.
    QTest::newRow("repeat past a day")
            << QStringList{u"--repeat"_s, u"1441"_s}
            << u"tidewell: --repeat takes whole minutes from 0 to 1440, not \"1441\""_s;
    QTest::newRow("repeat in words")
            << QStringList{u"--repeat"_s, u"five"_s}
            << u"tidewell: --repeat takes whole minutes from 0 to 1440, not \"five\""_s;
    // The sign must not turn the value into an unknown option: the failure names --repeat and
    // quotes -5, in this form and in the one with an equals sign.
    QTest::newRow("repeat with a sign")
            << QStringList{u"--repeat"_s, u"-5"_s}
            << u"tidewell: --repeat takes whole minutes from 0 to 1440, not \"-5\""_s;
    QTest::newRow("repeat with a sign, after an equals sign")
            << QStringList{u"--repeat=-5"_s}
            << u"tidewell: --repeat takes whole minutes from 0 to 1440, not \"-5\""_s;
    QTest::newRow("a warning with a sign") << QStringList{u"--warn"_s, u"-5m"_s}
                                           << u"tidewell: --warn takes durations above zero"_s;
    QTest::newRow("a sound file named like a number")
            << QStringList{u"--sound"_s, u"-5"_s, u"10m"_s} << u"alarm/sound=-5"_s;
    // The first 5 is used up as the value of --repeat, so the -5 after it can only be the
    // duration, and the failure says so.
    QTest::newRow("a signed duration after the options")
            << QStringList{u"--repeat"_s, u"5"_s, u"-5"_s}
            << u"tidewell: cannot read the duration \"-5\""_s;
    // One bad entry spoils the list; the good 5m is not used without it.
    QTest::newRow("a zero warning") << QStringList{u"--warn"_s, u"5m,0s"_s}
                                    << u"tidewell: --warn takes durations above zero"_s;
    QTest::newRow("an unreadable warning") << QStringList{u"--warn"_s, u"5 min"_s}
                                           << u"tidewell: --warn takes durations above zero"_s;
    QTest::newRow("overtime and lock")
            << QStringList{u"--overtime"_s, u"--lock"_s} << u"cues/overtime=true|timer/lock=true"_s;
    QTest::newRow("repeat without its value")
            << QStringList{u"--repeat"_s} << u"tidewell: Missing value after '--repeat'"_s;
}

void TestCommandLine::cueOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    const CommandLine line = ParseCommandLine(QStringList{u"tidewell"_s} + arguments);
    if (expected.startsWith(u"tidewell: ")) {
        QCOMPARE(line.action, CommandLine::Action::Fail);
        QVERIFY2(line.text.startsWith(expected), qPrintable(line.text));
        return;
    }
    QCOMPARE(line.action, CommandLine::Action::Run);
    // The overrides as the settings they make from the defaults, key by key where they differ
    // or were given.
    QStringList read;
    // Holds just the overrides given on the line, so a row also fails when an option sets a key it
    // should not.
    for (const auto &[key, text] : line.cues.texts())
        read << key + u'=' + text;
    QStringList wanted = expected.isEmpty() ? QStringList() : expected.split(u'|');
    // Sorting both sides leaves the order of the keys out of the comparison.
    read.sort();
    wanted.sort();
    QCOMPARE(read, wanted);
}

// The seconds are counted from the fixed moment in untilAndMessage(), 14:05 on 2026-12-19;
// changing that moment means working them out again.
void TestCommandLine::untilAndMessage_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Run: the seconds (started at once with --until, -1 for none), the message ("-" for none)
    // and the notice; Fail: the text in seconds' place is unused, the failure in notice.
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("notice");

    const QString no = u"-"_s;
    // From 14:05 to 15:30 is 1 h 25 min, or 5100 seconds.
    QTest::newRow("until later today")
            << QStringList{u"--until"_s, u"15:30"_s} << 5100 << no << QString();
    QTest::newRow("until, with seconds")
            << QStringList{u"--until=15:30:30"_s} << 5130 << no << QString();
    // 9:00 is earlier than 14:05, so the count runs to the next day: 18 h 55 min, or 68100
    // seconds. The notice gives the full date, so the jump to tomorrow does not go unseen.
    QTest::newRow("until a passed time is tomorrow's, said")
            << QStringList{u"--until"_s, u"9:00"_s} << 68100 << no
            << u"9:00 has passed today; counting to tomorrow's, 2026-12-20 09:00:00"_s;
    QTest::newRow("until, unreadable")
            << QStringList{u"--until"_s, u"3pm"_s} << -1 << no
            << u"tidewell: --until takes a time of day as HH:MM or HH:MM:SS, such as 15:30, not "
               u"\"3pm\""_s;
    QTest::newRow("until and a duration")
            << QStringList{u"25m"_s, u"--until"_s, u"15:30"_s} << -1 << no
            << u"tidewell: give a duration or --until, not both"_s;
    // A time equal to the present one counts as tomorrow's. That is 86400 seconds, one above the
    // longest duration, so it fails and does not become a count of zero.
    QTest::newRow("until now is a day away, too long")
            << QStringList{u"--until"_s, u"14:05"_s} << -1 << no
            << u"tidewell: cannot count to 14:05: it is more than 23:59:59 from now"_s;
    // The tab is dropped from the message, with no space put in its place.
    QTest::newRow("a message") << QStringList{u"--message"_s, u"还剩\t五分钟"_s} << -1
                               << u"还剩五分钟"_s << QString();
    QTest::newRow("a message like a signed number")
            << QStringList{u"--message"_s, u"-5 minutes"_s} << -1 << u"-5 minutes"_s << QString();
    QTest::newRow("an empty message clears")
            << QStringList{u"--message"_s, QString()} << -1 << QString() << QString();
    QTest::newRow("a message with a duration")
            << QStringList{u"10m"_s, u"--message=Q&A"_s} << 600 << u"Q&A"_s << QString();
}

void TestCommandLine::untilAndMessage()
{
    QFETCH(QStringList, arguments);
    QFETCH(qint32, seconds);
    QFETCH(QString, message);
    QFETCH(QString, notice);

    // A fixed moment in a named zone makes the results independent of the machine's clock and
    // zone. No clock change falls between it and the next day, so the seconds are plain
    // differences of the times.
    const QDateTime now(QDate(2026, 12, 19), QTime(14, 5), QTimeZone("Europe/Berlin"));
    const CommandLine line = ParseCommandLine(QStringList{u"tidewell"_s} + arguments, now);
    // The notice column serves both kinds of row: a text with the program's prefix is the failure
    // itself, one without it is a notice on a line that runs.
    if (notice.startsWith(u"tidewell: ") && !notice.contains(u"tomorrow")) {
        QCOMPARE(line.action, CommandLine::Action::Fail);
        QCOMPARE(line.text, notice);
        return;
    }
    QCOMPARE(line.action, CommandLine::Action::Run);
    QCOMPARE(line.request.seconds.value_or(-1), seconds);
    // --until starts the count by itself; no row here passes --start, so a true value can come
    // from nowhere else.
    QCOMPARE(line.request.start, arguments.join(u' ').contains(u"--until"));
    QCOMPARE(line.request.message.value_or(no()), message);
    // Without notices the joined text is empty, so rows with an empty notice also check that
    // nothing was said.
    QCOMPARE(line.notices.join(u'\n'), notice);
}

// Runs without an application object, so the parser and the message functions are held to working
// when none exists.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
