#include "peerkeywrap.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

namespace tarl {

namespace {

// A, the key text's own count and N: the fixed part of every wrapper in received form.
constexpr qint64 kMinWrapperBytes = 12;
// A message in received form holds at least its code.
constexpr qint32 kMinInnerBytes = 4 + 4;
constexpr quint32 kNullString = 0xFFFFFFFFu;

void prepare(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::LittleEndian);
}

qint32 readInt(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

} // namespace

QByteArray PeerKeyWrap::wrap(const QByteArray& message, const QString& key)
{
    QByteArray wrapper;
    QBuffer buffer(&wrapper);
    buffer.open(QIODevice::ReadWrite);
    QDataStream out(&buffer);
    prepare(out);
    out << qint32(0) << qint32(0) << key;
    const qint32 offset = qint32(buffer.pos());
    out << message;
    buffer.seek(0);
    out << qint32(wrapper.size() - 4) << offset;
    return wrapper;
}

PeerKeyWrap::Result PeerKeyWrap::unwrap(const QByteArray& delivered, const QString& key, QByteArray* inner,
                                        QString* foundKey)
{
    if (inner)
        inner->clear();
    if (foundKey)
        foundKey->clear();
    const qint64 size = delivered.size();
    if (size < kMinWrapperBytes)
        return Result::Malformed;

    // The key text: a count of UTF-16 bytes (or the null marker), then the text.
    const quint32 keyBytes = quint32(readInt(delivered, 4));
    qint64 keyEnd = 8;
    if (keyBytes != kNullString) {
        if (keyBytes % 2 != 0 || keyBytes > quint64(size - kMinWrapperBytes))
            return Result::Malformed;
        keyEnd += keyBytes;
    }
    // A names where the message starts: right behind the key text and N.
    const qint32 offset = readInt(delivered, 0);
    if (qint64(offset) != keyEnd + 4)
        return Result::Malformed;
    const qint32 length = readInt(delivered, keyEnd);
    if (length < kMinInnerBytes || qint64(offset) + length != size)
        return Result::Malformed;
    // The message's own count must agree with N, as the transport would demand of it.
    if (readInt(delivered, offset) != length - 4)
        return Result::Malformed;

    QString text;
    {
        QDataStream in(delivered.mid(4, int(keyEnd - 4)));
        prepare(in);
        in >> text;
        if (in.status() != QDataStream::Ok)
            return Result::Malformed;
    }
    if (inner)
        *inner = delivered.mid(offset + 4, length - 4);
    if (foundKey)
        *foundKey = text;
    return text == key ? Result::Ok : Result::WrongKey;
}

} // namespace tarl
