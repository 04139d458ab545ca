// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <string>

struct WaveFormat;

// One sound device at a time, fed from a queue. Every call may wait on a sound server for as
// long as it hangs: only the sound module's own thread uses it.
class WaveDevice
{
public:
    WaveDevice() = default;
    ~WaveDevice();
    WaveDevice(const WaveDevice &) = delete;
    WaveDevice &operator=(const WaveDevice &) = delete;

    // Opens a device for samples of this format, paused. False if there is none; error() says
    // why.
    bool open(const WaveFormat &format);
    bool isOpen() const { return m_device != 0; }
    const std::string &error() const { return m_error; }

    bool queue(const QByteArray &samples);
    void resume();
    // Bytes queued that the device has not taken yet.
    qint64 queuedBytes() const;
    // Drops whatever is queued or buffered: the sound stops at once.
    void close();
    // Closes the device and ends the audio system, which the next open starts afresh.
    void shutdown();

private:
    quint32 m_device = 0;
    std::string m_error;
};
