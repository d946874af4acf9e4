/*
 * Serves one TCP client at a time with length-prefixed binary messages, answering from a table of
 * items keyed by ID and path. onReadyRead() gathers bytes in buffer, cuts out complete bodies and
 * passes them to handle(), which chooses by the leading integer, builds the reply with headerOf()
 * and encodeValues(), logs a line and sends through answer(). A hello fills registered, and a poll
 * reports on whatever the latest hello listed. Faults take effect in answer(), except ShortBodies,
 * which handle() applies while building the reply.
 */
#include "net2simulator.h"

#include <QtEndian>

#include <cstring>

namespace {

// The sim refuses bodies above this: a client cannot mean more.
constexpr qint32 MaxBody = 4 * 1024 * 1024;
// Six 4-byte integers and the type byte: 6 * 4 + 1.
constexpr int HeaderBytes = 25;

void putInt(QByteArray& out, qint32 v)
{
    uchar b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(reinterpret_cast<const char*>(b), 4);
}

// An offset outside the data gives 0, so handle() can read its three leading integers from a body
// of any length. An empty body thus has code 0 and is treated as a poll.
qint32 getInt(const QByteArray& in, int offset)
{
    if (offset < 0 || offset + 4 > in.size())
        return 0;
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(in.constData() + offset));
}

// An unknown type has width 0, which makes handle() read no elements from a write.
int widthOf(int type)
{
    static const int w[] = {1, 2, 4, 4, 8};
    return type >= 0 && type <= 4 ? w[type] : 0;
}

// Does no bounds check: the caller must have made sure that the element's full width lies inside
// in. The default case serves type 4, the only other type with a width. Floating-point bits are
// copied with memcpy because reading them through a cast pointer would be undefined behaviour.
QVariant readElement(const QByteArray& in, int offset, int type)
{
    const auto* p = reinterpret_cast<const uchar*>(in.constData() + offset);
    switch (type) {
    case 0:
        return int(p[0]);
    case 1:
        return int(qFromLittleEndian<quint16>(p));
    case 2:
        return int(qFromLittleEndian<qint32>(p));
    case 3: {
        quint32 bits = qFromLittleEndian<quint32>(p);
        float f;
        memcpy(&f, &bits, 4);
        return double(f);
    }
    default: {
        quint64 bits = qFromLittleEndian<quint64>(p);
        double d;
        memcpy(&d, &bits, 8);
        return d;
    }
    }
}

QByteArray framed(const QByteArray& body)
{
    QByteArray out;
    putInt(out, body.size());
    return out + body;
}

} // namespace

Net2Simulator::Net2Simulator(QObject* parent) : QObject(parent)
{
    connect(&server, &QTcpServer::newConnection, this, &Net2Simulator::onNewConnection);
}

bool Net2Simulator::listen(quint16 p)
{
    return server.listen(QHostAddress::AnyIPv4, p);
}

void Net2Simulator::setItem(int id, int path, int type, const QVector<QVariant>& values, int valid)
{
    Item& it = items[qMakePair(id, path)];
    it.type = type;
    it.valid = valid;
    it.values = values;
    // A new item starts with dcb 1 and so leaves its first setItem() with 2. headerOf() sends this
    // number, which is how a client can notice a change.
    ++it.dcb;
}

void Net2Simulator::changeItem(int id, int path, const QVector<QVariant>& values)
{
    // Type and valid are kept. An item not in the table yet is created here with the defaults,
    // type 2 and valid 1.
    Item& it = items[qMakePair(id, path)];
    it.values = values;
    ++it.dcb;
}

void Net2Simulator::closeClient()
{
    if (client)
        client->abort();
}

void Net2Simulator::onNewConnection()
{
    while (QTcpSocket* s = server.nextPendingConnection()) {
        if (client) {
            // One client at a time; a new one replaces the old.
            client->abort();
            client->deleteLater();
        }
        client = s;
        // Half a frame from the previous client would otherwise be taken for the start of the new
        // client's first length.
        buffer.clear();
        ++connections;
        connect(s, &QTcpSocket::readyRead, this, &Net2Simulator::onReadyRead);
        connect(s, &QTcpSocket::disconnected, this, &Net2Simulator::clientDisconnected);
        emit clientConnected();
    }
}

void Net2Simulator::onReadyRead()
{
    auto* s = qobject_cast<QTcpSocket*>(sender());
    // Ignores a replaced socket that still signals before its deferred deletion, so its bytes
    // cannot mix with the current client's.
    if (!s || s != client)
        return;
    buffer.append(s->readAll());
    while (buffer.size() >= 4) {
        const qint32 length = getInt(buffer, 0);
        // After an unusable length there is no telling where the next frame begins, so the
        // connection is dropped.
        if (length < 0 || length > MaxBody) {
            log << QStringLiteral("bad length %1").arg(length);
            s->abort();
            buffer.clear();
            return;
        }
        // The rest arrives with a later readyRead: a body of 12 bytes is handled only once 16 are
        // in buffer.
        if (buffer.size() < 4 + length)
            return;
        const QByteArray body = buffer.mid(4, length);
        buffer.remove(0, 4 + length);
        handle(body);
    }
}

QByteArray Net2Simulator::headerOf(int id, int path) const
{
    QByteArray h;
    putInt(h, id);
    putInt(h, path);
    const auto key = qMakePair(id, path);
    // An unknown item still gets a full header, with zeros after its ID and path, so a client
    // stepping through a poll answer header by header stays aligned.
    if (!items.contains(key)) {
        putInt(h, 0);
        putInt(h, 0);
        putInt(h, 0);
        putInt(h, 0);
        h.append(char(0));
        return h;
    }
    const Item& it = items[key];
    putInt(h, it.values.size());
    // Ten values of type 2 give 10 * 4 = 40 bytes.
    putInt(h, it.values.size() * widthOf(it.type));
    putInt(h, it.dcb);
    putInt(h, it.valid);
    h.append(char(it.type));
    return h;
}

QByteArray Net2Simulator::encodeValues(const Item& it, int count) const
{
    QByteArray out;
    for (int i = 0; i < count && i < it.values.size(); ++i) {
        const QVariant& v = it.values.at(i);
        uchar b[8];
        switch (it.type) {
        case 0:
            out.append(char(v.toInt() & 0xff));
            break;
        case 1:
            qToLittleEndian<quint16>(quint16(v.toInt()), b);
            out.append(reinterpret_cast<const char*>(b), 2);
            break;
        case 2:
            putInt(out, v.toInt());
            break;
        case 3: {
            float f = float(v.toDouble());
            quint32 bits;
            memcpy(&bits, &f, 4);
            qToLittleEndian<quint32>(bits, b);
            out.append(reinterpret_cast<const char*>(b), 4);
            break;
        }
        case 4: {
            double d = v.toDouble();
            quint64 bits;
            memcpy(&bits, &d, 8);
            qToLittleEndian<quint64>(bits, b);
            out.append(reinterpret_cast<const char*>(b), 8);
            break;
        }
        default:
            break;
        }
    }
    return out;
}

void Net2Simulator::handle(const QByteArray& body)
{
    const qint32 code = getInt(body, 0);
    const qint32 second = getInt(body, 4);
    const qint32 third = getInt(body, 8);
    QString line;
    QByteArray reply;
    QByteArray lead;
    putInt(lead, 0);
    putInt(lead, 0);
    putInt(lead, 0);
    if (code == 100) {
        registered.clear();
        // The count is the client's claim, so each header must also fit in the body: two need 12 +
        // 50 = 62 bytes, and with 61 only the first is registered.
        for (int i = 0; i < third && 12 + (i + 1) * HeaderBytes <= body.size(); ++i)
            registered.append(
                qMakePair(getInt(body, 12 + i * HeaderBytes), getInt(body, 16 + i * HeaderBytes)));
        line = QStringLiteral("hello %1").arg(third);
        putInt(reply, pollCode);
    }
    else if (code == 103 && body.size() >= 12 + HeaderBytes) {
        const int id = getInt(body, 12);
        const int path = getInt(body, 16);
        line = QStringLiteral("request %1.%2 %3").arg(id).arg(path).arg(third);
        if (unknownFirst) {
            unknownFirst = false;
            // This extra answer also passes through answer(), so a fault that works once is spent
            // on it and not on the real reply.
            answer(lead + headerOf(-77, -77));
        }
        // value() gives an empty item for an unknown key without adding it to the table, so the
        // reply is a header with no elements.
        const Item it = items.value(qMakePair(id, path));
        QByteArray values = encodeValues(it, it.values.size());
        // The header still announces the full size: ten elements of type 2 claim 40 bytes while 36
        // follow.
        if (fault == ShortBodies)
            values.chop(qMax(1, widthOf(it.type)));
        reply = lead + headerOf(id, path) + values;
    }
    else if (code == 102 && body.size() >= 12 + HeaderBytes) {
        const int id = getInt(body, 12);
        const int path = getInt(body, 16);
        const int type = qint8(body.at(12 + 24));
        const auto key = qMakePair(id, path);
        Write w;
        w.item = QStringLiteral("%1.%2").arg(id).arg(path);
        w.index = second;
        const int width = widthOf(type);
        for (int i = 0; i < third && width > 0 && 12 + HeaderBytes + (i + 1) * width <= body.size(); ++i)
            w.values.append(readElement(body, 12 + HeaderBytes + i * width, type));
        QStringList texts;
        for (const QVariant& v : qAsConst(w.values))
            texts << v.toString();
        line = QStringLiteral("write %1 %2 %3 %4")
                   .arg(w.item)
                   .arg(second)
                   .arg(third)
                   .arg(texts.join(QLatin1Char(' ')));
        writes.append(w);
        if (items.contains(key)) {
            Item& it = items[key];
            for (int i = 0; i < w.values.size(); ++i) {
                // A write past the end lengthens the item: two values at index 3 of a four-element
                // item make it five long. The item keeps its own type and dcb, so later answers
                // encode the values in that type under the old number.
                if (second + i >= it.values.size())
                    it.values.resize(second + i + 1);
                it.values[second + i] = w.values.at(i);
            }
        }
        reply = QByteArray(12, '\0') + headerOf(id, path);
    }
    else {
        // Takes everything else, including a request or write too short to hold its header. The
        // code is logged but not compared with pollCode.
        line = QStringLiteral("poll %1 %2").arg(code).arg(third);
        reply = lead;
        for (const auto& key : qAsConst(registered))
            reply += headerOf(key.first, key.second);
    }
    log << line;
    // A directly connected slot runs before the reply leaves, so a fault it sets for answer()
    // already applies to this message.
    emit messageReceived(line);
    answer(reply);
}

void Net2Simulator::answer(const QByteArray& body)
{
    if (!client)
        return;
    switch (fault) {
    case Silent:
        return;
    case Garbage:
        // The size is given because the text contains zero bytes. The length says 5, so "garba"
        // passes as a body and "ge-g" is read as the next length.
        client->write(QByteArray("\x05\x00\x00\x00garbage-garbage", 19));
        return;
    case SplitFrames: {
        const QByteArray bytes = framed(body);
        for (char c : bytes) {
            client->write(&c, 1);
            // Flushing after each byte keeps the socket from gathering them into one write.
            client->flush();
        }
        return;
    }
    case HugeLength: {
        QByteArray bytes;
        // Negative as a signed number and 2 GB as an unsigned one, so it tests both ways of
        // reading the length.
        putInt(bytes, qint32(0x80000000u));
        client->write(bytes + body);
        fault = NoFault;
        return;
    }
    case DisconnectMidBody: {
        const QByteArray bytes = framed(body);
        // For a body of 40 bytes, 24 leave: the length and 20 more. disconnectFromHost() closes
        // only after pending bytes are written, where abort() would discard them.
        client->write(bytes.left(4 + body.size() / 2));
        client->flush();
        client->disconnectFromHost();
        fault = NoFault;
        return;
    }
    case EmptyAnswer:
        client->write(framed(QByteArray()));
        fault = NoFault;
        return;
    default:
        client->write(framed(body));
        return;
    }
}
