// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "form1.h"

#include "alarm.h"
#include "cuemenu.h"
#include "form1keys.h"
#include "form1layout.h"
#include "groundcolours.h"
#include "keysoverlay.h"
#include "programicon.h"
#include "programversion.h"
#include "screenwindows.h"
#include "shownclocktext.h"
#include "timeaccessible.h"
#include "windowmode.h"

#include <colorref.h>
#include <displayawake.h>
#include <form2.h>
#include <formdescription.h>
#include <gdiplus2.h>
#include <globals.h>
#include <messagebox.h>
#include <messagetext.h>
#include <popupplacement.h>
#include <screensurface.h>
#include <sessionplatform.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>
#include <windowbehaviour.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTime>
#include <QWindow>

#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The time's size is measured and set this many times over, as the fonts round.
constexpr int SizePasses = 2;
// A window of its own is taken as settled this long after it last moved or changed size.
constexpr int GeometrySettleMs = 500;

} // namespace

Form1::Form1(QWidget *parent, TickTimer *timer1, Form1 *leader)
    : QWidget(parent)
    , m_clock(*this)
    , m_endProgram([] { std::_Exit(EXIT_SUCCESS); })
    , m_awake([this](bool awake) {
        KeepDisplayAwake(awake, static_cast<quint32>(effectiveWinId()));
    })
    , m_screens(this)
    , m_requests([this](const TimerRequest &request) { applyRequest(request); })
    , m_leader(leader)
    , m_pointerHider(this, [this] {
        // Not in a window of its own, over a button, or with a dialog or box open.
        if (m_windowed || m_requests.dialogOpen() || QApplication::activeModalWidget() != nullptr)
            return false;
        for (const sGraphicsButton *b : m_buttons)
            if (b->Hovered() || b->underMouse())
                return false;
        return true;
    })
{
    m_steady.start();
    // The hint of a held press goes once its second press can no longer come.
    m_lockHintTimer = new QTimer(this);
    m_lockHintTimer->setSingleShot(true);
    m_lockHintTimer->setTimerType(Qt::PreciseTimer);
    connect(m_lockHintTimer, &QTimer::timeout, this, [this] {
        // A timer may run out a little before the guard's clock says the wait is over: the hint
        // stays until it is, so that a press after it is a first one again.
        if (m_guard.waiting(m_steady.elapsed())) {
            m_lockHintTimer->start(1);
            return;
        }
        m_lockHint.clear();
        DrawTime();
    });
    m_requests.setCueApply([this](const TimerRequest &request) { applyCues(request); });
    setObjectName(u"Form1"_s);
    InstallTimeAccessible();
    setWindowTitle(WindowTitleFor(m_clock.TimeText()));
    setWindowIcon(ProgramIcon());
    // Borderless and off the taskbar; the topmost band is joined at the end of Load. The flag is
    // there from the start: X makes a window again at its show when the flag changed after it
    // was made, and the buttons' native windows would go with the old one.
    setWindowFlags(WindowModeFlags(false, false));
    // The picture goes to the screen without a full-screen copy where it can; set before the
    // buttons are made, as they follow it.
    ScreenSurface::adopt(this);
    SetSkipTaskbar(this);
    if (m_leader == nullptr)
        ReturnFocusWhenFreed(this);
    // Every exposed pixel comes from the persistent image or a button.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setGround(OpaqueArgb(SkyGround));

    m_timer1 = timer1 != nullptr ? timer1 : new TickTimer;
    m_timer1->setParent(this);
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setInterval(TickPeriodMs);
    m_timer1->setEnabled(false);
    connect(m_timer1, &TickTimer::timeout, this, [this](qint64 ticks) {
        // A tick still owed when the count stopped is not a tick of this count.
        if (!m_clock.TimerEnabled())
            return;
        // The new second goes to the screen first, at once; the title, for task switchers,
        // after it: a new one costs half as much as the drawing and goes to the X server too.
        m_holdTitle = true;
        m_clock.Tick(ticks);
        m_holdTitle = false;
        ScreenSurface::present();
        if (!m_heldTitle.isNull())
            SetTitleQuietly(this, std::exchange(m_heldTitle, QString()));
    });

    // The first picture is filled; the cells are made once it is on the screen (paintEvent).
    m_painter.holdCells(m_cellsHeld);
    m_label1.setFont(m_painter.labelFont(1.0));
    m_label1.setCaption(ShownClockText(m_clock.TimeText()));
    m_placedCaption = m_label1.caption();

    createButtons();
    connect(&m_cuePresenter, &CuePresenter::flashed, this, [this] { showCues(true); });
    // The window's own alarm; silencing it from anywhere (a double-click, a key) ends the flash.
    // A mirror has none: the newest alarm would be the one the program's alarm calls reach.
    if (m_leader == nullptr) {
        connect(new Alarm(this), &Alarm::switched, this, [this](bool on) {
            if (!on) {
                m_cuePresenter.alarmOff();
                showCues(true);
            }
        });
    }
    Load();
    connect(&m_screens, &ScreenFollower::changed, this, &Form1::relayout);
    m_geometrySettled.setSingleShot(true);
    m_geometrySettled.setInterval(GeometrySettleMs);
    connect(&m_geometrySettled, &QTimer::timeout, this, [this] {
        if (!m_windowed)
            return;
        m_windowGeometry = geometry();
        Q_EMIT windowGeometryChanged(geometry());
    });
}

Form1::~Form1()
{
    // The display is the leader's to release, for the program.
    if (m_leader == nullptr)
        releaseDisplay();
    delete m_screenWindows;
}

sGraphicsButton *Form1::button(int k) const
{
    return k >= 1 && k <= ButtonCount ? m_buttons[static_cast<std::size_t>(k - 1)] : nullptr;
}

void Form1::setEndProgram(std::function<void()> endProgram)
{
    m_endProgram = std::move(endProgram);
}

void Form1::createButtons()
{
    const FormDescription description = FormDescription::load(u":/form1.json"_s);
    for (int k = 1; k <= ButtonCount; ++k) {
        const QString name = u"sGraphicsButton"_s + QString::number(k);
        auto *button = new sGraphicsButton(this);
        button->setObjectName(name);
        const QJsonObject stored = description.control(name);
        button->readProperties(stored);
        const QSize extent = FormDescription::extentTwips(stored);
        button->resizeTwips(extent.width(), extent.height());
        m_buttons[static_cast<std::size_t>(k - 1)] = button;
    }
    button(4)->setToolTip(tr("时间"));
    button(5)->setToolTip(tr("时间"));

    if (m_leader != nullptr) {
        // A mirror's button is the leader's, pressed once.
        for (int k = 1; k <= ButtonCount; ++k) {
            if (k == Form1CommandButton(Form1Command::SetTime))
                // The dialog opens by the button pressed, on this screen.
                connect(button(k), &sGraphicsButton::Click, m_leader,
                        [leader = m_leader, this] { leader->setTimeClicked(this); });
            else
                connect(button(k), &sGraphicsButton::Click, m_leader,
                        [leader = m_leader, k] { leader->button(k)->PerformClick(); });
        }
        return;
    }
    connect(button(1), &sGraphicsButton::Click, this, [this] {
        if (!allowed(SlipGuard::Action::Close))
            return;
        releaseDisplay();
        m_endProgram();
    });
    connect(button(2), &sGraphicsButton::Click, this, [this] {
        if (!allowed(SlipGuard::Action::Reset))
            return;
        if (m_route)
            m_route(Form1Command::Reset, 0);
        else
            m_clock.ResetCount();
    });
    connect(button(3), &sGraphicsButton::Click, this, [this] {
        if (m_route)
            m_route(Form1Command::StartPause, 0);
        else
            m_clock.ToggleStartPause();
    });
    connect(button(4), &sGraphicsButton::Click, this, [this] { setTimeClicked(this); });
    connect(button(5), &sGraphicsButton::Click, this, &Form1::aboutClicked);
}

void Form1::Load()
{
    layOut();
    InitGDIPlus(true, true, tr("GDI+ 初始化错误。程序即将关闭。"), MessageStyle::Critical,
                tr("初始化错误"));
    DrawTime();
    // A mirror leaves the keyboard with the window that has it.
    joinBand(m_leader == nullptr);
}

void Form1::layOut()
{
    double scale = 1.0;
    if (m_windowed) {
        // A window of its own keeps the place and size it has; the time is sized to it.
        scale = m_screens.placeWindow(size());
    } else {
        const ScreenFollower::Placement placement = m_screens.place();
        QScreen *screen = placement.screen;
        if (screen != nullptr && screen != this->screen())
            setScreen(screen);
        setGeometry(placement.geometry);
        // A compositor places windows itself and ignores a client's geometry; full screen it
        // grants.
        if (CompositorPlacesWindows())
            setWindowState(windowState() | Qt::WindowFullScreen);
        scale = placement.scale;
    }
    m_painter.picture().resize(size());

    const int clientWidth = width();
    const int buttonWidth = button(1)->width();
    for (int k = 1; k <= ButtonCount; ++k)
        button(k)->move(ButtonLeft(k, clientWidth, buttonWidth), ButtonTop);

    // The time is sized to the screen; the label is placed as for the caption it had at start,
    // so that what shows now (time-up, say) keeps the place it would have had. A chosen size
    // fills its share with time-up too, centred as the time is.
    m_sizedForTimeUp = m_timeSize && m_label1.caption() == QStringView(TimeUpText);
    const SizedTime sized = sizedTime(scale);
    const double screenScale = scale;
    m_timeScale = sized.scale;
    scale = sized.scale;
    m_label1.setFont(m_painter.labelFont(scale));
    AutoSizeLabel placed = m_label1;
    placed.setCaption(m_placedCaption);
    m_label1.move(sized.position.x(), sized.position.y());

    if (!m_timeSize) {
        m_painter.layOutCaption(QRectF(sized.position, QSizeF(placed.width(), placed.height())),
                                clientWidth, scale);
        return;
    }
    // Under a time of a chosen size the lines keep the screen's size, from the bottom of the
    // digits, so that they stay on the screen.
    placed.setFont(m_painter.labelFont(screenScale));
    m_painter.layOutCaption(QRectF(QPointF(sized.position.x(), sized.inkBottom - placed.height()),
                                   QSizeF(placed.width(), placed.height())),
                            clientWidth, screenScale);
}

Form1::SizedTime Form1::sizedTime(double screenScale)
{
    AutoSizeLabel placed = m_label1;
    const QString measured = m_sizedForTimeUp ? QString::fromUtf16(TimeUpText) : m_placedCaption;
    placed.setCaption(measured);
    const QSizeF client(size());
    if (!m_timeSize) {
        placed.setFont(m_painter.labelFont(screenScale));
        return {screenScale, Label1Position(client, QSizeF(placed.width(), placed.height())), 0.0};
    }
    // The ink grows with the scale but for the fonts' rounding: measured at the first guess, the
    // scale is set right once, then the ink is centred as drawn at it.
    const auto inkAt = [this, &placed, &measured](double scale) {
        placed.setFont(m_painter.labelFont(scale));
        return QRectF(
                m_painter.inkBox(QRectF(0, 0, placed.width(), placed.height()), measured, scale));
    };
    double scale = screenScale;
    for (int pass = 0; pass < SizePasses; ++pass) {
        const QRectF ink = inkAt(scale);
        if (ink.isEmpty())
            break;
        scale *= SizedTimeScale(client, ink.size(), *m_timeSize);
    }
    const QRectF ink = inkAt(scale);
    const QPointF position = CentredLabelPosition(client, ink);
    return {scale, position, position.y() + ink.bottom()};
}

void Form1::setTimeSize(std::optional<double> share)
{
    if (share == m_timeSize)
        return;
    m_timeSize = share;
    relayoutShown();
    for (Form1 *mirror : mirrors())
        mirror->setTimeSize(share);
}

void Form1::relayoutShown()
{
    if (isVisible()) {
        relayout();
    } else {
        layOut();
        DrawTime();
    }
}

void Form1::setTheme(const Theme &theme)
{
    m_cuePresenter.setTheme(theme);
    applyThemeText();
    for (Form1 *mirror : std::as_const(m_mirrors))
        if (mirror != nullptr)
            mirror->applyThemeText();
    showCues(true);
    DrawTime();
}

void Form1::applyThemeText()
{
    const QRgb text = presenter().theme().text;
    m_painter.setTextColour(text);
    for (sGraphicsButton *b : m_buttons)
        b->setDrawingColorNormal(Theme::colorRef(text));
}

void Form1::relayout()
{
    layOut();
    DrawTime();
    joinBand(false);
}

void Form1::setWindowed(bool windowed)
{
    if (windowed == m_windowed)
        return;
    const bool shown = isVisible();
    if (m_windowed)
        m_windowGeometry = geometry();
    m_geometrySettled.stop();
    m_windowed = windowed;
    applyWindowMode();
    if (m_windowed) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        const QScreen *covered = m_screens.coveredScreen();
        setGeometry(WindowPlacement(covered != nullptr ? covered->availableGeometry() : QRect(),
                                    m_windowGeometry));
    }
    layOut();
    DrawTime();
    if (shown)
        joinBand(true);
}

void Form1::setAllScreens(bool all)
{
    if (all == allScreens() || m_leader != nullptr)
        return;
    if (all) {
        setWindowed(false);
        m_screenWindows = new ScreenWindows(*this);
    } else {
        delete std::exchange(m_screenWindows, nullptr);
    }
}

void Form1::setHidePointer(bool hide)
{
    m_pointerHider.setEnabled(hide);
    for (Form1 *mirror : mirrors())
        mirror->setHidePointer(hide);
}

QList<Form1 *> Form1::mirrors() const
{
    return m_screenWindows != nullptr ? m_screenWindows->mirrors() : QList<Form1 *>();
}

void Form1::addMirror(Form1 *mirror)
{
    m_mirrors.removeAll(nullptr);
    m_mirrors.append(mirror);
    mirror->m_label1.setCaption(m_label1.caption());
    mirror->button(3)->setDrawingCommand(button(3)->DrawingCommand());
    mirror->applyThemeText();
    mirror->setTimeSize(m_timeSize);
    mirror->showCues(true);
    // Drawn with the leader's lines under the time; the leader's own drawing changes nothing.
    DrawTime();
    mirror->setHidePointer(m_pointerHider.enabled());
}

void Form1::setOnTop(bool onTop)
{
    if (onTop == m_onTop)
        return;
    m_onTop = onTop;
    if (m_windowed) {
        applyWindowMode();
        joinBand(false);
    }
}

void Form1::setWindowGeometry(const std::optional<QRect> &geometry)
{
    m_windowGeometry = geometry;
}

void Form1::applyWindowMode()
{
    const Qt::WindowFlags flags = WindowModeFlags(m_windowed, m_onTop);
    // QWidget::setWindowFlags would make a new native window, without the buttons' own; the
    // native window takes the flags as they are.
    overrideWindowFlags(flags);
    if (QWindow *handle = windowHandle())
        handle->setFlags(flags);
    if (m_windowed)
        ClearSkipTaskbar(this);
    else
        SetSkipTaskbar(this);
}

void Form1::joinBand(bool takeFocus)
{
    if (m_windowed && !m_onTop) {
        raise();
        if (takeFocus)
            activateWindow();
    } else if (takeFocus) {
        SetTopmost(this);
    } else {
        RestoreTopmost(this);
    }
}

void Form1::setScreenChoice(const QString &choice)
{
    if (choice == m_screens.choice())
        return;
    m_screens.setChoice(choice);
    relayoutShown();
    if (m_screenWindows != nullptr)
        m_screenWindows->sync();
}

void Form1::Unload()
{
    releaseDisplay();
    ClearTopmost(this);
    TerminateGDIPlus();
}

void Form1::ShowTimeText(const QString &text)
{
    showCaption(text);
    for (Form1 *mirror : std::as_const(m_mirrors))
        if (mirror != nullptr)
            mirror->showCaption(text);
    m_awake.setTimeUpShown(text == QStringView(TimeUpText));
    Q_EMIT shownChanged();
}

void Form1::showCaption(const QString &text)
{
    const QString shown = ShownClockText(text);
    m_label1.setCaption(shown);
    showTitle(text);
    // Time-up at a chosen size is laid out for itself, and the time again after it.
    if (m_timeSize && (text == QStringView(TimeUpText)) != m_sizedForTimeUp)
        layOut();
}

void Form1::showTitle(const QString &timeText)
{
    // For task switchers; the window's accessible name stays, the time being its child's, so
    // that a screen reader hears no change at a tick (e2e_mainwindow_atspi listens for one).
    // The same title again sends nothing: it changes once a minute.
    const QString title = WindowTitleFor(timeText);
    if (m_holdTitle)
        m_heldTitle = title;
    else
        SetTitleQuietly(this, title);
}

void Form1::showKeys()
{
    if (m_leader != nullptr) {
        m_leader->showKeys();
        return;
    }
    auto *overlay = new KeysOverlay(this);
    const QScreen *covered = m_screens.coveredScreen();
    overlay->showOver(m_windowed || covered == nullptr ? geometry() : covered->geometry());
}

void Form1::ShowStartPauseIcon(const QString &drawingCommand)
{
    button(3)->setDrawingCommand(drawingCommand);
    for (Form1 *mirror : std::as_const(m_mirrors))
        if (mirror != nullptr)
            mirror->button(3)->setDrawingCommand(drawingCommand);
}

void Form1::SetTimerEnabled(bool enabled)
{
    // A followed count's seconds come from its controller's.
    m_timer1->setEnabled(enabled && !m_route);
    m_awake.setCounting(enabled);
    Q_EMIT shownChanged();
}

void Form1::SetAlarm(bool on)
{
    ::SetAlarm(on);
    // Where there is no sound file the alarm stays off, and nothing silences it.
    m_awake.setAlarm(AlarmOn);
}

void Form1::CountChanged(CountEvent event, qint32 remaining)
{
    // A start or a restart ends a repeating alarm; a single one plays out as it always has.
    if ((event == CountEvent::Restarted || event == CountEvent::Started) && AlarmOn
        && AlarmRepeats())
        ::SetAlarm(false);
    if (m_cuePresenter.countChanged(event, remaining))
        PlayWarningSound();
    showCues(false);
}

void Form1::setCueSettings(const CueSettings &settings)
{
    m_cuePresenter.setSettings(settings);
    m_clock.SetOvertime(settings.overtime);
    if (settings.lock != m_guard.isOn())
        m_guard.setOn(settings.lock);
    SetAlarmRepeat(settings.repeatMinutes);
    SetAlarmSoundFile(settings.soundPath);
    SetAlarmMuted(settings.mute);
    showCues(true);
    // The bar comes or goes with its setting.
    DrawTime();
    Q_EMIT shownChanged();
}

void Form1::showCues(bool draw)
{
    const CuePresenter::Change change = presenter().show(draw, m_painter.picture().ground(),
                                                         !m_painter.drawnPausedCaption().isEmpty());
    if (const std::optional<qint32> colour = change.ground) {
        // A new ground clears the picture: the next drawing is a whole one.
        setGround(OpaqueArgb(*colour));
        // The buttons' faces are the ground too, until hovered.
        for (sGraphicsButton *b : m_buttons)
            b->setGroundColours(*colour, *colour);
        Q_EMIT shownChanged();
    }
    if (change.redraw)
        drawOwnTime();
    for (Form1 *mirror : std::as_const(m_mirrors))
        if (mirror != nullptr)
            mirror->showCues(draw);
}

void Form1::DrawTime()
{
    std::optional<double> share;
    if (cueSettings().progress) {
        // The share of the preset left; none once the count is over.
        const bool over = m_clock.CountingUp() || m_clock.isTimeUp() || PresetSeconds <= 0;
        share = over ? 0.0 : double(m_clock.RemainingSeconds()) / PresetSeconds;
    }
    const QString message = m_lockHint.isEmpty() ? m_message : m_lockHint;
    const QString clock = cueSettings().clock ? clockLine(QTime::currentTime()) : QString();
    m_painter.setProgress(share);
    m_painter.setMessage(message);
    m_painter.setClockLine(clock);
    drawOwnTime();
    // The same second on every screen, in the same turn, with the same lines under it.
    for (Form1 *mirror : std::as_const(m_mirrors)) {
        if (mirror == nullptr)
            continue;
        mirror->m_painter.setProgress(share);
        mirror->m_painter.setMessage(message);
        mirror->m_painter.setClockLine(clock);
        mirror->drawOwnTime();
    }
}

void Form1::drawOwnTime()
{
    const QRegion changed = m_painter.draw(m_label1.geometry(), m_label1.caption(), m_timeScale,
                                           presenter().state().pausedShown());
    if (!isVisible() || changed.isEmpty())
        return;
    if (ScreenSurface::paintsOnScreen(this))
        m_painter.putOnScreen(this, changed);
    else
        repaint(changed);
}

void Form1::setGround(QRgb ground)
{
    m_painter.setGround(ground);
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The native window is there now, not yet mapped: it is mapped with its picture.
    m_painter.picture().put(this, rect());
}

QPaintEngine *Form1::paintEngine() const
{
    // Only asked for while the window paints on screen, where no painter may open on it.
    return nullptr;
}

void Form1::paintEvent(QPaintEvent *event)
{
    if (m_cellsHeld) {
        // Exposed: the window shows its first picture now. Later drawings may make cells; those
        // of the time shown are made on the next turn, after this paint's picture went out.
        m_cellsHeld = false;
        m_painter.holdCells(false);
        QTimer::singleShot(0, this, [this] { m_painter.makeCells(); });
    }
    if (ScreenSurface::paintsOnScreen(this)) {
        for (const QRect &rect : event->region())
            m_painter.picture().put(this, rect);
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : event->region())
        m_painter.picture().paint(painter, rect);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_painter.picture().resize(size());
    if (m_windowed && event->size() != event->oldSize()) {
        // The user resized the window: the time is laid out for its new size.
        layOut();
        DrawTime();
        m_geometrySettled.start();
    }
}

void Form1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_windowed)
        m_geometrySettled.start();
}

void Form1::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_leader != nullptr) {
        QCoreApplication::sendEvent(m_leader, event);
        return;
    }
    // The buttons take their own clicks; only the left button double-clicks the window.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    silenceAlarm();
    if (!allowed(SlipGuard::Action::Reset))
        return;
    if (m_route)
        m_route(Form1Command::Reset, 0);
    else
        m_clock.ResetCount();
}

QString Form1::clockLine(QTime now) const
{
    const QString format = u"HH:mm"_s;
    const bool over = m_clock.CountingUp() || m_clock.isTimeUp();
    if (over || m_clock.RemainingSeconds() <= 0)
        return now.toString(format);
    // Where a paused count would end if started now.
    return now.toString(format) + u" → "_s
           + now.addSecs(m_clock.RemainingSeconds()).toString(format);
}

bool Form1::allowed(SlipGuard::Action action)
{
    const bool allow = m_guard.allow(action, m_clock.TimerEnabled(), m_steady.elapsed());
    const QString hint = allow                                ? QString()
                         : action == SlipGuard::Action::Reset ? tr("再按一次以重置")
                         : action == SlipGuard::Action::Close ? tr("再按一次以关闭")
                                                              : tr("再次启动以接受新的时长");
    if (hint != m_lockHint) {
        m_lockHint = hint;
        if (hint.isEmpty())
            m_lockHintTimer->stop();
        else
            m_lockHintTimer->start(static_cast<int>(SlipGuard::ConfirmWindowMs) + 1);
        DrawTime();
    }
    return allow;
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    if (m_leader != nullptr) {
        QCoreApplication::sendEvent(m_leader, event);
        return;
    }
    const Form1Command command
            = Form1KeyCommand(event->key(), event->modifiers(), event->isAutoRepeat());
    if (command == Form1Command::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (const int step = Form1CommandStepSeconds(command); step != 0 && m_route)
        m_route(command, step);
    else if (step != 0)
        m_clock.Adjust(step);
    else if (command == Form1Command::Silence)
        silenceAlarm();
    else if (command == Form1Command::ToggleWindow)
        setWindowed(!m_windowed);
    else if (command == Form1Command::ShowKeys)
        showKeys();
    else
        button(Form1CommandButton(command))->PerformClick();
}

void Form1::silenceAlarm()
{
    if (AlarmOn) {
        SetAlarm(false);
    } else if (m_cuePresenter.flashing()) {
        // Without a sound file the alarm never came on, but the flash did.
        m_cuePresenter.alarmOff();
        showCues(true);
    }
}

void Form1::closeEvent(QCloseEvent *event)
{
    // A mirror closed by the window manager closes the program, as its close button does.
    if (m_leader != nullptr) {
        event->ignore();
        m_leader->button(1)->PerformClick();
        return;
    }
    Unload();
    event->accept();
    Q_EMIT unloaded();
}

void Form1::contextMenuEvent(QContextMenuEvent *event)
{
    if (childAt(event->pos()) != nullptr) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_leader != nullptr)
        m_leader->openCueMenu(event->globalPos());
    else
        openCueMenu(event->globalPos());
}

void Form1::openCueMenu(const QPoint &globalPos)
{
    auto *menu = new CueMenu(m_cuePresenter.settings(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &CueMenu::chosen, this, [this](const CueSettings &settings, const QString &key) {
        setCueSettings(settings);
        Q_EMIT cueSettingChosen(key);
    });
    menu->addSeparator();
    menu->addScreens(m_screens.choice(), m_windowed, allScreens());
    menu->addPointerHiding(m_pointerHider.enabled());
    connect(menu, &CueMenu::hidePointerChosen, this, [this](bool hide) {
        setHidePointer(hide);
        Q_EMIT hidePointerChosen(hide);
    });
    menu->addLooks(theme().name, m_customTheme.has_value(), TimeSizeText(m_timeSize));
    connect(menu, &CueMenu::themeChosen, this, [this](const QString &name) {
        const std::optional<Theme> chosen = name == u"custom" ? m_customTheme : Theme::named(name);
        if (!chosen)
            return;
        setTheme(*chosen);
        Q_EMIT themeChosen(name);
    });
    connect(menu, &CueMenu::timeSizeChosen, this, [this](const QString &text) {
        if (const std::optional<std::optional<double>> share = ReadTimeSize(text)) {
            setTimeSize(*share);
            Q_EMIT timeSizeChosen(text);
        }
    });
    connect(menu, &CueMenu::windowedChosen, this, &Form1::setWindowed);
    menu->addSeparator();
    QAction *serve = menu->addAction(tr("作为控制器在网络上提供服务"));
    serve->setCheckable(true);
    serve->setChecked(m_serving);
    connect(serve, &QAction::toggled, this, &Form1::serveChosen);
    QAction *code = menu->addAction(tr("显示控制页的二维码…"));
    code->setEnabled(m_serving);
    connect(code, &QAction::triggered, this, &Form1::controlCodeChosen);
    connect(menu, &CueMenu::allScreensChosen, this, [this](bool all) {
        setAllScreens(all);
        Q_EMIT allScreensChosen(all);
    });
    connect(menu, &CueMenu::screenChosen, this, [this](const QString &choice) {
        setScreenChoice(choice);
        Q_EMIT screenChosen(choice);
    });
    PlaceOverParent(menu, this);
    menu->popup(globalPos);
}

void Form1::setTimeClicked(const Form1 *origin)
{
    // A dialog closed by a request is not gone until its close has been carried out: a press
    // that comes between would open a second one, which would take the request and be left open
    // by the next.
    if (m_requests.dialogOpen())
        return;
    sGraphicsButton *setTimeButton = button(4);
    setTimeButton->Release();
    auto *form2 = new Form2(m_clock, *setTimeButton, this);
    const CountdownClock::SetTimeTexts texts = m_clock.OpenSetTime();
    form2->Text1()->setText(texts.hours);
    form2->Text2()->setText(texts.minutes);
    // At the right edge of the screen, or of a window of its own, whose button was pressed.
    const QScreen *covered = origin->m_screens.coveredScreen();
    const QRect screen = origin->m_windowed
                                 ? QRect(origin->mapToGlobal(QPoint(0, 0)), origin->size())
                         : covered != nullptr ? covered->geometry()
                                              : QRect();
    form2->move(screen.x() + screen.width() - form2->width(),
                screen.y()
                        + SetTimeDialogTopTwips(setTimeButton->y(), setTimeButton->height())
                                  / TwipsPerPixel);
    PlaceOverParent(form2, this);
    m_requests.openDialog(form2, [this] {
        m_clock.TakePreset();
        joinBand(true);
        Q_EMIT presetTaken(PresetSeconds);
    });
}

void Form1::releaseDisplay()
{
    m_awake.close();
    FinishDisplayAwake();
}

void Form1::aboutClicked()
{
    // Out of the topmost band, so the message box can come to the front.
    ClearTopmost(this);
    // Kept as one line, with backslash-n pairs for the line breaks; the version is the project's.
    QString text
            = tr("Tidewell\\n版本：%1 Beta\\n\\n作者：Tidewell 开发组\\n\\n[Tidewell 开源项目]")
                      .arg(ProgramVersion());
    text.replace(u"\\n"_s, u"\r\n"_s);
    text += u"\r\n\r\n"_s + tr("按 ? 或 Shift+F1 查看按键与菜单的说明");
    OpenMessageBox(
            text, MessageStyle::Information, tr("关于"), this, [this] { joinBand(true); }, this);
}

void Form1::takeRequest(const TimerRequest &request)
{
    m_requests.take(request);
}

void Form1::applyRequest(const TimerRequest &request)
{
    // A later start's duration would end a locked count: it is taken at its second one.
    if (!allowed(SlipGuard::Action::Request))
        return;
    if (AlarmOn)
        SetAlarm(false);
    m_clock.TakeDuration(*request.seconds);
    if (request.start)
        m_clock.Start();
    Q_EMIT presetTaken(*request.seconds);
}

void Form1::applyCues(const TimerRequest &request)
{
    if (!request.settings.isEmpty()) {
        CueSettings settings = cueSettings();
        // The handed-over texts were checked where they were read; each is taken as it is.
        for (const auto &[key, text] : request.settings)
            settings.read(key, text);
        setCueSettings(settings);
    }
    if (request.message)
        setMessage(*request.message);
}

void Form1::setMessage(const QString &text)
{
    m_message = MessageText(text);
    DrawTime();
    Q_EMIT shownChanged();
}

void Form1::followCount(CommandRoute route)
{
    m_route = std::move(route);
    m_timer1->setEnabled(false);
}

void Form1::bringToFront()
{
    // The set-time dialog is closing for a request: the window rejoins the band once it has
    // gone, as after any close of the dialog.
    if (m_requests.closingForRequest())
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    QWidget *modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this) {
        raise();
        modal->raise();
        modal->activateWindow();
        return;
    }
    joinBand(true);
}
