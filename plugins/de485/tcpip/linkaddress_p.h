#pragma once

// The address of a line's serial-device server as the link settings write it: "host" or
// "host:port". A port that is missing or not a decimal number leaves *port as it is; so does a
// number that is no TCP port (cut to 16 bits it would be some other port), and *refused then
// holds it.

#include "de485trace_p.h"
#include "tcpport.h"

#include <QString>
#include <QVariant>

namespace de485 {

inline void SplitLinkAddress(const QString& text, QString* host, int* port, QString* refused = nullptr)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        *host = text;
        return;
    }
    *host = text.left(colon);
    const QString number = text.mid(colon + 1);
    bool ok = false;
    const int parsed = number.toInt(&ok, 10);
    if (ok && parsed >= 1 && parsed <= 65535)
        *port = parsed;
    else if ((ok || tarl::IsNumberOutsidePortRange(number)) && refused)
        *refused = number.trimmed();
}

// The address of line linkID (from 0) as a socket of the line takes it: a refused port is said
// once, under the line's log header.
inline void TakeLinkAddress(const QString& text, int linkID, const QByteArray& logHeader, QString* host,
                            int* port)
{
    QString refused;
    SplitLinkAddress(text, host, port, &refused);
    if (!refused.isNull())
        deWarning(logHeader) << tarl::PortRefusal(
            QStringLiteral("link %1 settings %2: port").arg(linkID + 1).arg(text), refused, *port);
}

// As above, for the element of the link settings as it was stored: only a text is an address.
// Qt would read a number as an IPv4 address (2130706433 is 127.0.0.1) and a switch as a host
// named "true"; such an element leaves the host empty, so the line stays down and retries, and
// is said once.
inline void TakeLinkAddress(const QVariant& element, int linkID, const QByteArray& logHeader, QString* host,
                            int* port)
{
    if (!element.isValid() || element.userType() == QMetaType::QString) {
        TakeLinkAddress(element.toString(), linkID, logHeader, host, port);
        return;
    }
    host->clear();
    deWarning(logHeader) << QStringLiteral("link %1 settings %2: no address (stored as %3, not as a text), the line stays down")
                                .arg(QString::number(linkID + 1), element.toString(),
                                     QString::fromLatin1(element.typeName()));
}

} // namespace de485
