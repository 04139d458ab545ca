// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDBusMessage;
class QDBusPendingCall;

// The DNS-SD type under which a controller is published and found.
inline constexpr char DnsSdServiceType[] = "_tidewell._tcp";

// Publishes a controller on the local network (DNS-SD, through the system's mDNS daemon) for
// as long as it lives, asking the daemon without waiting for it. Where there is no daemon
// nothing is published, silently; a daemon that refuses is said on stderr.
class DnsSdPublication : public QObject
{
    Q_OBJECT

public:
    DnsSdPublication(const QString &name, quint16 port, QObject *parent = nullptr);
    ~DnsSdPublication() override;
    // The daemon has taken the service.
    bool published() const { return m_published; }

private:
    void then(const QDBusPendingCall &call, std::function<void(const QDBusMessage &)> next);
    static bool refused(const QDBusMessage &reply);

    QString m_group;
    bool m_published = false;
};

// Looks for controllers on the local network and resolves each to an address and a port.
class DnsSdBrowser : public QObject
{
    Q_OBJECT

public:
    explicit DnsSdBrowser(QObject *parent = nullptr);
    ~DnsSdBrowser() override;
    // False, said once on stderr, where there is no mDNS daemon to ask.
    bool start();

Q_SIGNALS:
    void found(const QString &name, const QString &address, quint16 port);

private Q_SLOTS:
    void itemNew(int interface, int protocol, const QString &name, const QString &type,
                 const QString &domain, uint flags);

private:
    QString m_browser;
};
