// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuepresenter.h"
#include "groundcolours.h"

#include <colorref.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Short, for the flash to step within a test; the default is checked on its own.
constexpr int ShortPeriodMs = 20;

// A presenter brought to a moment of the count: "sky" (nothing passed), "amber" (a threshold
// passed), "paused" (paused with time left, the caption asked for), "flashing" (time-up).
void bringTo(CuePresenter &presenter, const QString &moment)
{
    CueSettings settings;
    settings.warnSeconds = {5};
    settings.flash = true;
    settings.showPaused = true;
    presenter.setSettings(settings);
    presenter.countChanged(CountEvent::Restarted, 6);
    presenter.countChanged(CountEvent::Started, 6);
    if (moment == u"amber")
        presenter.countChanged(CountEvent::Ticked, 5);
    else if (moment == u"paused")
        presenter.countChanged(CountEvent::Paused, 6);
    else if (moment == u"flashing")
        presenter.countChanged(CountEvent::TimeUp, 0);
}

QRgb shown(qint32 colour)
{
    return OpaqueArgb(colour);
}

} // namespace

class TestCuePresenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultPeriod()
    {
        QCOMPARE(CuePresenter().flashPeriod(), 1000);
        CuePresenter presenter(ShortPeriodMs);
        QCOMPARE(presenter.flashPeriod(), ShortPeriodMs);
        presenter.setFlashPeriod(2 * ShortPeriodMs);
        QCOMPARE(presenter.flashPeriod(), 2 * ShortPeriodMs);
    }

    // What the window must change, from what it shows.
    void show_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("draw");
        QTest::addColumn<QRgb>("shownGround");
        QTest::addColumn<bool>("captionShown");
        QTest::addColumn<qint32>("ground"); // -1: unchanged
        QTest::addColumn<bool>("redraw");

        const QRgb sky = shown(SkyGround);
        const QRgb amber = shown(AmberGround);
        QTest::newRow("sky as shown") << u"sky"_s << true << sky << false << -1 << false;
        QTest::newRow("amber, drawn by the clock")
                << u"amber"_s << false << sky << false << AmberGround << false;
        QTest::newRow("amber, drawn here")
                << u"amber"_s << true << sky << false << AmberGround << true;
        QTest::newRow("amber as shown") << u"amber"_s << true << amber << false << -1 << false;
        QTest::newRow("back to sky") << u"sky"_s << false << amber << false << SkyGround << false;
        QTest::newRow("paused, caption missing")
                << u"paused"_s << false << sky << false << -1 << true;
        QTest::newRow("paused, caption shown")
                << u"paused"_s << false << sky << true << -1 << false;
        QTest::newRow("caption left from a pause")
                << u"sky"_s << false << sky << true << -1 << true;
        // The new ground clears the caption too: it is drawn again even where it was.
        QTest::newRow("paused on a new ground")
                << u"paused"_s << false << amber << true << SkyGround << true;
    }

    void show()
    {
        QFETCH(QString, moment);
        QFETCH(bool, draw);
        QFETCH(QRgb, shownGround);
        QFETCH(bool, captionShown);
        QFETCH(qint32, ground);
        QFETCH(bool, redraw);
        CuePresenter presenter(ShortPeriodMs);
        bringTo(presenter, moment);
        const CuePresenter::Change change = presenter.show(draw, shownGround, captionShown);
        QCOMPARE(change.ground.value_or(-1), ground);
        QCOMPARE(change.redraw, redraw);
    }

    // From time-up the ground turns each period until the alarm goes off; a restart ends it too.
    void flash_data()
    {
        QTest::addColumn<bool>("byAlarm");
        QTest::newRow("alarm off") << true;
        QTest::newRow("restart") << false;
    }

    void flash()
    {
        QFETCH(bool, byAlarm);
        CuePresenter presenter(ShortPeriodMs);
        QSignalSpy flashed(&presenter, &CuePresenter::flashed);
        bringTo(presenter, u"flashing"_s);
        QRgb ground = shown(SkyGround);
        const auto follow = [&presenter, &ground] {
            if (const std::optional<qint32> colour = presenter.show(true, ground, false).ground)
                ground = shown(*colour);
        };
        follow();
        QCOMPARE(ground, shown(RedGround));
        QVERIFY(flashed.wait());
        follow();
        QCOMPARE(ground, shown(SkyGround));
        QVERIFY(flashed.wait());
        follow();
        QCOMPARE(ground, shown(RedGround));

        if (byAlarm)
            presenter.alarmOff();
        else
            presenter.countChanged(CountEvent::Restarted, 6);
        follow();
        QVERIFY(!presenter.flashing());
        QCOMPARE(ground, shown(SkyGround));
        QVERIFY(!flashed.wait(5 * ShortPeriodMs));
    }

    // A warning sound is due where a threshold is passed and the sound is asked for.
    void warningSound_data()
    {
        QTest::addColumn<bool>("warnSound");
        QTest::addColumn<qint32>("remaining");
        QTest::addColumn<bool>("due");
        QTest::newRow("passed") << true << 5 << true;
        QTest::newRow("not yet") << true << 6 << false;
        QTest::newRow("no sound") << false << 5 << false;
    }

    void warningSound()
    {
        QFETCH(bool, warnSound);
        QFETCH(qint32, remaining);
        QFETCH(bool, due);
        CuePresenter presenter;
        CueSettings settings;
        settings.warnSeconds = {5};
        settings.warnSound = warnSound;
        presenter.setSettings(settings);
        QVERIFY(!presenter.countChanged(CountEvent::Restarted, 7));
        QVERIFY(!presenter.countChanged(CountEvent::Started, 7));
        QCOMPARE(presenter.countChanged(CountEvent::Ticked, remaining), due);
        QCOMPARE(presenter.settings().warnSound, warnSound);
    }
};

QTEST_GUILESS_MAIN(TestCuePresenter)
#include "tst_cuepresenter.moc"
