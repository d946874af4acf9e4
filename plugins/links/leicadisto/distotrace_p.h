#pragma once

// Trace lines of the Leica Disto link: ISO date-time, qualified method, text, in the logging
// category "tarn.leicadisto" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcLeicaDisto)

inline QDebug distoTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(lcLeicaDisto());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

inline QDebug distoWarning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcLeicaDisto());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

} // namespace tarl
