#include "tcptransportmedia.h"
#include "tcptransportmedia_p.h"

#include <QBuffer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QtEndian>

#include <utility>

namespace tarl {

namespace {
Q_LOGGING_CATEGORY(lcTransport, "tarn.core.transport")
} // namespace

// ---------------------------------------------------------------- frame reader

FrameReader::Step FrameReader::next(QIODevice& in, int& blockSize, QByteArray* message, QString* error,
                                    qint32 maxFrameLength)
{
    auto malformed = [error](const QString& why) {
        if (error)
            *error = why;
        return Step::Malformed;
    };

    if (blockSize == 0) {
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
        blockSize = length;
    }
    if (in.bytesAvailable() < blockSize)
        return Step::NeedMore;

    char inner[4];
    if (in.read(inner, 4) != 4)
        return malformed(QStringLiteral("message count unreadable"));
    const qint32 count = qFromLittleEndian<qint32>(inner);
    if (count != blockSize - kFrameInnerCountBytes)
        return malformed(QStringLiteral("message count %1 in a frame of %2 bytes").arg(count).arg(blockSize));
    QByteArray body = in.read(count);
    if (body.size() != count)
        return malformed(QStringLiteral("frame body unreadable"));
    if (message)
        *message = std::move(body);
    blockSize = 0;
    return Step::Frame;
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
            const FrameReader::Step step =
                FrameReader::next(buffer, awaited, &message, &error, maxFrameLength);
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
    awaited = 0;
    pending.clear();
    error.clear();
}

// ---------------------------------------------------------------- transport

TcpTransportMedia::TcpTransportMedia(QObject* parent) : QTcpSocket(parent), blockSize(0)
{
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

bool TcpTransportMedia::canProcessOutStream()
{
    return isOpen();
}

void TcpTransportMedia::slot_connected()
{
    blockSize = 0;
}

void TcpTransportMedia::slot_disconnected()
{
    blockSize = 0;
}

void TcpTransportMedia::slot_Send(const QByteArray& txStream)
{
    if (!canProcessOutStream())
        return;
    // A message without its own matching count would make the peer drop the connection.
    const bool wellFormed =
        txStream.size() >= kFrameInnerCountBytes && txStream.size() <= kMaxFrameLength &&
        qFromLittleEndian<qint32>(txStream.constData()) == txStream.size() - kFrameInnerCountBytes;
    if (!wellFormed) {
        qCWarning(lcTransport) << "not sending a message of" << txStream.size()
                               << "bytes without a matching leading count to" << peerAddress().toString()
                               << peerPort();
        return;
    }
    // The frame is the message as QDataStream writes a byte array: its length, then the bytes.
    char length[4];
    qToLittleEndian(quint32(txStream.size()), length);
    write(length, sizeof length);
    write(txStream);
}

void TcpTransportMedia::slot_readyRead()
{
    if (!canProcessOutStream()) {
        blockSize = 0;
        return;
    }
    for (;;) {
        QByteArray message;
        QString error;
        switch (FrameReader::next(*this, blockSize, &message, &error)) {
        case FrameReader::Step::NeedMore:
            return;
        case FrameReader::Step::Malformed:
            qCWarning(lcTransport).noquote() << "closing the connection to" << peerAddress().toString()
                                             << "port" << peerPort() << "after a malformed frame:" << error;
            blockSize = 0;
            abort();
            return;
        case FrameReader::Step::Frame:
            emit signal_ReceiveStream(message);
            // A receiver may have closed the socket.
            if (!canProcessOutStream())
                return;
            break;
        }
    }
}

} // namespace tarl
