#pragma once

#include <QFont>
#include <QString>

// The dialog's texts are in "更纱黑体 UI SC Semibold".
inline constexpr char16_t DialogFamily[] = u"更纱黑体 UI SC Semibold";

// wanted itself, in the spelling the font configuration knows it by, where it is installed;
// otherwise the first installed of a few families with the Chinese texts and the digits. wanted
// unchanged where none of them is installed either.
QString DialogFamilyOrFallback(const QString &wanted);

// Bold, in the dialog's family or its stand-in.
QFont DialogFont(qreal pointSize);
