#pragma once

// Trace lines of the Net2 link: ISO date-time, qualified method, text, in the logging category
// "tarn.n2sock" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcN2Sock)

inline QDebug n2Trace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(lcN2Sock());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

inline QDebug n2Warning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcN2Sock());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

} // namespace tarl
