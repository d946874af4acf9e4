#include "tarntrace.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcTarnCore, "tarn.core")

namespace tarl {

QString TraceHead(const char* function)
{
    return QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + QLatin1String(function);
}

} // namespace tarl
