#include "instancemessage.h"

#include <durationtext.h>

#include <QList>

namespace {

constexpr char MagicLine[] = "tidewell-request 1";
constexpr char DurationWord[] = "duration ";
constexpr char StartLine[] = "start";
constexpr qsizetype MaxDigits = 5;
static_assert(MaxDurationSeconds < 100000, "the longest duration has five digits");

// Only the digits of a number from 0 to MaxDurationSeconds, without sign or leading zeros.
std::optional<qint32> secondsOf(QByteArrayView digits)
{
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

QByteArray EncodeInstanceMessage(const TimerRequest &request)
{
    QByteArray message = QByteArray(MagicLine) + '\n';
    if (request.seconds)
        message += DurationWord + QByteArray::number(*request.seconds) + '\n';
    if (request.start)
        message += QByteArray(StartLine) + '\n';
    return message;
}

std::optional<TimerRequest> DecodeInstanceMessage(QByteArrayView message)
{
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
    if (next < lines.size() && lines[next] == StartLine && request.seconds) {
        request.start = true;
        ++next;
    }
    if (next != lines.size())
        return std::nullopt;
    return request;
}
