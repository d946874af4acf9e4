#include "tcptransportmedia.h"
#include "tcptransportmedia_p.h"

#include <QBuffer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QtEndian>

#include <cstring>
#include <utility>

#include <sys/socket.h>

namespace tarl {

namespace {
Q_LOGGING_CATEGORY(lcTransport, "tarn.core.transport")

// What the socket itself may hold of the received bytes: enough for a burst of updates per wake-up.
constexpr qint64 kSocketReadBufferBytes = 256 * 1024;
} // namespace

// ---------------------------------------------------------------- frame reader

bool FrameBudget::charge(qint64 bytes)
{
    qint64 now = inUse.load();
    do {
        if (now + bytes > bound)
            return false;
    } while (!inUse.compare_exchange_weak(now, now + bytes));
    return true;
}

void FrameBudget::release(qint64 bytes)
{
    inUse.fetch_sub(bytes);
}

FrameBudget& FrameBudget::process()
{
    static FrameBudget budget(kPartialFramesBudget);
    return budget;
}

void FrameReader::reset()
{
    awaited = 0;
    QByteArray().swap(partial);
    if (budget && charged)
        budget->release(charged);
    charged = 0;
}

bool FrameReader::grow(int needed)
{
    if (partial.capacity() >= needed)
        return true;
    // Doubling, but never past the frame: the capacity is what the budget is charged with.
    const int capacity = int(qMin(qint64(awaited), qMax(qint64(needed), 2 * qint64(partial.capacity()))));
    if (budget && awaited > kUnchargedFrameLength) {
        if (!budget->charge(capacity - charged))
            return false;
        charged = capacity;
    }
    partial.reserve(capacity);
    return true;
}

FrameReader::Step FrameReader::takeBody(QByteArray* message, QString* error)
{
    const qint32 count = qFromLittleEndian<qint32>(partial.constData());
    if (count != awaited - kFrameInnerCountBytes) {
        if (error)
            *error = QStringLiteral("message count %1 in a frame of %2 bytes").arg(count).arg(awaited);
        reset();
        return Step::Malformed;
    }
    if (message)
        *message = partial.mid(kFrameInnerCountBytes);
    reset();
    return Step::Frame;
}

FrameReader::Step FrameReader::next(QIODevice& in, QByteArray* message, QString* error)
{
    auto malformed = [this, error](const QString& why) {
        if (error)
            *error = why;
        reset();
        return Step::Malformed;
    };

    if (awaited == 0) {
        if (in.bytesAvailable() < 4)
            return Step::NeedMore;
        char head[4];
        if (in.read(head, 4) != 4)
            return malformed(QStringLiteral("frame length unreadable"));
        const qint32 length = qFromLittleEndian<qint32>(head);
        if (length < kFrameInnerCountBytes || length > maxFrameLength)
            return malformed(QStringLiteral("frame length %1 outside %2..%3")
                                 .arg(length)
                                 .arg(kFrameInnerCountBytes)
                                 .arg(maxFrameLength));
        awaited = length;
    }

    // The whole frame is there and nothing of it was taken yet: read it in one piece.
    if (partial.isEmpty() && in.bytesAvailable() >= awaited) {
        char inner[4];
        if (in.read(inner, 4) != 4)
            return malformed(QStringLiteral("message count unreadable"));
        const qint32 count = qFromLittleEndian<qint32>(inner);
        if (count != awaited - kFrameInnerCountBytes)
            return malformed(QStringLiteral("message count %1 in a frame of %2 bytes").arg(count).arg(awaited));
        QByteArray body = in.read(count);
        if (body.size() != count)
            return malformed(QStringLiteral("frame body unreadable"));
        if (message)
            *message = std::move(body);
        awaited = 0;
        return Step::Frame;
    }

    const qint64 available = in.bytesAvailable();
    if (available <= 0)
        return Step::NeedMore;
    const int take = int(qMin(available, qint64(awaited - partial.size())));
    if (!grow(partial.size() + take)) {
        if (error)
            *error = QStringLiteral("frames not yet complete would hold more than %1 bytes across connections")
                         .arg(budget->limit());
        reset();
        return Step::OverBudget;
    }
    const int before = partial.size();
    partial.resize(before + take);
    if (in.read(partial.data() + before, take) != take)
        return malformed(QStringLiteral("frame body unreadable"));
    if (partial.size() < awaited)
        return Step::NeedMore;
    return takeBody(message, error);
}

QList<QByteArray> FrameAssembler::feed(const QByteArray& bytes)
{
    QList<QByteArray> messages;
    if (failed())
        return messages;
    pending.append(bytes);
    qint64 consumed = 0;
    {
        QBuffer buffer(&pending);
        buffer.open(QIODevice::ReadOnly);
        for (;;) {
            QByteArray message;
            const FrameReader::Step step = reader.next(buffer, &message, &error);
            if (step != FrameReader::Step::Frame)
                break;
            messages.append(message);
        }
        consumed = buffer.pos();
    }
    if (failed())
        pending.clear();
    else
        pending.remove(0, int(consumed));
    return messages;
}

void FrameAssembler::reset()
{
    reader.reset();
    pending.clear();
    error.clear();
}

// ---------------------------------------------------------------- transport

TcpTransportMedia::TcpTransportMedia(QObject* parent)
    : QTcpSocket(parent), blockSize(0), reader(new FrameReader(kMaxFrameLength, &FrameBudget::process()))
{
    // Frames are assembled by the reader; the socket keeps no more than this of what came in.
    setReadBufferSize(kSocketReadBufferBytes);
    connect(this, &QTcpSocket::connected, this, &TcpTransportMedia::slot_connected);
    connect(this, &QTcpSocket::disconnected, this, &TcpTransportMedia::slot_disconnected);
    connect(this, &QIODevice::readyRead, this, &TcpTransportMedia::slot_readyRead);
}

TcpTransportMedia::~TcpTransportMedia()
{
    // QAbstractSocket's destructor closes the connection and emits disconnected() after this
    // part of the object is gone: our own slots must not be called from there.
    disconnect(this, nullptr, this, nullptr);
}

int TcpTransportMedia::partialFrameBytes() const
{
    return reader->partialBytes();
}

void TcpTransportMedia::resetReceive()
{
    reader->reset();
    blockSize = 0;
}

bool TcpTransportMedia::canProcessOutStream()
{
    return isOpen();
}

bool TcpTransportMedia::setSocketDescriptor(qintptr socketDescriptor, SocketState state, OpenMode openMode)
{
    // Qt emits neither disconnected() for the connection given up nor connected() for the one
    // adopted: left alone, the reader would join the rest of a frame of the old peer to the
    // first bytes of the new one, and keep the old frame's memory until then.
    resetReceive();
    toItself = false;
    return QTcpSocket::setSocketDescriptor(socketDescriptor, state, openMode);
}

bool TcpTransportMedia::connectedToItself() const
{
    return localPort() != 0 && localPort() == peerPort() && localAddress() == peerAddress();
}

void TcpTransportMedia::slot_connected()
{
    resetReceive();
    toItself = false;
    // A connection to a port of this host where nothing listens can meet itself (TCP simultaneous
    // open, when the port is one the system also hands out to clients): the socket would read its
    // own messages as the peer's answers, and hold the port against the server that is to listen
    // there. It is ended as a connection that failed, once the owner has heard of it, so the owner
    // sees the usual pair of connected and disconnected.
    if (!connectedToItself())
        return;
    qCWarning(lcTransport).noquote() << "the connection to" << peerAddress().toString() << "port" << peerPort()
                                     << "reached this socket itself; closing it";
    toItself = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!toItself)
                return;
            // Reset rather than closed: a closed connection would keep the port in TIME-WAIT,
            // still in the way of the server, for a minute.
            const linger reset{1, 0};
            ::setsockopt(int(socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            abort();
        },
        Qt::QueuedConnection);
}

void TcpTransportMedia::slot_disconnected()
{
    resetReceive();
    toItself = false;
}

void TcpTransportMedia::slot_Send(const QByteArray& txStream)
{
    if (!canProcessOutStream() || toItself)
        return;
    // A message without its own matching count, or longer than the peer takes, would make the peer
    // drop the connection.
    const char* refusal = nullptr;
    if (txStream.size() > kMaxFrameLength)
        refusal = "bytes, longer than a frame may be, to";
    else if (txStream.size() < kFrameInnerCountBytes ||
             qFromLittleEndian<qint32>(txStream.constData()) != txStream.size() - kFrameInnerCountBytes)
        refusal = "bytes without a matching leading count to";
    if (refusal) {
        qCWarning(lcTransport) << "not sending a message of" << txStream.size() << refusal
                               << peerAddress().toString() << peerPort();
        return;
    }
    // The frame is the message as QDataStream writes a byte array: its length, then the bytes. One
    // write per frame: each write into the socket's buffer has a cost of its own.
    QByteArray frame(int(sizeof(quint32)) + txStream.size(), Qt::Uninitialized);
    qToLittleEndian(quint32(txStream.size()), frame.data());
    memcpy(frame.data() + sizeof(quint32), txStream.constData(), size_t(txStream.size()));
    write(frame);
}

void TcpTransportMedia::slot_readyRead()
{
    if (!canProcessOutStream() || toItself) {
        resetReceive();
        return;
    }
    for (;;) {
        QByteArray message;
        QString error;
        const FrameReader::Step step = reader->next(*this, &message, &error);
        blockSize = reader->blockSize();
        switch (step) {
        case FrameReader::Step::NeedMore:
            return;
        case FrameReader::Step::Malformed:
        case FrameReader::Step::OverBudget:
            qCWarning(lcTransport).noquote()
                << "closing the connection to" << peerAddress().toString() << "port" << peerPort()
                << (step == FrameReader::Step::Malformed ? "after a malformed frame:" : "refusing its frame:")
                << error;
            resetReceive();
            abort();
            return;
        case FrameReader::Step::Frame:
            emit signal_ReceiveStream(message);
            // A receiver may have ended the connection. disconnectFromHost leaves the socket open
            // for reading what it still buffers, but the frames behind are of a connection that
            // is over: handed on, they would follow its disconnected(), and the rest of a frame
            // would stay in the reader after the reset that disconnected() made.
            if (!canProcessOutStream() || state() != ConnectedState) {
                resetReceive();
                return;
            }
            break;
        }
    }
}

} // namespace tarl
