// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "anchor.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <utility>

// The messages between a controller and its displays and remotes (docs/remote.md): one JSON
// object per text frame.
inline constexpr int ProtocolVersion = 1;
// The longest frame either side sends or takes.
inline constexpr qsizetype MaxFrameBytes = 4096;
// How far ahead of its arrival a start, pause or reset takes effect, so that every display can
// change at the same moment.
inline constexpr qint64 CommandLeadMs = 150;
// The largest step of the time left one command may make.
inline constexpr qint32 MaxAdjustSeconds = 3600;

// The error codes of an `error` answer.
namespace RemoteError {
inline constexpr char BadJson[] = "bad-json";
inline constexpr char UnknownCommand[] = "unknown-command";
inline constexpr char BadValue[] = "bad-value";
inline constexpr char Forbidden[] = "forbidden";
inline constexpr char RateLimited[] = "rate-limited";
} // namespace RemoteError

// What a controller's window shows and how it counts, as a `state` message says it.
struct RemoteState
{
    Anchor anchor;
    qint32 preset = 0;
    QString text;
    bool timeUp = false;
    // #RRGGBB
    QString ground;
    QString message;
    QList<std::pair<QString, QString>> settings;

    friend bool operator==(const RemoteState &, const RemoteState &) = default;
};

struct RemoteCommand
{
    enum class Kind { Toggle, Start, Pause, Reset, Set, Adjust, Overtime, Message, Warn, Sound };
    Kind kind = Kind::Toggle;
    // Set: the new duration; Adjust: the step.
    qint32 seconds = 0;
    // Overtime, Sound.
    bool on = false;
    // Message (as MessageText makes it), Warn (as the settings file holds it).
    QString text;

    friend bool operator==(const RemoteCommand &, const RemoteCommand &) = default;
};

// One frame from a display or a remote, read and checked.
struct RemoteIncoming
{
    enum class Type { Ping, Command, Invalid };
    Type type = Type::Invalid;
    // Echoed in the answer: a number or a short string; undefined where there was none.
    QJsonValue id;
    // Ping: the sender's own moment.
    qint64 t0 = 0;
    RemoteCommand command;
    // Invalid: one of RemoteError.
    QString error;
};

RemoteIncoming ParseRemoteMessage(const QByteArray &frame);

QByteArray EncodeHello(const QString &name, bool control, qint64 ms);
QByteArray EncodeState(const RemoteState &state, qint64 seq, qint64 ms);
// The state's members alone, as /state and `state` carry them.
QJsonObject RemoteStateJson(const RemoteState &state);
QByteArray EncodePong(const QJsonValue &id, qint64 t0, qint64 t1, qint64 t2);
QByteArray EncodeOk(const QJsonValue &id);
QByteArray EncodeError(const QJsonValue &id, const QString &error);
