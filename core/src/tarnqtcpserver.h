#pragma once

// A TCP server that creates no sockets: it hands the descriptor of each accepted connection out, so that
// the receiver creates the socket object in the thread that will serve the connection (a descriptor may
// cross threads, a socket object may not). The receiver owns the descriptor.

#include "tarncore_global.h"

#include <QTcpServer>

namespace tarl {

class TARNCORE_EXPORT TarnQTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit TarnQTcpServer(QObject* parent = nullptr);
    ~TarnQTcpServer() override;

signals:
    void newSocketDescription(int socketDescriptor);

protected:
    void incomingConnection(qintptr socketDescriptor) override;
};

} // namespace tarl
