#pragma once

// The address of a line's serial-device server as the link settings write it: "host" or
// "host:port". A port that is missing or not a decimal number leaves *port as it is; so does a
// number that is no TCP port (cut to 16 bits it would be some other port), and *refused then
// holds it.

#include "tcpport.h"

#include <QString>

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

} // namespace de485
