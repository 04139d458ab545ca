// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "requesthandler.h"

#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the handler did, in order: "close" for the dialog's after-close steps, "apply N start"
// for a request handed on.
struct Log
{
    QStringList steps;

    RequestHandler::Apply apply()
    {
        return [this](const TimerRequest &request) {
            steps << u"apply %1%2"_s.arg(*request.seconds).arg(request.start ? u" start"_s : u""_s);
        };
    }
    std::function<void()> afterClose()
    {
        return [this] {
            steps << u"close"_s;
        };
    }
};

bool gone(const RequestHandler &handler)
{
    return QTest::qWaitFor([&handler] { return !handler.dialogOpen(); });
}

} // namespace

class TestRequestHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutDialog_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("duration") << 90 << false << QStringList{u"apply 90"_s};
        QTest::newRow("duration, started") << 60 << true << QStringList{u"apply 60 start"_s};
        QTest::newRow("no duration") << -1 << true << QStringList();
    }

    void withoutDialog()
    {
        QFETCH(int, seconds);
        QFETCH(bool, start);
        QFETCH(QStringList, steps);
        Log log;
        RequestHandler handler(log.apply());
        handler.take({seconds < 0 ? std::nullopt : std::optional(seconds), start});
        QCOMPARE(log.steps, steps);
        QVERIFY(!handler.dialogOpen());
        QVERIFY(!handler.closingForRequest());
    }

    // The dialog closes once, as by its close button; the latest request is handed on after the
    // dialog's own close steps, and the dialog goes.
    void requestsWhileOpen()
    {
        Log log;
        RequestHandler handler(log.apply());
        QPointer<QDialog> dialog = new QDialog;
        QSignalSpy rejected(dialog.data(), &QDialog::rejected);
        handler.openDialog(dialog, log.afterClose());
        QVERIFY(dialog->isVisible());
        QVERIFY(handler.dialogOpen());

        handler.take({std::nullopt, true});
        QVERIFY(dialog->isVisible());
        QVERIFY(!handler.closingForRequest());

        handler.take({90, false});
        handler.take({120, true});
        QCOMPARE(rejected.size(), 1);
        QVERIFY(!dialog->isVisible());
        QVERIFY(handler.dialogOpen());
        QVERIFY(handler.closingForRequest());
        QCOMPARE(log.steps, QStringList());

        QVERIFY(gone(handler));
        QCOMPARE(log.steps, (QStringList{u"close"_s, u"apply 120 start"_s}));
        QVERIFY(dialog.isNull());
        QVERIFY(!handler.closingForRequest());

        handler.take({30, false});
        QCOMPARE(log.steps.last(), u"apply 30"_s);
    }

    // Closed by OK, a request before the close is carried out closes it again; its close steps
    // still run once.
    void requestWhileClosing()
    {
        Log log;
        RequestHandler handler(log.apply());
        auto *dialog = new QDialog;
        QSignalSpy finished(dialog, &QDialog::finished);
        handler.openDialog(dialog, log.afterClose());
        dialog->accept();
        QVERIFY(handler.dialogOpen());
        handler.take({45, true});
        QCOMPARE(finished.size(), 2);
        QVERIFY(gone(handler));
        QCOMPARE(log.steps, (QStringList{u"close"_s, u"apply 45 start"_s}));
        // Nothing more comes of the second finish.
        QCoreApplication::processEvents();
        QCOMPARE(log.steps.size(), 2);
    }

    void closedWithoutRequest()
    {
        Log log;
        RequestHandler handler(log.apply());
        QPointer<QDialog> dialog = new QDialog;
        handler.openDialog(dialog, log.afterClose());
        dialog->reject();
        QVERIFY(gone(handler));
        QCOMPARE(log.steps, QStringList{u"close"_s});
        QVERIFY(dialog.isNull());

        // A second dialog opens as the first did.
        QPointer<QDialog> second = new QDialog;
        handler.openDialog(second, log.afterClose());
        QVERIFY(second->isVisible());
        second->accept();
        QVERIFY(gone(handler));
        QCOMPARE(log.steps, (QStringList{u"close"_s, u"close"_s}));
    }

    // An open dialog goes with the handler, and its close steps do not run.
    // A message and settings are taken at once, the dialog open or not; the duration that came
    // with them waits for the dialog's close as any does.
    void cuesAtOnce()
    {
        Log log;
        RequestHandler handler(log.apply());
        handler.setCueApply([&log](const TimerRequest &request) {
            log.steps << u"cues %1 %2"_s.arg(request.message.value_or(u"-"_s))
                                 .arg(request.settings.size());
        });
        TimerRequest cuesOnly;
        cuesOnly.settings = {{u"cues/warn"_s, u"15m,5m"_s}};
        handler.take(cuesOnly);
        QCOMPARE(log.steps, QStringList{u"cues - 1"_s});

        QPointer<QDialog> dialog = new QDialog;
        handler.openDialog(dialog, log.afterClose());
        TimerRequest both;
        both.seconds = 60;
        both.message = u"hello"_s;
        handler.take(both);
        QCOMPARE(log.steps.last(), u"cues hello 0"_s);
        QVERIFY(gone(handler));
        QCOMPARE(log.steps,
                 (QStringList{u"cues - 1"_s, u"cues hello 0"_s, u"close"_s, u"apply 60"_s}));
        // An empty message is a message: the one that clears.
        TimerRequest clear;
        clear.message = QString();
        handler.take(clear);
        QCOMPARE(log.steps.last(), u"cues  0"_s);
    }

    void dialogGoesWithHandler()
    {
        Log log;
        QPointer<QDialog> dialog = new QDialog;
        {
            RequestHandler handler(log.apply());
            handler.openDialog(dialog, log.afterClose());
            handler.take({10, false});
        }
        QVERIFY(dialog.isNull());
        QCoreApplication::processEvents();
        QCOMPARE(log.steps, QStringList());
    }
};

QTEST_MAIN(TestRequestHandler)
#include "tst_requesthandler.moc"
