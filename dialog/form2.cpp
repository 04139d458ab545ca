// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "form2.h"

#include "dialogfont.h"
#include "form2keys.h"
#include "inputlengthvalidator.h"
#include "timeentry.h"
#include "wheelhook.h"

#include <countdownclock.h>
#include <formdescription.h>
#include <globals.h>
#include <picturebox.h>
#include <sgraphicsbutton.h>
#include <windowbehaviour.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize DialogSize(312, 209);
constexpr QRgb White = 0xFFFFFFFF;
// &H00FFDE99&: red 153, green 222, blue 255. Wider than the dialog, so it spans all of it.
constexpr qint32 StripColour = 0x00FFDE99;
constexpr QRect StripGeometry(0, 0, 320, 29);
constexpr QPoint TitlePosition(8, 6);
constexpr QSize TimeBoxSize(69, 57);
constexpr qreal TitlePointSize = 12;
constexpr qreal TimePointSize = 36;
// What the user may type or paste into a box.
constexpr int TypedLength = 2;

constexpr char16_t Description[] = u":/form2.json";

// Whether widget is owner or one of its descendants, through windows of their own too.
bool ownedBy(const QWidget *widget, const QWidget *owner)
{
    for (; widget != nullptr; widget = widget->parentWidget())
        if (widget == owner)
            return true;
    return false;
}

} // namespace

Form2::Form2(CountdownClock &clock, sGraphicsButton &setTimeButton, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_clock(clock)
    , m_setTimeButton(setTimeButton)
{
    setObjectName(u"Form2"_s);
    setFixedSize(DialogSize);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor::fromRgb(White));
    setPalette(ground);
    setAutoFillBackground(true);
    // Moves over the bare background disarm the wheel; the controls take their own moves.
    setMouseTracking(true);
    SetSkipTaskbar(this);

    createControls();

    m_wheelHook = new WheelHook(this);
    connect(m_wheelHook, &WheelHook::turnedDown, this, &Form2::WheelDown);
    connect(m_wheelHook, &WheelHook::turnedUp, this, &Form2::WheelUp);

    Load();
}

Form2::~Form2()
{
    // Never shown, or torn down without OK or close: the hook must not outlive the dialog.
    m_wheelHook->remove();
}

void Form2::createControls()
{
    m_picture1 = new PictureBox(this);
    m_picture1->setObjectName(u"Picture1"_s);
    m_picture1->setBackColor(StripColour);
    m_picture1->setGeometry(StripGeometry);
    m_picture1->clear();
    // Its moves and presses are its own, not the dialog's background.
    m_picture1->setAttribute(Qt::WA_NoMousePropagation);
    m_picture1->installEventFilter(this);

    m_label1 = new QLabel(tr("设置时间"), m_picture1);
    m_label1->setObjectName(u"Label1"_s);
    m_label1->setFont(DialogFont(TitlePointSize));
    m_label1->move(TitlePosition);
    m_label1->adjustSize();
    // A press on the title must not reach the strip and start a move.
    m_label1->setAttribute(Qt::WA_NoMousePropagation);

    m_text1 = createTimeBox(tr("小时"), QPoint(60, 64));
    m_text1->setObjectName(u"Text1"_s);

    m_label2 = new QLabel(u":"_s, this);
    m_label2->setObjectName(u"Label2"_s);
    m_label2->setFont(DialogFont(TimePointSize));
    m_label2->move(144, 64);
    m_label2->adjustSize();
    m_label2->setAttribute(Qt::WA_NoMousePropagation);

    m_text2 = createTimeBox(tr("分钟"), QPoint(176, 64));
    m_text2->setObjectName(u"Text2"_s);

    // The design texts come before the change handling: they are the state of a fresh load.
    connect(m_text1, &QLineEdit::textChanged, this, &Form2::Text1Change);
    connect(m_text2, &QLineEdit::textChanged, this, &Form2::Text2Change);

    m_okButton = new sGraphicsButton(this);
    m_closeButton = new sGraphicsButton(this);
    placeButton(m_okButton, u"sGraphicsButton2"_s, QPoint(200, 156));
    placeButton(m_closeButton, u"sGraphicsButton1"_s, QPoint(256, 156));
    connect(m_okButton, &sGraphicsButton::Click, this, &Form2::okClicked);
    connect(m_closeButton, &sGraphicsButton::Click, this, &Form2::closeClicked);

    // Tab runs hours, minutes, OK, close and round again; a click does not move the focus.
    for (sGraphicsButton *button : {m_okButton, m_closeButton})
        button->setFocusPolicy(Qt::TabFocus);
    setTabOrder(m_text1, m_text2);
    setTabOrder(m_text2, m_okButton);
    setTabOrder(m_okButton, m_closeButton);
}

QLineEdit *Form2::createTimeBox(const QString &toolTip, QPoint position)
{
    auto *edit = new QLineEdit(u"00"_s, this);
    edit->setGeometry(QRect(position, TimeBoxSize));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(DialogFont(TimePointSize));
    edit->setToolTip(toolTip);
    QPalette white = edit->palette();
    white.setColor(QPalette::Base, QColor::fromRgb(White));
    edit->setPalette(white);
    edit->setValidator(new InputLengthValidator(TypedLength, edit));
    // Moves without a button held arm the wheel for this box.
    edit->setMouseTracking(true);
    edit->installEventFilter(this);
    return edit;
}

void Form2::placeButton(sGraphicsButton *button, const QString &name, QPoint position)
{
    button->setObjectName(name);
    const FormDescription description = FormDescription::load(QString::fromUtf16(Description));
    const QJsonObject stored = description.control(name);
    const QSize twips = FormDescription::extentTwips(stored);
    if (twips.isValid())
        button->resizeTwips(twips.width(), twips.height());
    button->readProperties(stored);
    button->move(position);
}

void Form2::Load()
{
    m_loaded = true;
    SetTopmost(this);
    m_wheelHook->install();
}

void Form2::Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    ClearTopmost(this);
    m_wheelHook->remove();
}

void Form2::done(int result)
{
    // A box's context menu left open would hold the keyboard and the pointer once the dialog has
    // gone, so that the main window could not take them back.
    QWidget *closed = nullptr;
    while (QWidget *popup = QApplication::activePopupWidget()) {
        if (popup == closed || !ownedBy(popup, this) || !popup->close())
            break;
        closed = popup;
    }
    Unload();
    QDialog::done(result);
}

void Form2::reject()
{
    closeClicked();
}

void Form2::closeClicked()
{
    done(QDialog::Rejected);
    m_setTimeButton.Release();
}

void Form2::okClicked()
{
    // Only a program-written text could hold a value beyond 32 bits (the checks keep typed ones
    // within the limits); then nothing changes, as if the dialog had been closed.
    if (const std::optional<qint32> preset = PresetFromTexts(m_text1->text(), m_text2->text())) {
        PresetSeconds = *preset;
        m_clock.SetTimeText(TimeTextFromPreset(*preset));
    }
    done(QDialog::Accepted);
    m_setTimeButton.Release();
}

// Each step reads the text anew: a replacement runs the whole check again, nested, before the
// outer run goes on with its second step.
void Form2::Text1Change()
{
    if (const std::optional<QString> text = AboveLimitText(m_text1->text(), HoursLimit))
        m_text1->setText(*text);
    if (const std::optional<QString> text = BelowZeroText(m_text1->text()))
        m_text1->setText(*text);
}

void Form2::Text2Change()
{
    if (const std::optional<QString> text = AboveLimitText(m_text2->text(), MinutesLimit))
        m_text2->setText(*text);
    if (const std::optional<QString> text = BelowZeroText(m_text2->text()))
        m_text2->setText(*text);
}

void Form2::WheelDown()
{
    if (const std::optional<WheelWrite> step
        = WheelDownStep(m_text1->text(), m_text2->text(), HourWheelArmed, MinuteWheelArmed))
        timeBox(step->hours)->setText(step->text);
}

void Form2::WheelUp()
{
    if (const std::optional<WheelWrite> step
        = WheelUpStep(m_text1->text(), m_text2->text(), HourWheelArmed, MinuteWheelArmed))
        timeBox(step->hours)->setText(step->text);
}

void Form2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The hours take the keyboard, selected, so that typing replaces them at once; a full box
    // would refuse every key.
    m_text1->setFocus(Qt::OtherFocusReason);
    m_text1->selectAll();
}

void Form2::mouseMoveEvent(QMouseEvent *event)
{
    MinuteWheelArmed = false;
    HourWheelArmed = false;
    event->accept();
}

void Form2::keyPressEvent(QKeyEvent *event)
{
    const QWidget *focus = focusWidget();
    const Form2Focus where = focus == m_okButton      ? Form2Focus::OkButton
                             : focus == m_closeButton ? Form2Focus::CloseButton
                                                      : Form2Focus::Box;
    switch (Form2KeyCommand(event->key(), event->modifiers(), event->isAutoRepeat(), where)) {
    case Form2Command::Ok:
        event->accept();
        m_okButton->PerformClick();
        return;
    case Form2Command::Close:
        event->accept();
        m_closeButton->PerformClick();
        return;
    case Form2Command::None:
        break;
    }
    // Only the two buttons unload the dialog: the other Escapes and Enters are not a third way.
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture1) {
        if (event->type() == QEvent::MouseButtonPress) {
            DragWindow(this);
            return true;
        }
        return false;
    }
    if (watched != m_text1 && watched != m_text2)
        return QDialog::eventFilter(watched, event);
    auto *edit = static_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (edit == m_text1)
            HourWheelArmed = true;
        else
            MinuteWheelArmed = true;
        break;
    case QEvent::FocusOut: {
        // The focus went to another control; a switch to another window or a context menu
        // leaves it where it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edit->setText(TwoDigitForm(edit->text()));
        break;
    }
    default:
        break;
    }
    return false;
}
