// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "screenfollower.h"

#include "offscreenscreens.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// Only the primary screen from a-small's name on (twoscreens.json's order): b-big stays.
constexpr char BigOnly[]
        = R"({"screens":[{"name":"b-big","x":0,"y":0,"width":1920,"height":1080}]})";
// a-small alone, b-big unplugged.
constexpr char SmallOnly[]
        = R"({"screens":[{"name":"a-small","x":1920,"y":200,"width":800,"height":600}]})";
// b-big grown, the only screen left.
constexpr char BigGrown[]
        = R"({"screens":[{"name":"b-big","x":0,"y":0,"width":3840,"height":2160}]})";

// b-big grown beside a-small.
constexpr char BigGrownBeside[]
        = R"({"screens":[{"name":"a-small","x":1920,"y":200,"width":800,"height":600},)"
          R"({"name":"b-big","x":0,"y":0,"width":3840,"height":2160}]})";

// The follower on the offscreen screens of twoscreens.json: 800 x 600 at 1920,200, the primary
// one, and 1920 x 1080 at 0,0.
class TestScreenFollower : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // b-big removed first: a-small is then listed first again, and primary.
    void cleanup()
    {
        setScreens(SmallOnly);
        setScreens(StartScreens);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), u"a-small"_s);
    }

    void placesOnThePrimaryScreen()
    {
        QWidget window;
        ScreenFollower follower(&window);
        QCOMPARE(follower.coveredScreen(), QGuiApplication::primaryScreen());
        QCOMPARE(follower.scale(), 1.0);
        const ScreenFollower::Placement placement = follower.place();
        QCOMPARE(placement.screen->name(), u"a-small"_s);
        QCOMPARE(placement.geometry, QRect(1920, 200, 800, 600));
        QCOMPARE(placement.scale, 800.0 / 1920.0);
        QCOMPARE(follower.scale(), placement.scale);
    }

    // A change is said once, after the toolkit has told of it; the scale stays the placed one
    // until the next placement.
    void saysAChangeOnce()
    {
        QWidget window;
        ScreenFollower follower(&window);
        follower.place();
        QSignalSpy changed(&follower, &ScreenFollower::changed);
        setScreens(GrownScreens);
        QCOMPARE(changed.size(), 0);
        QVERIFY(changed.wait());
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(follower.scale(), 800.0 / 1920.0);
        QCOMPARE(follower.place().geometry, QRect(1920, 200, 1366, 768));
        QCOMPARE(follower.scale(), 768.0 / 1080.0);
    }

    // The primary screen gone, the other one is covered and followed from then on.
    void followsTheNewScreen()
    {
        QWidget window;
        ScreenFollower follower(&window);
        QSignalSpy changed(&follower, &ScreenFollower::changed);
        setScreens(BigOnly);
        QVERIFY(changed.wait());
        QCOMPARE(follower.coveredScreen()->name(), u"b-big"_s);
        QCOMPARE(follower.place().geometry, QRect(0, 0, 1920, 1080));
        changed.clear();
        setScreens(BigGrown);
        QVERIFY(changed.wait());
        QCOMPARE(follower.place().scale, 2.0);
    }

    void screenList()
    {
        QCOMPARE(ScreenFollower::screenList(),
                 u"0 a-small 800x600+1920+200 primary\n1 b-big 1920x1080+0+0\n"_s);
    }

    // A name or an index in the list's order; anything else leaves the primary one, said once.
    void choice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("covered");
        QTest::addColumn<bool>("absent");
        QTest::newRow("none: the primary") << QString() << u"a-small"_s << false;
        QTest::newRow("by name") << u"b-big"_s << u"b-big"_s << false;
        QTest::newRow("the primary by name") << u"a-small"_s << u"a-small"_s << false;
        QTest::newRow("by index") << u"1"_s << u"b-big"_s << false;
        QTest::newRow("index 0") << u"0"_s << u"a-small"_s << false;
        QTest::newRow("an index past the last") << u"2"_s << u"a-small"_s << true;
        QTest::newRow("a negative index") << u"-1"_s << u"a-small"_s << true;
        QTest::newRow("a name in another case") << u"B-BIG"_s << u"a-small"_s << true;
        QTest::newRow("an unknown name") << u"HDMI-9"_s << u"a-small"_s << true;
    }
    void choice()
    {
        QFETCH(QString, choice);
        QFETCH(QString, covered);
        QFETCH(bool, absent);
        QWidget window;
        ScreenFollower follower(&window);
        if (absent)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(u"the screen \""_s + choice
                                            + u"\" is not there; using the primary screen until "
                                              u"it comes"_s));
        follower.setChoice(choice);
        QCOMPARE(follower.choice(), choice);
        QCOMPARE(follower.coveredScreen()->name(), covered);
        const ScreenFollower::Placement placement = follower.place();
        QCOMPARE(placement.screen->name(), covered);
        QCOMPARE(placement.geometry, placement.screen->geometry());
        // Chosen again, nothing more is said.
        follower.setChoice(choice);
    }

    // The chosen screen unplugged: the primary one is covered, said once however often the
    // screens change meanwhile; plugged in again, it is covered again, and followed.
    void chosenScreenComesAndGoes()
    {
        QWidget window;
        ScreenFollower follower(&window);
        follower.setChoice(u"b-big"_s);
        QCOMPARE(follower.place().geometry, QRect(0, 0, 1920, 1080));
        QSignalSpy changed(&follower, &ScreenFollower::changed);
        QTest::ignoreMessage(
                QtWarningMsg,
                "the screen \"b-big\" is not there; using the primary screen until it comes");
        setScreens(SmallOnly);
        QVERIFY(changed.wait());
        QCOMPARE(follower.place().geometry, QRect(1920, 200, 800, 600));
        changed.clear();
        setScreens(
                R"({"screens":[{"name":"a-small","x":1920,"y":200,"width":1366,"height":768}]})");
        QVERIFY(changed.wait());
        QCOMPARE(follower.place().geometry, QRect(1920, 200, 1366, 768));
        changed.clear();
        setScreens(StartScreens);
        QVERIFY(changed.wait());
        QCOMPARE(follower.coveredScreen()->name(), u"b-big"_s);
        QCOMPARE(follower.place().geometry, QRect(0, 0, 1920, 1080));
        changed.clear();
        setScreens(BigGrownBeside);
        QVERIFY(changed.wait());
        QCOMPARE(follower.place().scale, 2.0);
    }
};

QTEST_MAIN(TestScreenFollower)
#include "tst_screenfollower.moc"
