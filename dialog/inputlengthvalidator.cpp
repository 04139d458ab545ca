#include "inputlengthvalidator.h"

InputLengthValidator::InputLengthValidator(int limit, QObject *parent)
    : QValidator(parent)
    , m_limit(limit)
{}

QValidator::State InputLengthValidator::validate(QString &input, int &position) const
{
    Q_UNUSED(position);
    return input.size() <= m_limit ? Acceptable : Invalid;
}
