#pragma once

// One XML client connection: reads request documents (see xtarnreader.h) and writes the
// replies back on itself. The cache operations do nothing here; TCPEngine serves them.
//
// The requests of a document are answered one at a time, each only while the client's unsent
// output is below MaxUnsentBytes; the rest wait until the client has read (bytesWritten), so a
// document of many polls costs at most about one reply more than that bound, however large.
// Documents that arrive meanwhile wait whole; a client that sends more than MaxWaitingBytes
// of them without reading its replies is closed and logged. When a connection ends otherwise,
// the changes and contact lists still waiting are acted upon; the polls are dropped.

#include "tarntypes.h"
#include "xtarnreader.h"

#include <QList>
#include <QTcpSocket>

namespace tarl {

class ConnectionInstance : public QTcpSocket {
    Q_OBJECT
public:
    // Replies are held back while this much is still unsent: a few replies of a large
    // publication, never a document's worth of them.
    static constexpr qint64 MaxUnsentBytes = 4 << 20;
    // Requests a non-reading client may have waiting: a whole document of the largest size.
    static constexpr qint64 MaxWaitingBytes = 1 << 20;

    explicit ConnectionInstance(QObject* parent = nullptr);
    ~ConnectionInstance() override;

    virtual TarnVArray pollValues(QString name, int index);
    virtual void requestValues(QString name, int index, TarnVArray values);
    virtual void addIclName(QString name);

    bool isFirstRequest() const { return firstRequest; }
    // Takes complete request documents: they are answered in order as the client reads.
    void queueDocuments(const QList<QByteArray>& documents);
    // Bytes of documents not yet read, each with its place in the queue.
    qint64 waiting() const { return waitingBytes; }
    // No more requests are taken: what came whole before is answered as the client reads, then
    // the connection ends. Its sending side is shut first, so that input the client still sends
    // meanwhile does not reset the connection and take the last replies with it.
    void closeOnceServed();
    bool isClosing() const { return closing; }

protected:
    // The client has gone, or the connection ends: what it sent whole and still waits is acted
    // upon, but for the polls, which nobody is left to read.
    void actOnWhatWasComplete();

private slots:
    // Answers what waits, as far as the unsent output allows.
    void serve();

private:
    // Reads the next waiting document into requests; false when none waits.
    bool takeDocument();

    bool firstRequest = true;
    QList<QByteArray> documents;
    QList<XtarnRequest> requests;
    qint64 waitingBytes = 0;
    bool serving = false;
    bool closing = false;
    bool sendingShut = false;
    bool requestErrorLogged = false;
};

} // namespace tarl
