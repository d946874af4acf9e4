#pragma once

// Trace lines of the CD control plug-in: ISO date-time, qualified method, text, in the logging
// category "tarn.cdcontrol" so QT_LOGGING_RULES can filter them; the instance gates most of them
// by its verbose level at the call site.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace cdcontrol {

Q_DECLARE_LOGGING_CATEGORY(lcCdControl)

inline QDebug cdTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcCdControl());
    d.noquote() << tarl::TraceHead(method);
    return d;
}

} // namespace cdcontrol
