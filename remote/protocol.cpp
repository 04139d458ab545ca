// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "protocol.h"

#include <cuesettings.h>
#include <durationtext.h>
#include <messagetext.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// An id longer than this is not echoed: an answer stays small whatever was sent.
constexpr qsizetype MaxIdCharacters = 64;
// Moments a double holds exactly.
constexpr double MaxMoment = double(qint64(1) << 53);
// A duration text longer than any form ReadDuration reads.
constexpr qsizetype MaxDurationTextCharacters = 32;
// A warning list longer than this is not a list anyone means.
constexpr qsizetype MaxWarnTextCharacters = 200;

// A document written compactly has no line breaks or indentation, which keeps a frame short. Every
// Encode function here ends in this call.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The type stays Invalid, its default in RemoteIncoming. The id goes along so that the error
// answer can still be matched to its request.
RemoteIncoming invalid(const QJsonValue &id, const char *error)
{
    RemoteIncoming result;
    result.id = id;
    result.error = QString::fromLatin1(error);
    return result;
}

// The range is tested before the cast, because converting a double that qint64 cannot hold is
// undefined; callers must therefore pass bounds within qint64. The round trip then refuses
// fractions: 5.0 becomes 5 and passes, 5.5 becomes 5 and differs.
bool wholeNumber(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return number >= low && number <= high && number == double(qint64(number));
}

struct CommandName
{
    QLatin1StringView name;
    RemoteCommand::Kind kind;
};

// The array's size is given by hand: with one row too few the last entry would have an empty name
// and Kind::Toggle. A new Kind needs a row here and a case in readArguments.
constexpr std::array<CommandName, 10> CommandNames{{
        {"toggle"_L1, RemoteCommand::Kind::Toggle},
        {"start"_L1, RemoteCommand::Kind::Start},
        {"pause"_L1, RemoteCommand::Kind::Pause},
        {"reset"_L1, RemoteCommand::Kind::Reset},
        {"set"_L1, RemoteCommand::Kind::Set},
        {"adjust"_L1, RemoteCommand::Kind::Adjust},
        {"overtime"_L1, RemoteCommand::Kind::Overtime},
        {"message"_L1, RemoteCommand::Kind::Message},
        {"warn"_L1, RemoteCommand::Kind::Warn},
        {"sound"_L1, RemoteCommand::Kind::Sound},
}};

// The arguments of command, read into it; false where one is missing or out of range.
bool readArguments(const QJsonObject &object, RemoteCommand &command)
{
    using Kind = RemoteCommand::Kind;
    // No default label, so that a compiler can warn of a Kind without a case; such a Kind would
    // end at the final return and be refused.
    switch (command.kind) {
    case Kind::Toggle:
    case Kind::Start:
    case Kind::Pause:
    case Kind::Reset:
        return true;
    case Kind::Set: {
        const QJsonValue value = object.value("duration"_L1);
        // A missing member reads as Undefined, so isString() refuses it as well. The length is
        // tested first, and ReadDuration never gets a longer text.
        if (!value.isString() || value.toString().size() > MaxDurationTextCharacters)
            return false;
        const std::optional<qint32> seconds = ReadDuration(value.toString());
        if (!seconds)
            return false;
        command.seconds = *seconds;
        return true;
    }
    case Kind::Adjust: {
        const QJsonValue value = object.value("seconds"_L1);
        // Both ends are included: -3600 and 3600 pass, 3601 and 90.5 do not. The cast to qint32
        // below therefore loses nothing.
        if (!wholeNumber(value, -MaxAdjustSeconds, MaxAdjustSeconds))
            return false;
        command.seconds = qint32(value.toDouble());
        return true;
    }
    case Kind::Overtime:
    case Kind::Sound: {
        const QJsonValue value = object.value("on"_L1);
        // Only JSON's true and false count; 1 or "true" is refused rather than converted.
        if (!value.isBool())
            return false;
        command.on = value.toBool();
        return true;
    }
    case Kind::Message: {
        const QJsonValue value = object.value("text"_L1);
        // The limit applies to the text as sent, before MessageText changes it. An empty text
        // passes this check.
        if (!value.isString() || value.toString().size() > MaxMessageCharacters)
            return false;
        command.text = MessageText(value.toString());
        return true;
    }
    case Kind::Warn: {
        const QJsonValue value = object.value("text"_L1);
        if (!value.isString() || value.toString().size() > MaxWarnTextCharacters)
            return false;
        const std::optional<QList<qint32>> warnings = ReadWarnings(value.toString());
        // One unreadable list refuses the whole command, so command.text is never set from part of
        // it.
        if (!warnings)
            return false;
        // As the settings file holds it, so that every display reads the same list.
        CueSettings settings;
        settings.warnSeconds = *warnings;
        command.text = settings.text(QStringView(WarnKey));
        return true;
    }
    }
    return false;
}

} // namespace

RemoteIncoming ParseRemoteMessage(const QByteArray &frame)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(frame, &parseError);
    // Valid JSON that is an array is refused too. Without an object there is no id to read, so the
    // answer carries none.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return invalid(QJsonValue(QJsonValue::Undefined), RemoteError::BadJson);
    const QJsonObject object = document.object();
    QJsonValue id = object.value("id"_L1);
    // An id of another type, or a string of 65 characters, does not spoil the message: it is
    // handled as usual and the answer merely omits the id. From here on, id is a number, a short
    // string or Undefined.
    if (!(id.isDouble() || (id.isString() && id.toString().size() <= MaxIdCharacters)))
        id = QJsonValue(QJsonValue::Undefined);

    const QJsonValue type = object.value("type"_L1);
    if (type == "ping"_L1) {
        const QJsonValue t0 = object.value("t0"_L1);
        // Within 2^53 either way, t0 goes through double and qint64 and back into the pong without
        // changing.
        if (!wholeNumber(t0, -MaxMoment, MaxMoment))
            return invalid(id, RemoteError::BadValue);
        RemoteIncoming result;
        result.type = RemoteIncoming::Type::Ping;
        result.id = id;
        result.t0 = qint64(t0.toDouble());
        return result;
    }
    // A missing type is Undefined, equals neither word and ends here as well.
    if (type != "command"_L1)
        return invalid(id, RemoteError::UnknownCommand);
    const QJsonValue name = object.value("do"_L1);
    // The comparison is exact, so "Start" is not "start". A missing or non-string name matches no
    // row.
    const auto found = std::find_if(CommandNames.begin(), CommandNames.end(),
                                    [&name](const CommandName &c) { return name == c.name; });
    if (found == CommandNames.end())
        return invalid(id, RemoteError::UnknownCommand);
    RemoteIncoming result;
    result.type = RemoteIncoming::Type::Command;
    result.id = id;
    result.command.kind = found->kind;
    // A failed read may leave the command half filled, so result is dropped and a fresh Invalid
    // one is returned.
    if (!readArguments(object, result.command))
        return invalid(id, RemoteError::BadValue);
    return result;
}

QByteArray EncodeHello(const QString &name, bool control, qint64 ms)
{
    // Moments travel as JSON numbers; a double holds them exactly up to 2^53.
    return compact({{u"type"_s, u"hello"_s},
                    {u"protocol"_s, ProtocolVersion},
                    {u"name"_s, name},
                    {u"control"_s, control},
                    {u"ms"_s, double(ms)}});
}

QJsonObject RemoteStateJson(const RemoteState &state)
{
    // Pairs in an array keep the order of the list, where a QJsonObject would sort its keys.
    QJsonArray settings;
    for (const auto &[key, text] : state.settings)
        settings.append(QJsonArray{key, text});
    return {{u"anchor"_s, state.anchor.toJson()},
            {u"preset"_s, state.preset},
            {u"text"_s, state.text},
            {u"timeUp"_s, state.timeUp},
            {u"ground"_s, state.ground},
            {u"message"_s, state.message},
            {u"settings"_s, settings}};
}

QByteArray EncodeState(const RemoteState &state, qint64 seq, qint64 ms)
{
    // The state's members lie flat beside type, seq and ms. RemoteStateJson must not use these
    // three names itself, because insert would replace its values.
    QJsonObject object = RemoteStateJson(state);
    object.insert(u"type"_s, u"state"_s);
    object.insert(u"seq"_s, double(seq));
    object.insert(u"ms"_s, double(ms));
    return compact(object);
}

QByteArray EncodePong(const QJsonValue &id, qint64 t0, qint64 t1, qint64 t2)
{
    // t0 is returned as the sender gave it; t1 and t2 are this side's moments of receiving and
    // answering.
    QJsonObject object{{u"type"_s, u"pong"_s},
                       {u"t0"_s, double(t0)},
                       {u"t1"_s, double(t1)},
                       {u"t2"_s, double(t2)}};
    if (!id.isUndefined())
        object.insert(u"id"_s, id);
    return compact(object);
}

QByteArray EncodeOk(const QJsonValue &id)
{
    QJsonObject object{{u"type"_s, u"ok"_s}};
    if (!id.isUndefined())
        object.insert(u"id"_s, id);
    return compact(object);
}

// Takes a QString because the code comes either from RemoteError or from the command sink.
QByteArray EncodeError(const QJsonValue &id, const QString &error)
{
    QJsonObject object{{u"type"_s, u"error"_s}, {u"error"_s, error}};
    if (!id.isUndefined())
        object.insert(u"id"_s, id);
    return compact(object);
}
