#include "cueoptions.h"
#include "form1.h"
#include "settingsfile.h"

#include <xdisplay.h>

#include <QApplication>
#include <QCommandLineParser>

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

int main(int argc, char *argv[])
{
    qInstallMessageHandler(messageHandler);
    // The cue options; --help lists them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.addHelpOption();
    AddCueOptions(parser);
    CueOverrides overrides;
    QString error;
    if (!parser.parse(arguments) || !ReadCueOptions(parser, &overrides, &error)) {
        say(error.isEmpty() ? parser.errorText() : error);
        return 2;
    }
    if (parser.isSet(u"help"_s)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return EXIT_SUCCESS;
    }

    // Where only the xcb plugin would be tried, a display that does not open is said in one
    // line, before the toolkit aborts with advice to reinstall.
    if (XcbIsTheOnlyPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"))) {
        const QString problem = XDisplayProblem();
        if (!problem.isEmpty()) {
            say(problem);
            return EXIT_FAILURE;
        }
    }
    // The program reads its own command line, so the toolkit is given none to read.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    QApplication::setApplicationName(u"tidewell"_s);
    QGuiApplication::setDesktopFileName(u"tidewell"_s);
    // Message boxes and the set-time dialog come and go; the program ends with Form1 alone.
    QApplication::setQuitOnLastWindowClosed(false);

    Form1 form;
    // The file's settings, with the command line's over them; a choice in the menu is written
    // into the file's at once, and the command line's stay out of it.
    const QString settingsPath = DefaultSettingsPath();
    CueSettings fileSettings = LoadCueSettings(settingsPath);
    CueSettings settings = fileSettings;
    settings.apply(overrides);
    form.setCueSettings(settings);
    QObject::connect(&form, &Form1::cueSettingChosen, &form, [&](const QString &key) {
        fileSettings.read(key, form.cueSettings().text(key));
        SaveCueSettings(settingsPath, fileSettings);
    });
    QObject::connect(&form, &Form1::unloaded, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form.show();
    return QApplication::exec();
}
