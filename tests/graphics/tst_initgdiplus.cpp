// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Start-up where the layer cannot work: this program makes no GUI application object, so fonts
// and text are out of reach and every start-up fails.
#include <gdiplus2.h>
#include <gdiplusflat.h>
#include <messagebox.h>

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>

using gdi::GdiplusStartupInput;
using gdi::GenericError;
using gdi::UnsupportedGdiplusVersion;

using namespace Qt::StringLiterals;

namespace {

const QString prompt = u"GDI+ 初始化错误。程序即将关闭。"_s;
const QString title = u"初始化错误"_s;
// Given to a second run of this same executable; main compares its only argument with it to choose
// the child's path.
constexpr char childArgument[] = "--init-and-end";

// In the child: the message goes to standard output, then InitGDIPlus must end the process.
int runChild()
{
    // Each request becomes one line, "message|icon|buttons|caption|text", which the parent
    // compares as a whole. Caption and text go in through a single arg call, so a percent sign in
    // the caption is not taken for a place marker.
    SetMessageBoxHandler([](const MessageBoxRequest &request) {
        const QByteArray line = (u"message|%1|%2|%3|%4\n"_s.arg(int(request.icon))
                                         .arg(int(request.buttons))
                                         .arg(request.caption, request.text))
                                        .toUtf8();
        std::fputs(line.constData(), stdout);
        // Flushed at once, because the process is expected to end inside InitGDIPlus and buffered
        // text could be lost with it.
        std::fflush(stdout);
    });
    InitGDIPlus(true, true, prompt, MessageStyle::Critical, title);
    // Reached only if InitGDIPlus comes back. The extra line and the exit code 0 then each fail a
    // check in the parent.
    std::fputs("returned\n", stdout);
    return 0;
}

} // namespace

class TestInitGdiplus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void startupFailsWithoutGuiApplication();
    void failureIsReturned();
    void failureIsShownWhenAsked();
    void failureEndsTheProgramWhenAsked();
    void terminateWithoutStartDoesNothing();
};

void TestInitGdiplus::cleanup()
{
    // The handlers set by the tests capture a local list by reference, so none may stay installed
    // after its test.
    SetMessageBoxHandler({});
    QCOMPARE(GdipToken, 0u);
    QCOMPARE(GdipLiveObjectCount(), 0);
}

void TestInitGdiplus::startupFailsWithoutGuiApplication()
{
    const GdiplusStartupInput input;
    // Starts at 5 so that the 0 checked below must have been written by the failing call.
    quint32 token = 5;
    QCOMPARE(GdiplusStartup(&token, &input, nullptr), GenericError);
    QCOMPARE(token, 0u);
    // The version is checked first.
    GdiplusStartupInput version2;
    version2.GdiplusVersion = 2;
    QCOMPARE(GdiplusStartup(&token, &version2, nullptr), UnsupportedGdiplusVersion);
}

void TestInitGdiplus::failureIsReturned()
{
    QList<MessageBoxRequest> shown;
    SetMessageBoxHandler([&](const MessageBoxRequest &request) { shown << request; });
    // With both flags false the failure shows up in the return value alone. The first flag asks
    // for the message, the second for the end of the process.
    QCOMPARE(InitGDIPlus(false, false, prompt, MessageStyle::Critical, title),
             qint32(GenericError));
    QCOMPARE(GdipToken, 0u);
    QVERIFY(shown.isEmpty());
}

void TestInitGdiplus::failureIsShownWhenAsked()
{
    QList<MessageBoxRequest> shown;
    SetMessageBoxHandler([&](const MessageBoxRequest &request) { shown << request; });
    QCOMPARE(InitGDIPlus(true, false, prompt, MessageStyle::Critical, title), qint32(GenericError));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, prompt);
    QCOMPARE(shown.first().caption, title);
    QCOMPARE(shown.first().icon, MessageIcon::Critical);
    QCOMPARE(shown.first().buttons, MessageStyle::OkOnly);
}

void TestInitGdiplus::failureEndsTheProgramWhenAsked()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childArgument)});
    QVERIFY(child.waitForFinished(30000));
    // A crash would also stop the child, so the exit must be a normal one; the non-zero code rules
    // out a plain return from runChild.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY(child.exitCode() != 0);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // The message first, then nothing: the process ended inside InitGDIPlus.
    QCOMPARE(output, u"message|%1|0|%2|%3\n"_s.arg(int(MessageIcon::Critical)).arg(title, prompt));
}

void TestInitGdiplus::terminateWithoutStartDoesNothing()
{
    // Called twice in a row, so that neither the first call nor a repeated one needs a start
    // before it.
    TerminateGDIPlus();
    TerminateGDIPlus();
    QCOMPARE(GdipToken, 0u);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Tested before qExec, which would otherwise read the argument as one of its own options.
    if (argc == 2 && qstrcmp(argv[1], childArgument) == 0)
        return runChild();
    TestInitGdiplus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_initgdiplus.moc"
