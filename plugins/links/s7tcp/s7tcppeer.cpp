#include "s7tcppeer.h"

#include "s7trace_p.h"
#include "tcpport.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

Q_LOGGING_CATEGORY(lcS7Tcp, "tarn.s7tcp")

namespace {
// How long the end of a connection waits for telegrams still in the socket's buffer.
constexpr int UnloadFlushMs = 1000;
} // namespace

S7TcpPeer::S7TcpPeer(int timeoutMs, QObject* parent) : QObject(parent), timeout(timeoutMs)
{
    clock.start();
    socket = new QTcpSocket(this);
    connect(socket, &QAbstractSocket::stateChanged, this,
            qOverload<QAbstractSocket::SocketState>(&S7TcpPeer::CheckConnection));
    connect(socket, &QAbstractSocket::errorOccurred, this, &S7TcpPeer::ConnectionError);
    connect(socket, &QIODevice::readyRead, this, &S7TcpPeer::ReadyReadSlot);
    checkTimer = new QTimer(this);
    checkTimer->setSingleShot(true);
    connect(checkTimer, &QTimer::timeout, this, qOverload<>(&S7TcpPeer::CheckConnection));
    replyTimer = new QTimer(this);
    replyTimer->setSingleShot(true);
    connect(replyTimer, &QTimer::timeout, this, &S7TcpPeer::ReplyOverdue);
}

S7TcpPeer::~S7TcpPeer()
{
    checkTimer->stop();
    delete checkTimer;
    checkTimer = nullptr;
    replyTimer->stop();
    connected = false;
    disconnect(socket, nullptr, this, nullptr);
    // A telegram written in this same turn (an item changed just before the unload) is still in
    // the socket's buffer.
    tarl::SendWrittenBytes(socket, UnloadFlushMs);
    socket->abort();
    delete socket;
    socket = nullptr;
    replies.clear();
}

void S7TcpPeer::SetTimeout(int timeoutMs)
{
    if (timeoutMs == timeout)
        return;
    timeout = timeoutMs;
    CheckConnection();
}

void S7TcpPeer::SetPeer(const QString& newHost, quint16 newPort)
{
    if (newHost == host && newPort == port)
        return;
    host = newHost;
    port = newPort;
    CheckConnection();
}

qint64 S7TcpPeer::Send(const QByteArray& bytes, int firstExpected, int secondExpected)
{
    if (firstExpected > 0 && !replies.expect(firstExpected)) {
        S7TRACE("S7TcpPeer::Send") << "reply length out of range:" << firstExpected;
    }
    return Send(bytes, secondExpected);
}

qint64 S7TcpPeer::Send(const QByteArray& bytes, int expectedLength)
{
    if (expectedLength > 0 && !replies.expect(expectedLength)) {
        S7TRACE("S7TcpPeer::Send") << "reply length out of range:" << expectedLength;
    }
    if (!socket || !connected)
        return -1;
    // A partner that no longer reads would have every later request kept here for as long as
    // the link time-out lets it (up to an hour): the connection is taken as lost instead, and
    // the reconnect loop talks to the partner afresh.
    if (socket->bytesToWrite() + bytes.size() > MaxUnsentBytes) {
        S7TRACE("S7TcpPeer::Send")
            << QStringLiteral("%1 bytes the partner has not taken, aborting connection to:")
                   .arg(socket->bytesToWrite())
            << PeerName();
        abortConnection();
        return -1;
    }
    // Nor does a partner that reads every request and answers none of them stop them coming:
    // within a long link time-out the replies awaited, and the items behind them, would grow
    // without end. Past the bound the connection is taken as lost as well.
    if (replies.pending() > MaxAwaitedReplies) {
        S7TRACE("S7TcpPeer::Send")
            << QStringLiteral("%1 replies awaited, aborting connection to:").arg(replies.pending()) << PeerName();
        abortConnection();
        return -1;
    }
    const qint64 written = socket->write(bytes);
    if (replies.pending() > 0 && !replyTimer->isActive())
        replyTimer->start(timeout);
    return written;
}

QString S7TcpPeer::PeerName() const
{
    if (socket && !socket->peerAddress().isNull() && socket->peerPort() != 0)
        return socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
    if (!host.isEmpty() && port != 0)
        return host + QLatin1Char(':') + QString::number(port);
    return QStringLiteral("*** unknown peer ***");
}

qint64 S7TcpPeer::unsentBytes() const
{
    return socket ? socket->bytesToWrite() : 0;
}

qintptr S7TcpPeer::socketDescriptor() const
{
    return socket ? socket->socketDescriptor() : -1;
}

QAbstractSocket::SocketState S7TcpPeer::socketState() const
{
    return socket ? socket->state() : QAbstractSocket::UnconnectedState;
}

void S7TcpPeer::traceRepeated(const char* method, const QString& text)
{
    const QString key = QLatin1String(method) + QLatin1Char(' ') + text;
    const qint64 now = clock.elapsed();
    auto it = repeatedLines.constFind(key);
    if (it != repeatedLines.constEnd() && now - it.value() < RepeatLineIntervalMs)
        return;
    // The texts of one partner are few; a flood of different ones must not grow the table.
    if (repeatedLines.size() >= MaxRepeatedLines)
        repeatedLines.clear();
    repeatedLines.insert(key, now);
    s7Trace(method) << text;
}

void S7TcpPeer::CheckConnection()
{
    checkTimer->stop();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        traceRepeated("S7TcpPeer::CheckConnection", QStringLiteral("aborting connection to: ") + PeerName());
        // An attempt still under way is left to run; the timer looks again. A telegram written
        // in this same turn (an item changed with the setting) is still in the socket's buffer:
        // dropped, the PLC would never get it while its publication shows it taken.
        if (connected) {
            tarl::SendWrittenBytes(socket, UnloadFlushMs);
            socket->abort();
        }
    }
    else if (!host.isEmpty() && port != 0) {
        traceRepeated("S7TcpPeer::CheckConnection", QStringLiteral("trying to connect to: ") + PeerName());
        socket->connectToHost(host, port, QIODevice::ReadWrite);
    }
    // The abort or a failed attempt may already have run the unconnected state and started
    // the timer; starting it again only moves the next look by the same pause.
    checkTimer->start(timeout);
}

void S7TcpPeer::CheckConnection(QAbstractSocket::SocketState socketState)
{
    traceRepeated("S7TcpPeer::CheckConnection(state)",
                  QStringLiteral("connection state: %1").arg(int(socketState)));
    if (socketState == QAbstractSocket::UnconnectedState) {
        checkTimer->start(timeout);
        traceRepeated("S7TcpPeer::CheckConnection(lost)", QStringLiteral("disconnected from: ") + PeerName());
        replies.clear();
        replyTimer->stop();
        if (connected) {
            connected = false;
            peerConnected(false);
            emit PeerConnectedSignal(false);
        }
    }
    else if (socketState == QAbstractSocket::ConnectedState) {
        // An attempt is left to run when the partner changes under it; the connection it makes
        // is to a partner no longer set and would be kept for good. It is ended, and the next
        // look after the time-out connects to the partner now set.
        if (!isSetPartner()) {
            S7TRACE("S7TcpPeer::CheckConnection")
                << "connected to a partner no longer set, aborting connection to:" << PeerName();
            // Not from within the socket's own notification: the abort takes its engine down.
            // The partner may have been set back meanwhile: the connection is then the one
            // wanted and is taken, else nothing would ever end or use it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (socket->state() != QAbstractSocket::ConnectedState || connected)
                        return;
                    if (isSetPartner())
                        CheckConnection(QAbstractSocket::ConnectedState);
                    else
                        socket->abort();
                },
                Qt::QueuedConnection);
            return;
        }
        checkTimer->stop();
        // A new connection: the next failure is news again.
        repeatedLines.clear();
        S7TRACE("S7TcpPeer::CheckConnection") << "connected to:" << PeerName();
        if (!connected) {
            // Lengths announced while no connection stood belong to requests that never went
            // out: kept, they would cut this connection's first replies at the wrong bytes.
            replies.clear();
            replyTimer->stop();
            connected = true;
            peerConnected(true);
            emit PeerConnectedSignal(true);
        }
        setSocketOptions();
    }
}

bool S7TcpPeer::isSetPartner() const
{
    return socket->peerName() == host && socket->peerPort() == port;
}

void S7TcpPeer::setSocketOptions()
{
    const int fd = int(socket->socketDescriptor());
    struct timeval tv;
    tv.tv_sec = timeout / 1000;
    tv.tv_usec = (timeout % 1000) * 1000;
    const unsigned int userTimeout = unsigned(timeout);
    const char* failed = nullptr;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
        failed = "error setting socket options for input operations timeout:";
    else if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
        failed = "error setting socket options for output operations timeout:";
    else if (::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0)
        failed = "error setting socket options for TCP user timeout:";
    if (failed) {
        S7TRACE("S7TcpPeer::CheckConnection") << failed << QString::fromLocal8Bit(std::strerror(errno));
    }
}

void S7TcpPeer::ConnectionError(QAbstractSocket::SocketError)
{
    traceRepeated("S7TcpPeer::ConnectionError",
                  QStringLiteral("error at S7TCP peer connection, aborting.. ") + socket->errorString());
    if (connected)
        socket->abort();
}

void S7TcpPeer::ReadyReadSlot()
{
    takeBytes(socket->readAll());
}

void S7TcpPeer::ByteReceived(char byte)
{
    takeBytes(QByteArray(1, byte));
}

void S7TcpPeer::takeBytes(const QByteArray& bytes)
{
    QList<QByteArray> complete;
    const bool explained = replies.feed(bytes, complete);
    // The socket's receive time-out does not act on a socket that never blocks: the link
    // time-out is counted here instead, from the request or from the last complete reply.
    // Bytes of a reply do not count it again: a partner that sends one byte now and then
    // would hold the reply, and every request behind it, for as long as it likes.
    if (replies.pending() == 0)
        replyTimer->stop();
    else if (!complete.isEmpty() || !replyTimer->isActive())
        replyTimer->start(timeout);
    for (const QByteArray& reply : complete) {
        readCompleted(reply);
        emit ReadCompletedSignal(reply);
        // A judge may have ended the connection: what follows belongs to no request.
        if (!connected)
            return;
    }
    if (!explained) {
        S7TRACE("S7TcpPeer::ByteReceived")
            << "bytes no request asked for, aborting connection to:" << PeerName();
        abortConnection();
    }
}

void S7TcpPeer::ReplyOverdue()
{
    if (!connected || replies.pending() == 0)
        return;
    S7TRACE("S7TcpPeer::ReplyOverdue")
        << QStringLiteral("no reply within %1 ms, aborting connection to:").arg(timeout) << PeerName();
    abortConnection();
}

void S7TcpPeer::abortConnection()
{
    if (connected)
        socket->abort();
}

void S7TcpPeer::readCompleted(const QByteArray& reply)
{
    S7TRACE("S7TcpPeer::readCompleted") << QStringLiteral("read of %1 bytes completed..").arg(reply.size());
}

void S7TcpPeer::peerConnected(bool) {}
