// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "inputlengthvalidator.h"

#include "timeentry.h"

InputLengthValidator::InputLengthValidator(int limit, QObject *parent)
    : QValidator(parent)
    , m_limit(limit)
{}

QValidator::State InputLengthValidator::validate(QString &input, int &position) const
{
    // The line edit takes a changed input only when it is not refused, and then validates it
    // again: the folding must leave a folded text as it is.
    input = FoldedBoxInput(input, &position);
    return input.size() <= m_limit ? Acceptable : Invalid;
}
