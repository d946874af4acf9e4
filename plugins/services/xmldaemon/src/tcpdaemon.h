#pragma once

// One listening server of the XML daemon; owns its open connections.

#include "tarnqtcpserver.h"

#include <QSet>

namespace tarl {

class XMLDaemon;
class TCPEngine;

// The core's server keeps accepting after an accept failed (the process short of descriptors);
// the connections are taken here, in the server's thread.
class TCPDaemon : public TarnQTcpServer {
    Q_OBJECT
public:
    TCPDaemon(XMLDaemon* daemon, quint16 port, QObject* parent = nullptr);
    ~TCPDaemon() override;

    qint64 unsentBytes() const;
    qint64 waitingBytes() const;

public slots:
    void discardClient();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    XMLDaemon* daemon;
    QSet<TCPEngine*> connections;
};

} // namespace tarl
