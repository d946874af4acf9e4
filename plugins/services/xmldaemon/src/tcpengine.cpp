#include "tcpengine.h"

#include "xmldaemon.h"
#include "xmldaemontrace_p.h"

#include <QHostAddress>

namespace tarl {

TCPEngine::TCPEngine(XMLDaemon* daemon, QObject* parent) : ConnectionInstance(parent), daemon(daemon)
{
    connect(this, &QTcpSocket::readyRead, this, &TCPEngine::readClient);
}

TCPEngine::~TCPEngine()
{
    // Ended at unload while the client was still behind in reading its replies.
    actOnWhatWasComplete();
}

TarnVArray TCPEngine::pollValues(QString name, int index)
{
    return daemon->IclPoll(name, index);
}

void TCPEngine::requestValues(QString name, int index, TarnVArray values)
{
    if (!daemon->IclRangeAllowed(name, index, values.size())) {
        qCWarning(lcXmlDaemon) << "ruiupdate of" << name << "at index" << index << "with" << values.size()
                               << "values from" << peerAddress().toString() << "refused: out of range";
        return;
    }
    if (daemon->IclContains(name) && !daemon->IclRequest(name, index, values))
        qCWarning(lcXmlDaemon) << "ruiupdate of" << name << "from" << peerAddress().toString()
                               << "refused: a value does not convert to the type of the publication";
}

void TCPEngine::addIclName(QString name)
{
    int dropped = 0;
    const bool added = daemon->IclAdd(name, &dropped);
    if (dropped > 0 && !dropLogged) {
        // Once for each connection: a flood must not flood the log.
        dropLogged = true;
        qCInfo(lcXmlDaemon) << "ICL cache full: names from" << peerAddress().toString()
                            << "take the places of the names no client has asked for longest";
    }
    if (added || longNameLogged)
        return;
    longNameLogged = true;
    qCWarning(lcXmlDaemon) << "ICL name of" << name.size() << "characters from" << peerAddress().toString()
                           << "refused: names are at most" << XMLDaemon::MaxIclNameLength
                           << "characters (further refusals on this connection are not logged)";
}

void TCPEngine::readClient()
{
    if (isClosing()) {
        // Read and dropped: left unread it would grow the socket's buffer, or make the system
        // answer the close with a reset that loses replies the client has not read yet.
        readAll();
        return;
    }
    queueDocuments(framer.feed(readAll()));
    if (state() != QAbstractSocket::ConnectedState)
        return;
    if (framer.overflowed()) {
        qCWarning(lcXmlDaemon) << "request from" << peerAddress().toString() << "exceeds"
                               << XtarnFramer::MaxRequestBytes << "bytes without its end; connection closed";
        // The requests complete before it are still answered.
        closeOnceServed();
    }
}

} // namespace tarl
