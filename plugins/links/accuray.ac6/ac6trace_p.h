#pragma once

// Trace lines of the AC6 link: ISO date-time, qualified method, text, in the logging category
// "tarn.accuray.ac6" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcAccurayAc6)

inline QDebug ac6Trace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(lcAccurayAc6());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

inline QDebug ac6Warning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcAccurayAc6());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

} // namespace tarl
