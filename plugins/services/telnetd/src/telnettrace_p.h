#pragma once

// Trace lines of the telnet daemon: ISO date-time, qualified method, text, in the logging
// category "tarn.telnetd".

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcTelnetD)

inline QDebug telnetTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcTelnetD());
    d.noquote() << TraceHead(method);
    return d;
}

inline QDebug telnetWarning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcTelnetD());
    d.noquote() << TraceHead(method);
    return d;
}

} // namespace tarl
