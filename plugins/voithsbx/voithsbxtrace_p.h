#pragma once

// Trace lines of the Voith SBX link: ISO date-time, qualified method, text, in the logging
// category "tarn.voithsbx" so QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcVoithSbx)

inline QDebug sbxTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcVoithSbx());
    // The head (a formatted time) is only made for lines that go out.
    if (lcVoithSbx().isInfoEnabled())
        d.noquote() << TraceHead(method);
    return d;
}

} // namespace tarl
