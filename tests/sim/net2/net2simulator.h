#pragma once

// A Net2 server of our own for the tests and for running by hand: accepts one client at a time on
// loopback, answers its hello with a poll code, a poll with the headers of the items the client
// registered, a data request with the item's elements and a write with an acknowledgement, and
// keeps a log of what arrived. Written from the protocol description only:
//
//   frames: 4-byte little-endian length, then the body
//   header: ID, Path, nbr, size, DCB, valid (4 bytes each), type (1 byte)
//   client: hello 100,0,N,headers | poll code,0,N | request 103,0,nbr,header |
//           write 102,index,count,header,elements
//   server: poll code | 3 ints + headers | 3 ints + header + elements | 12 bytes + header
//
// Fault switches change how the answers leave: silence, garbage, frames cut into single bytes,
// two answers in one write, a short body, an absurd length, a disconnect in mid-body.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>
#include <QVector>

class Net2Simulator : public QObject {
    Q_OBJECT
public:
    enum Fault {
        NoFault,
        Silent,           // reads but never answers
        Garbage,          // answers with bytes that are no frame
        SplitFrames,      // every answer byte by byte
        ShortBodies,      // data answers lose their last element bytes
        HugeLength,       // the next answer announces a 2 GB body
        DisconnectMidBody, // the next answer stops after its length and half its body
        EmptyAnswer        // the next answer is a frame of no body
    };

    struct Item {
        int type = 2;
        int valid = 1;
        int dcb = 1;
        QVector<QVariant> values;
    };

    explicit Net2Simulator(QObject* parent = nullptr);

    bool listen(quint16 port = 0);
    quint16 port() const { return server.serverPort(); }

    void setItem(int id, int path, int type, const QVector<QVariant>& values, int valid = 1);
    // New values and a new DCB, as a change on the server side.
    void changeItem(int id, int path, const QVector<QVariant>& values);
    Item item(int id, int path) const { return items.value(qMakePair(id, path)); }
    void setFault(Fault f) { fault = f; }
    void setPollCode(int code) { pollCode = code; }
    // Sends a data-request answer for an ID and Path no item has, before the real one.
    void setAnswerUnknownFirst(bool on) { unknownFirst = on; }
    void closeClient();

    // "hello N", "poll C N", "request ID.PATH nbr", "write ID.PATH index count v1 v2 ...".
    QStringList log;
    // Every write received, in order: (ID.PATH, index, values).
    struct Write {
        QString item;
        int index = 0;
        QVector<QVariant> values;
    };
    QVector<Write> writes;
    int connections = 0;
    bool hasClient() const { return client && client->state() == QAbstractSocket::ConnectedState; }

signals:
    void messageReceived(const QString& line);
    void clientConnected();
    void clientDisconnected();

private:
    void onNewConnection();
    void onReadyRead();
    void handle(const QByteArray& body);
    void answer(const QByteArray& body);
    QByteArray headerOf(int id, int path) const;
    QByteArray encodeValues(const Item& item, int count) const;

    QTcpServer server;
    QPointer<QTcpSocket> client;
    QByteArray buffer;
    QMap<QPair<int, int>, Item> items;
    QList<QPair<int, int>> registered;
    Fault fault = NoFault;
    int pollCode = 4711;
    bool unknownFirst = false;
};
