// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Paths in stderr lines: whole where short, else bounded with their start and end kept.
#include "elidedpath.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestElidedPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bounded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("whole");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("ordinary") << u"/home/ann/Music/bell.wav"_s << true;
        QTest::newRow("non-ASCII") << u"/home/ann/声音/铃.wav"_s << true;
        QTest::newRow("241 characters, whole") << u"/"_s + QString(240, u'a') << true;
        QTest::newRow("242 characters") << u"/"_s + QString(241, u'a') << false;
        // As long as a command line lets one be given.
        QTest::newRow("131 KB") << u"/start/"_s + QString(131 * 1024, u'x') + u"/end.wav"_s
                                << false;
    }
    void bounded()
    {
        QFETCH(QString, path);
        QFETCH(bool, whole);
        const QString shown = QString::fromLocal8Bit(ElidedPath(path));
        if (whole) {
            QCOMPARE(shown, path);
            return;
        }
        QCOMPARE(shown.size(), 241);
        QCOMPARE(shown.count(QChar(0x2026)), 1);
        QVERIFY(shown.startsWith(path.left(120)));
        QVERIFY(shown.endsWith(path.right(120)));
    }
};

QTEST_GUILESS_MAIN(TestElidedPath)
#include "tst_elidedpath.moc"
