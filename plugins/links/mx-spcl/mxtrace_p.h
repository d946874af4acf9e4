#pragma once

// Trace lines of the Measurex standard link: ISO date-time, qualified method, text, in the
// logging category "tarn.mx-spcl" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcMxSpcl)

inline QDebug mxTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(lcMxSpcl());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

inline QDebug mxWarning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcMxSpcl());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

} // namespace tarl
