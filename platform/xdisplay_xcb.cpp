// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "xdisplay.h"

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

// Opens a trial connection and drops it at once; the error code read in between picks the text. An
// unset or empty DISPLAY is answered without connecting.
QString XDisplayProblem()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return u"cannot open display: DISPLAY is not set"_s;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // Read before the disconnect, which frees the connection; a failed one has to be freed too.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return {};
    if (error == XCB_CONN_CLOSED_PARSE_ERR)
        return u"cannot open display "_s + QuotedDisplayName() + u": not a display name"_s;
    return u"cannot open display "_s + QuotedDisplayName();
}
