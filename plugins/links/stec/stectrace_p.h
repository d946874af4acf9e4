#pragma once

// Trace lines of the Stec client: ISO date-time, qualified method, text, in the logging category
// "tarn.stec" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcStec)

inline QDebug stecTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(lcStec());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

inline QDebug stecWarning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcStec());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

} // namespace tarl
