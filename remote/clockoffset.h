// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <deque>
#include <optional>

// The offset of the controller's monotonic clock from this display's (controller = local +
// offset), in milliseconds, from ping/pong exchanges: each gives four timestamps, as in NTP, and
// the least-delayed of the recent ones is the estimate, its error at most half its delay. The
// offset shown follows the estimate slowly (slewed), so that a second never comes twice nor
// goes back; only a change too large to be an error (a controller with another clock) is taken
// at once.
class ClockOffset
{
public:
    // The stamps' resolution.
    static constexpr double StampMs = 1;

    // t0: the ping sent, t3: the pong received (local); t1, t2: the ping received and the pong
    // sent (controller). Whole milliseconds.
    struct Sample
    {
        double t0 = 0;
        double t1 = 0;
        double t2 = 0;
        double t3 = 0;
    };

    // Samples the estimate chooses from, the newest.
    static constexpr std::size_t Window = 8;
    // How fast the offset shown follows the estimate: ms per ms of local time.
    static constexpr double SlewRate = 0.01;
    // A difference beyond this is another clock, not an error: taken at once.
    static constexpr double StepMs = 500;

    // Takes one exchange at local moment t3; false (and nothing kept) where its timestamps
    // cannot be (an answer before its question, a negative delay).
    bool addSample(const Sample &sample);
    // Forgets the samples (a new connection may be another controller) but keeps the offset
    // shown, from which the next estimate is followed.
    void forgetSamples();

    // The least-delayed recent sample's offset and delay; none before the first sample.
    std::optional<double> estimate() const;
    std::optional<double> delay() const;
    bool synced() const { return m_shown.has_value() || !m_samples.empty(); }

    // The offset shown at local moment now (moments handed in never go back): the estimate
    // followed at SlewRate since the last call. 0 before the first sample.
    double offsetAt(double now);

private:
    struct Kept
    {
        double offset;
        double delay;
    };
    std::optional<Kept> best() const;

    std::deque<Kept> m_samples;
    std::optional<double> m_shown;
    double m_lastNow = 0;
};
