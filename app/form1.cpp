#include "form1.h"

#include "alarm.h"
#include "cuemenu.h"
#include "form1keys.h"
#include "form1layout.h"
#include "groundcolours.h"
#include "programicon.h"
#include "programversion.h"

#include <colorref.h>
#include <displayawake.h>
#include <form2.h>
#include <formdescription.h>
#include <gdiplus2.h>
#include <messagebox.h>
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
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>

#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Kept as one line, with backslash-n pairs for the line breaks; the version is the project's.
constexpr char16_t AboutTextBeforeVersion[] = u"Tidewell\\n版本：";
constexpr char16_t AboutTextAfterVersion[]
        = u" Beta\\n\\n作者：Tidewell 开发组\\n\\n[Tidewell 开源项目]";

} // namespace

Form1::Form1(QWidget *parent, TickTimer *timer1)
    : QWidget(parent)
    , m_clock(*this)
    , m_endProgram([] { std::_Exit(EXIT_SUCCESS); })
    , m_awake([this](bool awake) {
        KeepDisplayAwake(awake, static_cast<quint32>(effectiveWinId()));
    })
    , m_screens(this)
    , m_requests([this](const TimerRequest &request) { applyRequest(request); })
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Form1"_s);
    setWindowIcon(ProgramIcon());
    // Borderless and off the taskbar; the topmost band is joined at the end of Load. The flag is
    // there from the start: X makes a window again at its show when the flag changed after it
    // was made, and the buttons' native windows would go with the old one.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    // The picture goes to the screen without a full-screen copy where it can; set before the
    // buttons are made, as they follow it.
    ScreenSurface::adopt(this);
    SetSkipTaskbar(this);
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
        if (m_clock.TimerEnabled())
            m_clock.Tick(ticks);
    });

    m_label1.setFont(m_painter.labelFont(1.0));
    m_label1.setCaption(m_clock.TimeText());
    m_placedCaption = m_label1.caption();

    createButtons();
    connect(&m_cuePresenter, &CuePresenter::flashed, this, [this] { showCues(true); });
    // The window's own alarm; silencing it from anywhere (a double-click, a key) ends the flash.
    connect(new Alarm(this), &Alarm::switched, this, [this](bool on) {
        if (!on) {
            m_cuePresenter.alarmOff();
            showCues(true);
        }
    });
    Load();
    connect(&m_screens, &ScreenFollower::changed, this, &Form1::relayout);
}

Form1::~Form1()
{
    releaseDisplay();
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
    button(4)->setToolTip(u"时间"_s);
    button(5)->setToolTip(u"时间"_s);

    connect(button(1), &sGraphicsButton::Click, this, [this] {
        releaseDisplay();
        m_endProgram();
    });
    connect(button(2), &sGraphicsButton::Click, this, [this] { m_clock.ResetCount(); });
    connect(button(3), &sGraphicsButton::Click, this, [this] { m_clock.ToggleStartPause(); });
    connect(button(4), &sGraphicsButton::Click, this, &Form1::setTimeClicked);
    connect(button(5), &sGraphicsButton::Click, this, &Form1::aboutClicked);
}

void Form1::Load()
{
    layOut();
    InitGDIPlus(true, true, u"GDI+ 初始化错误。程序即将关闭。"_s, MessageStyle::Critical,
                u"初始化错误"_s);
    DrawTime();
    SetTopmost(this);
}

void Form1::layOut()
{
    const ScreenFollower::Placement placement = m_screens.place();
    QScreen *screen = placement.screen;
    const QRect geometry = placement.geometry;
    if (screen != nullptr && screen != this->screen())
        setScreen(screen);
    setGeometry(geometry);
    // A compositor places windows itself and ignores a client's geometry; full screen it grants.
    if (CompositorPlacesWindows())
        setWindowState(windowState() | Qt::WindowFullScreen);
    m_painter.picture().resize(size());

    const int clientWidth = width();
    const int buttonWidth = button(1)->width();
    for (int k = 1; k <= ButtonCount; ++k)
        button(k)->move(ButtonLeft(k, clientWidth, buttonWidth), ButtonTop);

    // The time is sized to the screen; the label is placed as for the caption it had at start,
    // so that what shows now (time-up, say) keeps the place it would have had.
    m_label1.setFont(m_painter.labelFont(placement.scale));
    AutoSizeLabel placed = m_label1;
    placed.setCaption(m_placedCaption);
    const QPointF labelPosition
            = Label1Position(QSizeF(size()), QSizeF(placed.width(), placed.height()));
    m_label1.move(labelPosition.x(), labelPosition.y());

    m_painter.layOutCaption(QRectF(labelPosition, QSizeF(placed.width(), placed.height())),
                            clientWidth, placement.scale);
}

void Form1::relayout()
{
    layOut();
    DrawTime();
    RestoreTopmost(this);
}

void Form1::Unload()
{
    releaseDisplay();
    ClearTopmost(this);
    TerminateGDIPlus();
}

void Form1::ShowTimeText(const QString &text)
{
    m_label1.setCaption(text);
    m_awake.setTimeUpShown(text == QStringView(TimeUpText));
}

void Form1::ShowStartPauseIcon(const QString &drawingCommand)
{
    button(3)->setDrawingCommand(drawingCommand);
}

void Form1::SetTimerEnabled(bool enabled)
{
    m_timer1->setEnabled(enabled);
    m_awake.setCounting(enabled);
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
    SetAlarmRepeat(settings.repeatMinutes);
    SetAlarmSoundFile(settings.soundPath);
    showCues(true);
}

void Form1::showCues(bool draw)
{
    const CuePresenter::Change change = m_cuePresenter.show(
            draw, m_painter.picture().ground(), !m_painter.drawnPausedCaption().isEmpty());
    if (const std::optional<qint32> colour = change.ground) {
        // A new ground clears the picture: the next drawing is a whole one.
        setGround(OpaqueArgb(*colour));
        // The buttons' faces are the ground too, until hovered.
        for (sGraphicsButton *b : m_buttons)
            b->setGroundColours(*colour, *colour);
    }
    if (change.redraw)
        DrawTime();
}

void Form1::DrawTime()
{
    const QRegion changed = m_painter.draw(m_label1.geometry(), m_label1.caption(),
                                           m_screens.scale(), m_cuePresenter.state().pausedShown());
    if (isVisible() && !changed.isEmpty())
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
}

void Form1::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The buttons take their own clicks; only the left button double-clicks the window.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    silenceAlarm();
    m_clock.ResetCount();
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    const Form1Command command
            = Form1KeyCommand(event->key(), event->modifiers(), event->isAutoRepeat());
    if (command == Form1Command::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (command == Form1Command::Silence)
        silenceAlarm();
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
    auto *menu = new CueMenu(m_cuePresenter.settings(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &CueMenu::chosen, this, [this](const CueSettings &settings, const QString &key) {
        setCueSettings(settings);
        Q_EMIT cueSettingChosen(key);
    });
    menu->popup(event->globalPos());
}

void Form1::setTimeClicked()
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
    const QScreen *covered = m_screens.coveredScreen();
    const QRect screen = covered != nullptr ? covered->geometry() : QRect();
    form2->move(screen.x() + screen.width() - form2->width(),
                screen.y()
                        + SetTimeDialogTopTwips(setTimeButton->y(), setTimeButton->height())
                                  / TwipsPerPixel);
    m_requests.openDialog(form2, [this] {
        m_clock.TakePreset();
        SetTopmost(this);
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
    QString text = QString::fromUtf16(AboutTextBeforeVersion) + ProgramVersion()
                   + QString::fromUtf16(AboutTextAfterVersion);
    text.replace(u"\\n"_s, u"\r\n"_s);
    OpenMessageBox(text, MessageStyle::Information, u"关于"_s, this, [this] { SetTopmost(this); });
}

void Form1::takeRequest(const TimerRequest &request)
{
    m_requests.take(request);
}

void Form1::applyRequest(const TimerRequest &request)
{
    if (AlarmOn)
        SetAlarm(false);
    m_clock.TakeDuration(*request.seconds);
    if (request.start)
        m_clock.Start();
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
    SetTopmost(this);
}
