// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawakemechanisms.h"

#include <QGuiApplication>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

using namespace Qt::StringLiterals;

// The suspend counts per client and ends when the client's connection closes, however the
// process ends.
QString SuspendX11ScreenSaver(bool suspend)
{
    auto *application = qGuiApp;
    auto *x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>()
                            : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return u"not on an X display"_s;
    const xcb_query_extension_reply_t *extension
            = xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return u"the X server has no screen-saver extension"_s;
    xcb_screensaver_suspend(connection, suspend ? 1 : 0);
    xcb_flush(connection);
    return {};
}
