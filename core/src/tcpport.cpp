/*
 * Judges port numbers written in text, either as the whole text or as its leading digits, words
 * the log line for a refused one, and pushes out a socket's buffered bytes.
 */
#include "tcpport.h"

#include <QAbstractSocket>
#include <QRegularExpression>

namespace tarl {

bool IsNumberOutsidePortRange(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        return value < 0 || value > 65535;
    // toInt fails past the int range: still a number, and no port either.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return number.match(text).hasMatch();
}

int LeadingPort(const QString& text, QString* refused)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = digits.match(text);
    // Without leading digits, as in "-5", refused stays untouched, which tells this 0 from that of
    // a rejected number.
    if (!m.hasMatch())
        return 0;
    const QString number = m.captured(1);
    bool ok = false;
    const qulonglong value = number.toULongLong(&ok, 10);
    // "70000 x" fails the range and refused becomes "70000"; digits past 64 bits clear ok instead.
    if (ok && value >= 1 && value <= 65535)
        return int(value);
    if (refused)
        *refused = number;
    return 0;
}

QString PortRefusal(const QString& what, const QString& refused, int inForce)
{
    return QStringLiteral("%1 %2 refused (no TCP port), port %3 in force").arg(what, refused, QString::number(inForce));
}

void SendWrittenBytes(QAbstractSocket* socket, int msecs)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // flush writes what the system takes without blocking, so only a remainder costs a wait.
    socket->flush();
    if (socket->bytesToWrite() > 0)
        socket->waitForBytesWritten(msecs);
}

} // namespace tarl
