// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "remotelink.h"
#include "remoteroom.h"

// The room the network module makes: the window's RemoteLink and the free functions of the
// controller, the follower and the control code behind the program's interface.
class RemoteRoomModule : public RemoteRoom
{
public:
    RemoteRoomModule(Form1 &window, const QString &language);

    bool serve(const ListenAddress &address, const QString &token) override;
    void stop() override;
    bool serving() const override;
    void publish(const QString &host, quint16 port) override;
    void showControlCode() override;
    bool follow(const QString &target) override;

private:
    Form1 &m_window;
    RemoteLink m_link;
};
