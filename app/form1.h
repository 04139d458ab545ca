// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "autosizelabel.h"
#include "cuepresenter.h"
#include "form1keys.h"
#include "pointerhider.h"
#include "requesthandler.h"
#include "screenfollower.h"
#include "theme.h"
#include "timepainter.h"
#include "timerrequest.h"

#include <clockview.h>
#include <countdownclock.h>
#include <cuesettings.h>
#include <cuestate.h>
#include <displayawakerule.h>
#include <slipguard.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class ScreenWindows;
class TickTimer;
class sGraphicsButton;

// The program's main window: full screen, borderless, above all others, off the taskbar (or, when
// chosen, a window of its own: decorated, resizable, on the taskbar, the time sized to it). It
// shows the countdown huge on the sky-blue ground with five icon buttons at the top right
// (close, reset, start/pause, set time, about) and carries out what its CountdownClock asks.
// Constructing it runs its Load; showing it is the caller's.
class Form1 : public QWidget, public ClockView
{
    Q_OBJECT

public:
    // timer1 is the tick source, taken over; a benchmark hands in one on a clock of its own.
    // leader: this window is a mirror of that one on another screen (see ScreenWindows): it has
    // no alarm and shows the leader's count, and its input goes to the leader.
    explicit Form1(QWidget *parent = nullptr, TickTimer *timer1 = nullptr, Form1 *leader = nullptr);
    ~Form1() override;

    // ClockView
    void ShowTimeText(const QString &text) override;
    void ShowStartPauseIcon(const QString &drawingCommand) override;
    void SetTimerEnabled(bool enabled) override;
    void DrawTime() override;
    void SetAlarm(bool on) override;
    void CountChanged(CountEvent event, qint32 remaining) override;

    CountdownClock &clock() { return m_clock; }
    // The count the window shows: its own, or its leader's for a mirror.
    const CountdownClock &shownClock() const
    {
        return m_leader != nullptr ? m_leader->m_clock : m_clock;
    }
    // Shows the sheet of the keys and the menu over the covered screen; it goes at any key or
    // click.
    void showKeys();
    TickTimer *Timer1() const { return m_timer1; }
    const AutoSizeLabel &Label1() const { return m_label1; }
    // sGraphicsButton1 to sGraphicsButton5; k counts from 1.
    sGraphicsButton *button(int k) const;
    // The persistent image: what the window shows outside the buttons.
    const PersistentImage &picture() const { return m_painter.picture(); }
    // The time's painter: its families, the paused caption as laid out and as drawn.
    const TimePainter &painter() const { return m_painter; }

    // The screen the window covers: the chosen one where it is there, else the primary one.
    QScreen *coveredScreen() const { return m_screens.coveredScreen(); }
    // The screen to cover (ScreenFollower::setChoice); the window moves there at once.
    void setScreenChoice(const QString &choice);
    // A window of its own (true) or full screen. The count goes on as it was; a window of its
    // own takes the geometry of setWindowGeometry where it is on the covered screen.
    void setWindowed(bool windowed);
    bool windowed() const { return m_windowed; }
    // A window of its own stays above the others.
    void setOnTop(bool onTop);
    // The geometry a window of its own takes next (its inside, in screen coordinates).
    void setWindowGeometry(const std::optional<QRect> &geometry);
    // A window on every screen at once (true), all of one count, or this one alone. It is full
    // screen then.
    void setAllScreens(bool all);
    bool allScreens() const { return m_screenWindows != nullptr; }
    // The pointer hides over the full-screen window after a still spell (PointerHider).
    void setHidePointer(bool hide);
    PointerHider &pointerHider() { return m_pointerHider; }
    // The mirrors on the other screens while allScreens().
    QList<Form1 *> mirrors() const;
    // Takes mirror on: it shows this window's count from now on, drawn in the same turn.
    void addMirror(Form1 *mirror);
    // The time's layout scale on the covered screen (1 at 1920 x 1080).
    double timeScale() const { return m_timeScale; }
    // The cues chosen: they apply from now on, to the count under way too.
    void setCueSettings(const CueSettings &settings);
    const CueSettings &cueSettings() const { return m_cuePresenter.settings(); }
    const CueState &cues() const { return m_cuePresenter.state(); }
    // The grounds, the flash and the warnings; a test shortens the flash here.
    CuePresenter &cuePresenter() { return m_cuePresenter; }

    // The colours of the window, its mirrors' too; the custom theme is offered in the menu where
    // there is one.
    void setTheme(const Theme &theme);
    const Theme &theme() const { return m_cuePresenter.theme(); }
    void setCustomTheme(const std::optional<Theme> &custom) { m_customTheme = custom; }

    // The time's size: the share of the screen's width (or height, where that binds) it takes,
    // centred; none for the usual size and place.
    void setTimeSize(std::optional<double> share);
    std::optional<double> timeSize() const { return m_timeSize; }

    // What the close button does: end the process at once, without the unload steps.
    void setEndProgram(std::function<void()> endProgram);

    // A request from the command line or a later start. Its duration is taken as OK in the
    // set-time dialog takes the boxes, and started if asked: an alarm that sounds stops first,
    // and an open set-time dialog closes first as by its close button (what was typed there
    // is dropped), the request taken once it is gone. Without a duration nothing changes.
    void takeRequest(const TimerRequest &request);
    // Raises and activates the window and puts it back into the topmost band. A dialog or
    // message box of its own that is open stays in front of it, as it holds the input; a
    // set-time dialog closing for a request leaves it to the dialog's close.
    void bringToFront();
    // Where requests go, and whether the set-time dialog is open.
    const RequestHandler &requests() const { return m_requests; }
    // The line shown under the time, as MessageText makes it; empty for none.
    void setMessage(const QString &text);
    const QString &message() const { return m_message; }
    // Whether the window serves as a controller, for its menu.
    void setServing(bool serving) { m_serving = serving; }
    // The lock of a running count (CueSettings::lock), with the action that waits now.
    const SlipGuard &guard() const { return m_guard; }
    // A count kept elsewhere (a controller's): the clock no longer ticks by itself, and reset,
    // start/pause and the steps of the time left go to route instead (seconds: the step).
    using CommandRoute = std::function<void(Form1Command command, qint32 seconds)>;
    void followCount(CommandRoute route);
    bool following() const { return bool(m_route); }

Q_SIGNALS:
    // The unload steps have run; the program ends after them.
    void unloaded();
    // The right-click menu changed the setting key; cueSettings() holds the new value.
    void cueSettingChosen(const QString &key);
    // A preset was set by a request or by the set-time dialog's close (PresetSeconds then).
    void presetTaken(qint32 seconds);
    // The right-click menu chose a screen: its name, or empty for the primary one.
    void screenChosen(const QString &choice);
    // A window of its own was moved or resized: its geometry, said once it has settled.
    void windowGeometryChanged(const QRect &geometry);
    // The right-click menu chose all screens at once, or this one alone.
    void allScreensChosen(bool all);
    // The right-click menu switched the pointer's hiding.
    void hidePointerChosen(bool hide);
    // The right-click menu chose a theme, by name, or a size of the time, as TimeSizeText says.
    void themeChosen(const QString &name);
    void timeSizeChosen(const QString &text);
    // The right-click menu switched serving as a controller, or asked for the control page's
    // code.
    void serveChosen(bool serve);
    void controlCodeChosen();
    // What the window shows or how it counts may have changed: the time, the running state,
    // the ground, the message or the cue settings.
    void shownChanged();

protected:
    void showEvent(QShowEvent *event) override;
    QPaintEngine *paintEngine() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The keys of Form1KeyCommand, each by the way its button or gesture goes.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The menu of cues, outside the buttons.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setGround(QRgb ground);
    // The text's colour of the theme shown, on the time and the buttons' drawings.
    void applyThemeText();
    // The time's scale and the label's place for the chosen size on this client, and the
    // bottom of its digits there.
    struct SizedTime
    {
        double scale = 1.0;
        QPointF position;
        double inkBottom = 0.0;
    };
    SizedTime sizedTime(double screenScale);
    void createButtons();
    void Load();
    // The layout steps of Load for the covered screen as it is now: place, size, the buttons'
    // places, the label's font and place.
    void layOut();
    // A changed screen: the layout steps again, the time redrawn, back to the top.
    void relayout();
    // The layout steps and a drawing, as relayout where the window shows.
    void relayoutShown();
    void Unload();
    // The flags and the taskbar entry of the mode.
    void applyWindowMode();
    // Raised, and in the topmost band unless a window of its own that is not on top; takeFocus:
    // activated too.
    void joinBand(bool takeFocus);
    // origin: the window whose set-time button was pressed, this one or a mirror of it.
    void setTimeClicked(const Form1 *origin);
    void aboutClicked();
    // The caption of the time for this window, with its title and, at a chosen size, its layout.
    void showCaption(const QString &text);
    // The title with the clock's time text, to the whole minute; during a tick, set after the
    // picture is on screen.
    void showTitle(const QString &timeText);
    // Ends a sounding alarm; nothing else changes.
    void silenceAlarm();
    // Lets the display sleep for good, before the window goes.
    void releaseDisplay();
    // Shows what the cue state says: the ground, the flash, the paused caption. draw: the
    // picture is drawn here where the ground changes, as no clock drawing follows.
    void showCues(bool draw);
    // DrawTime for this window alone.
    void drawOwnTime();
    void applyRequest(const TimerRequest &request);
    void applyCues(const TimerRequest &request);
    // Whether the lock lets the action be done now; a held one is noted for its second press,
    // which a hint in the message's place asks for while it may come.
    bool allowed(SlipGuard::Action action);
    // The clock line at now: the time of day, and the time the count will end while it has
    // time left.
    QString clockLine(QTime now) const;
    void openCueMenu(const QPoint &globalPos);
    // The cues of the count: this window's, or its leader's for a mirror.
    CuePresenter &presenter()
    {
        return m_leader != nullptr ? m_leader->m_cuePresenter : m_cuePresenter;
    }

    CountdownClock m_clock;
    TickTimer *m_timer1 = nullptr;
    AutoSizeLabel m_label1;
    std::array<sGraphicsButton *, 5> m_buttons{};
    TimePainter m_painter;
    std::function<void()> m_endProgram;
    DisplayAwakeRule m_awake;
    QString m_placedCaption;
    ScreenFollower m_screens;
    CuePresenter m_cuePresenter;
    // Requests and the set-time dialog's open state.
    RequestHandler m_requests;
    SlipGuard m_guard;
    QElapsedTimer m_steady;
    QString m_message;
    QString m_lockHint;
    QTimer *m_lockHintTimer = nullptr;
    bool m_windowed = false;
    bool m_onTop = false;
    std::optional<QRect> m_windowGeometry;
    // A window of its own moved or resized: its geometry is said once this runs out.
    QTimer m_geometrySettled;
    // For a mirror, the window whose count it shows.
    Form1 *m_leader = nullptr;
    QList<QPointer<Form1>> m_mirrors;
    ScreenWindows *m_screenWindows = nullptr;
    PointerHider m_pointerHider;
    std::optional<Theme> m_customTheme;
    std::optional<double> m_timeSize;
    // The time's scale as laid out: the screen's, or the chosen size's.
    double m_timeScale = 1.0;
    // The chosen size is laid out for time-up, which shows.
    bool m_sizedForTimeUp = false;
    CommandRoute m_route;
    bool m_serving = false;
    // A tick is being shown: the title waits in m_heldTitle until the picture is on screen.
    bool m_holdTitle = false;
    // The time's cells are made from the first paint on.
    bool m_cellsHeld = true;
    QString m_heldTitle;
};
