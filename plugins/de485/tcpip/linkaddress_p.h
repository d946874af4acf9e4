#pragma once

// The address of a line's serial-device server as the link settings write it: "host" or
// "host:port". A port that is missing or not a decimal number leaves *port as it is.

#include <QString>

namespace de485 {

inline void SplitLinkAddress(const QString& text, QString* host, int* port)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        *host = text;
        return;
    }
    *host = text.left(colon);
    bool ok = false;
    const int parsed = text.mid(colon + 1).toInt(&ok, 10);
    if (ok)
        *port = parsed;
}

} // namespace de485
