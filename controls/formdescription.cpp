// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "formdescription.h"

#include "conversions.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// Parses stored window properties and converts control sizes between hundredths of a millimetre
// and twips. load() hands the bytes to fromJson(), which keeps only the object under "controls";
// control() and extentTwips() then look entries up through value(), so names and keys are matched
// by one rule. Failures come back as empty or invalid results.
constexpr double TwipsPerInch = 1440.0;
constexpr double HundredthsOfMmPerInch = 2540.0;

// A missing, non-numeric or unrepresentable extent becomes -1, which extentTwips() takes as
// absent.
int extentOf(const QJsonObject &control, QStringView key)
{
    const QJsonValue value = FormDescription::value(control, key);
    if (!value.isDouble())
        return -1;
    return RoundToInt32(value.toDouble()).value_or(-1);
}

} // namespace

QJsonValue FormDescription::value(const QJsonObject &object, QStringView key)
{
    // A linear scan, because the object's own lookup is case-sensitive; of keys differing only in
    // case, the first in iteration order wins.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

FormDescription FormDescription::load(const QString &pathOrResource)
{
    QFile file(pathOrResource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromJson(file.readAll());
}

FormDescription FormDescription::fromJson(const QByteArray &json)
{
    FormDescription description;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return description;
    const QJsonValue controls = FormDescription::value(document.object(), u"controls");
    if (!controls.isObject())
        return description;
    // Both fields are set only here, so a description that is not valid has no controls either.
    description.m_controls = controls.toObject();
    description.m_valid = true;
    return description;
}

QJsonObject FormDescription::control(const QString &name) const
{
    return FormDescription::value(m_controls, name).toObject();
}

QStringList FormDescription::controlNames() const
{
    return m_controls.keys();
}

int FormDescription::extentToTwips(int hundredthsOfMm)
{
    // The constants are doubles, so the product cannot overflow an int: 1191 * 1440 / 2540 is
    // 675.2, giving 675.
    return RoundToInt32(hundredthsOfMm * TwipsPerInch / HundredthsOfMmPerInch).value_or(0);
}

int FormDescription::twipsToExtent(int twips)
{
    // Beyond 1 217 471 044 twips the extent no longer fits; no window comes near that.
    return RoundToInt32(twips * HundredthsOfMmPerInch / TwipsPerInch).value_or(0);
}

QSize FormDescription::extentTwips(const QJsonObject &control)
{
    const int x = extentOf(control, u"_extentx");
    const int y = extentOf(control, u"_extenty");
    // One negative extent voids the whole size; zero is accepted.
    if (x < 0 || y < 0)
        return {};
    return {extentToTwips(x), extentToTwips(y)};
}
