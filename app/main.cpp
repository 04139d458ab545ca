// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "commandline.h"
#include "form1.h"
#include "form1layout.h"
#include "instancemessage.h"
#include "language.h"
#include "remoteroom.h"
#include "screenfollower.h"
#include "settingsfile.h"
#include "theme.h"
#include "windowmode.h"

#include <fontlookup.h>
#include <instancechannel.h>
#include <programlog.h>
#include <sessionbus.h>
#include <sessionplatform.h>
#include <starttrace.h>
#include <xdisplay.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView NoPlatformPluginText("no Qt platform plugin could be initialized");
// Said by the offscreen plugin each time the window joins the topmost band; it means nothing
// where there is no screen to stack on.
constexpr QLatin1StringView NoRaiseText("This plugin does not support raise()");
// Said where the session sets no runtime directory; the toolkit's default serves.
constexpr QLatin1StringView NoRuntimeDirText("QStandardPaths: XDG_RUNTIME_DIR not set");

void print(const QString &line)
{
    std::fprintf(stderr, "tidewell: %s\n", qPrintable(line));
}

void say(const QString &line)
{
    qCWarning(lcTidewell, "%s", qUtf8Printable(line));
}

// A line of the program's own from within the handler, which the toolkit does not enter twice.
void sayInHandler(const QString &line)
{
    if (lcTidewell().isWarningEnabled())
        print(line);
}

// The program keeps no log: on stderr go its own lines and the toolkit's warnings, which explain
// a failure.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (IsXConnectionLostMessage(message)) {
        sayInHandler(XConnectionLostText());
        // The session may be ending with its server: later starts find no socket left.
        InstanceChannel::removeSocketNow();
        // The toolkit would exit(1) too, but its exit handlers would still talk to the server.
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtDebugMsg || type == QtInfoMsg || message == NoRaiseText
        || message.startsWith(NoRuntimeDirText))
        return;
    // The toolkit's advice to reinstall follows the warnings that say what failed.
    if (type == QtFatalMsg && message.contains(NoPlatformPluginText)) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        sayInHandler(platform.isEmpty() ? u"cannot start a platform plugin"_s
                                        : u"cannot start the platform plugin \""_s
                                                  + QString::fromLocal8Bit(platform) + u'"');
        std::_Exit(EXIT_FAILURE);
    }
    // The program's own lines and the toolkit's default category bear no category name.
    const QLatin1StringView category(context.category);
    if (category.isEmpty() || category == "default"_L1
        || category == QLatin1StringView(lcTidewell().categoryName()))
        print(message);
    else
        print(category + u": "_s + message);
}

// The texts' language: the command line's, else the file's, else the source texts'. Before any
// text is made.
QString chooseLanguage(const QString &given)
{
    const QString text = given.isEmpty() ? LoadWindowSetting(DefaultSettingsPath(),
                                                             QString::fromUtf16(LanguageKey))
                                         : given;
    std::optional<QString> language = ChosenLanguage(text);
    if (!language) {
        say(QString::fromUtf16(LanguageKey) + u" is \""_s + text + u"\", not "_s
            + QString::fromUtf16(LanguageFormsText) + u"; the texts stay in "_s
            + QString::fromUtf16(SourceLanguage));
        language = QString::fromUtf16(SourceLanguage);
    }
    InstallLanguage(*language, !text.isEmpty());
    return *language;
}

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Help, version or a command line that cannot be used: said, and the status to end with.
int printed(const CommandLine &line)
{
    if (line.action == CommandLine::Action::Print) {
        std::fputs(qPrintable(line.text), stdout);
        return EXIT_SUCCESS;
    }
    std::fprintf(stderr, "%s\n", qPrintable(line.text));
    return UsageExitStatus;
}

// The window-system plugin is chosen before the toolkit starts; a display that cannot be used
// is said in one line.
bool displayOpens()
{
    const QString problem = SetUpSessionPlatform();
    if (problem.isEmpty())
        return true;
    say(problem);
    return false;
}

// Hands the request, with the cue options given, to the window that runs on this display. The
// status to end with, or nothing where no window listens there.
std::optional<int> handedOver(const QString &channelPath, const CommandLine &line)
{
    TimerRequest request = line.request;
    request.settings = line.cues.texts();
    QByteArray message = EncodeInstanceMessage(request);
    // A window would drop a message this long (a long --sound name, say): the rest goes alone.
    const bool cuesLeftOut = message.size() > InstanceChannel::MaxMessageBytes;
    if (cuesLeftOut) {
        request.settings.clear();
        message = EncodeInstanceMessage(request);
    }
    switch (InstanceChannel::send(channelPath, message)) {
    case InstanceChannel::SendResult::Delivered:
        if (cuesLeftOut)
            say(u"the cue options are too long to hand over; the running window keeps its own"_s);
        return EXIT_SUCCESS;
    case InstanceChannel::SendResult::NoListener:
        return std::nullopt;
    case InstanceChannel::SendResult::NoAnswer:
        break;
    }
    say(u"a window runs on this display but does not answer; tidewell --new-window opens "
        u"another"_s);
    return EXIT_FAILURE;
}

int runWindow(char *argv[], const CommandLine &line, const QString &channelPath)
{
    const TimerRequest &request = line.request;
    // Read beside the toolkit's start, which the window's first font look-up follows.
    StartLoadingFontConfiguration();
    // Before the toolkit's first connection, which a bus that hangs would hold.
    if (LeaveSilentSessionBus())
        say(u"the session bus does not answer; going on without it"_s);
    TraceStartStep("bus probed");
    // The program reads its command line itself, so the toolkit is given none to read.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    TraceStartStep("toolkit");
    if (const QString note = WindowSystemNote(); !note.isEmpty())
        say(note);
    QApplication::setApplicationName(u"tidewell"_s);
    QGuiApplication::setDesktopFileName(u"tidewell"_s);
    // Message boxes and the set-time dialog come and go; the program ends with Form1 alone.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString language = chooseLanguage(line.language);

    // Listening before the window is made: a later start waits no longer than it takes.
    InstanceChannel channel;
    if (!channelPath.isEmpty()) {
        switch (channel.listen(channelPath)) {
        case InstanceChannel::ListenResult::Listening:
            channel.removeSocketAtAbruptEnd();
            break;
        case InstanceChannel::ListenResult::Taken:
            // Another start got there first.
            if (const std::optional<int> status = handedOver(channelPath, line))
                return *status;
            break;
        case InstanceChannel::ListenResult::Failed:
            say(u"cannot listen at "_s + channelPath + u" ("_s + channel.errorString()
                + u"); later starts open windows of their own"_s);
            break;
        }
    }

    Form1 form;
    TraceStartStep("window made");
    // The close button and Ctrl+Q end the process at once: the socket goes first.
    form.setEndProgram([&channel] {
        channel.close();
        std::_Exit(EXIT_SUCCESS);
    });
    // The file's settings with the command line's over them. A choice in the menu is written
    // into the file at once, that key alone; the command line's stay out of the file.
    const QString settingsPath = DefaultSettingsPath();
    CueSettings settings = LoadCueSettings(settingsPath);
    settings.apply(line.cues);
    form.setCueSettings(settings);
    // The screen: the command line's, else the file's; a choice in the menu is written.
    form.setScreenChoice(line.screen.isEmpty()
                                 ? LoadWindowSetting(settingsPath, QString::fromUtf16(ScreenKey))
                                 : line.screen);
    QObject::connect(&form, &Form1::screenChosen, &form, [&settingsPath](const QString &choice) {
        SaveWindowSetting(settingsPath, QString::fromUtf16(ScreenKey), choice);
    });
    // A window of its own: where it was last, remembered as it is moved or resized.
    form.setWindowGeometry(
            ReadWindowGeometry(LoadWindowSetting(settingsPath, QString::fromUtf16(GeometryKey))));
    form.setOnTop(line.onTop);
    form.setWindowed(line.windowed);
    form.setAllScreens(line.allScreens);
    // The pointer's hiding: the command line's, else the file's.
    form.setHidePointer(
            line.hidePointer
            || ReadSwitch(LoadWindowSetting(settingsPath, QString::fromUtf16(HidePointerKey)))
                       .value_or(false));
    QObject::connect(&form, &Form1::hidePointerChosen, &form, [&settingsPath](bool hide) {
        SaveWindowSetting(settingsPath, QString::fromUtf16(HidePointerKey),
                          hide ? u"true"_s : u"false"_s);
    });
    QObject::connect(&form, &Form1::windowGeometryChanged, &form,
                     [&settingsPath](const QRect &geometry) {
                         SaveWindowSetting(settingsPath, QString::fromUtf16(GeometryKey),
                                           WindowGeometryText(geometry));
                     });
    QObject::connect(&form, &Form1::cueSettingChosen, &form, [&](const QString &key) {
        SaveCueSettings(settingsPath, form.cueSettings(), {key});
    });
    // The theme and the time's size: the command line's, else the file's; a choice in the menu
    // is written.
    const auto setting = [&settingsPath](const char16_t *key) {
        return LoadWindowSetting(settingsPath, QString::fromUtf16(key));
    };
    QStringList lookErrors;
    const std::optional<Theme> custom = CustomTheme(
            [&settingsPath](const QString &key) { return LoadWindowSetting(settingsPath, key); },
            &lookErrors);
    form.setCustomTheme(custom);
    const Theme theme = ChooseTheme(line.theme.isEmpty() ? setting(ThemeKey) : line.theme, custom,
                                    &lookErrors);
    if (theme != Theme::sky())
        form.setTheme(theme);
    const QString sizeText = line.size.isEmpty() ? setting(TimeSizeKey) : line.size;
    if (const std::optional<std::optional<double>> share = ReadTimeSize(sizeText))
        form.setTimeSize(*share);
    else if (!sizeText.isEmpty())
        lookErrors.append(QString::fromUtf16(TimeSizeKey)
                          + u" takes fill, normal or a share from 10% to 90%; the usual size is "
                            u"shown"_s);
    for (const QString &error : std::as_const(lookErrors))
        say(error);
    QObject::connect(&form, &Form1::themeChosen, &form, [&settingsPath](const QString &name) {
        SaveWindowSetting(settingsPath, QString::fromUtf16(ThemeKey), name);
    });
    QObject::connect(&form, &Form1::timeSizeChosen, &form, [&settingsPath](const QString &text) {
        SaveWindowSetting(settingsPath, QString::fromUtf16(TimeSizeKey), text);
    });
    // Remembered, the last preset is the one the window opens with, unless a duration is given.
    if (settings.remember && !request.seconds)
        form.clock().TakeDuration(settings.lastPresetSeconds);
    QObject::connect(&form, &Form1::presetTaken, &form, [&](qint32 seconds) {
        CueSettings saved = form.cueSettings();
        if (!saved.remember)
            return;
        saved.lastPresetSeconds = seconds;
        SaveCueSettings(settingsPath, saved, {QString::fromUtf16(LastPresetKey)});
    });
    QObject::connect(&form, &Form1::unloaded, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&channel, &InstanceChannel::received, &form,
                     [&form](const QByteArray &message) {
                         // A message that is not ours is ignored.
                         const std::optional<TimerRequest> later = DecodeInstanceMessage(message);
                         if (!later)
                             return;
                         form.takeRequest(*later);
                         form.bringToFront();
                     });
    // A controller: the command line's address, else the setting's; the menu switches it and
    // writes the setting. The network's module is loaded by the first of them that needs it.
    std::unique_ptr<RemoteRoom> remote;
    const auto room = [&](const QString &neededFor) {
        if (!remote)
            remote = LoadRemoteRoom(form, language, neededFor);
        return remote.get();
    };
    const QString token = line.pin.isEmpty() ? RandomToken() : line.pin;
    const QString serveKey = QString::fromUtf16(ServeKey);
    const QString served
            = line.serve.isEmpty() ? LoadWindowSetting(settingsPath, serveKey) : line.serve;
    // A window that follows serves no count of its own.
    if (!line.follow && !served.isEmpty() && ReadSwitch(served) != false) {
        if (const std::optional<ListenAddress> address = ReadListenAddress(served)) {
            if (RemoteRoom *server = room(u"serving"_s)) {
                form.setServing(server->serve(*address, token));
                server->publish(address->host, server->serving() ? address->port : 0);
            } else if (!line.serve.isEmpty()) {
                // Asked for on the command line: a window that cannot serve is not what was
                // asked for.
                return EXIT_FAILURE;
            }
        } else
            say(u"cannot read "_s + serveKey + u" \""_s + served + u"\"; not serving"_s);
    }
    QObject::connect(&form, &Form1::serveChosen, &form, [&](bool on) {
        if (on) {
            RemoteRoom *server = room(u"serving"_s);
            if (!server) {
                form.setServing(false);
                return;
            }
            const std::optional<ListenAddress> address = ReadListenAddress(served);
            const ListenAddress chosen
                    = address.value_or(ListenAddress{QString(), DefaultServePort});
            form.setServing(server->serve(chosen, token));
            server->publish(chosen.host, server->serving() ? chosen.port : 0);
            if (server->serving())
                SaveWindowSetting(settingsPath, serveKey,
                                  address ? served : QString::number(DefaultServePort));
        } else {
            if (remote) {
                remote->stop();
                remote->publish(QString(), 0);
            }
            form.setServing(false);
            SaveWindowSetting(settingsPath, serveKey, u"off"_s);
        }
    });
    QObject::connect(&form, &Form1::controlCodeChosen, &form, [&] {
        if (remote)
            remote->showControlCode();
    });
    form.takeRequest(request);
    if (line.follow) {
        RemoteRoom *follower = room(u"--follow"_s);
        if (!follower || !follower->follow(*line.follow))
            return EXIT_FAILURE;
    }
    form.show();
    TraceStartStep("shown");
    TraceFirstExpose(form.windowHandle());
    // The keys work from the start, without a click on the window first.
    form.activateWindow();
    return QApplication::exec();
}

// The screens the toolkit reports on this display, on stdout.
int listScreens(char *argv[])
{
    int toolkitArgc = 1;
    QGuiApplication application(toolkitArgc, argv);
    std::fputs(qPrintable(ScreenFollower::screenList()), stdout);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char *argv[])
{
    TraceStartStep("main");
    // While the process has this one thread.
    KeepToNamedSessionBus();
    qInstallMessageHandler(messageHandler);
    // Read before the display is opened: help, the version and a mistake need none.
    const CommandLine line = ParseCommandLine(argumentList(argc, argv));
    if (line.action != CommandLine::Action::Run)
        return printed(line);
    for (const QString &notice : line.notices)
        say(notice);
    if (!displayOpens())
        return EXIT_FAILURE;
    TraceStartStep("display checked");
    if (line.listScreens)
        return listScreens(argv);
    // One window per user and display, unless another is asked for.
    // A window that follows a controller is one of its own: a later start is not for it.
    const QString channelPath = line.newWindow || line.follow ? QString() : InstanceChannelPath();
    if (!channelPath.isEmpty())
        if (const std::optional<int> status = handedOver(channelPath, line))
            return *status;
    return runWindow(argv, line, channelPath);
}
