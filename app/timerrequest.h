#pragma once

#include <QtGlobal>

#include <optional>

// What a start asks of the timer: a duration to take as OK in the set-time dialog takes its
// boxes, and whether to start counting it. Without a duration it only asks for the window.
struct TimerRequest
{
    std::optional<qint32> seconds;
    bool start = false;

    friend bool operator==(const TimerRequest &, const TimerRequest &) = default;
};
