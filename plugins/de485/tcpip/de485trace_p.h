#pragma once

// Trace lines of the DE TCP/IP link: the log header ("de485tcpip:") and the text, in the
// logging category "tarn.de485tcpip", gated by the owner's verbose level at the call site.

#include <QByteArray>
#include <QDebug>
#include <QLoggingCategory>

namespace de485 {

Q_DECLARE_LOGGING_CATEGORY(lcDe485TcpIp)

inline QDebug deTrace(const QByteArray& header)
{
    QDebug d = QMessageLogger(nullptr, 0, nullptr).debug(lcDe485TcpIp());
    d.noquote() << QString::fromLatin1(header);
    return d;
}

// Not gated: what was refused is always said.
inline QDebug deWarning(const QByteArray& header)
{
    QDebug d = QMessageLogger(nullptr, 0, nullptr).warning(lcDe485TcpIp());
    d.noquote() << QString::fromLatin1(header);
    return d;
}

} // namespace de485
