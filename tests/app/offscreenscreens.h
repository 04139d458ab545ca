// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <qpa/qplatformnativeinterface.h>

// The screens of twoscreens.json, and the same with the small primary one grown to 1366 x 768.
inline constexpr char StartScreens[]
        = R"({"screens":[{"name":"a-small","x":1920,"y":200,"width":800,"height":600},)"
          R"({"name":"b-big","x":0,"y":0,"width":1920,"height":1080}]})";
inline constexpr char GrownScreens[]
        = R"({"screens":[{"name":"a-small","x":1920,"y":200,"width":1366,"height":768},)"
          R"({"name":"b-big","x":0,"y":0,"width":1920,"height":1080}]})";

// Gives the offscreen platform other screens, as a display change would: it updates, adds and
// removes screens by name through the toolkit's usual screen events.
inline void setScreens(const char *json)
{
    using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    QVERIFY(native != nullptr);
    const auto set = reinterpret_cast<SetConfiguration>(
            native->nativeResourceForIntegration("setConfiguration"));
    QVERIFY(set != nullptr);
    set(QJsonDocument::fromJson(json).object(), native);
}
