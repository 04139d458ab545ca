#include "messagebox.h"

#include <QMessageBox>

namespace {

MessageBoxHandler &handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}

MessageIcon iconOf(qint32 style)
{
    switch (style & 0x70) {
    case MessageStyle::Critical:
        return MessageIcon::Critical;
    case MessageStyle::Question:
        return MessageIcon::Question;
    case MessageStyle::Exclamation:
        return MessageIcon::Exclamation;
    case MessageStyle::Information:
        return MessageIcon::Information;
    default:
        return MessageIcon::None;
    }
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

void ShowMessageBox(const QString &text, qint32 style, const QString &caption)
{
    MessageBoxRequest request;
    request.icon = iconOf(style);
    request.buttons = style & 0x0F;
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
