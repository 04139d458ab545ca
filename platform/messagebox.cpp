#include "messagebox.h"

#include <QMessageBox>

namespace {

constexpr qint32 ButtonMask = 0x0F;
constexpr qint32 IconMask = 0x70;

MessageBoxHandler &handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}

MessageIcon iconOf(MessageStyle style)
{
    switch (static_cast<MessageStyle>(static_cast<qint32>(style) & IconMask)) {
    case MessageStyle::Critical:
        return MessageIcon::Critical;
    case MessageStyle::Question:
        return MessageIcon::Question;
    case MessageStyle::Exclamation:
        return MessageIcon::Exclamation;
    case MessageStyle::Information:
        return MessageIcon::Information;
    case MessageStyle::OkOnly:
        break;
    }
    return MessageIcon::None;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void ShowMessageBox(const QString &text, MessageStyle style, const QString &caption)
{
    MessageBoxRequest request;
    request.icon = iconOf(style);
    request.buttons = static_cast<MessageStyle>(static_cast<qint32>(style) & ButtonMask);
    request.caption = caption.isEmpty() ? QString::fromUtf16(ApplicationTitle) : caption;
    request.text = text;

    if (const MessageBoxHandler &handler = handlerSlot()) {
        handler(request);
        return;
    }
    // Only OK boxes are asked for; other button sets still get a single OK.
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    handlerSlot() = std::move(handler);
}
