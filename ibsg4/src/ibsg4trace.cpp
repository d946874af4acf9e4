/*
 * Writes timestamped trace lines to a Qt logging category and formats numbers as hexadecimal text.
 */
#include "ibsg4trace_p.h"

#include <QDateTime>

Q_LOGGING_CATEGORY(lcIbsG4, "tarn.ibsg4")

namespace ibsg4 {

void writeTrace(const char* method, const QString& text)
{
    // noquote() keeps Qt from wrapping the string in quotation marks.
    qCDebug(lcIbsG4).noquote() << QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') +
                                      QLatin1String(method) + QLatin1Char(' ') + text;
}

QString hexWord(quint32 value, int digits)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace ibsg4
