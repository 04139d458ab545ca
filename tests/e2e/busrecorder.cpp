// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// A stand-in for the desktop's screen-saver service on a private session bus: it takes the
// name, serves Inhibit and its release, and writes every call as one line to stdout.
//   busrecorder freedesktop [PATH] | gnome
// Lines: "ready", "Inhibit APP REASON -> COOKIE", "UnInhibit COOKIE",
// "Inhibit APP XID REASON FLAGS -> COOKIE", "Uninhibit COOKIE". Words of a reason are joined
// by underscores, so that a line splits into fields.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString word(QString text)
{
    return text.replace(u' ', u'_');
}

} // namespace

class FreedesktopScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        ++m_cookie;
        say(u"Inhibit %1 %2 -> %3"_s.arg(word(application), word(reason)).arg(m_cookie));
        return m_cookie;
    }
    void UnInhibit(uint cookie) { say(u"UnInhibit %1"_s.arg(cookie)); }

private:
    uint m_cookie = 100;
};

class GnomeSessionManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public Q_SLOTS:
    uint Inhibit(const QString &application, uint window, const QString &reason, uint flags)
    {
        ++m_cookie;
        say(u"Inhibit %1 %2 %3 %4 -> %5"_s.arg(word(application))
                    .arg(window)
                    .arg(word(reason))
                    .arg(flags)
                    .arg(m_cookie));
        return m_cookie;
    }
    void Uninhibit(uint cookie) { say(u"Uninhibit %1"_s.arg(cookie)); }

private:
    uint m_cookie = 200;
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "busrecorder: no session bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    FreedesktopScreenSaver freedesktop;
    GnomeSessionManager gnome;
    bool registered = false;
    if (mode == u"freedesktop") {
        registered = bus.registerObject(arguments.value(2, u"/org/freedesktop/ScreenSaver"_s),
                                        &freedesktop, QDBusConnection::ExportAllSlots)
                     && bus.registerService(u"org.freedesktop.ScreenSaver"_s);
    } else if (mode == u"gnome") {
        registered = bus.registerObject(u"/org/gnome/SessionManager"_s, &gnome,
                                        QDBusConnection::ExportAllSlots)
                     && bus.registerService(u"org.gnome.SessionManager"_s);
    } else {
        std::fprintf(stderr, "usage: busrecorder freedesktop [PATH] | gnome\n");
        return 2;
    }
    if (!registered) {
        std::fprintf(stderr, "busrecorder: cannot serve %s\n", qPrintable(mode));
        return 1;
    }
    say(u"ready"_s);
    return QCoreApplication::exec();
}

#include "busrecorder.moc"
