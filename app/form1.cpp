#include "form1.h"

#include "alarm.h"
#include "cuemenu.h"
#include "form1keys.h"
#include "form1layout.h"
#include "groundcolours.h"
#include "pausedcaption.h"
#include "programicon.h"
#include "programversion.h"

#include <colorref.h>
#include <displayawake.h>
#include <form2.h>
#include <formdescription.h>
#include <gdiplus2.h>
#include <messagebox.h>
#include <outlinedstring.h>
#include <screensurface.h>
#include <sessionplatform.h>
#include <sgraphicsbutton.h>
#include <textpath.h>
#include <ticktimer.h>
#include <windowbehaviour.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

using gdi::HDC;

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t LabelFamily[] = u"等距更纱黑体 SC Semibold";
constexpr char16_t TimeFamily[] = u"等距更纱黑体 SC";
constexpr qreal LabelPointSize = 171.75;
constexpr float TimeEmSize = 218.0f;
constexpr quint32 TimeFillColour = 0xFFFFFFFF;
constexpr quint32 TimeOutlineColour = 0xFF000000;
constexpr qint32 TimeOutlineWidth = 2;
// The paused caption: a third of the time's size, a fifth of the time's height below it.
constexpr qreal PausedSizeRatio = 1.0 / 3.0;
constexpr qreal PausedGapRatio = 0.2;
constexpr int FlashPeriodMs = 1000;

// Kept as one line, with backslash-n pairs for the line breaks; the version is the project's.
constexpr char16_t AboutTextBeforeVersion[] = u"Tidewell\\n版本：";
constexpr char16_t AboutTextAfterVersion[]
        = u" Beta\\n\\n作者：Tidewell 开发组\\n\\n[Tidewell 开源项目]";

// A family to draw a text in, and what the font configuration knows of it.
Form1::TextFamily chosenFamily(const QString &name)
{
    Form1::TextFamily family{name, {}};
    FindInstalledFamily(name, &family.installed);
    return family;
}

} // namespace

Form1::Form1(QWidget *parent, TickTimer *timer1)
    : QWidget(parent)
    , m_clock(*this)
    , m_endProgram([] { std::_Exit(EXIT_SUCCESS); })
    , m_awake([this](bool awake) {
        KeepDisplayAwake(awake, static_cast<quint32>(effectiveWinId()));
    })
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

    chooseTimeFamilies();
    const QString labelFamily = QString::fromUtf16(LabelFamily);
    InstalledFamily installedLabelFamily;
    QFont labelFont(FindInstalledFamily(labelFamily, &installedLabelFamily)
                            ? installedLabelFamily.name
                            : m_timeFamily.name);
    labelFont.setPointSizeF(LabelPointSize);
    labelFont.setBold(true);
    m_label1.setFont(labelFont);
    m_label1.setCaption(m_clock.TimeText());
    m_placedCaption = m_label1.caption();

    createButtons();
    m_flashTimer = new QTimer(this);
    m_flashTimer->setTimerType(Qt::PreciseTimer);
    m_flashTimer->setInterval(FlashPeriodMs);
    connect(m_flashTimer, &QTimer::timeout, this, [this] {
        m_cues.flashStep();
        showCues(true);
    });
    // Silencing from anywhere (a double-click, a key) ends the flash.
    SetAlarmListener([this](bool on) {
        if (!on) {
            m_cues.onAlarmOff();
            showCues(true);
        }
    });
    Load();

    // A changed screen is laid out again once the toolkit has finished telling of it.
    m_relayoutTimer.setSingleShot(true);
    m_relayoutTimer.setInterval(0);
    connect(&m_relayoutTimer, &QTimer::timeout, this, &Form1::relayout);
    const auto screensChanged = [this] {
        followScreen();
        m_relayoutTimer.start();
    };
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, screensChanged);
    connect(qApp, &QGuiApplication::screenAdded, this, screensChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, screensChanged);
    followScreen();
}

Form1::~Form1()
{
    releaseDisplay();
    SetAlarmListener({});
}

void Form1::chooseTimeFamilies()
{
    // Where the named face is missing the time is drawn, and measured, in an installed one with
    // its glyphs; time-up in the time's family where that has its glyphs too, else in another
    // one that has them. What cannot be shown is said once, and the window goes on without it.
    const QString named = QString::fromUtf16(TimeFamily);
    QString time = FamilyWithGlyphs(named, QString::fromUtf16(TimeGlyphs));
    QString timeUp;
    if (time.isEmpty()) {
        std::fputs("tidewell: no installed font has the digits; the time cannot be shown\n",
                   stderr);
        time = named;
        timeUp = named;
    } else {
        timeUp = FamilyWithGlyphs(time, QString::fromUtf16(TimeUpText));
        if (timeUp.isEmpty()) {
            std::fprintf(stderr,
                         "tidewell: no installed font has the glyphs of %s; it shows as the "
                         "boxes of %s\n",
                         qPrintable(QString::fromUtf16(TimeUpText)), qPrintable(time));
            timeUp = time;
        }
    }
    m_timeFamily = chosenFamily(time);
    m_timeUpFamily = timeUp == time ? m_timeFamily : chosenFamily(timeUp);
}

const QString &Form1::familyOf(const QString &caption) const
{
    return textFamilyOf(caption).name;
}

const Form1::TextFamily &Form1::textFamilyOf(const QString &caption) const
{
    return caption == QStringView(TimeUpText) ? m_timeUpFamily : m_timeFamily;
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

QScreen *Form1::coveredScreen() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen : this->screen();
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
    QScreen *screen = coveredScreen();
    const QRect geometry = screen != nullptr ? screen->geometry() : QRect();
    if (screen != nullptr && screen != this->screen())
        setScreen(screen);
    setGeometry(geometry);
    // A compositor places windows itself and ignores a client's geometry; full screen it grants.
    if (CompositorPlacesWindows())
        setWindowState(windowState() | Qt::WindowFullScreen);
    m_picture.resize(size());

    const int clientWidth = width();
    const int buttonWidth = button(1)->width();
    for (int k = 1; k <= ButtonCount; ++k)
        button(k)->move(ButtonLeft(k, clientWidth, buttonWidth), ButtonTop);

    // The time is sized to the screen; the label is placed as for the caption it had at start,
    // so that what shows now (time-up, say) keeps the place it would have had.
    m_scale = TimeLayoutScale(QSizeF(geometry.size()));
    QFont labelFont = m_label1.font();
    labelFont.setPointSizeF(LabelPointSize * m_scale);
    m_label1.setFont(labelFont);
    AutoSizeLabel placed = m_label1;
    placed.setCaption(m_placedCaption);
    const QPointF labelPosition
            = Label1Position(QSizeF(size()), QSizeF(placed.width(), placed.height()));
    m_label1.move(labelPosition.x(), labelPosition.y());

    // The paused caption goes under the time as placed, at a third of its scaled size.
    const QRectF label(labelPosition, QSizeF(placed.width(), placed.height()));
    QFont pausedFont(m_timeFamily.name);
    pausedFont.setPixelSize(qMax(1, qRound(TimeEmSize * PausedSizeRatio * m_scale)));
    pausedFont.setBold(true);
    m_pausedCaption.layOut(pausedFont, clientWidth,
                           qRound(label.bottom() + label.height() * PausedGapRatio));
}

void Form1::followScreen()
{
    QScreen *screen = coveredScreen();
    if (screen == m_followed)
        return;
    disconnect(m_geometryConnection);
    m_followed = screen;
    if (screen != nullptr)
        m_geometryConnection = connect(screen, &QScreen::geometryChanged, &m_relayoutTimer,
                                       qOverload<>(&QTimer::start));
}

void Form1::relayout()
{
    followScreen();
    layOut();
    DrawTime();
    SetTopmost(this);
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
    if (m_cues.onCount(event, remaining) && m_cueSettings.warnSound)
        PlayWarningSound();
    showCues(false);
}

void Form1::setCueSettings(const CueSettings &settings)
{
    m_cueSettings = settings;
    m_cues.setWarnings(settings.warnSeconds);
    m_cues.setFlash(settings.flash);
    m_cues.setShowPaused(settings.showPaused);
    SetAlarmRepeat(settings.repeatMinutes);
    SetAlarmSoundFile(settings.soundPath);
    showCues(true);
}

void Form1::showCues(bool draw)
{
    if (m_cues.flashing() && !m_flashTimer->isActive())
        m_flashTimer->start();
    else if (!m_cues.flashing())
        m_flashTimer->stop();
    const qint32 colour = GroundColour(m_cues.ground());
    const bool newGround = OpaqueArgb(colour) != m_picture.ground();
    if (newGround) {
        // A new ground clears the picture: the next drawing is a whole one.
        setGround(OpaqueArgb(colour));
        m_drawnCaption = QRect();
        // The buttons' faces are the ground too, until hovered.
        for (sGraphicsButton *b : m_buttons) {
            b->setBackColor(colour);
            b->setButtonColorNormal(colour);
        }
    }
    // A start or a pause draws nothing of its own: the caption's coming or going is drawn here.
    const bool captionStale = m_cues.pausedShown() == m_drawnCaption.isEmpty();
    if ((newGround && draw) || captionStale)
        DrawTime();
}

void Form1::DrawTime()
{
    // Only what changed is cleared, drawn and shown, with exactly the picture that clearing
    // the whole image and drawing the whole text gives: at a tick, mostly one or two digits.
    const std::optional<QRect> box = DrawTimeBox(m_label1.geometry(), m_scale);
    const QRect caption = m_cues.pausedShown() ? m_pausedCaption.area() : QRect();
    if (!box) {
        const HDC hdc = m_picture.beginRedraw(caption);
        if (!caption.isEmpty())
            m_pausedCaption.draw(*hdc);
        m_drawn.reset();
        m_drawnCaption = caption;
        const QRegion changed = m_picture.endRedraw();
        if (isVisible() && !changed.isEmpty())
            repaint(changed);
        return;
    }
    const QString &text = m_label1.caption();
    const TextFamily &family = textFamilyOf(text);
    const float emSize = TimeEmSize * static_cast<float>(m_scale);
    const auto outlinesOf = [&family, &box, emSize](const QString &text) {
        return TextOutlines::of(text, family.installed, FontStyleBits::Bold, emSize, *box);
    };
    DrawnText drawn{text, *box, outlinesOf(text), caption};

    // The paused caption stays as drawn through a partial redraw, which must not reach it.
    std::optional<PartialRedraw> plan;
    if (m_drawn && m_drawn->box == *box && m_drawn->caption == caption && m_picture.canRedrawPart())
        plan = PlanPartialRedraw(m_drawn->text, m_drawn->outlines, text, drawn.outlines,
                                 outlinesOf);
    if (plan && plan->clear.intersects(caption))
        plan.reset();
    const HDC hdc = plan ? m_picture.beginPartialRedraw(plan->clear)
                         : m_picture.beginRedraw(drawn.outlines.pixels().united(caption));
    DrawOutlinedString(hdc, plan ? plan->text : text, family.name, emSize, FontStyleBits::Bold,
                       box->x(), box->y(), box->width(), box->height(), TimeFillColour,
                       TimeOutlineColour, TimeOutlineWidth, false);
    if (!plan && !caption.isEmpty())
        m_pausedCaption.draw(*hdc);
    const QRegion changed = m_picture.endRedraw();
    m_drawn = std::move(drawn);
    m_drawnCaption = caption;
    if (isVisible() && !changed.isEmpty())
        repaint(changed);
}

void Form1::setGround(QRgb ground)
{
    m_picture.setGround(ground);
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The native window is there now, not yet mapped: it is mapped with its picture.
    m_picture.put(this, rect());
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
            m_picture.put(this, rect);
        return;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : event->region())
        m_picture.paint(painter, rect);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_picture.resize(size());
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
    } else if (m_cues.flashing()) {
        // Without a sound file the alarm never came on, but the flash did.
        m_cues.onAlarmOff();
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
    auto *menu = new CueMenu(m_cueSettings, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &CueMenu::chosen, this, [this](const CueSettings &settings, const QString &key) {
        setCueSettings(settings);
        Q_EMIT cueSettingChosen(key);
    });
    menu->popup(event->globalPos());
}

void Form1::setTimeClicked()
{
    // A dialog closed by a request is not gone until its loop has ended: a press that comes
    // between would open a second one, which would take the request and be left open by the
    // next.
    if (m_form2)
        return;
    sGraphicsButton *setTimeButton = button(4);
    setTimeButton->Release();
    Form2 form2(m_clock, *setTimeButton, this);
    m_form2 = &form2;
    const CountdownClock::SetTimeTexts texts = m_clock.OpenSetTime();
    form2.Text1()->setText(texts.hours);
    form2.Text2()->setText(texts.minutes);
    const QScreen *covered = coveredScreen();
    const QRect screen = covered != nullptr ? covered->geometry() : QRect();
    form2.move(screen.x() + screen.width() - form2.width(),
               screen.y()
                       + SetTimeDialogTopTwips(setTimeButton->y(), setTimeButton->height())
                                 / TwipsPerPixel);
    form2.exec();
    m_form2.clear();
    m_clock.TakePreset();
    SetTopmost(this);
    if (const std::optional<TimerRequest> request = std::exchange(m_pendingRequest, std::nullopt))
        applyRequest(*request);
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
    ShowMessageBox(text, MessageStyle::Information, u"关于"_s);
    SetTopmost(this);
}

void Form1::takeRequest(const TimerRequest &request)
{
    if (!request.seconds)
        return;
    if (m_form2) {
        // Taken once the dialog's loop has ended; a later request replaces a waiting one.
        const bool closing = m_pendingRequest.has_value();
        m_pendingRequest = request;
        if (!closing)
            m_form2->reject();
        return;
    }
    applyRequest(request);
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
    if (m_pendingRequest)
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
