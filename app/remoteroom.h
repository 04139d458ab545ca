// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <httprequest.h>

#include <QString>

#include <memory>

class Form1;

// The window's side of the network: the controller's server and its publication, following a
// controller, the control page's code. It is built as a module of its own (remoteroommodule),
// loaded only where one of them is asked for, so that a plain start maps none of the network
// libraries.
class RemoteRoom
{
public:
    virtual ~RemoteRoom() = default;

    // Serves at address with the token, as RemoteLink::serve says.
    virtual bool serve(const ListenAddress &address, const QString &token) = 0;
    virtual void stop() = 0;
    virtual bool serving() const = 0;
    // Publishes the controller on the local network at port; 0 withdraws it.
    virtual void publish(const QString &host, quint16 port) = 0;
    // The control page's code over the window, while serving.
    virtual void showControlCode() = 0;
    // Follows the controller at target, as StartFollowing says.
    virtual bool follow(const QString &target) = 0;
};

// What the module gives under RemoteRoomSymbol: a room for the window, whose pages speak its
// language (zh_CN, zh_TW, en).
using MakeRemoteRoom = RemoteRoom *(*)(Form1 &window, const QString &language);
inline constexpr char RemoteRoomSymbol[] = "tidewell_make_remote_room";
// The module's file, beside the program's.
inline constexpr char16_t RemoteRoomFileName[] = u"tidewell-network.so";

// Loads the module beside the program and makes the window's room. Where the module is not
// there or cannot be loaded, says so on stderr, naming what needed it, and gives nothing.
std::unique_ptr<RemoteRoom> LoadRemoteRoom(Form1 &window, const QString &language,
                                           const QString &neededFor);
