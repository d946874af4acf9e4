#pragma once

// Trace lines of the static SQL publisher: ISO date-time, qualified method, text, in the
// logging category "tarn.staticsql".

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcStaticSql)

inline QDebug staticSqlTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcStaticSql());
    d.noquote() << TraceHead(method);
    return d;
}

inline QDebug staticSqlWarning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcStaticSql());
    d.noquote() << TraceHead(method);
    return d;
}

} // namespace tarl
