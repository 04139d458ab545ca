// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "followstart.h"

#include "form1.h"

#include <programlog.h>

#ifdef TIDEWELL_HAVE_FOLLOW
#include "follower.h"
#endif

#include <QUrl>

using namespace Qt::StringLiterals;

bool StartFollowing(Form1 &window, const QString &target)
{
#ifdef TIDEWELL_HAVE_FOLLOW
    if (target.contains(u"://"_s)) {
        auto *follower = new Follower(window, QUrl(target), &window);
        follower->start();
        return true;
    }
    qCWarning(lcTidewell, "finding a controller by name is not built in; give its URL");
    return false;
#else
    Q_UNUSED(window);
    Q_UNUSED(target);
    qCWarning(lcTidewell, "this build cannot follow a controller (no WebSockets)");
    return false;
#endif
}
