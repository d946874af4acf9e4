#pragma once

#include "moxastatus.h"

#include <QReadWriteLock>
#include <QString>

namespace moxa {

// One MXIO connection to one rack. Made and used in the thread of the plug-in that owns it; the
// recursive lock, always taken for writing, serialises the MXIO calls that use the link handle
// (all but connect, disconnect and the connection check). It never reconnects by itself.
class TARNMOXAE4200_EXPORT MoxaEthernet : public MoxaStatus {
public:
    // Initialises the library's sockets and connects at once; a failure leaves an object without
    // link whose `connect` may be called again.
    MoxaEthernet(const QString& ipAddress, quint32 timeout, quint16 tcpPort);
    virtual ~MoxaEthernet();
    MoxaEthernet(const MoxaEthernet&) = delete;
    MoxaEthernet& operator=(const MoxaEthernet&) = delete;

    void NoError() override;
    void TimeoutError() override;
    void DisconnectError() override;

    int linkHandle() const { return m_linkHandle; }
    QString ipAddress() const { return m_ipAddress; }
    quint32 timeout() const { return m_timeout; }
    quint16 tcpPort() const { return m_tcpPort; }
    MoxaStatusEnum status() const { return m_status; }
    bool linkOK() const { return m_linkHandle != -1; }

    bool connect();
    bool disconnect();
    bool checkConnection(unsigned long timeout, quint8& state);

    bool readStatus(quint16& word1, quint16& word2);
    bool clearStatus();
    bool clearSafeStatus();
    bool restart();
    bool reset();

    QString connectionInfo() const;

    // Held around every MXIO call on the link handle, by this object and by the rack's modules.
    QReadWriteLock& lock() { return m_lock; }

private:
    // MXEIO_Connect with the address, port and time-out held.
    bool connectLink();

    int m_linkHandle = -1;
    // MXEIO_Exit is owed only for an MXEIO_Init that succeeded: an unpaired exit would end the
    // socket layer that other connections of the process still use.
    bool m_initialised = false;
    QString m_ipAddress;
    quint32 m_timeout;
    quint16 m_tcpPort;
    MoxaStatusEnum m_status = StatusDisconnect;
    QReadWriteLock m_lock{QReadWriteLock::Recursive};
};

} // namespace moxa
