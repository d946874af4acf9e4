#include "tarntrace.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcTarnCore, "tarn.core")

namespace tarl {

QString TraceHead(const char* function)
{
    // The text has a resolution of one second: it is made again only when the second changes,
    // since turning the time into local time costs more than the rest of a trace line.
    thread_local qint64 second = -1;
    thread_local QString text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        second = now;
        text = QDateTime::fromSecsSinceEpoch(now).toString(Qt::ISODate);
    }
    return text + QLatin1Char(' ') + QLatin1String(function);
}

} // namespace tarl
