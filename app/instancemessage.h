// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "timerrequest.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What a later start hands the running program, in lines that each end with '\n':
//   tidewell-request 1        the kind and version of the message
//   duration 1500             whole seconds, 0 to MaxDurationSeconds (optional)
//   start                     count it at once (only with a duration)
//   message TEXT              the message, UTF-8 percent-encoded; empty clears it (optional)
//   set KEY TEXT              a cue setting, TEXT percent-encoded as the settings file holds
//                             it; zero or more, each key once
// Anything else is not ours: another kind or version, an unknown, repeated or misplaced line,
// a number out of range, an unknown key or a value it cannot take, a missing last line break.
QByteArray EncodeInstanceMessage(const TimerRequest &request);
std::optional<TimerRequest> DecodeInstanceMessage(QByteArrayView message);
