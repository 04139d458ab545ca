// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QValidator>

// Limits what the user types, pastes or drops into a line edit to a number of characters. A
// line edit undoes an edit its validator refuses, but keeps a text the program writes with
// setText even when it is refused: program texts are never cut, unlike with setMaxLength.
// A paste that does not fit is refused whole. What comes in is folded first (FoldedBoxInput),
// so that full-width digits count as the digits they show and invisible characters take no
// room; the limit counts the folded text.
//
// A box that already holds a longer program text takes typed input again (the line edit undoes
// a refused edit only where the text before it was accepted); the dialog writes no such text.
class InputLengthValidator : public QValidator
{
    Q_OBJECT

public:
    InputLengthValidator(int limit, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

private:
    int m_limit;
};
