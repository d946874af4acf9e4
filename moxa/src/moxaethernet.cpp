#include "moxaethernet.h"

#include "moxatrace_p.h"
#include "mxio.h"

#include <QWriteLocker>

#include <algorithm>

namespace moxa {

MoxaEthernet::MoxaEthernet(const QString& ipAddress, quint32 timeout, quint16 tcpPort)
    : m_ipAddress(ipAddress), m_timeout(timeout), m_tcpPort(tcpPort)
{
    m_initialised = checkError(MXEIO_Init(), QStringLiteral("MXEIO_Init"));
    if (m_initialised)
        MOXA_TRACE("moxa::MoxaEthernet::MoxaEthernet",
                   QStringLiteral("initializing windows OS socket succeeded.."));
    connectLink();
}

MoxaEthernet::~MoxaEthernet()
{
    disconnect();
    if (m_initialised)
        MXEIO_Exit();
    MOXA_TRACE("moxa::MoxaEthernet::~MoxaEthernet",
               QStringLiteral("terminating windows OS socket completed.."));
}

void MoxaEthernet::NoError()
{
    m_status = StatusOK;
}

void MoxaEthernet::TimeoutError()
{
    m_status = StatusTimeOut;
}

void MoxaEthernet::DisconnectError()
{
    m_status = StatusDisconnect;
    m_linkHandle = -1;
}

bool MoxaEthernet::connect()
{
    if (linkOK())
        return false;
    // An init that failed when the connection was made (the socket layer short of resources for
    // a moment) is tried again: without it every connect of this connection would fail for its
    // whole life, or hang on the init of another connection that may end first.
    if (!m_initialised && !(m_initialised = checkError(MXEIO_Init(), QStringLiteral("MXEIO_Init"))))
        return false;
    return connectLink();
}

bool MoxaEthernet::connectLink()
{
    // MXIO takes the address as Latin-1 C text. Cut at a NUL it would name a rack other than the
    // one given (one that the array may hold under its own address already); a character beyond
    // Latin-1 would reach it as "?". Neither is an address a rack answers to.
    const bool latin1 = std::all_of(m_ipAddress.cbegin(), m_ipAddress.cend(),
                                    [](QChar c) { return !c.isNull() && c.unicode() <= 0xFF; });
    if (!latin1) {
        m_linkHandle = -1;
        TimeoutError();
        MOXA_TRACE("moxa::MoxaEthernet::connect",
                   QStringLiteral("*** address %1 holds a character MXIO cannot be given, no connection ***")
                       .arg(m_ipAddress));
        return false;
    }
    const QByteArray address = m_ipAddress.toLatin1();
    int32_t handle = -1;
    const int32_t code = MXEIO_Connect(address.constData(), m_tcpPort, m_timeout, &handle);
    if (!checkError(code, QStringLiteral("MXEIO_Connect"))) {
        m_linkHandle = -1;
        return false;
    }
    m_linkHandle = handle;
    MOXA_TRACE("moxa::MoxaEthernet::connect",
               QStringLiteral("Creating module connection to %1 succeeded..").arg(m_ipAddress));
    return true;
}

bool MoxaEthernet::disconnect()
{
    if (!linkOK()) {
        m_status = StatusDisconnect;
        return false;
    }
    const int32_t code = MXEIO_Disconnect(m_linkHandle);
    m_linkHandle = -1;
    const bool ok = checkError(code, QStringLiteral("MXEIO_Disconnect"));
    m_status = StatusDisconnect;
    if (ok)
        MOXA_TRACE("moxa::MoxaEthernet::disconnect",
                   QStringLiteral("Disconnect module connection from %1 succeeded..").arg(m_ipAddress));
    return ok;
}

bool MoxaEthernet::checkConnection(unsigned long timeout, quint8& state)
{
    if (!linkOK())
        return false;
    const uint32_t ms = timeout > 0xFFFFFFFFul ? 0xFFFFFFFFu : uint32_t(timeout);
    return checkError(MXEIO_CheckConnection(m_linkHandle, ms, &state),
                      QStringLiteral("MXEIO_CheckConnection"));
}

bool MoxaEthernet::readStatus(quint16& word1, quint16& word2)
{
    QWriteLocker locker(&m_lock);
    if (!linkOK())
        return false;
    return checkError(E42_ReadStatus(m_linkHandle, &word1, &word2), QStringLiteral("E42_ReadStatus"));
}

bool MoxaEthernet::clearStatus()
{
    QWriteLocker locker(&m_lock);
    if (!linkOK())
        return false;
    return checkError(E42_ClearStatus(m_linkHandle), QStringLiteral("E42_ClearStatus"));
}

bool MoxaEthernet::clearSafeStatus()
{
    QWriteLocker locker(&m_lock);
    if (!linkOK())
        return false;
    return checkError(E42_ClearSafeStatus(m_linkHandle), QStringLiteral("E42_ClearSafeStatus"));
}

bool MoxaEthernet::restart()
{
    QWriteLocker locker(&m_lock);
    if (!linkOK())
        return false;
    return checkError(MXIO_Restart(m_linkHandle), QStringLiteral("MXIO_Restart"));
}

bool MoxaEthernet::reset()
{
    QWriteLocker locker(&m_lock);
    if (!linkOK())
        return false;
    return checkError(MXIO_Reset(m_linkHandle), QStringLiteral("MXIO_Reset"));
}

QString MoxaEthernet::connectionInfo() const
{
    // Filled in one step: an address text holding "%2" is shown as it is, not filled in itself.
    const QString port = QString::number(m_tcpPort);
    if (linkOK())
        return QStringLiteral("connection to %1 port %2 timeout %3 [ms]")
            .arg(m_ipAddress, port, QString::number(m_timeout));
    return QStringLiteral("*** invalid connection to %1 port %2 ***").arg(m_ipAddress, port);
}

} // namespace moxa
