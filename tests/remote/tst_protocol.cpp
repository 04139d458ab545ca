// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks the wire format in both directions without a socket. ParseRemoteMessage() is fed frames
// from two tables, one of accepted commands and one of refusals with their error codes, and the
// encoders are checked against parsed members or exact bytes. Both tables carry the expected id,
// because a reply has to name the request it belongs to even when that request is refused.
class TestProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsGood_data();
    void readsGood();
    void refusesBad_data();
    void refusesBad();
    void stateCarriesEverything();
    void answersEchoTheId_data();
    void answersEchoTheId();
};

using Kind = RemoteCommand::Kind;

// Fields a command does not use keep their defaults here. As readsGood() compares whole commands,
// a parser that left something in an unrelated field would fail as well.
RemoteCommand command(Kind kind, qint32 seconds = 0, bool on = false, const QString &text = {})
{
    return RemoteCommand{kind, seconds, on, text};
}

void TestProtocol::readsGood_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<RemoteCommand>("expected");
    QTest::addColumn<QJsonValue>("id");

    // Undefined, not Null: it stands for an id that is absent, and QJsonValue tells the two apart.
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("toggle") << QByteArray(R"({"type":"command","id":3,"do":"toggle"})")
                            << command(Kind::Toggle) << QJsonValue(3);
    // The id keeps its JSON type, so a text comes back as a text and a number as a number.
    QTest::newRow("start, a string id") << QByteArray(R"({"type":"command","id":"a","do":"start"})")
                                        << command(Kind::Start) << QJsonValue(u"a"_s);
    QTest::newRow("pause, no id") << QByteArray(R"({"type":"command","do":"pause"})")
                                  << command(Kind::Pause) << none;
    QTest::newRow("reset, unknown members ignored")
            << QByteArray(R"({"type":"command","do":"reset","x":[1,2]})") << command(Kind::Reset)
            << none;
    // 25 minutes are 25 * 60 = 1500 seconds.
    QTest::newRow("set minutes") << QByteArray(R"({"type":"command","do":"set","duration":"25m"})")
                                 << command(Kind::Set, 1500) << none;
    // Three parts are hours, minutes and seconds: 3600 + 30 * 60 + 0 = 5400.
    QTest::newRow("set h:mm:ss") << QByteArray(
            R"({"type":"command","do":"set","duration":"1:30:00"})")
                                 << command(Kind::Set, 5400) << none;
    QTest::newRow("set seconds") << QByteArray(R"({"type":"command","do":"set","duration":"90s"})")
                                 << command(Kind::Set, 90) << none;
    // The bound itself is accepted; refusesBad_data() has 3601 as the first value past it on the
    // other side.
    QTest::newRow("adjust down to the bound")
            << QByteArray(R"({"type":"command","do":"adjust","seconds":-3600})")
            << command(Kind::Adjust, -3600) << none;
    QTest::newRow("overtime on") << QByteArray(R"({"type":"command","do":"overtime","on":true})")
                                 << command(Kind::Overtime, 0, true) << none;
    QTest::newRow("sound off") << QByteArray(R"({"type":"command","do":"sound","on":false})")
                               << command(Kind::Sound, 0, false) << none;
    // The outer spaces go as well as the line break, and the two halves are joined without a
    // space.
    QTest::newRow("message, line breaks dropped")
            << QByteArray(R"({"type":"command","do":"message","text":" 第二场\n开始 "})")
            << command(Kind::Message, 0, false, u"第二场开始"_s) << none;
    // An empty text is a valid value that clears the message, unlike a missing or mistyped member,
    // which gives bad-value.
    QTest::newRow("message cleared") << QByteArray(R"({"type":"command","do":"message","text":""})")
                                     << command(Kind::Message) << none;
    // The list is normalised: largest first and no spaces, so "5m, 15m" becomes "15m,5m".
    QTest::newRow("warn, as the file writes it")
            << QByteArray(R"({"type":"command","do":"warn","text":"5m, 15m"})")
            << command(Kind::Warn, 0, false, u"15m,5m"_s) << none;
    QTest::newRow("warn none") << QByteArray(R"({"type":"command","do":"warn","text":""})")
                               << command(Kind::Warn) << none;
}

void TestProtocol::readsGood()
{
    QFETCH(QByteArray, frame);
    QFETCH(RemoteCommand, expected);
    QFETCH(QJsonValue, id);
    const RemoteIncoming incoming = ParseRemoteMessage(frame);
    QCOMPARE(incoming.type, RemoteIncoming::Type::Command);
    QCOMPARE(incoming.command, expected);
    QCOMPARE(incoming.id, id);
}

void TestProtocol::refusesBad_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QJsonValue>("id");

    const QJsonValue none(QJsonValue::Undefined);
    // bad-json covers both text that does not parse and valid JSON that is not an object, as in
    // the next three rows. There is no id to read in either case.
    QTest::newRow("not JSON") << QByteArray("{type") << u"bad-json"_s << none;
    QTest::newRow("empty") << QByteArray() << u"bad-json"_s << none;
    QTest::newRow("an array") << QByteArray("[1]") << u"bad-json"_s << none;
    QTest::newRow("a string") << QByteArray(R"("ping")") << u"bad-json"_s << none;
    // The id is read before the message is judged, so the refusal can still be matched to its
    // request.
    QTest::newRow("no type") << QByteArray(R"({"id":1})") << u"unknown-command"_s << QJsonValue(1);
    QTest::newRow("unknown type") << QByteArray(R"({"type":"hello","id":1})")
                                  << u"unknown-command"_s << QJsonValue(1);
    QTest::newRow("unknown command") << QByteArray(R"({"type":"command","id":2,"do":"quit"})")
                                     << u"unknown-command"_s << QJsonValue(2);
    QTest::newRow("command name of the wrong type")
            << QByteArray(R"({"type":"command","do":1})") << u"unknown-command"_s << none;
    // The frame is refused for its unknown command, not for its id. A text id of 65 characters is
    // merely left out of the answer, which keeps a sender from having long data sent back.
    QTest::newRow("an id too long is not echoed")
            << QByteArray(R"({"type":"command","do":"x","id":")" + QByteArray(65, 'a') + "\"}")
            << u"unknown-command"_s << none;
    QTest::newRow("an object id is not echoed")
            << QByteArray(R"({"type":"command","do":"x","id":{"a":1}})") << u"unknown-command"_s
            << none;
    QTest::newRow("set without a duration")
            << QByteArray(R"({"type":"command","do":"set"})") << u"bad-value"_s << none;
    QTest::newRow("set unreadable")
            << QByteArray(R"({"type":"command","do":"set","duration":"soon"})") << u"bad-value"_s
            << none;
    // A bare 25 is refused, since it does not say whether minutes or seconds are meant.
    QTest::newRow("set a number, not a text")
            << QByteArray(R"({"type":"command","do":"set","duration":25})") << u"bad-value"_s
            << none;
    // 24:00:00 is exactly 86400 seconds, so a full day is already too much.
    QTest::newRow("set more than a day")
            << QByteArray(R"({"type":"command","do":"set","duration":"24:00:00"})")
            << u"bad-value"_s << none;
    QTest::newRow("adjust past the bound")
            << QByteArray(R"({"type":"command","do":"adjust","seconds":3601})") << u"bad-value"_s
            << none;
    // Fractions are refused, not rounded or cut to a whole second.
    QTest::newRow("adjust a fraction")
            << QByteArray(R"({"type":"command","do":"adjust","seconds":1.5})") << u"bad-value"_s
            << none;
    QTest::newRow("adjust as a text")
            << QByteArray(R"({"type":"command","do":"adjust","seconds":"60"})") << u"bad-value"_s
            << none;
    QTest::newRow("overtime as a text")
            << QByteArray(R"({"type":"command","do":"overtime","on":"true"})") << u"bad-value"_s
            << none;
    QTest::newRow("sound without on")
            << QByteArray(R"({"type":"command","do":"sound"})") << u"bad-value"_s << none;
    // One character past the 200 that stateCarriesEverything() uses for its largest message.
    QTest::newRow("message too long") << QByteArray(R"({"type":"command","do":"message","text":")"
                                                    + QByteArray(201, 'x') + "\"}")
                                      << u"bad-value"_s << none;
    // One unreadable entry refuses the whole list; the good 5m is not kept on its own.
    QTest::newRow("warn unreadable")
            << QByteArray(R"({"type":"command","do":"warn","text":"5m,x"})") << u"bad-value"_s
            << none;
    // t0 has to be a number, because the pong hands it back for the sender's clock comparison. The
    // id is still echoed.
    QTest::newRow("ping without t0")
            << QByteArray(R"({"type":"ping","id":7})") << u"bad-value"_s << QJsonValue(7);
    QTest::newRow("ping with a text t0")
            << QByteArray(R"({"type":"ping","t0":"5"})") << u"bad-value"_s << none;
}

void TestProtocol::refusesBad()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, error);
    QFETCH(QJsonValue, id);
    const RemoteIncoming incoming = ParseRemoteMessage(frame);
    // On a refusal the error and the id are the fields to rely on, so the command is not compared.
    QCOMPARE(incoming.type, RemoteIncoming::Type::Invalid);
    QCOMPARE(incoming.error, error);
    QCOMPARE(incoming.id, id);
}

void TestProtocol::stateCarriesEverything()
{
    // An anchor with 1500 seconds left, matching the preset and the text 00:25:00. The settings
    // are deliberately not in alphabetical order; see the check on them below.
    const RemoteState state{Anchor{81'234'500, 1500, true, false, 0},
                            1500,
                            u"00:25:00"_s,
                            false,
                            u"#33CCFF"_s,
                            u"第一场"_s,
                            {{u"cues/warn"_s, u"15m,5m"_s}, {u"cues/overtime"_s, u"false"_s}}};
    // The sequence number and the moment of sending are arguments, not part of the state, so one
    // state can be sent again under new ones. Here it goes out 10 ms after its anchor was stamped.
    const QJsonObject object = QJsonDocument::fromJson(EncodeState(state, 42, 81'234'510)).object();
    QCOMPARE(object.value("type"_L1).toString(), u"state"_s);
    QCOMPARE(object.value("seq"_L1).toInteger(), 42);
    QCOMPARE(object.value("ms"_L1).toInteger(), 81'234'510);
    // Read back through the type's own reader, so writer and reader are held to the same member
    // names.
    QCOMPARE(Anchor::fromJson(object.value("anchor"_L1).toObject()), state.anchor);
    QCOMPARE(object.value("preset"_L1).toInt(), 1500);
    QCOMPARE(object.value("text"_L1).toString(), state.text);
    QCOMPARE(object.value("timeUp"_L1), QJsonValue(false));
    QCOMPARE(object.value("ground"_L1).toString(), state.ground);
    QCOMPARE(object.value("message"_L1).toString(), state.message);
    // Settings travel as an array of pairs because order counts: an object would sort its keys and
    // put cues/overtime before cues/warn.
    QCOMPARE(object.value("settings"_L1).toArray(),
             (QJsonArray{QJsonArray{u"cues/warn"_s, u"15m,5m"_s},
                         QJsonArray{u"cues/overtime"_s, u"false"_s}}));

    // A state as large as the message and settings may make it stays within a frame.
    RemoteState large = state;
    // This character takes three bytes in UTF-8, so 200 of them make 600 bytes. The bound is on
    // bytes, and plain ASCII would test only a third of that.
    large.message = QString(200, QChar(0x4E2D));
    large.text = u"+23:59:59"_s;
    // The numbers are long on purpose: 13 digits for the sequence and 16 for the time, the latter
    // still below 2^53 and so exact as a double.
    QVERIFY(EncodeState(large, 1LL << 40, 1LL << 52).size() <= MaxFrameBytes);
}

void TestProtocol::answersEchoTheId_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");

    const QJsonValue none(QJsonValue::Undefined);
    // Whole frames can be compared byte for byte because QJsonObject keeps its keys sorted and the
    // output is compact. A new member has to be put in its alphabetical place in these rows.
    QTest::newRow("ok") << EncodeOk(3) << QByteArray(R"({"id":3,"type":"ok"})");
    // An undefined id leaves the member out altogether; it is not written as null.
    QTest::newRow("ok without an id") << EncodeOk(none) << QByteArray(R"({"type":"ok"})");
    QTest::newRow("error") << EncodeError(u"x"_s, u"bad-value"_s)
                           << QByteArray(R"({"error":"bad-value","id":"x","type":"error"})");
    // The arguments are the id, the t0 echoed from the ping, then the server's own t1 and t2,
    // which may be equal but must not run backwards.
    QTest::newRow("pong")
            << EncodePong(7, 5'123'400, 81'234'520, 81'234'521)
            << QByteArray(R"({"id":7,"t0":5123400,"t1":81234520,"t2":81234521,"type":"pong"})");
    QTest::newRow("hello")
            << EncodeHello(u"Tidewell on hall-pc"_s, true, 81'234'000)
            << QByteArray(
                       R"({"control":true,"ms":81234000,"name":"Tidewell on hall-pc","protocol":1,"type":"hello"})");
}

void TestProtocol::answersEchoTheId()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QCOMPARE(frame, expected);
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
