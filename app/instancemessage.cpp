// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "instancemessage.h"

#include <cuesettings.h>
#include <durationtext.h>

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

constexpr char MagicLine[] = "tidewell-request 1";
// The trailing space belongs to the word, so slicing off sizeof minus 1 characters, the
// terminating null not counted, leaves just the value.
constexpr char DurationWord[] = "duration ";
constexpr char StartLine[] = "start";
constexpr char MessageWord[] = "message ";
constexpr char SetWord[] = "set ";
// Five digits give at most 99999, so the sum in secondsOf cannot overflow a qint32 before it is
// compared with the maximum.
constexpr qsizetype MaxDigits = 5;
static_assert(MaxDurationSeconds < 100000, "the longest duration has five digits");

// Only the digits of a number from 0 to MaxDurationSeconds, without sign or leading zeros.
std::optional<qint32> secondsOf(QByteArrayView digits)
{
    // A lone "0" passes but "007" does not, so each number has a single spelling.
    if (digits.isEmpty() || digits.size() > MaxDigits || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    qint32 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > MaxDurationSeconds)
        return std::nullopt;
    return value;
}

} // namespace

// Lines are written in the order DecodeInstanceMessage expects them; a change of order here needs
// the same change there.
QByteArray EncodeInstanceMessage(const TimerRequest &request)
{
    QByteArray message = QByteArray(MagicLine) + '\n';
    if (request.seconds)
        message += DurationWord + QByteArray::number(*request.seconds) + '\n';
    if (request.start)
        message += QByteArray(StartLine) + '\n';
    // Percent-encoding turns spaces and line breaks in the text into escapes, so it stays on one
    // line. An empty text still writes its line, which keeps it apart from no message at all.
    if (request.message)
        message += MessageWord + request.message->toUtf8().toPercentEncoding() + '\n';
    for (const auto &[key, text] : request.settings)
        message += SetWord + key.toUtf8() + ' ' + text.toUtf8().toPercentEncoding() + '\n';
    return message;
}

std::optional<TimerRequest> DecodeInstanceMessage(QByteArrayView message)
{
    // The closing line break guarantees that each indexOf below finds an end and that lines holds
    // at least one entry for lines.first(). Empty input stops here too.
    if (!message.endsWith('\n'))
        return std::nullopt;
    QList<QByteArrayView> lines;
    while (!message.isEmpty()) {
        const qsizetype end = message.indexOf('\n');
        lines.append(message.first(end));
        message = message.sliced(end + 1);
    }
    if (lines.first() != MagicLine)
        return std::nullopt;
    TimerRequest request;
    // In their order: the duration, then start.
    qsizetype next = 1;
    if (next < lines.size() && lines[next].startsWith(DurationWord)) {
        request.seconds = secondsOf(lines[next].sliced(sizeof DurationWord - 1));
        if (!request.seconds)
            return std::nullopt;
        ++next;
    }
    // Without a duration the line is not taken, so next stays on it and the last check refuses the
    // message.
    if (next < lines.size() && lines[next] == StartLine && request.seconds) {
        request.start = true;
        ++next;
    }
    if (next < lines.size() && lines[next].startsWith(MessageWord)) {
        const QByteArrayView text = lines[next].sliced(sizeof MessageWord - 1);
        // Percent-encoded text has no space, and its bytes are UTF-8.
        const QByteArray bytes = QByteArray::fromPercentEncoding(text.toByteArray());
        if (text.contains(' ') || !bytes.isValidUtf8())
            return std::nullopt;
        request.message = QString::fromUtf8(bytes);
        ++next;
    }
    const QStringList keys = CueSettings::keys();
    for (; next < lines.size() && lines[next].startsWith(SetWord); ++next) {
        const QByteArrayView rest = lines[next].sliced(sizeof SetWord - 1);
        const qsizetype space = rest.indexOf(' ');
        // The first space parts key from text; a second one cannot come from the encoder, which
        // escapes spaces.
        if (space < 0 || rest.sliced(space + 1).contains(' '))
            return std::nullopt;
        const QString key = QString::fromUtf8(rest.first(space));
        const QByteArray bytes
                = QByteArray::fromPercentEncoding(rest.sliced(space + 1).toByteArray());
        const QString text = QString::fromUtf8(bytes);
        // A scratch object for each line: it only shows whether read accepts the value, and the
        // request keeps the text itself.
        CueSettings check;
        const bool repeated = std::any_of(request.settings.begin(), request.settings.end(),
                                          [&key](const auto &pair) { return pair.first == key; });
        if (!keys.contains(key) || repeated || !bytes.isValidUtf8() || !check.read(key, text))
            return std::nullopt;
        request.settings.append({key, text});
    }
    // Each step above takes only the line it knows, so an unknown or misplaced one stops next
    // early. With "start" ahead of "duration 60", next stays at 1 of 3 lines and the message is
    // refused.
    if (next != lines.size())
        return std::nullopt;
    return request;
}
