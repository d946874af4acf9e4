/*
 * Answers WRITE and FETCH requests from data blocks in memory and can misbehave on demand. Bytes
 * from a socket gather in its Connection buffer, handle cuts whole requests out of it, and answer
 * applies the chosen fault, holds the reply back or sends it. The connections table decides
 * whether a socket is still usable, so delayed replies look there before writing. A separate
 * class, HangingPort, uses plain sockets to provide a port on which connecting stalls.
 */
#include "s7plcsimulator.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace s7sim {

namespace {

constexpr int HeaderSize = 16;
constexpr quint8 RequestWrite = 0x03;
constexpr quint8 RequestFetch = 0x05;
constexpr quint8 ReplyWrite = 0x04;
constexpr quint8 ReplyFetch = 0x06;
constexpr quint8 AreaDataBlock = 0x01;
// Connections a simulator keeps at once; more are refused (closed at once).
constexpr int MaxConnections = 64;

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

int word16(const QByteArray& b, int at)
{
    // The casts keep a byte above 0x7F from turning negative where char is signed. Bytes 0x01 0x02
    // give 258.
    return (quint8(b.at(at)) << 8) | quint8(b.at(at + 1));
}

} // namespace

QByteArray replyHeader(quint8 opCode, quint8 error)
{
    QByteArray h;
    h.append('S');
    h.append('5');
    h.append(char(0x10));
    h.append(char(0x01));
    h.append(char(0x03));
    h.append(char(opCode));
    h.append(char(0x0F));
    h.append(char(0x03));
    h.append(char(error));
    h.append(char(0xFF));
    h.append(char(0x07));
    h.append(QByteArray(5, '\0'));
    return h;
}

S7PlcSimulator::S7PlcSimulator(QObject* parent)
    : QObject(parent), writeServer(new QTcpServer(this)), fetchServer(new QTcpServer(this))
{
    connect(writeServer, &QTcpServer::newConnection, this, [this] { accept(writeServer, true); });
    connect(fetchServer, &QTcpServer::newConnection, this, [this] { accept(fetchServer, false); });
}

S7PlcSimulator::~S7PlcSimulator()
{
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        // Cutting the signals first keeps the disconnected handler from removing entries from the
        // table while this loop walks it.
        it->socket->disconnect(this);
        it->socket->abort();
        delete it->socket;
    }
}

bool S7PlcSimulator::listen(quint16 writePortWanted, quint16 fetchPortWanted)
{
    if (!writeServer->listen(QHostAddress::AnyIPv4, writePortWanted))
        return false;
    if (!fetchServer->listen(QHostAddress::AnyIPv4, fetchPortWanted)) {
        writeServer->close();
        return false;
    }
    // Read back because a wanted port of 0 lets the system choose; restart needs the real numbers
    // to return to the same ports.
    writeListenPort = writeServer->serverPort();
    fetchListenPort = fetchServer->serverPort();
    return true;
}

bool S7PlcSimulator::restart()
{
    // A copy of the keys, since abort triggers the handler that removes the socket from
    // connections. Data blocks and the log outlive the restart.
    const auto open = connections.keys();
    for (QTcpSocket* s : open)
        s->abort();
    writeServer->close();
    fetchServer->close();
    held.clear();
    return listen(writeListenPort, fetchListenPort);
}

quint16 S7PlcSimulator::writePort() const
{
    return writeListenPort;
}

quint16 S7PlcSimulator::fetchPort() const
{
    return fetchListenPort;
}

void S7PlcSimulator::accept(QTcpServer* server, bool writeSide)
{
    while (QTcpSocket* s = server->nextPendingConnection()) {
        if (connections.size() >= MaxConnections) {
            s->abort();
            s->deleteLater();
            continue;
        }
        Connection c;
        c.socket = s;
        c.writeSide = writeSide;
        connections.insert(s, c);
        const QString line =
            QStringLiteral("%1 %2").arg(writeSide ? 'W' : 'F').arg(s->peerAddress().toString());
        accepted.append(line);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            connections.remove(s);
            // Walks backwards so that removing an entry does not shift those still to be checked.
            // Replies must not stay queued for a socket about to be deleted.
            for (int i = held.size() - 1; i >= 0; --i)
                if (held.at(i).first == s)
                    held.removeAt(i);
            s->deleteLater();
            emit connectionClosed();
        });
        emit connectionAccepted(line);
        if (fault == Unsolicited)
            s->write(replyHeader(writeSide ? ReplyWrite : ReplyFetch, 0));
    }
}

void S7PlcSimulator::record(const QString& line)
{
    lines.append(line);
    emit telegram(line);
}

void S7PlcSimulator::readFrom(QTcpSocket* socket)
{
    auto it = connections.find(socket);
    if (it == connections.end())
        return;
    const QByteArray bytes = socket->readAll();
    if (echo) {
        record(QStringLiteral("E ") + hex(bytes));
        // Echoed bytes also go through answer, so faults and holdReplies act on them, but they do
        // not add to requestCount.
        answer(socket, bytes);
        return;
    }
    it->buffer.append(bytes);
    handle(*it);
}

void S7PlcSimulator::handle(Connection& c)
{
    while (c.buffer.size() >= HeaderSize) {
        const QByteArray& b = c.buffer;
        const quint8 op = quint8(b.at(5));
        // Byte 2 holds the header's length, 16. The op code must also suit the port: a FETCH on
        // the write port counts as no request.
        const bool isRequest = b.at(0) == 'S' && b.at(1) == '5' && quint8(b.at(2)) == HeaderSize &&
                               quint8(b.at(8)) == AreaDataBlock &&
                               op == (c.writeSide ? RequestWrite : RequestFetch);
        if (!isRequest) {
            record(QStringLiteral("X ") + hex(b.left(HeaderSize)));
            c.buffer.clear();
            // The disconnected handler removes the entry that c refers to, so c must not be
            // touched after abort.
            c.socket->abort();
            return;
        }
        const int db = quint8(b.at(9));
        const int start = word16(b, 10);
        const int words = word16(b, 12);
        const int dataBytes = c.writeSide ? 2 * words : 0;
        // Nothing has been taken from the buffer yet, so the header is simply parsed again when
        // more bytes come. A WRITE of 3 words waits for 16 + 6 = 22 bytes.
        if (b.size() < HeaderSize + dataBytes)
            return;
        // Copied before the removal, because b refers to the buffer itself and changes with it.
        const QByteArray request = b.left(HeaderSize + dataBytes);
        c.buffer.remove(0, HeaderSize + dataBytes);
        // Counted before the faults apply, so dropped and unanswered requests are included.
        requests.fetchAndAddRelease(1);
        record(QStringLiteral("%1 %2").arg(c.writeSide ? 'W' : 'F').arg(hex(request)));
        if (fault == DropConnection) {
            c.socket->abort();
            return;
        }
        QByteArray& block = blocks[db];
        const int from = 2 * start;
        // Start 10 with 3 words covers bytes 20 to 25. At the top the range is clipped: start
        // 65535 with 2 words runs from 131070 to 131072, so only the first word is stored.
        const int end = qMin(from + 2 * words, DataBlockBytes);
        QByteArray reply;
        if (c.writeSide) {
            // Words before the ones written, never written themselves, read as zero as a
            // fresh data block does (resize leaves the new bytes as they happen to be).
            if (block.size() < end)
                block.append(QByteArray(end - block.size(), '\0'));
            for (int i = from; i < end; ++i)
                block[i] = request.at(HeaderSize + i - from);
            // The error number only marks the reply; the data has been stored all the same.
            reply = replyHeader(ReplyWrite, quint8(writeError));
        }
        else {
            reply = replyHeader(ReplyFetch, quint8(fetchError));
            QByteArray data = block.mid(from, end - from);
            // Fills up to the length asked for when the block is shorter or the range was clipped.
            // With 22 bytes in the block, a read of 6 from byte 20 finds 2 and gets 4 zeros.
            data.append(QByteArray(2 * words - data.size(), '\0'));
            reply += data;
        }
        answer(c.socket, reply);
    }
}

void S7PlcSimulator::answer(QTcpSocket* socket, const QByteArray& reply)
{
    QByteArray out = reply;
    switch (fault) {
    case Silence:
        return;
    case Garbage:
        out = QByteArray(reply.size(), char(0xA5));
        break;
    case ShortReply:
        out = reply.left(8);
        break;
    default:
        break;
    }
    // Held replies already carry their fault. Since releaseReplies writes them directly, a held
    // reply goes out whole even under Trickle.
    if (holdReplies) {
        held.append(qMakePair(socket, out));
        return;
    }
    if (fault == Trickle) {
        trickle(socket, out);
        return;
    }
    socket->write(out);
}

void S7PlcSimulator::trickle(QTcpSocket* socket, const QByteArray& rest)
{
    if (rest.isEmpty())
        return;
    socket->write(rest.left(1));
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(trickleMs, this, [this, guarded, rest] {
        // The pointer turns null once the socket is deleted; the table lookup also catches one
        // that has closed but still awaits deletion. A 16-byte reply at 500 ms takes 7.5 seconds
        // to its last byte.
        if (guarded && connections.contains(guarded.data()))
            trickle(guarded.data(), rest.mid(1));
    });
}

void S7PlcSimulator::releaseReplies()
{
    holdReplies = false;
    const auto pending = held;
    held.clear();
    for (const auto& r : pending)
        if (connections.contains(r.first))
            r.first->write(r.second);
}

HangingPort::HangingPort() = default;

HangingPort::~HangingPort()
{
    for (int fd : fillers)
        ::close(fd);
    if (listenFd >= 0)
        ::close(listenFd);
}

bool HangingPort::open()
{
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 0) != 0)
        return false;
    socklen_t len = sizeof addr;
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    listenPort = ntohs(addr.sin_port);
    // The accept queue of backlog 0 holds one connection; a few more fill the SYN side too.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise stall open
        // itself. The descriptors are kept until the destructor so that their places stay taken.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.append(fd);
    }
    return true;
}

} // namespace s7sim
