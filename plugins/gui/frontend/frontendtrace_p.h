#pragma once

// Trace lines of the frontend: ISO date-time, qualified method, text, in the logging category
// "tarn.gui.frontend" so that QT_LOGGING_RULES can filter it.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcFrontEnd)

inline QDebug frontEndTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcFrontEnd());
    d.noquote() << TraceHead(method);
    return d;
}

} // namespace tarl
