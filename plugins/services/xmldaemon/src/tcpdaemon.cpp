/*
 * Turns each accepted descriptor into a TCPEngine, held in one set until it disconnects or the
 * server goes; the byte totals are sums over that set.
 */
#include "tcpdaemon.h"

#include "tcpengine.h"
#include "xmldaemontrace_p.h"

namespace tarl {

TCPDaemon::TCPDaemon(XMLDaemon* daemon, quint16 port, QObject* parent)
    : TarnQTcpServer(parent), daemon(daemon)
{
    if (!listen(QHostAddress::AnyIPv4, port))
        qCWarning(lcXmlDaemon) << "cannot listen on port" << port << ":" << errorString();
    qCInfo(lcXmlDaemon).noquote() << "Listening On Port " << port;
}

TCPDaemon::~TCPDaemon()
{
    close();
    // Deleting an engine can emit disconnected and reach discardClient: with the set emptied first
    // it finds nothing to remove, and the walk runs over a copy.
    const QSet<TCPEngine*> open = connections;
    connections.clear();
    // An engine's destructor still applies waiting changes through the daemon, so the ICL cache
    // must be cleared only after this.
    qDeleteAll(open);
}

qint64 TCPDaemon::unsentBytes() const
{
    qint64 n = 0;
    for (const TCPEngine* c : connections)
        n += c->bytesToWrite();
    return n;
}

qint64 TCPDaemon::waitingBytes() const
{
    qint64 n = 0;
    for (const TCPEngine* c : connections)
        n += c->waiting();
    return n;
}

void TCPDaemon::incomingConnection(qintptr socketDescriptor)
{
    qCInfo(lcXmlDaemon).noquote() << "New Connection " << socketDescriptor;
    auto* engine = new TCPEngine(daemon, this);
    connections.insert(engine);
    connect(engine, &QAbstractSocket::disconnected, this, &TCPDaemon::discardClient);
    if (!engine->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState,
                                     QIODevice::ReadWrite)) {
        connections.remove(engine);
        engine->deleteLater();
    }
}

void TCPDaemon::discardClient()
{
    auto* engine = qobject_cast<TCPEngine*>(sender());
    if (!engine || !connections.remove(engine))
        return;
    // Deferred, as the engine is still emitting the signal that led here.
    engine->deleteLater();
}

} // namespace tarl
