#pragma once

// A stand-in for the TCP serial-device server in front of an actuator ring: it accepts one
// client on loopback and either echoes every byte (the echo service a simulated ring uses) or
// stays silent. It can be stopped and started again on the same port, to test reconnection.

#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

namespace lvmsim {

class SerialServerPeer : public QObject {
    Q_OBJECT
public:
    enum Mode { Echo, Silent };

    explicit SerialServerPeer(Mode mode = Silent, QObject* parent = nullptr);
    ~SerialServerPeer() override;

    // Listens on port (0: an ephemeral one, kept for later restarts); false when refused.
    bool start(quint16 port = 0);
    // Closes the listening socket and every connection.
    void stop();
    quint16 port() const { return listenPort; }
    int connectionCount() const { return accepted; }
    int openConnections() const;
    QByteArray received() const { return bytesIn; }

signals:
    void clientConnected();
    void clientDisconnected();
    void bytesReceived(const QByteArray& bytes);

private:
    void onNewConnection();
    Mode mode;
    QTcpServer* server = nullptr;
    QList<QPointer<QTcpSocket>> clients;
    quint16 listenPort = 0;
    int accepted = 0;
    QByteArray bytesIn;
};

} // namespace lvmsim
