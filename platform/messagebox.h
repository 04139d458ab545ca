// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

// Modal message boxes. Every message of the program goes through ShowMessageBox or
// OpenMessageBox, so a test can install a handler that records the request instead of showing a
// dialog.

inline constexpr char16_t ApplicationTitle[] = u"Tidewell";

// The style word: buttons in the low bits, the icon in bits 4 to 6.
enum class MessageStyle : qint32 {
    OkOnly = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

struct MessageBoxRequest
{
    MessageIcon icon = MessageIcon::None;
    // The button bits of the style word.
    MessageStyle buttons = MessageStyle::OkOnly;
    QString caption;
    QString text;
};

using MessageBoxHandler = std::function<void(const MessageBoxRequest &)>;

// Shows text modally and returns once it is dismissed. An empty caption means the
// application's title.
void ShowMessageBox(const QString &text, MessageStyle style = MessageStyle::OkOnly,
                    const QString &caption = QString());

// Shows the box as ShowMessageBox does, modal to the whole program, but returns at once, with no
// loop of its own: closed runs once it is dismissed (at once where a handler stands in for it),
// unless context has gone by then. Where a compositor places windows it stands over the window
// over (see PlaceOverParent), where one is given.
void OpenMessageBox(const QString &text, MessageStyle style, const QString &caption,
                    const QObject *context, std::function<void()> closed, QWidget *over = nullptr);

// Replaces the dialog by handler; an empty handler puts the real dialog back.
void SetMessageBoxHandler(MessageBoxHandler handler);
