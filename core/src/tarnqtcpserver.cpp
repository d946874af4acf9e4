#include "tarnqtcpserver.h"

namespace tarl {

TarnQTcpServer::TarnQTcpServer(QObject* parent) : QTcpServer(parent) {}

TarnQTcpServer::~TarnQTcpServer() = default;

void TarnQTcpServer::incomingConnection(qintptr socketDescriptor)
{
    // Nothing goes to the pending list: whoever receives the signal adopts the descriptor.
    emit newSocketDescription(int(socketDescriptor));
}

} // namespace tarl
