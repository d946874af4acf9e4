/*
 * Puts the local date-time and the method name ahead of a trace text and logs it unquoted as debug
 * output.
 */
#include "moxatrace_p.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcMoxa, "tarn.moxa")

namespace moxa {

void writeTrace(const char* method, const QString& text)
{
    qCDebug(lcMoxa).noquote() << QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') +
                                     QLatin1String(method) + QLatin1Char(' ') + text;
}

} // namespace moxa
