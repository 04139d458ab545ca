#include "alsaquiet.h"

void QuietAlsaErrors() {}
