#pragma once

// Trace lines of the grade change plug-in, in its own logging category.

#include "scannertrace.h"

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcGdr)

inline QDebug gdrTrace(const char* method)
{
    return scannerTrace(lcGdr(), method);
}

} // namespace tarl
