// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// What a start asks of the timer: a duration to take as OK in the set-time dialog takes its
// boxes, and whether to start counting it; a message to show under the time (empty: none);
// cue settings as key and text, applied over the window's. Without any of them it only asks
// for the window.
struct TimerRequest
{
    TimerRequest() = default;
    TimerRequest(std::optional<qint32> duration, bool startIt)
        : seconds(duration)
        , start(startIt)
    {}

    std::optional<qint32> seconds;
    bool start = false;
    std::optional<QString> message;
    QList<std::pair<QString, QString>> settings;

    // A message or settings: taken at once, whatever the count or the dialog does.
    bool hasCues() const { return message.has_value() || !settings.isEmpty(); }

    friend bool operator==(const TimerRequest &, const TimerRequest &) = default;
};
