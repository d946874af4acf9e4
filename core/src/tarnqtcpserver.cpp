#include "tarnqtcpserver.h"

#include "tarntrace.h"

#include <QMetaMethod>

#include <unistd.h>

namespace tarl {

TarnQTcpServer::TarnQTcpServer(QObject* parent) : QTcpServer(parent) {}

TarnQTcpServer::~TarnQTcpServer() = default;

void TarnQTcpServer::incomingConnection(qintptr socketDescriptor)
{
    // Nothing goes to the pending list: whoever receives the signal adopts the descriptor. With
    // nobody to receive it, nobody would ever close it: the client would wait on an open
    // connection for good and every such connection would hold one of the process's descriptors.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TarnQTcpServer::newSocketDescription))) {
        qCWarning(lcTarnCore) << "tarl::TarnQTcpServer::incomingConnection"
                              << "no receiver for the connection on port" << serverPort() << "; closed";
        ::close(int(socketDescriptor));
        return;
    }
    emit newSocketDescription(int(socketDescriptor));
}

} // namespace tarl
