#include "dialogfont.h"

#include <fontlookup.h>

QFont DialogFont(qreal pointSize)
{
    QFont font(InstalledFamilyOrFallback(QString::fromUtf16(DialogFamily)));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}
