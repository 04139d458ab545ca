// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "messagebox.h"

#include "popupplacement.h"

#include <QMessageBox>

#include <memory>
#include <utility>

namespace {

// Turns a text, style word and caption into one request, then gives it to the installed handler
// or, without one, to a real dialog. Both entry points build the request and look up the handler
// the same way; they differ in how they wait. ShowMessageBox blocks in the dialog's own loop,
// while OpenMessageBox leaves the dialog on the heap and reports its end through a callback.
constexpr qint32 ButtonMask = 0x0F;
constexpr qint32 IconMask = 0x70;

MessageBoxHandler &handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}

MessageIcon iconOf(MessageStyle style)
{
    // A style of 52 splits into 52 & 0x70 = 48, Exclamation, and 52 & 0x0F = 4 for the buttons.
    // Icon bits that match no case, such as 80, give None.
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

MessageBoxRequest requestOf(const QString &text, MessageStyle style, const QString &caption)
{
    MessageBoxRequest request;
    request.icon = iconOf(style);
    request.buttons = static_cast<MessageStyle>(static_cast<qint32>(style) & ButtonMask);
    request.caption = caption.isEmpty() ? QString::fromUtf16(ApplicationTitle) : caption;
    request.text = text;
    return request;
}

// Only OK boxes are asked for; other button sets still get a single OK.
std::unique_ptr<QMessageBox> boxOf(const MessageBoxRequest &request)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(request.icon), request.caption, request.text,
                                             QMessageBox::Ok);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

} // namespace

void ShowMessageBox(const QString &text, MessageStyle style, const QString &caption)
{
    const MessageBoxRequest request = requestOf(text, style, caption);
    if (const MessageBoxHandler &handler = handlerSlot()) {
        handler(request);
        return;
    }
    boxOf(request)->exec();
}

void OpenMessageBox(const QString &text, MessageStyle style, const QString &caption,
                    const QObject *context, std::function<void()> closed, QWidget *over)
{
    const MessageBoxRequest request = requestOf(text, style, caption);
    if (const MessageBoxHandler &handler = handlerSlot()) {
        handler(request);
        // Runs before OpenMessageBox returns, so a caller must be ready for it by then.
        closed();
        return;
    }
    // From here the box belongs to no smart pointer; the deleteLater connection below frees it.
    QMessageBox *box = boxOf(request).release();
    // The modality that a loop of its own gives it.
    box->setWindowModality(Qt::ApplicationModal);
    PlaceOverParent(box, over);
    // Tied to context, so Qt drops this connection when context is destroyed. The deletion is
    // connected separately, with the box itself as receiver, and still happens then.
    QObject::connect(box, &QDialog::finished, context, [closed = std::move(closed)] { closed(); });
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->show();
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    handlerSlot() = std::move(handler);
}
