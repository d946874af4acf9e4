/*
 * Builds and takes apart the bytes of the link and renders messages as text. On the way out a
 * message in sent form may go through wrap and then goes through frame; on the way in
 * FrameSplitter undoes the frame and unwrap the key wrapper. Both directions drop or add the
 * message's own 4-byte count, so describe expects a message without it. All streams must be set up
 * by prepare, or the two ends would disagree on the layout.
 */
#include "peersimwire.h"

#include "messagecodex.h"

#include <QDataStream>
#include <QStringList>
#include <QtEndian>

namespace peersim {

namespace {
// What a peer of the tests accepts in one frame: enough for every message the tests send.
constexpr qint32 kMaxFrame = 64 * 1024 * 1024;

void prepare(QDataStream& s)
{
    // Fixing the version keeps the layout of strings and variants the same whichever Qt is used.
    // The byte order must be set because QDataStream defaults to big endian, while feed reads
    // lengths as little endian.
    s.setVersion(QDataStream::Qt_4_6);
    s.setByteOrder(QDataStream::LittleEndian);
}
} // namespace

QByteArray frame(const QByteArray& sentForm)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    prepare(s);
    s << sentForm;
    return out;
}

QByteArray wrap(const QByteArray& sentForm, const QString& key)
{
    QByteArray keyBytes;
    {
        QDataStream s(&keyBytes, QIODevice::WriteOnly);
        prepare(s);
        s << key;
    }
    // Position of the message within body: 4 bytes of offset, the key, 4 bytes of length. The key
    // "AB" takes 4 + 4 bytes, so offset is 16; a null key still takes 4, giving 12.
    const qint32 offset = 8 + keyBytes.size();
    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    prepare(s);
    s << offset;
    s.writeRawData(keyBytes.constData(), keyBytes.size());
    s << sentForm;
    QByteArray out;
    QDataStream o(&out, QIODevice::WriteOnly);
    prepare(o);
    o << qint32(body.size());
    o.writeRawData(body.constData(), body.size());
    return out;
}

QByteArray unwrap(const QByteArray& delivered, QString* key)
{
    QDataStream s(delivered);
    prepare(s);
    qint32 offset = 0;
    QString text;
    qint32 length = 0;
    s >> offset >> text >> length;
    // The sum is taken in 64 bits so that a large offset cannot overflow it.
    if (s.status() != QDataStream::Ok || length < 8 || qint64(offset) + length > delivered.size())
        return QByteArray();
    if (key)
        *key = text;
    // Skips the message's own count. With offset 16 and a sent form of 10 bytes, the 6 bytes from
    // position 20 are returned.
    return delivered.mid(offset + 4, length - 4);
}

QList<QByteArray> FrameSplitter::feed(const QByteArray& bytes)
{
    QList<QByteArray> out;
    pending += bytes;
    while (!broken && pending.size() >= 4) {
        const qint32 n = qFromLittleEndian<qint32>(pending.constData());
        if (n < 4 || n > kMaxFrame) {
            // Stays set: once a length is wrong the next frame's start is unknown, so later calls
            // return nothing. Messages cut out earlier in this call are still returned.
            broken = true;
            break;
        }
        if (pending.size() < 4 + n)
            break;
        // Skips the frame length and the message's own count. For n = 10, 6 bytes are taken from
        // position 8 and 14 are removed.
        out.append(pending.mid(8, n - 4));
        pending.remove(0, 4 + n);
    }
    return out;
}

QString valuesText(const tarl::TarnVArray& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << v.toString();
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString describe(const QByteArray& received)
{
    using tarl::MessageCodex;
    bool ok = false;
    const int code = MessageCodex::DecodeCMD(received, &ok);
    if (!ok)
        return QStringLiteral("Malformed short");
    // A case whose decoding fails leaves the switch and ends in the Malformed line with its code.
    switch (code) {
    case tarl::PeerNewName: {
        const tarl::NewName m = MessageCodex::DecodeNewNames(received, &ok);
        if (ok)
            // In one pass: a name that holds "%" and a digit must not take the fields after it.
            return QStringLiteral("NewName %1 %2 %3x%4 %5 %6")
                .arg(m.name, QString::number(m.handle), QString::number(m.description.columns),
                     QString::number(m.description.rows), QLatin1String(QVariant::typeToName(m.description.type)),
                     QString::number(m.description.global ? 1 : 0));
        break;
    }
    case tarl::PeerPublish: {
        const tarl::PublishThis m = MessageCodex::DecodePublishMessage(received, &ok);
        if (ok)
            return QStringLiteral("Publish %1 %2 %3").arg(m.handle).arg(m.name, valuesText(m.values));
        break;
    }
    case tarl::PeerUpdateRequest:
    case tarl::PeerUpdateForward: {
        const tarl::UpdateEvent m = MessageCodex::DecodeUpdate(received, &ok);
        if (ok)
            return QStringLiteral("Update%1 %2 %3 %4 %5")
                .arg(m.code)
                .arg(m.handle)
                .arg(m.index)
                .arg(m.updater.toString(), valuesText(m.values));
        break;
    }
    case tarl::PeerAttachToGlobalPub:
    case tarl::PeerPublisherDown: {
        const int handle = MessageCodex::DecodeHND(received, &ok);
        if (ok)
            return QStringLiteral("%1 %2").arg(code == tarl::PeerAttachToGlobalPub ? "Attach" : "Down").arg(handle);
        break;
    }
    case tarl::PeerProceedureError: {
        const tarl::ProceedureError m = MessageCodex::DecodeProceedureError(received, &ok);
        if (ok)
            return QStringLiteral("Error ") + m.error.toString();
        break;
    }
    default:
        return QStringLiteral("Unknown %1").arg(code);
    }
    return QStringLiteral("Malformed %1").arg(code);
}

} // namespace peersim
