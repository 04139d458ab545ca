// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "remoteroommodule.h"

#include "controlcodewindow.h"
#include "followstart.h"
#include "form1.h"

// Puts one RemoteLink and the free functions for publishing, following and the control code behind
// the RemoteRoom interface, passing each call on and keeping no state beyond the link and the
// window.
RemoteRoomModule::RemoteRoomModule(Form1 &window, const QString &language)
    : m_window(window)
    , m_link(window)
{
    // Set before any serve(), which reads the language once for each server it makes.
    m_link.setLanguage(language);
}

bool RemoteRoomModule::serve(const ListenAddress &address, const QString &token)
{
    return m_link.serve(address, token);
}

void RemoteRoomModule::stop()
{
    m_link.stop();
}

bool RemoteRoomModule::serving() const
{
    return m_link.serving();
}

void RemoteRoomModule::publish(const QString &host, quint16 port)
{
    PublishController(m_link, host, port);
}

void RemoteRoomModule::showControlCode()
{
    // Without a server the control URL is empty, so there is no code to show.
    if (m_link.serving())
        ShowControlCode(&m_window, m_link.controlUrl());
}

bool RemoteRoomModule::follow(const QString &target)
{
    return StartFollowing(m_window, target);
}

// The module's one entry, found by name when the program loads it.
extern "C" Q_DECL_EXPORT RemoteRoom *tidewell_make_remote_room(Form1 &window,
                                                               const QString &language)
{
    // The caller owns the room; LoadRemoteRoom() puts it in a unique_ptr.
    return new RemoteRoomModule(window, language);
}
