// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Without D-Bus there is no mDNS daemon to ask.
#include "dnssd.h"

#include "programlog.h"

DnsSdPublication::DnsSdPublication(const QString &name, quint16 port, QObject *parent)
    : QObject(parent)
{
    Q_UNUSED(name);
    Q_UNUSED(port);
}

DnsSdPublication::~DnsSdPublication() = default;

DnsSdBrowser::DnsSdBrowser(QObject *parent)
    : QObject(parent)
{}

DnsSdBrowser::~DnsSdBrowser() = default;

bool DnsSdBrowser::start()
{
    qCWarning(lcTidewell, "cannot look for controllers: built without D-Bus");
    return false;
}

void DnsSdBrowser::itemNew(int, int, const QString &, const QString &, const QString &, uint) {}
