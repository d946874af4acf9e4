#pragma once

// Trace lines of the serial DE link: the date and time (ISO) and the method as one item, then
// the text, always written, in the logging category "tarn.de485".

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

namespace de485 {

Q_DECLARE_LOGGING_CATEGORY(lcDe485Serial)

inline QDebug serialTrace(const char* method)
{
    QDebug d = QMessageLogger(nullptr, 0, nullptr).debug(lcDe485Serial());
    d.noquote() << QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + QLatin1String(method);
    return d;
}

} // namespace de485
