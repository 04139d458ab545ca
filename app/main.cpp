#include "form1.h"

#include <sessionplatform.h>
#include <xdisplay.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView NoPlatformPluginText("no Qt platform plugin could be initialized");
// Said by the offscreen plugin each time the window joins the topmost band; it means nothing
// where there is no screen to stack on.
constexpr QLatin1StringView NoRaiseText("This plugin does not support raise()");
// Said where the session sets no runtime directory; the toolkit's default serves.
constexpr QLatin1StringView NoRuntimeDirText("QStandardPaths: XDG_RUNTIME_DIR not set");

void say(const QString &line)
{
    std::fprintf(stderr, "tidewell: %s\n", qPrintable(line));
}

// The program keeps no log: what it prints are the toolkit's warnings, which explain a failure.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (IsXConnectionLostMessage(message)) {
        say(XConnectionLostText());
        // The toolkit would exit(1) too, but its exit handlers would still talk to the server.
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtDebugMsg || type == QtInfoMsg || message == NoRaiseText
        || message.startsWith(NoRuntimeDirText))
        return;
    // The toolkit's advice to reinstall follows the warnings that say what failed.
    if (type == QtFatalMsg && message.contains(NoPlatformPluginText)) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        say(platform.isEmpty() ? u"cannot start a platform plugin"_s
                               : u"cannot start the platform plugin \""_s
                                         + QString::fromLocal8Bit(platform) + u'"');
        std::_Exit(EXIT_FAILURE);
    }
    const QLatin1StringView category(context.category);
    if (category.isEmpty() || category == "default"_L1)
        say(message);
    else
        say(category + u": "_s + message);
}

} // namespace

int main(int, char *argv[])
{
    qInstallMessageHandler(messageHandler);
    // The window-system plugin is chosen before the toolkit starts; a display that cannot be
    // used is said in one line.
    if (const QString problem = SetUpSessionPlatform(); !problem.isEmpty()) {
        say(problem);
        return EXIT_FAILURE;
    }
    // The program reads no command line, so the toolkit is given none to read either.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    if (const QString note = WindowSystemNote(); !note.isEmpty())
        say(note);
    QApplication::setApplicationName(u"tidewell"_s);
    QGuiApplication::setDesktopFileName(u"tidewell"_s);
    // Message boxes and the set-time dialog come and go; the program ends with Form1 alone.
    QApplication::setQuitOnLastWindowClosed(false);

    Form1 form;
    QObject::connect(&form, &Form1::unloaded, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return QApplication::exec();
}
