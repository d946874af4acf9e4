#pragma once

// Trace lines of the Voith LVM link: "<ISO date-time> <qualified method>" and the text, in the
// logging category "tarn.voithlvm" so QT_LOGGING_RULES can silence them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcVoithLvm)

inline QDebug lvmTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, nullptr).debug(lcVoithLvm());
    d.noquote() << TraceHead(method);
    return d;
}

} // namespace tarl
