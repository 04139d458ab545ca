// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "popupplacement.h"

#include <QGuiApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

// On Wayland, makes the owner's top-level the parent of a parentless pop-up; elsewhere changes
// nothing.
void PlaceOverParent(QWidget *popup, QWidget *owner)
{
    if (popup == nullptr || owner == nullptr || popup->parentWidget() != nullptr)
        return;
    // The flags are passed along because setParent() without them clears the window type.
    if (QGuiApplication::platformName() == "wayland"_L1)
        popup->setParent(owner->window(), popup->windowFlags());
}
