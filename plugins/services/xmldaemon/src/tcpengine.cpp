#include "tcpengine.h"

#include "xmldaemon.h"
#include "xmldaemontrace_p.h"

#include <QHostAddress>
#include <QXmlStreamReader>

namespace tarl {

TCPEngine::TCPEngine(XMLDaemon* daemon, QObject* parent) : ConnectionInstance(parent), daemon(daemon)
{
    connect(this, &QTcpSocket::readyRead, this, &TCPEngine::readClient);
}

TCPEngine::~TCPEngine() = default;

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
    daemon->IclRequest(name, index, values);
}

void TCPEngine::addIclName(QString name)
{
    if (daemon->IclAdd(name) || iclFullLogged)
        return;
    iclFullLogged = true;
    qCWarning(lcXmlDaemon) << "ICL cache full (" << XMLDaemon::MaxIclNames << "names): names from"
                           << peerAddress().toString() << "ignored";
}

void TCPEngine::readClient()
{
    if (framer.overflowed())
        return;
    const QList<QByteArray> documents = framer.feed(readAll());
    for (const QByteArray& document : documents) {
        QXmlStreamReader reader(document);
        parseXtarnDocument(reader, this);
        if (state() != QAbstractSocket::ConnectedState)
            return;
    }
    if (framer.overflowed()) {
        qCWarning(lcXmlDaemon) << "request from" << peerAddress().toString() << "exceeds"
                               << XtarnFramer::MaxRequestBytes << "bytes without its end; connection closed";
        abort();
    }
}

} // namespace tarl
