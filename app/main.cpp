#include "form1.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The program keeps no log; only a failure that stops it is worth a line.
void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "tidewell: %s\n", qPrintable(message));
}

} // namespace

int main(int, char *argv[])
{
    qInstallMessageHandler(messageHandler);
    // The program reads no command line, so the toolkit is given none to read either.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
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
