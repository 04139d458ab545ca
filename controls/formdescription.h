// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSize>
#include <QString>
#include <QStringList>

// The windows lay their controls out at this many twips to the pixel.
inline constexpr int TwipsPerPixel = 15;

// A window's stored control properties, read from a JSON file or resource: one object per
// control under "controls", keyed by the control's name. Names and keys are matched without
// regard to case. The host's own "_extentx" and "_extenty" give a control's size in
// hundredths of a millimetre.
class FormDescription
{
public:
    // An unreadable or malformed description gives one that is not valid and holds nothing.
    static FormDescription load(const QString &pathOrResource);
    // The same from the file's bytes.
    static FormDescription fromJson(const QByteArray &json);

    bool isValid() const { return m_valid; }
    // The stored values of one control; empty if there is no such control.
    QJsonObject control(const QString &name) const;
    QStringList controlNames() const;

    // The value stored under key, the key matched without regard to case; undefined if none.
    static QJsonValue value(const QJsonObject &object, QStringView key);

    // 1191 hundredths of a millimetre are 675 twips and back; 1440 twips to the inch.
    static int extentToTwips(int hundredthsOfMm);
    static int twipsToExtent(int twips);
    // The control's stored size in twips; an invalid size where an extent is missing.
    static QSize extentTwips(const QJsonObject &control);

private:
    QJsonObject m_controls;
    bool m_valid = false;
};
