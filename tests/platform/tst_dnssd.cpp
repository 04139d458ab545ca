// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "dnssd.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString AvahiName = u"org.freedesktop.Avahi"_s;
const QString GroupPath = u"/Client1/EntryGroup1"_s;

// The mDNS daemon's side: it keeps each call it is sent and answers only when told to, so that
// a caller that waits for an answer is seen waiting.
class HeldDaemon : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        m_connection = connection;
        held.append(message);
        return true;
    }
    // Answers the oldest call: an object path for a new group, nothing for the rest, or an
    // error where refuse is set.
    void answer(bool refuse = false)
    {
        const QDBusMessage call = held.takeFirst();
        if (refuse)
            m_connection.send(call.createErrorReply(u"org.freedesktop.Avahi.CollisionError"_s,
                                                    u"Local name collision"_s));
        else if (call.member() == u"EntryGroupNew")
            m_connection.send(call.createReply(QVariant::fromValue(QDBusObjectPath(GroupPath))));
        else
            m_connection.send(call.createReply());
    }

    QList<QDBusMessage> held;

private:
    QDBusConnection m_connection{QString()};
};

} // namespace

class TestDnsSd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void publishesWithoutWaiting_data();
    void publishesWithoutWaiting();

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
};

void TestDnsSd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    const QString address = u"unix:path="_s + m_dir.filePath(u"bus"_s);
    m_bus.start(daemon, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address"_s,
                         u"--address="_s + address});
    QVERIFY(m_bus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
    // The publication's system bus is this private one.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
}

void TestDnsSd::cleanupTestCase()
{
    if (m_bus.state() == QProcess::NotRunning)
        return;
    m_bus.terminate();
    m_bus.waitForFinished();
}

void TestDnsSd::publishesWithoutWaiting_data()
{
    // Which of the three calls (a new group, the service added, the commit) the daemon refuses;
    // -1 for none.
    QTest::addColumn<int>("refused");
    QTest::newRow("all taken") << -1;
    QTest::newRow("the service refused") << 1;
    QTest::newRow("the commit refused") << 2;
}

void TestDnsSd::publishesWithoutWaiting()
{
    QFETCH(int, refused);
    const QString connectionName = u"daemon"_s + QString::number(refused);
    QDBusConnection daemonBus = QDBusConnection::connectToBus(
            QString::fromUtf8(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")), connectionName);
    QVERIFY(daemonBus.isConnected());
    HeldDaemon daemon;
    QVERIFY(daemonBus.registerVirtualObject(u"/"_s, &daemon, QDBusConnection::SubPath));
    QVERIFY(daemonBus.registerService(AvahiName));

    const QStringList expected{u"EntryGroupNew"_s, u"AddService"_s, u"Commit"_s};
    {
        // The daemon answers nothing before the publication is made: a caller that waited for
        // it would be stuck here until its timeout.
        DnsSdPublication publication(u"Tidewell on test"_s, 8710);
        for (int step = 0; step < expected.size(); ++step) {
            QTRY_COMPARE(daemon.held.size(), 1);
            QCOMPARE(daemon.held.constFirst().member(), expected.at(step));
            QVERIFY(!publication.published());
            daemon.answer(step == refused);
            if (step == refused)
                break;
        }
        if (refused < 0)
            QTRY_VERIFY(publication.published());
        else
            QTest::qWait(0);
        QVERIFY(daemon.held.isEmpty());
        QCOMPARE(publication.published(), refused < 0);
    }
    // A group the daemon made is freed with the publication.
    QTRY_COMPARE(daemon.held.size(), 1);
    QCOMPARE(daemon.held.constFirst().member(), u"Free"_s);
    QCOMPARE(daemon.held.constFirst().path(), GroupPath);

    daemonBus.unregisterService(AvahiName);
    daemonBus.unregisterObject(u"/"_s, QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(connectionName);
}

QTEST_GUILESS_MAIN(TestDnsSd)
#include "tst_dnssd.moc"
