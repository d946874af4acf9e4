#pragma once

// Trace lines of the peer plug-in: ISO date-time, qualified method, text, in the logging category
// "tarn.multipeer" so that QT_LOGGING_RULES can filter them.

#include "tarntrace.h"

#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

Q_DECLARE_LOGGING_CATEGORY(lcMultiPeer)

inline QDebug peerTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).info(lcMultiPeer());
    d.noquote() << TraceHead(method);
    return d;
}

inline QDebug peerWarning(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).warning(lcMultiPeer());
    d.noquote() << TraceHead(method);
    return d;
}

inline QDebug peerDebug()
{
    QDebug d = QMessageLogger().debug(lcMultiPeer());
    d.noquote();
    return d;
}

} // namespace tarl
