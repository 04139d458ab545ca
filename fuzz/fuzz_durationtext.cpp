// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Feeds any text to ReadDuration and checks what it reads against the forms it documents: a
// duration read is within range, reads the same with space around it, and is written back by
// FormatTime as an h:mm:ss text (hh:mm:ss for under ten hours) that reads as the same value.

#include "countdownclock.h"
#include "durationtext.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &text, qint32 value)
{
    std::fprintf(stderr, "%s: \"%s\" read as %d\n", what, text.toUtf8().constData(), value);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text
            = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<qint32> read = ReadDuration(text);
    if (!read)
        return 0;
    if (*read < 0 || *read > MaxDurationSeconds)
        fail("out of range", text, *read);
    for (QChar c : text.trimmed())
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'h' && c != u'm' && c != u's'
            && c != u':')
            fail("read a character outside the forms", text, *read);
    if (ReadDuration(u" "_s + text + u"\t"_s) != read)
        fail("changed by space around it", text, *read);
    const QString written = FormatTime(*read);
    if (ReadDuration(written) != read)
        fail("not read back from its h:mm:ss text", text, *read);
    return 0;
}
