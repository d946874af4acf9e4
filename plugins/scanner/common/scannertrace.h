#pragma once

// Trace lines of the scanner plug-ins: ISO date-time, the qualified method, then the text, in the
// plug-in's own logging category so QT_LOGGING_RULES can filter each plug-in.

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

namespace tarl {

inline QDebug scannerTrace(const QLoggingCategory& category, const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, method).debug(category);
    d.noquote().nospace() << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << method;
    d.quote().space();
    return d;
}

// The instance name as the load and unload lines show it.
inline QString bracketedName(const QString& name)
{
    return QLatin1Char('<') + name + QLatin1Char('>');
}

} // namespace tarl
