#include "programlog.h"

Q_LOGGING_CATEGORY(lcTidewell, "tidewell", QtWarningMsg)
