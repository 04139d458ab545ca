#include "xdisplay.h"

#include <QByteArrayList>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QString quotedDisplay()
{
    return u'"' + QString::fromLocal8Bit(qgetenv("DISPLAY")) + u'"';
}

} // namespace

bool XcbIsTheOnlyPlatform(QByteArrayView platformVariable, QByteArrayView sessionType)
{
    if (platformVariable.isEmpty())
        return sessionType != "wayland";
    // "name:option=value;fallback": plugins tried in turn, each with its options; the toolkit
    // takes the names as they are, in any case.
    const QByteArrayList candidates = platformVariable.toByteArray().split(';');
    return candidates.size() == 1 && candidates.front().split(':').front().toLower() == "xcb";
}

QString XDisplayProblem()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return u"cannot open display: DISPLAY is not set"_s;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return {};
    if (error == XCB_CONN_CLOSED_PARSE_ERR)
        return u"cannot open display "_s + quotedDisplay() + u": not a display name"_s;
    return u"cannot open display "_s + quotedDisplay();
}

QString XConnectionLostText()
{
    return u"lost the connection to display "_s + quotedDisplay();
}

bool IsXConnectionLostMessage(const QString &message)
{
    // Both of the xcb plugin's wordings; it ends the process with status 1 after either.
    return message.startsWith(u"The X11 connection broke"_s);
}
