#pragma once

// Logging of the core: one category, so QT_LOGGING_RULES can filter it, and the head of the
// dated trace lines ("<ISO date-time> <qualified function>").

#include "tarncore_global.h"

#include <QLoggingCategory>
#include <QString>

TARNCORE_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcTarnCore)

    namespace tarl
{

    // The current local date and time in ISO 8601 form, a blank and the function name.
    TARNCORE_EXPORT QString TraceHead(const char* function);

} // namespace tarl
