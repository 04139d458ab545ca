// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "wavedevice.h"

#include "wavereader.h"

// Built without a sound library: no device ever opens, so the alarm stays silent.

WaveDevice::~WaveDevice() = default;

bool WaveDevice::open(const WaveFormat &)
{
    m_error = "built without sound";
    return false;
}

bool WaveDevice::queue(const QByteArray &)
{
    return false;
}

void WaveDevice::resume() {}

qint64 WaveDevice::queuedBytes() const
{
    return 0;
}

void WaveDevice::close() {}

void WaveDevice::shutdown() {}
