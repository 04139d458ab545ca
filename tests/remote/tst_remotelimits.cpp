// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "httprequest.h"
#include "ratelimit.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the parts that decide what the remote server lets in, as plain functions and values: the
// rate limiter, the reading of a request's head, tokens and the listen address. Time is passed in
// as numbers, so nothing here waits or opens a socket.
class TestRemoteLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rateLimit_data();
    void rateLimit();
    void requestHead_data();
    void requestHead();
    void headEnd();
    void tokens_data();
    void tokens();
    void randomTokens();
    void listenAddress_data();
    void listenAddress();
};

void TestRemoteLimits::rateLimit_data()
{
    QTest::addColumn<int>("burst");
    QTest::addColumn<int>("perSecond");
    // Moments (ms) of events, and which were let through.
    QTest::addColumn<QList<qint64>>("moments");
    QTest::addColumn<QList<bool>>("allowed");

    // Three places are spent at moment 0. Ten milliseconds at one per second give back a hundredth
    // of a place, so the last event is still refused.
    QTest::newRow("a burst, then none at once") << 3 << 1 << QList<qint64>{0, 0, 0, 0, 10}
                                                << QList<bool>{true, true, true, false, false};
    // The place is back at exactly 1000 ms, not at 999. The refusals in between neither cost
    // anything nor restart the wait, and 1001 finds the new place spent.
    QTest::newRow("one back a second later") << 2 << 1 << QList<qint64>{0, 0, 0, 999, 1000, 1001}
                                             << QList<bool>{true, true, false, false, true, false};
    // Ten seconds at 10 per second would give 100 places, but the store is capped at the burst of
    // 2, so the third event at 10'000 is refused.
    QTest::newRow("refills to the burst, no more")
            << 2 << 10 << QList<qint64>{0, 0, 10'000, 10'000, 10'000}
            << QList<bool>{true, true, true, true, false};
    // Refilling counts on from 5000, the latest moment seen. Had the step back to 1000 moved that
    // mark, 5500 would look 4.5 seconds later and be let through; as it is, half a place is back
    // at 5500 and a whole one at 6000.
    QTest::newRow("a clock that goes back gives nothing")
            << 1 << 1 << QList<qint64>{5000, 1000, 5500, 6000}
            << QList<bool>{true, false, false, true};
}

void TestRemoteLimits::rateLimit()
{
    QFETCH(int, burst);
    QFETCH(int, perSecond);
    QFETCH(QList<qint64>, moments);
    QFETCH(QList<bool>, allowed);
    RateLimit limit(burst, perSecond);
    QList<bool> got;
    // One limiter takes the whole row in order, as each answer depends on the moments before it.
    for (const qint64 t : moments)
        got << limit.take(t);
    QCOMPARE(got, allowed);
}

void TestRemoteLimits::requestHead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasToken");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("upgrade");

    QTest::newRow("view") << QByteArray("GET /view HTTP/1.1\r\nHost: x\r\n\r\n") << true
                          << QByteArray("GET") << u"/view"_s << false << QString() << false;
    QTest::newRow("control with a token")
            << QByteArray("GET /control?token=ab-12&x=1 HTTP/1.1\r\n\r\n") << true
            << QByteArray("GET") << u"/control"_s << true << u"ab-12"_s << false;
    // Present but empty is kept apart from absent: hasToken is true here and false in the view
    // row. The server treats the two differently.
    QTest::newRow("an empty token is there")
            << QByteArray("GET /control?token= HTTP/1.0\r\n\r\n") << true << QByteArray("GET")
            << u"/control"_s << true << QString() << false;
    // Covers several things at once: %61 is decoded to "a", the header name may be in lower case,
    // and the value is compared without regard to case or surrounding spaces.
    QTest::newRow("a WebSocket, headers in any case")
            << QByteArray("GET /ws?token=%61b HTTP/1.1\r\nupgrade:  WebSocket \r\n"
                          "Connection: Upgrade\r\n\r\n")
            << true << QByteArray("GET") << u"/ws"_s << true << u"ab"_s << true;
    QTest::newRow("a path percent-encoded")
            << QByteArray("GET /vi%65w HTTP/1.1\r\n\r\n") << true << QByteArray("GET") << u"/view"_s
            << false << QString() << false;
    // Reading the head does not judge the method. Refusing a POST is left to the server, which
    // answers it with 405.
    QTest::newRow("post") << QByteArray("POST /ws HTTP/1.1\r\n\r\n") << true << QByteArray("POST")
                          << u"/ws"_s << false << QString() << false;
    // In the rows that cannot be read the remaining columns are fillers, as requestHead() returns
    // before comparing them.
    QTest::newRow("not HTTP") << QByteArray("GET /view SMTP\r\n\r\n") << false << QByteArray()
                              << QString() << false << QString() << false;
    QTest::newRow("two words") << QByteArray("GET /view\r\n\r\n") << false << QByteArray()
                               << QString() << false << QString() << false;
    QTest::newRow("not a path") << QByteArray("GET http://a/b HTTP/1.1\r\n\r\n") << false
                                << QByteArray() << QString() << false << QString() << false;
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    QTest::newRow("binary") << QByteArray("\x16\x03\x01\x02\x00\r\n\r\n", 9) << false
                            << QByteArray() << QString() << false << QString() << false;
}

void TestRemoteLimits::requestHead()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, read);
    const std::optional<RequestHead> got = ReadRequestHead(head);
    QCOMPARE(got.has_value(), read);
    // Reached with nothing read only when the row expects that, since a mismatch has already ended
    // the function above.
    if (!got)
        return;
    QTEST(got->method, "method");
    QTEST(got->path, "path");
    QTEST(got->hasToken, "hasToken");
    QTEST(got->token, "token");
    QTEST(got->upgrade, "upgrade");
}

void TestRemoteLimits::headEnd()
{
    // The header line is complete but the blank line has not come yet, so the caller has to go on
    // reading.
    QCOMPARE(RequestHeadEnd("GET / HTTP/1.1\r\nA: b\r\n"), -1);
    // The result is the offset just past the blank line: 14 characters of request line and 4 for
    // the two line ends make 18, where the body starts.
    QCOMPARE(RequestHeadEnd("GET / HTTP/1.1\r\n\r\nbody"), 18);
}

void TestRemoteLimits::tokens_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters and digits") << u"Hall2-exam_B"_s << true;
    // Lengths of 4 and 64 are the inclusive bounds; the rows with 3 and 65 fall just outside.
    QTest::newRow("four") << u"1234"_s << true;
    QTest::newRow("three") << u"123"_s << false;
    QTest::newRow("sixty-four") << QString(64, u'a') << true;
    QTest::newRow("sixty-five") << QString(65, u'a') << false;
    QTest::newRow("a space") << u"ab cd"_s << false;
    // Such characters would split the token when it is put in an address, so they are not allowed
    // in one.
    QTest::newRow("a query's characters") << u"ab&token=x"_s << false;
    // Four characters long, so it is the alphabet and not the length that refuses it.
    QTest::newRow("not ASCII") << u"令牌令牌"_s << false;
}

void TestRemoteLimits::tokens()
{
    QFETCH(QString, token);
    QTEST(ValidToken(token), "valid");
    // Whatever it is, it matches itself alone.
    QCOMPARE(TokenMatches(token, token), true);
    // One character more or one less must fail, so neither token may pass as a prefix of the
    // other.
    QCOMPARE(TokenMatches(token + u'x', token), false);
    QCOMPARE(TokenMatches(token.chopped(1), token), false);
    QCOMPARE(TokenMatches(QString(), token), false);
}

void TestRemoteLimits::randomTokens()
{
    const QString a = RandomToken();
    const QString b = RandomToken();
    QVERIFY(ValidToken(a));
    QVERIFY(a != b);
    // An empty token matches nothing, not even itself, so a server without one does not grant
    // control to a request without one.
    QVERIFY(!TokenMatches(QString(), QString()));
}

void TestRemoteLimits::listenAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // A port alone leaves the host empty, and the choice of address to the caller.
    QTest::newRow("a port") << u"8710"_s << true << QString() << 8710;
    QTest::newRow("IPv4 and a port") << u"127.0.0.1:9000"_s << true << u"127.0.0.1"_s << 9000;
    // The brackets keep the colons of the address apart from the one before the port, and are not
    // part of the host.
    QTest::newRow("IPv6 and a port") << u"[::1]:9000"_s << true << u"::1"_s << 9000;
    QTest::newRow("the last port") << u"65535"_s << true << QString() << 65535;
    QTest::newRow("port 0") << u"0"_s << false << QString() << 0;
    QTest::newRow("too high") << u"65536"_s << false << QString() << 0;
    // Digits alone make a port; the sign is refused although 80 would be in range.
    QTest::newRow("a sign") << u"+80"_s << false << QString() << 0;
    QTest::newRow("no port") << u"127.0.0.1:"_s << false << QString() << 0;
    // Hosts have to be literal addresses, so reading the text needs no name lookup.
    QTest::newRow("a name") << u"hall-pc:8710"_s << false << QString() << 0;
    QTest::newRow("a bad IPv4") << u"127.0.0.256:8710"_s << false << QString() << 0;
    QTest::newRow("words") << u"on"_s << false << QString() << 0;
}

void TestRemoteLimits::listenAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    const std::optional<ListenAddress> got = ReadListenAddress(text);
    QCOMPARE(got.has_value(), read);
    if (!got)
        return;
    QTEST(got->host, "host");
    // The column holds an int, and QTEST needs both sides to be of the same type.
    QTEST(int(got->port), "port");
}

QTEST_GUILESS_MAIN(TestRemoteLimits)
#include "tst_remotelimits.moc"
