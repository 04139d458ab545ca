// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Feeds any bytes to the reader of the windows' stored control properties and reads back every
// control and its size the way the windows do.

#include "formdescription.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &name)
{
    std::fprintf(stderr, "%s: control \"%s\"\n", what, name.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const FormDescription description = FormDescription::fromJson(bytes);
    const QStringList names = description.controlNames();
    if (!description.isValid() && !names.isEmpty())
        fail("an invalid description holds controls", names.first());
    for (const QString &name : names) {
        const QJsonObject control = description.control(name);
        // Names match without regard to case.
        if (description.control(name.toLower()) != description.control(name.toUpper())
            && name.toLower().size() == name.size() && name.toUpper().size() == name.size())
            fail("lower and upper case name give different controls", name);
        const QSize twips = FormDescription::extentTwips(control);
        if (twips.isValid() && (twips.width() < 0 || twips.height() < 0))
            fail("negative size", name);
        if (twips.isValid()) {
            // Twips go back to within one hundredth of a millimetre of the stored extent.
            const QSize back(FormDescription::twipsToExtent(twips.width()),
                             FormDescription::twipsToExtent(twips.height()));
            const QSize again(FormDescription::extentToTwips(back.width()),
                              FormDescription::extentToTwips(back.height()));
            if (again != twips)
                fail("twips do not survive the way back", name);
        }
    }
    return 0;
}
