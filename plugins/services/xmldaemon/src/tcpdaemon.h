#pragma once

// One listening server of the XML daemon; owns its open connections.

#include <QSet>
#include <QTcpServer>

namespace tarl {

class XMLDaemon;
class TCPEngine;

class TCPDaemon : public QTcpServer {
    Q_OBJECT
public:
    TCPDaemon(XMLDaemon* daemon, quint16 port, QObject* parent = nullptr);
    ~TCPDaemon() override;

    qint64 unsentBytes() const;

public slots:
    void discardClient();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    XMLDaemon* daemon;
    QSet<TCPEngine*> connections;
};

} // namespace tarl
