// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "followstart.h"

#include "form1.h"

#include <dnssd.h>
#include <programlog.h>

#ifdef TIDEWELL_HAVE_FOLLOW
#include "follower.h"
#endif

#include <QHostAddress>
#include <QHostInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Connects a window to a controller on the network, or announces this program as one. A URL is
// followed directly; otherwise a browser waits for a matching name and the follower is made when
// it is found. Browser, follower and publication are children of the object passed in and end with
// it.
const char PublicationName[] = "tidewellPublication";

} // namespace

// True means that following or looking has begun, not that a controller was reached.
bool StartFollowing(Form1 &window, const QString &target)
{
#ifdef TIDEWELL_HAVE_FOLLOW
    if (target.contains(u"://"_s)) {
        auto *follower = new Follower(window, QUrl(target), &window);
        follower->start();
        return true;
    }
    auto *browser = new DnsSdBrowser(&window);
    QObject::connect(
            browser, &DnsSdBrowser::found, &window,
            [&window, browser, target](const QString &name, const QString &address, quint16 port) {
                if (!target.isEmpty() && name != target)
                    return;
                QUrl url;
                url.setScheme(u"ws"_s);
                url.setHost(address);
                url.setPort(port);
                url.setPath(u"/ws"_s);
                qCWarning(lcTidewell, "following %s at %s", qPrintable(name),
                          qPrintable(url.toString()));
                auto *follower = new Follower(window, url, &window);
                follower->start();
                // Not a plain delete, as the browser is still sending the signal that runs this.
                browser->deleteLater();
            });
    // No follower exists yet to show the mark, so it is set here for the time of the search.
    window.setMessage(Follower::onItsOwnMark());
    return browser->start();
#else
    Q_UNUSED(window);
    Q_UNUSED(target);
    qCWarning(lcTidewell, "this build cannot follow a controller (no WebSockets)");
    return false;
#endif
}

void PublishController(QObject &owner, const QString &host, quint16 port)
{
    // Removes an earlier publication before anything else, so a repeated call replaces it and port
    // 0 merely ends it. The lookup relies on the object name set below; deleting null does
    // nothing.
    delete owner.findChild<DnsSdPublication *>(QLatin1String(PublicationName),
                                               Qt::FindDirectChildrenOnly);
    if (port == 0 || QHostAddress(host).isLoopback())
        return;
    auto *publication
            = new DnsSdPublication(u"Tidewell on "_s + QHostInfo::localHostName(), port, &owner);
    publication->setObjectName(QLatin1String(PublicationName));
}
