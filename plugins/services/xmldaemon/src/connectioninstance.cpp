#include "connectioninstance.h"

#include "xmldaemontrace_p.h"

#include <QHostAddress>
#include <QXmlStreamReader>

#include <sys/socket.h>

namespace tarl {

namespace {

class ConnectionSink : public XtarnSink {
public:
    explicit ConnectionSink(ConnectionInstance* connection) : connection(connection) {}
    TarnVArray pollValues(const QString& name, int index) override
    {
        return connection->pollValues(name, index);
    }
    void requestValues(const QString& name, int index, const TarnVArray& values) override
    {
        connection->requestValues(name, index, values);
    }
    void addIclName(const QString& name) override { connection->addIclName(name); }

private:
    ConnectionInstance* connection;
};

// What a waiting document holds of the daemon: its bytes, and its entry in the queue with its
// header. Counted by its bytes alone, a stream of empty documents (a "." line after a ".") would
// cost nothing while each takes a place in the queue, and the queue would grow without end.
qint64 waitingCost(const QByteArray& document)
{
    return document.size() + 32;
}

} // namespace

ConnectionInstance::ConnectionInstance(QObject* parent) : QTcpSocket(parent)
{
    connect(this, &QIODevice::bytesWritten, this, &ConnectionInstance::serve);
    connect(this, &QAbstractSocket::disconnected, this, &ConnectionInstance::actOnWhatWasComplete);
}

ConnectionInstance::~ConnectionInstance()
{
    // The socket's own destructor still reports the end of a connection; by then nothing of
    // this class is left to act on it.
    disconnect(this, &QAbstractSocket::disconnected, this, nullptr);
}

TarnVArray ConnectionInstance::pollValues(QString, int)
{
    return TarnVArray();
}

void ConnectionInstance::requestValues(QString, int, TarnVArray) {}

void ConnectionInstance::addIclName(QString) {}

void ConnectionInstance::queueDocuments(const QList<QByteArray>& more)
{
    for (const QByteArray& d : more) {
        documents.append(d);
        waitingBytes += waitingCost(d);
    }
    serve();
    // Only what still waits after serving counts: requests that need no reply never wait.
    if (waitingBytes > MaxWaitingBytes) {
        qCWarning(lcXmlDaemon) << "client" << peerAddress().toString()
                               << "does not read its replies:" << bytesToWrite() << "bytes unsent and"
                               << waitingBytes << "bytes of requests waiting; connection closed";
        documents.clear();
        requests.clear();
        waitingBytes = 0;
        abort();
    }
}

void ConnectionInstance::serve()
{
    // A reply written below may let the socket report bytes written before it returns.
    if (serving)
        return;
    serving = true;
    ConnectionSink sink(this);
    while (state() == QAbstractSocket::ConnectedState && bytesToWrite() < MaxUnsentBytes) {
        if (requests.isEmpty()) {
            if (!takeDocument())
                break;
            continue;
        }
        const QByteArray reply = XtarnReader::perform(&sink, requests.takeFirst());
        if (!reply.isEmpty()) {
            write(reply);
            // Handed to the system at once: a client that shuts down its sending side after its
            // request still reads, but the socket is closed as soon as that end is seen, and
            // whatever it still held for the client would be lost.
            flush();
        }
    }
    serving = false;
    if (closing && !sendingShut && state() == QAbstractSocket::ConnectedState && requests.isEmpty() &&
        documents.isEmpty() && bytesToWrite() == 0) {
        // The client sees the end once it has read every reply and then closes its side, which
        // ends the connection here (disconnected).
        sendingShut = true;
        ::shutdown(int(socketDescriptor()), SHUT_WR);
    }
}

void ConnectionInstance::closeOnceServed()
{
    closing = true;
    serve();
}

bool ConnectionInstance::takeDocument()
{
    if (documents.isEmpty())
        return false;
    const QByteArray document = documents.takeFirst();
    waitingBytes -= waitingCost(document);
    XtarnReader xtarn;
    requests = xtarn.parse(document, firstRequest);
    firstRequest = false;
    // Once for each connection: a "." line costs a client two bytes, and each would have cost
    // the log a line.
    if (!xtarn.errorString().isEmpty() && !requestErrorLogged) {
        requestErrorLogged = true;
        qCDebug(lcXmlDaemon) << "request from" << peerAddress().toString() << ":" << xtarn.errorString()
                             << "(further errors in requests on this connection are not logged)";
    }
    return true;
}

void ConnectionInstance::actOnWhatWasComplete()
{
    // Requests wait only while the client does not read its replies; a client that sends a
    // change behind its polls and goes must not lose the change.
    ConnectionSink sink(this);
    for (;;) {
        if (requests.isEmpty()) {
            if (!takeDocument())
                break;
            continue;
        }
        const XtarnRequest request = requests.takeFirst();
        if (request.kind != XtarnRequest::Poll)
            XtarnReader::perform(&sink, request);
    }
}

} // namespace tarl
