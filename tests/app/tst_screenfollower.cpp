#include "screenfollower.h"

#include "offscreenscreens.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// Only the primary screen from a-small's name on (twoscreens.json's order): b-big stays.
constexpr char BigOnly[]
        = R"({"screens":[{"name":"b-big","x":0,"y":0,"width":1920,"height":1080}]})";
// b-big grown, the only screen left.
constexpr char BigGrown[]
        = R"({"screens":[{"name":"b-big","x":0,"y":0,"width":3840,"height":2160}]})";

// The follower on the offscreen screens of twoscreens.json: 800 x 600 at 1920,200, the primary
// one, and 1920 x 1080 at 0,0.
class TestScreenFollower : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setScreens(StartScreens); }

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
};

QTEST_MAIN(TestScreenFollower)
#include "tst_screenfollower.moc"
