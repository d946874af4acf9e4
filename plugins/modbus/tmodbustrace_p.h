#pragma once

// Trace lines of the Modbus steam-box link: ISO date-time, qualified method, text, in the
// logging category "tarn.tmodbus" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcTModBus)

inline QDebug mbTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcTModBus());
    // The head (a formatted time) is only made for lines that go out: the poll cycle traces
    // every cycle.
    if (lcTModBus().isInfoEnabled())
        d.noquote() << TraceHead(method);
    return d;
}

} // namespace tarl
