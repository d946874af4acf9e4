#pragma once

// A Siemens S7 communication processor as the FETCH/WRITE protocol describes it, for tests
// and for running by hand: one passive port for WRITE requests and one for FETCH requests,
// data blocks in memory, a log of every telegram, and switches for faults.
//
// Requests: a 16-byte header ("S5", 0x10, 0x01 0x03, op code 0x03 WRITE / 0x05 FETCH,
// 0x03 0x08, area, DB number, start word (2 bytes, MSB first), length in words (2 bytes),
// 0xFF 0x02); a WRITE carries length x 2 data bytes behind it.
// Replies: a 16-byte header ("S5", 0x10, 0x01 0x03, op code 0x04 WRITE / 0x06 FETCH, 0x0F
// 0x03, error number, 0xFF 0x07, five zero bytes); a FETCH reply carries the words asked for.
// A header that is not a request ends the connection, as a CP does.

#include <QAtomicInt>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace s7sim {

class S7PlcSimulator : public QObject {
    Q_OBJECT
public:
    enum Fault {
        NoFault,
        Silence,        // requests are read and logged, never answered
        Garbage,        // every answer is as long as it should be, all 0xA5 (byte 8 not 0)
        ShortReply,     // every answer is cut to its first 8 bytes
        DropConnection, // the connection is closed on the next request
        Unsolicited,    // a reply header is sent as soon as a connection is accepted
        Trickle,        // every answer is sent one byte at a time, trickleMs apart
    };

    // The largest data block kept: the address field counts 65536 words.
    static constexpr int DataBlockBytes = 2 * 65536;

    explicit S7PlcSimulator(QObject* parent = nullptr);
    ~S7PlcSimulator() override;

    // Listens on all IPv4 addresses (0: ephemeral ports); false when a port is taken.
    bool listen(quint16 writePort = 0, quint16 fetchPort = 0);
    // Closes every connection and listens again on the same ports (a PLC restart).
    bool restart();
    quint16 writePort() const;
    quint16 fetchPort() const;

    // Error number of the WRITE acknowledges and of the FETCH replies (0: none).
    int writeError = 0;
    int fetchError = 0;
    // Every byte is sent back as it came, on both ports; nothing is parsed.
    bool echo = false;
    Fault fault = NoFault;
    // The pause between the bytes of a trickled answer.
    int trickleMs = 500;
    // Answers are held back until releaseReplies().
    bool holdReplies = false;
    void releaseReplies();

    // "W <hex>" for a WRITE request (header and data), "F <hex>" for a FETCH request,
    // "E <hex>" for bytes echoed, "X <hex>" for a header that is no request.
    QStringList log() const { return lines; }
    void clearLog()
    {
        lines.clear();
        requests.storeRelease(0);
    }
    // Requests taken since the last clearLog (WRITE and FETCH); readable from any thread.
    int requestCount() const { return requests.loadAcquire(); }
    // The data block's bytes (grown as written; missing words read as zero).
    QByteArray dataBlock(int number) const { return blocks.value(number); }
    void setDataBlock(int number, const QByteArray& bytes)
    {
        blocks.insert(number, bytes.left(DataBlockBytes));
    }
    int connectionCount() const { return connections.size(); }
    // Peer addresses of the connections accepted so far, oldest first ("W 127.0.0.1").
    QStringList acceptedFrom() const { return accepted; }

signals:
    void telegram(const QString& line);
    void connectionAccepted(const QString& line);
    void connectionClosed();

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        bool writeSide = false;
        QByteArray buffer;
    };
    void accept(QTcpServer* server, bool writeSide);
    void readFrom(QTcpSocket* socket);
    void handle(Connection& c);
    void answer(QTcpSocket* socket, const QByteArray& reply);
    void record(const QString& line);
    void trickle(QTcpSocket* socket, const QByteArray& rest);

    QTcpServer* writeServer;
    QTcpServer* fetchServer;
    quint16 writeListenPort = 0;
    quint16 fetchListenPort = 0;
    QHash<QTcpSocket*, Connection> connections;
    QList<QPair<QTcpSocket*, QByteArray>> held;
    QHash<int, QByteArray> blocks;
    QStringList lines;
    QStringList accepted;
    QAtomicInt requests;
};

// A port whose connection attempts hang: it listens with the smallest backlog, fills it
// with connections of its own and never accepts, so further SYNs go unanswered.
class HangingPort {
public:
    HangingPort();
    ~HangingPort();
    bool open();
    quint16 port() const { return listenPort; }

private:
    int listenFd = -1;
    QList<int> fillers;
    quint16 listenPort = 0;
};

// The reply header the simulator sends for an op code (0x04 WRITE, 0x06 FETCH).
QByteArray replyHeader(quint8 opCode, quint8 error);

} // namespace s7sim
