#pragma once

#include "autosizelabel.h"
#include "pausedcaption.h"
#include "persistentimage.h"
#include "textoutlines.h"
#include "timerrequest.h"

#include <clockview.h>
#include <countdownclock.h>
#include <cuesettings.h>
#include <cuestate.h>
#include <displayawakerule.h>
#include <fontlookup.h>

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QTimer;
class Form2;
class TickTimer;
class sGraphicsButton;

// The program's main window: full screen, borderless, above all others, off the taskbar. It
// shows the countdown huge on the sky-blue ground with five icon buttons at the top right
// (close, reset, start/pause, set time, about) and carries out what its CountdownClock asks.
// Constructing it runs its Load; showing it is the caller's.
class Form1 : public QWidget, public ClockView
{
    Q_OBJECT

public:
    // timer1 is the tick source, taken over; a benchmark hands in one on a clock of its own.
    explicit Form1(QWidget *parent = nullptr, TickTimer *timer1 = nullptr);
    ~Form1() override;

    // ClockView
    void ShowTimeText(const QString &text) override;
    void ShowStartPauseIcon(const QString &drawingCommand) override;
    void SetTimerEnabled(bool enabled) override;
    void DrawTime() override;
    void SetAlarm(bool on) override;
    void CountChanged(CountEvent event, qint32 remaining) override;

    CountdownClock &clock() { return m_clock; }
    TickTimer *Timer1() const { return m_timer1; }
    const AutoSizeLabel &Label1() const { return m_label1; }
    // sGraphicsButton1 to sGraphicsButton5; k counts from 1.
    sGraphicsButton *button(int k) const;
    // The persistent image: what the window shows outside the buttons.
    const PersistentImage &picture() const { return m_picture; }
    // The family the time is drawn in: the named one, or an installed stand-in for it.
    const QString &timeFamily() const { return m_timeFamily.name; }
    // The family a caption is drawn in: the time's, or time-up's where that needs another.
    const QString &familyOf(const QString &caption) const;

    struct TextFamily
    {
        QString name;
        InstalledFamily installed;
    };

    // The screen the window covers: today the primary one.
    QScreen *coveredScreen() const;
    // The time's layout scale on the covered screen (1 at 1920 x 1080).
    double timeScale() const { return m_scale; }
    // The cues chosen: they apply from now on, to the count under way too.
    void setCueSettings(const CueSettings &settings);
    const CueSettings &cueSettings() const { return m_cueSettings; }
    const CueState &cues() const { return m_cues; }
    // The paused caption as laid out for the covered screen, and where the picture holds it:
    // empty while it is not drawn.
    const PausedCaption &pausedCaption() const { return m_pausedCaption; }
    QRect drawnPausedCaption() const { return m_drawnCaption; }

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

Q_SIGNALS:
    // The unload steps have run; the program ends after them.
    void unloaded();
    // The right-click menu changed the setting key; cueSettings() holds the new value.
    void cueSettingChosen(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;
    QPaintEngine *paintEngine() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The keys of Form1KeyCommand, each by the way its button or gesture goes.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The menu of cues, outside the buttons.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setGround(QRgb ground);
    void chooseTimeFamilies();
    const TextFamily &textFamilyOf(const QString &caption) const;
    void createButtons();
    void Load();
    // The layout steps of Load for the covered screen as it is now: place, size, the buttons'
    // places, the label's font and place.
    void layOut();
    // Keeps the geometry of the covered screen watched.
    void followScreen();
    // A changed screen: the layout steps again, the time redrawn, back to the top.
    void relayout();
    void Unload();
    void setTimeClicked();
    void aboutClicked();
    // Ends a sounding alarm; nothing else changes.
    void silenceAlarm();
    // Lets the display sleep for good, before the window goes.
    void releaseDisplay();
    // Shows what the cue state says: the ground, the flash, the paused caption. draw: the
    // picture is drawn here where the ground changes, as no clock drawing follows.
    void showCues(bool draw);
    void applyRequest(const TimerRequest &request);

    CountdownClock m_clock;
    TickTimer *m_timer1 = nullptr;
    AutoSizeLabel m_label1;
    std::array<sGraphicsButton *, 5> m_buttons{};
    PersistentImage m_picture;
    TextFamily m_timeFamily;
    TextFamily m_timeUpFamily;
    // What the picture shows, for the next redraw to draw only what changes.
    struct DrawnText
    {
        QString text;
        QRect box;
        TextOutlines outlines;
        // The paused caption drawn with it; empty when none.
        QRect caption;
    };
    std::optional<DrawnText> m_drawn;
    std::function<void()> m_endProgram;
    DisplayAwakeRule m_awake;
    QString m_placedCaption;
    double m_scale = 1.0;
    QTimer m_relayoutTimer;
    QPointer<QScreen> m_followed;
    QMetaObject::Connection m_geometryConnection;
    CueSettings m_cueSettings;
    CueState m_cues;
    QTimer *m_flashTimer = nullptr;
    PausedCaption m_pausedCaption;
    QRect m_drawnCaption;
    // The set-time dialog while it is open, and a request that waits for it to close.
    QPointer<Form2> m_form2;
    std::optional<TimerRequest> m_pendingRequest;
};
