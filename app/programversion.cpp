#include "programversion.h"

QString ProgramVersion()
{
    return QStringLiteral(TIDEWELL_VERSION);
}
