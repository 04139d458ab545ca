// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "messagetext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks how MessageText cleans a message before it is shown: control characters go, space around
// the text is trimmed, and the rest is cut to 200 characters. Each row pairs a raw text with the
// exact result.
class TestMessageText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageText_data();
    void messageText();
};

void TestMessageText::messageText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // The y marks the 200th character, so a cut one place too early shows.
    const QString twoHundred = QString(199, u'x') + u'y';
    // A character beyond the basic plane: two UTF-16 units, one character.
    const QString clef = u"\U0001D11E"_s;
    QTest::newRow("plain") << u"还剩五分钟"_s << u"还剩五分钟"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("line breaks and tabs dropped") << u"两行\n文字\tTab\r"_s << u"两行文字Tab"_s;
    QTest::newRow("other controls dropped") << u"a\u0007b\u001bc\u007fd\u009be"_s << u"abcde"_s;
    QTest::newRow("space around trimmed, inside kept") << u"  a  b \n"_s << u"a  b"_s;
    QTest::newRow("only controls is no message") << u"\n\t\u0000"_s << QString();
    QTest::newRow("200 characters kept") << twoHundred << twoHundred;
    QTest::newRow("the 201st cut") << twoHundred + u'z' << twoHundred;
    // Counting before the removal would lose the last 50 characters.
    QTest::newRow("counted after the controls go")
            << u"\n"_s.repeated(50) + twoHundred << twoHundred;
    QTest::newRow("characters, not UTF-16 units") << clef.repeated(201) << clef.repeated(200);
    // The text kept is 201 UTF-16 units long; a cut at 200 units would leave half a surrogate
    // pair.
    QTest::newRow("a cut never splits a character")
            << QString(199, u'x') + clef + clef << QString(199, u'x') + clef;
}

void TestMessageText::messageText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(MessageText(text), shown);
}

QTEST_APPLESS_MAIN(TestMessageText)

#include "tst_messagetext.moc"
