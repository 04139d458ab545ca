// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alarm.h"
#include "cuemenu.h"
#include "form1.h"
#include "form1layout.h"
#include "groundcolours.h"

#include "silentwave.h"

#include <colorref.h>
#include <gdiplus2.h>
#include <globals.h>
#include <outlinedstring.h>
#include <picturebox.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>
#include <wavesound.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
// The flash's period in a test, each step waited for.
constexpr int ShortFlashPeriodMs = 20;

void tick(Form1 &form, int count = 1)
{
    for (int i = 0; i < count; ++i)
        Q_EMIT form.Timer1()->timeout(1);
}

// What the window shows as ground: the picture's, at a corner of it, and every button's.
bool showsGround(const Form1 &form, qint32 colour)
{
    if (form.picture().ground() != OpaqueArgb(colour)
        || form.picture().toImage().pixel(2, form.height() - 2) != OpaqueArgb(colour))
        return false;
    for (int k = 1; k <= 5; ++k)
        if (form.button(k)->BackColor() != colour || form.button(k)->ButtonColorNormal() != colour)
            return false;
    return true;
}

// What DrawTime must leave: the ground, the time drawn whole at the scaled size, then the paused
// caption where the cues show it.
QImage fullRedraw(const Form1 &form)
{
    QImage reference(form.picture().size(), QImage::Format_RGB32);
    reference.fill(form.picture().ground());
    const QString &caption = form.Label1().caption();
    if (const std::optional<QRect> box = DrawTimeBox(form.Label1().geometry(), form.timeScale()))
        DrawOutlinedString(&reference, caption, form.painter().familyOf(caption),
                           218.0f * static_cast<float>(form.timeScale()), 1, box->x(), box->y(),
                           box->width(), box->height(), White, Black, 2, false);
    if (form.cues().pausedShown())
        form.painter().pausedCaption().draw(reference);
    if (!form.painter().message().isEmpty())
        form.painter().messageLine().draw(reference);
    if (!form.painter().clockText().isEmpty())
        form.painter().clockLine().draw(reference);
    return reference;
}

qsizetype countOf(const QImage &image, QRgb colour)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

QWidget *openMenuAt(Form1 &form, const QPoint &position)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, form.mapToGlobal(position));
    QApplication::sendEvent(&form, &event);
    return form.findChild<CueMenu *>();
}

} // namespace

class TestForm1Cues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        PresetSeconds = 0;
        AlarmOn = false;
    }
    void cleanup() { TerminateGDIPlus(); }

    void groundContrast_data()
    {
        QTest::addColumn<qint32>("colour");
        QTest::newRow("amber") << AmberGround;
        QTest::newRow("red") << RedGround;
    }
    void groundContrast()
    {
        QFETCH(qint32, colour);
        QVERIFY(ContrastRatio(OpaqueArgb(colour), White) >= MinimumTextContrast);
        // The formula itself: its two ends, and the sky blue's own weak contrast.
        QCOMPARE(ContrastRatio(0xFF000000, White), 21.0);
        QCOMPARE(ContrastRatio(OpaqueArgb(colour), OpaqueArgb(colour)), 1.0);
        QVERIFY(ContrastRatio(OpaqueArgb(SkyGround), White) < 2.0);
        QCOMPARE(OpaqueArgb(SkyGround), 0xFF33CCFFu);
    }

    // The ground turns at each threshold and back at a reset; without settings it never does.
    void warningGrounds()
    {
        Form1 form;
        form.show();
        CueSettings settings;
        settings.warnSeconds = {5, 2};
        form.setCueSettings(settings);
        PresetSeconds = 6;
        form.clock().TakePreset();
        form.clock().ToggleStartPause();
        QVERIFY(showsGround(form, SkyGround));
        tick(form);
        QVERIFY(showsGround(form, AmberGround));
        tick(form, 2);
        QVERIFY(showsGround(form, AmberGround));
        tick(form);
        QVERIFY(showsGround(form, RedGround));
        form.clock().ResetCount();
        QVERIFY(showsGround(form, SkyGround));
        QCOMPARE(form.Label1().caption(), u"00:00:06"_s);

        form.setCueSettings(CueSettings());
        form.clock().ToggleStartPause();
        tick(form, 6);
        QVERIFY(form.clock().isTimeUp());
        QVERIFY(showsGround(form, SkyGround));
    }

    // From time-up the ground turns each period (a second, shortened here) until silenced: switched
    // off (as the clock and a start do), by Escape or by a double-click, with a sound file or
    // without one, where the alarm never comes on.
    void flashUntilSilenced_data()
    {
        QTest::addColumn<QString>("silence");
        QTest::addColumn<bool>("soundFile");
        QTest::newRow("switched off, a sound file") << u"off"_s << true;
        QTest::newRow("switched off, no sound file") << u"off"_s << false;
        QTest::newRow("Escape, a sound file") << u"Escape"_s << true;
        QTest::newRow("Escape, no sound file") << u"Escape"_s << false;
        QTest::newRow("double-click, no sound file") << u"double-click"_s << false;
    }
    void flashUntilSilenced()
    {
        QFETCH(QString, silence);
        QFETCH(bool, soundFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (soundFile) {
            QFile file(dir.path() + u"/Sound.wav"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(SilentWave()), SilentWave().size());
        }
        SetAlarmDirectory(dir.path());
        Form1 form;
        form.cuePresenter().setFlashPeriod(ShortFlashPeriodMs);
        form.show();
        CueSettings settings;
        settings.flash = true;
        form.setCueSettings(settings);
        PresetSeconds = 1;
        form.clock().TakePreset();
        form.clock().ToggleStartPause();
        tick(form);
        QCOMPARE(AlarmOn, soundFile);
        QVERIFY(showsGround(form, RedGround));
        // The window shows each step before the spy hears of it.
        QSignalSpy flashed(&form.cuePresenter(), &CuePresenter::flashed);
        QVERIFY(flashed.wait());
        QVERIFY(showsGround(form, SkyGround));
        QVERIFY(flashed.wait());
        QVERIFY(showsGround(form, RedGround));
        if (silence == u"off")
            SetAlarm(false);
        else if (silence == u"Escape")
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(300, 700));
        QVERIFY(showsGround(form, SkyGround));
        QVERIFY(!form.cues().flashing());
        QVERIFY(!AlarmOn);
        // Only the double-click also resets the count.
        QCOMPARE(form.Label1().caption() == QString::fromUtf16(TimeUpText),
                 silence != u"double-click");
        SetAlarmDirectory(QString());
    }

    // The repeat ends by itself once its minutes have passed (a minute shortened here to
    // 2.5 s, the pause to 0.1 s): it plays again after each end until then, and not after,
    // while the alarm stays on. A play lasts the sound and the device's tail, longer on a
    // loaded machine or right after a cut sound: the minute leaves room for a second one.
    void repeatEndsAfterItsMinutes()
    {
        constexpr qint64 MinuteMs = 2500;
        constexpr qint64 PauseMs = 100;
        constexpr int WatchMs = 20000;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.path() + u"/Sound.wav"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(SilentWave()), SilentWave().size());
        file.close();
        SetAlarmDirectory(dir.path());
        SetAlarmRepeatMinuteLength(MinuteMs);
        SetAlarmRepeatPause(PauseMs);
        SetAlarmRepeat(1);
        // Put back however the test ends: a failed check returns early.
        const auto restore = qScopeGuard([] {
            SetAlarm(false);
            SetAlarmRepeat(0);
            SetAlarmRepeatMinuteLength(0);
            SetAlarmRepeatPause(0);
            SetAlarmDirectory(QString());
        });
        // Each end is timed by its signal: polling whether the short sound plays misses plays
        // on a loaded machine. The receiver goes with this function, and the connection with
        // it, however it returns: the alarm outlives the locals the slot writes to.
        QElapsedTimer since;
        QList<qint64> ends;
        const QObject receiver;
        connect(&Alarm::current(), &Alarm::soundEnded, &receiver,
                [&ends, &since] { ends.append(since.elapsed()); });
        since.start();
        SetAlarm(true);
        // Past the limit and quiet; then a few pauses more, in which no play may begin. Only
        // a start counts: the end of the last play is told a little after WaveIsPlaying turns
        // false, and a play lasts far longer than a poll.
        QTRY_VERIFY_WITH_TIMEOUT(since.elapsed() > MinuteMs + 2 * PauseMs && !WaveIsPlaying(),
                                 WatchMs);
        const qint64 quietUntil = since.elapsed() + 8 * PauseMs;
        while (since.elapsed() < quietUntil && !WaveIsPlaying())
            QTest::qWait(5);
        QVERIFY(!WaveIsPlaying());
        QVERIFY2(ends.size() >= 2, qPrintable(QString::number(ends.size())));
        // A play begins a pause after an end, and only before the limit (with the watch's own
        // lag): the end that was followed by the last play came before it.
        const qint64 lastStart = ends.at(ends.size() - 2) + PauseMs;
        QVERIFY2(lastStart < MinuteMs + 2 * PauseMs, qPrintable(QString::number(lastStart)));
        QVERIFY(AlarmOn);
    }

    // The window owns its alarm, which the free functions work on while it lives; it says
    // when its sound ends, whether the sound played out or was cut.
    void windowsAlarmSaysItsEnd_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("played out") << false;
        QTest::newRow("switched off") << true;
    }
    void windowsAlarmSaysItsEnd()
    {
        QFETCH(bool, cut);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.path() + u"/Sound.wav"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(SilentWave()), SilentWave().size());
        file.close();
        SetAlarmDirectory(dir.path());
        Alarm *own = nullptr;
        {
            Form1 form;
            own = form.findChild<Alarm *>();
            QVERIFY(own);
            QCOMPARE(&Alarm::current(), own);
            QSignalSpy ends(own, &Alarm::soundEnded);
            QSignalSpy switched(own, &Alarm::switched);
            PresetSeconds = 1;
            form.clock().TakePreset();
            form.clock().ToggleStartPause();
            tick(form);
            QVERIFY(AlarmOn);
            QCOMPARE(switched.size(), 1);
            QVERIFY(WaveIsPlaying());
            if (cut)
                QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(300, 700));
            QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 5000);
            QVERIFY(!WaveIsPlaying());
            QCOMPARE(AlarmOn, !cut);
            QCOMPARE(switched.size(), cut ? 2 : 1);
            QCOMPARE(ends.size(), 1);
            SetAlarm(false);
        }
        QVERIFY(&Alarm::current() != own);
        SetAlarmDirectory(QString());
    }

    // The caption is drawn into the picture while a count with time left is paused, and any
    // sequence of draws leaves the picture of a full clear and redraw. Steps: s start or pause,
    // t tick, r reset, + the setting on, - off.
    void pausedCaption_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("shownAtEnd");
        QTest::newRow("paused, then on") << u"st s +"_s << true;
        QTest::newRow("on, paused after ticks") << u"+ stt s"_s << true;
        QTest::newRow("paused, started, ticked, paused again") << u"+ st s stt s"_s << true;
        QTest::newRow("gone on a start") << u"+ st s s"_s << false;
        QTest::newRow("gone on a tick after the start") << u"+ st s st"_s << false;
        QTest::newRow("gone on reset") << u"+ st s r"_s << false;
        QTest::newRow("gone with the setting") << u"+ st s -"_s << false;
        QTest::newRow("not at time-up") << u"+ sttttt"_s << false;
    }
    void pausedCaption()
    {
        QFETCH(QString, steps);
        QFETCH(bool, shownAtEnd);
        Form1 form;
        form.show();
        PresetSeconds = 5;
        form.clock().TakePreset();
        CueSettings settings;
        for (const QChar step : steps) {
            if (step == u's') {
                form.clock().ToggleStartPause();
            } else if (step == u't') {
                tick(form);
            } else if (step == u'r') {
                form.clock().ResetCount();
            } else if (step == u'+' || step == u'-') {
                settings.showPaused = step == u'+';
                form.setCueSettings(settings);
            } else {
                continue;
            }
            QCOMPARE(form.picture().toImage(), fullRedraw(form));
            QCOMPARE(form.painter().drawnPausedCaption().isEmpty(), !form.cues().pausedShown());
        }
        QCOMPARE(form.cues().pausedShown(), shownAtEnd);
        // Under the time, across its middle, inside the window; white and black where shown.
        const QRect area = form.painter().pausedCaption().area();
        QVERIFY(area.top() > form.Label1().geometry().bottom());
        QVERIFY(qAbs(area.left() + area.right() + 1 - form.width()) <= 1);
        QVERIFY(form.rect().contains(area));
        const QImage shown = form.picture().toImage().copy(area);
        QCOMPARE(countOf(shown, White) > 0, shownAtEnd);
        QCOMPARE(countOf(shown, Black) > 0, shownAtEnd);
    }

    // The menu opens on the ground, not on a button; a choice applies and is said.
    // A chosen sound plays where it can; else Sound.wav does.
    void chosenSound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("played");
        QTest::newRow("a WAV") << u"bell.wav"_s << SilentWave() << true;
        QTest::newRow("missing") << QString() << QByteArray() << false;
        QTest::newRow("not a WAV") << u"text.wav"_s << QByteArray("not a sound") << false;
        QTest::newRow("a WAV header alone") << u"cut.wav"_s << SilentWave().first(20) << false;
        QTest::newRow("a folder") << u"folder.wav"_s << QByteArray() << false;
        // Thousands of empty chunks ahead of the samples: refused, not read at time-up.
        QByteArray chunked = SilentWave();
        chunked.insert(12, QByteArray("JUNK\0\0\0\0", 8).repeated(5000));
        QTest::newRow("chunks ahead past the bound") << u"chunked.wav"_s << chunked << false;
    }
    void chosenSound()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, played);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SetAlarmDirectory(dir.path());
        const QString path = dir.path() + u'/' + (name.isEmpty() ? u"gone.wav"_s : name);
        if (name == u"folder.wav") {
            QVERIFY(QDir().mkpath(path));
        } else if (!name.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        SetAlarmSoundFile(path);
        QCOMPARE(AlarmSoundPath(), played ? path : dir.path() + u"/Sound.wav"_s);
        SetAlarmSoundFile(QString());
        QCOMPARE(AlarmSoundPath(), dir.path() + u"/Sound.wav"_s);
        SetAlarmDirectory(QString());
    }

    // A repeating alarm plays again after each end until switched off; a single one does not.
    void repeatUntilOff_data()
    {
        QTest::addColumn<qint32>("minutes");
        QTest::newRow("repeating") << 1;
        QTest::newRow("once") << 0;
    }
    void repeatUntilOff()
    {
        QFETCH(qint32, minutes);
        constexpr qint64 PauseMs = 100;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.path() + u"/Sound.wav"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(SilentWave()), SilentWave().size());
        file.close();
        SetAlarmDirectory(dir.path());
        SetAlarmRepeatPause(PauseMs);
        SetAlarmRepeat(minutes);
        // How long until WaveIsPlaying is as wanted, looked at every few milliseconds; -1 if
        // not within the time.
        const auto within = [](bool playing, qint64 milliseconds) {
            QElapsedTimer waited;
            waited.start();
            while (WaveIsPlaying() != playing && waited.elapsed() < milliseconds)
                QTest::qWait(5);
            return WaveIsPlaying() == playing ? waited.elapsed() : -1;
        };
        const auto playsWithin = [&within](qint64 milliseconds) {
            return within(true, milliseconds);
        };
        SetAlarm(true);
        QVERIFY(WaveIsPlaying());
        QVERIFY(within(false, 5000) >= 0);
        // The next play comes after the pause (waited for up to twenty of them); none comes
        // within five for a single alarm, nor once it is switched off.
        const qint64 next = playsWithin((minutes > 0 ? 20 : 5) * PauseMs);
        QCOMPARE(next >= 0, minutes > 0);
        if (minutes > 0)
            QVERIFY2(next >= PauseMs - 20, qPrintable(QString::number(next)));
        SetAlarm(false);
        QVERIFY(!WaveIsPlaying());
        QCOMPARE(playsWithin(5 * PauseMs), -1);
        SetAlarmRepeat(0);
        SetAlarmRepeatPause(0);
        SetAlarmDirectory(QString());
    }

    void contextMenu()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint onButton = form.button(3)->geometry().center();
        QCOMPARE(openMenuAt(form, onButton), nullptr);
        QWidget *menu = openMenuAt(form, QPoint(300, 700));
        QVERIFY(menu != nullptr);
        QTRY_VERIFY(menu->isVisible());
        QSignalSpy chosen(&form, &Form1::cueSettingChosen);
        menu->findChild<QAction *>(QString::fromUtf16(FlashKey))->trigger();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString::fromUtf16(FlashKey));
        QVERIFY(form.cueSettings().flash);
        menu->findChild<QAction *>(u"warn 5m,1m"_s)->trigger();
        QCOMPARE(form.cueSettings().warnSeconds, (QList<qint32>{300, 60}));
        menu->findChild<QAction *>(u"repeat 10"_s)->trigger();
        QCOMPARE(form.cueSettings().repeatMinutes, 10);
        QVERIFY(AlarmRepeats());
        QCOMPARE(chosen.count(), 3);
        // A count under way goes on.
        QVERIFY(!form.clock().TimerEnabled());
        menu->close();
        form.setCueSettings(CueSettings());
        QVERIFY(!AlarmRepeats());
    }

    // Thresholds typed in the menu are read as --warn reads them; one that cannot be read
    // changes nothing and leaves the menu open.
    void typedWarnings()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *menu = openMenuAt(form, QPoint(300, 700));
        QVERIFY(menu != nullptr);
        auto *edit = menu->findChild<QLineEdit *>(u"warn typed"_s);
        QVERIFY(edit != nullptr);
        QSignalSpy chosen(&form, &Form1::cueSettingChosen);
        edit->setText(u"15m,soon"_s);
        Q_EMIT edit->returnPressed();
        QCOMPARE(chosen.count(), 0);
        QVERIFY(form.cueSettings().warnSeconds.isEmpty());
        edit->setText(u"5m, 15m"_s);
        Q_EMIT edit->returnPressed();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(form.cueSettings().warnSeconds, (QList<qint32>{900, 300}));
        QTRY_VERIFY(!menu->isVisible());
    }

    // Over the end: time-up as without it, then the time over on the red ground, drawn as the
    // time is; a start begins the preset again on the sky.
    void overtime()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CueSettings settings;
        settings.overtime = true;
        form.setCueSettings(settings);
        form.clock().TakeDuration(2);
        form.clock().Start();
        tick(form, 2);
        QCOMPARE(form.Label1().caption(), QString::fromUtf16(TimeUpText));
        QVERIFY(showsGround(form, SkyGround));
        QVERIFY(form.Timer1()->isEnabled());
        tick(form);
        QCOMPARE(form.Label1().caption(), u"+00:00:01"_s);
        QVERIFY(showsGround(form, RedGround));
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        tick(form, 134);
        QCOMPARE(form.Label1().caption(), u"+00:02:15"_s);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        QTest::mousePress(form.button(3)->picButton(), Qt::LeftButton);
        QVERIFY(showsGround(form, SkyGround));
        tick(form);
        QCOMPARE(form.Label1().caption(), u"00:00:01"_s);
    }

    // Locked, a running count survives one double-click, one reset press and one close press;
    // the second within the window does it. Unlocked, one does it, as always.
    void lock_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("locked") << true;
        QTest::newRow("unlocked") << false;
    }
    void lock()
    {
        QFETCH(bool, locked);
        Form1 form;
        int ends = 0;
        form.setEndProgram([&ends] { ++ends; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CueSettings settings;
        settings.lock = locked;
        form.setCueSettings(settings);
        form.clock().TakeDuration(600);
        form.clock().Start();
        tick(form);
        const QPoint ground(300, 700);
        QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, ground);
        QCOMPARE(form.clock().TimerEnabled(), locked);
        if (locked) {
            QCOMPARE(form.clock().RemainingSeconds(), 599);
            // The held press asks for the second in the message's place, for its window only.
            QCOMPARE(form.painter().message(), u"再按一次以重置"_s);
            QCOMPARE(form.picture().toImage(), fullRedraw(form));
            QTRY_COMPARE_WITH_TIMEOUT(form.painter().message(), QString(), 10000);
            QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, ground);
            QVERIFY(form.clock().TimerEnabled());
            QTest::mouseDClick(&form, Qt::LeftButton, Qt::NoModifier, ground);
            QVERIFY(!form.clock().TimerEnabled());
            QCOMPARE(form.clock().RemainingSeconds(), 600);
            QCOMPARE(form.painter().message(), QString());
        }
        QCOMPARE(form.painter().message(), QString());
        form.clock().Start();
        QTest::mousePress(form.button(1)->picButton(), Qt::LeftButton);
        QCOMPARE(ends, locked ? 0 : 1);
        QTest::mousePress(form.button(1)->picButton(), Qt::LeftButton);
        QCOMPARE(ends, locked ? 1 : 2);
        // A paused count is not locked.
        form.clock().ToggleStartPause();
        QTest::mousePress(form.button(2)->picButton(), Qt::LeftButton);
        QCOMPARE(form.guard().waiting(0), std::nullopt);
        // A later start's duration too: taken at its second one.
        form.clock().Start();
        form.takeRequest({60, false});
        QCOMPARE(form.clock().RemainingSeconds(), locked ? 600 : 60);
        form.takeRequest({60, false});
        QCOMPARE(form.clock().RemainingSeconds(), 60);
    }

    // The clock line: the time of day and the end of the count, under the message's place;
    // only the time of day once the count is over.
    void clockLine()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CueSettings settings;
        settings.clock = true;
        form.setCueSettings(settings);
        const auto line = [](int seconds) {
            const QTime now = QTime::currentTime();
            return now.toString(u"HH:mm"_s) + u" → "_s + now.addSecs(seconds).toString(u"HH:mm"_s);
        };
        const QString before = line(5400);
        form.takeRequest({5400, true});
        const QString after = line(5400);
        const QString shown = form.painter().clockText();
        QVERIFY2(shown == before || shown == after, qPrintable(shown));
        QVERIFY(form.painter().clockLine().area().top()
                > form.painter().pausedCaption().area().bottom());
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        form.setMessage(u"message"_s);
        QVERIFY(!form.painter().clockLine().area().intersects(form.painter().messageLine().area()));
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        form.clock().TakeDuration(1);
        form.clock().Start();
        tick(form);
        QCOMPARE(form.painter().clockText().size(), 5);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        settings.clock = false;
        form.setCueSettings(settings);
        QCOMPARE(form.painter().clockText(), QString());
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
    }

    // A preset from a request is said, for the settings file to remember; a request without a
    // duration says none.
    void presetTaken()
    {
        Form1 form;
        QSignalSpy taken(&form, &Form1::presetTaken);
        form.takeRequest({1500, true});
        form.takeRequest({std::nullopt, false});
        QCOMPARE(taken.count(), 1);
        QCOMPARE(taken.at(0).at(0).toInt(), 1500);
    }

    // A later start's message and cue settings are applied at once, over the window's own.
    void handedOverCues()
    {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CueSettings settings;
        settings.flash = true;
        form.setCueSettings(settings);
        TimerRequest request;
        request.settings = {{QString::fromUtf16(WarnKey), u"15m,5m"_s},
                            {QString::fromUtf16(OvertimeKey), u"true"_s}};
        request.message = u"  第一行\n第二行 "_s;
        form.takeRequest(request);
        QCOMPARE(form.cueSettings().warnSeconds, (QList<qint32>{900, 300}));
        QVERIFY(form.cueSettings().overtime);
        QVERIFY(form.cueSettings().flash);
        QVERIFY(form.clock().Overtime());
        QCOMPARE(form.message(), u"第一行第二行"_s);
        // Under the time, drawn whole; a tick after it redraws only the time's part.
        const QRect line = form.painter().messageLine().area();
        QVERIFY(!line.isEmpty());
        QVERIFY(line.top() > form.Label1().geometry().bottom());
        QVERIFY(form.rect().contains(line));
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        QVERIFY(countOf(form.picture().toImage().copy(line), White) > 0);
        form.clock().TakeDuration(90);
        form.clock().Start();
        tick(form);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        // A long one is made smaller to fit across the window.
        form.setMessage(QString(200, u'宽'));
        QVERIFY(form.rect().contains(form.painter().messageLine().area()));
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        TimerRequest clear;
        clear.message = QString();
        form.takeRequest(clear);
        QCOMPARE(form.message(), QString());
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        QCOMPARE(countOf(form.picture().toImage().copy(line), White), 0);
    }
};

QTEST_MAIN(TestForm1Cues)

#include "tst_form1cues.moc"
