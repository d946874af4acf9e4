/*
 * Listens on a TCP port, records what its clients send and, in Echo mode, sends it straight back.
 * Accepted sockets stay listed until stop(), even after they close by themselves, so open ones are
 * counted by socket state. The port of the last successful start is remembered, which lets a
 * restart come back on it.
 */
#include "serialserverpeer.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace lvmsim {

SerialServerPeer::SerialServerPeer(Mode m, QObject* parent) : QObject(parent), mode(m) {}

SerialServerPeer::~SerialServerPeer()
{
    stop();
}

bool SerialServerPeer::start(quint16 port)
{
    stop();
    server = new QTcpServer(this);
    connect(server, &QTcpServer::newConnection, this, &SerialServerPeer::onNewConnection);
    // Port 0 on a later start means the remembered port; the system picks one only while none is
    // remembered.
    if (!server->listen(QHostAddress::AnyIPv4, port ? port : listenPort)) {
        delete server;
        server = nullptr;
        return false;
    }
    listenPort = server->serverPort();
    return true;
}

void SerialServerPeer::stop()
{
    for (const QPointer<QTcpSocket>& c : clients) {
        if (c) {
            c->abort();
            c->deleteLater();
        }
    }
    clients.clear();
    if (server) {
        server->close();
        delete server;
        server = nullptr;
    }
}

int SerialServerPeer::openConnections() const
{
    int n = 0;
    for (const QPointer<QTcpSocket>& c : clients)
        if (c && c->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void SerialServerPeer::onNewConnection()
{
    while (QTcpSocket* c = server->nextPendingConnection()) {
        ++accepted;
        clients.append(c);
        connect(c, &QTcpSocket::readyRead, this, [this, c] {
            const QByteArray bytes = c->readAll();
            bytesIn += bytes;
            // Listeners hear of the bytes before the echo is written.
            emit bytesReceived(bytes);
            if (mode == Echo)
                c->write(bytes);
        });
        connect(c, &QTcpSocket::disconnected, this, [this] { emit clientDisconnected(); });
        emit clientConnected();
    }
}

} // namespace lvmsim
