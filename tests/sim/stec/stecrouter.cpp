/*
 * Serves one Stec client at a time over TCP, putting a 32-bit little-endian length before each
 * message it sends and cutting the incoming bytes back into messages by the same rule. A new
 * connection replaces the current one and is greeted with the version and the names held in items.
 * After that onReadable gathers bytes in input and passes each complete message to handle, which
 * logs it and keeps the subscriptions that publish goes through. The items outlive a client, while
 * input and subscriptions start empty with each connection.
 */
#include "stecrouter.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtEndian>

#include <cstring>

namespace {

// Limit of the router's own input; a client never sends more in one message.
constexpr quint32 MaxInput = 1 << 20;

quint32 readU32(const QByteArray& m, int at)
{
    // A message too short for the field reads as 0, so handle can use fixed offsets without
    // checking lengths first: a bare 'K' counts as id 0.
    if (at + 4 > m.size())
        return 0;
    return qFromLittleEndian<quint32>(m.constData() + at);
}

} // namespace

StecRouter::StecRouter(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &StecRouter::onConnection);
    connect(&heartBeat, &QTimer::timeout, this, &StecRouter::beat);
}

StecRouter::~StecRouter()
{
    if (client)
        client->abort();
}

bool StecRouter::listen(quint16 p)
{
    return server->listen(QHostAddress::AnyIPv4, p);
}

quint16 StecRouter::port() const
{
    return server->serverPort();
}

void StecRouter::setHeartBeatMs(int ms)
{
    if (ms > 0)
        heartBeat.start(ms);
    else
        heartBeat.stop();
}

QByteArray StecRouter::u32(quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(b, 4);
}

QByteArray StecRouter::pblId(const QString& name)
{
    // Cutting at 159 leaves at least one zero byte to end the name in its 160-byte field. With the
    // 2-byte number and the last byte the id is 163 bytes long, the length sent in 'G' and 'D'.
    QByteArray id = name.toLatin1().left(159).leftJustified(160, '\0');
    id.append(char(0x34)).append(char(0x12)); // a 16-bit number, 0x1234
    id.append(char(7));
    return id;
}

QByteArray StecRouter::dataMessage(qint32 id, const QString& name, int index, const Item& item)
{
    // Offsets that handle relies on too: command 0, id 1, id length 5, publication id 9, index 172
    // (9 + 163), count 176, element size 180, kind 184, elements from 185.
    QByteArray m(1, 'D');
    m += u32(quint32(id)) + u32(163) + pblId(name) + u32(quint32(index)) + u32(quint32(item.count)) +
         u32(quint32(item.size));
    m.append(char(item.kind));
    m += item.elements;
    return m;
}

void StecRouter::addDoubles(const QString& name, const QList<double>& values)
{
    Item item;
    item.kind = 4;
    item.size = 8;
    for (double d : values) {
        quint64 raw;
        std::memcpy(&raw, &d, 8);
        char b[8];
        qToLittleEndian<quint64>(raw, b);
        item.elements.append(b, 8);
    }
    item.count = values.size();
    items.insert(name, item);
}

void StecRouter::addInts16(const QString& name, const QList<int>& values)
{
    Item item;
    item.kind = 1;
    item.size = 2;
    for (int v : values) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        item.elements.append(b, 2);
    }
    item.count = values.size();
    items.insert(name, item);
}

void StecRouter::sendRaw(const QByteArray& bytes)
{
    if (client)
        client->write(bytes);
}

void StecRouter::sendMessage(const QByteArray& message)
{
    // The length does not count its own four bytes: a one-byte message goes out as five bytes.
    sendRaw(u32(quint32(message.size())) + message);
}

void StecRouter::announceName(const QString& name, char command)
{
    QByteArray m(1, command);
    m += name.toLatin1() + '\0';
    if (command == 'a') {
        m += QByteArray(275, '\0');
    }
    else if (command == 'r') {
        m += QByteArray("a description") + '\0';
        m.append(char(1));
        m += u32(2) + u32(3) + u32(4) + u32(5);
        m.append(char(6));
    }
    sendMessage(m);
}

void StecRouter::loseName(const QString& name)
{
    sendMessage(QByteArray(1, 'X') + name.toLatin1() + '\0');
}

void StecRouter::publish(const QString& name, int index)
{
    if (!items.contains(name))
        return;
    // One client may hold several ids for the same name; each gets its own message, carrying that
    // id.
    for (auto it = subscriptions.cbegin(); it != subscriptions.cend(); ++it) {
        if (it.value() == name)
            sendMessage(dataMessage(it.key(), name, index, items.value(name)));
    }
}

void StecRouter::cutMidFrame()
{
    // The length promises 400 bytes and 100 follow, so the client is still waiting for 300 when
    // the link closes.
    sendRaw(u32(400) + QByteArray(100, 'Y'));
    if (client)
        client->flush();
    dropClient();
}

void StecRouter::dropClient()
{
    if (client) {
        // Cut the signals first, or the socket's own disconnected signal would run the handler
        // from onConnection and report the loss a second time.
        client->disconnect(this);
        client->disconnectFromHost();
        // Not deleted at once, because onReadable can get here while this socket's readyRead is
        // still being delivered.
        client->deleteLater();
        client = nullptr;
        subscriptions.clear();
        emit clientChanged(false);
    }
}

void StecRouter::onConnection()
{
    while (QTcpSocket* s = server->nextPendingConnection()) {
        dropClient();
        client = s;
        ++accepted;
        // Half a frame left by the previous client would otherwise be taken as the start of this
        // one's first message.
        input.clear();
        subscriptions.clear();
        if (!reading)
            s->setReadBufferSize(1);
        connect(s, &QTcpSocket::readyRead, this, &StecRouter::onReadable);
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            if (client == s) {
                client = nullptr;
                subscriptions.clear();
                s->deleteLater();
                emit clientChanged(false);
            }
        });
        emit clientChanged(true);
        sendMessage(QByteArray(1, 'Y') + version.toLatin1() + '\0');
        for (const QString& name : items.keys())
            announceName(name, announce);
    }
}

void StecRouter::record(const QString& entry)
{
    log << entry;
    emit received(entry);
}

void StecRouter::beat()
{
    ++beatsSent;
    sendMessage(QByteArray(1, 'Z') + u32(quint32(beatsSent)) + QByteArray("beat"));
}

void StecRouter::setReading(bool on)
{
    reading = on;
    if (client)
        client->setReadBufferSize(on ? 0 : 1);
    // Bytes that arrived while reading was off may bring no new readyRead, so they are fetched
    // here.
    if (on)
        onReadable();
}

bool StecRouter::flush(int ms)
{
    if (!client)
        return false;
    while (client->bytesToWrite() > 0)
        if (!client->waitForBytesWritten(ms))
            return false;
    return true;
}

void StecRouter::onReadable()
{
    if (!client || !reading)
        return;
    input += client->readAll();
    // One readyRead may bring several messages or only part of one. With length 5 and three bytes
    // so far, input is kept as it is until the rest comes.
    for (;;) {
        if (input.size() < 4)
            return;
        const quint32 n = readU32(input, 0);
        // The length is the only mark between messages, so there is no way to find the next one
        // after refusing this; the client is dropped. The limit also keeps n within int for the
        // conversions below.
        if (n > MaxInput) {
            record(QStringLiteral("? overlong %1").arg(n));
            dropClient();
            return;
        }
        if (quint32(input.size() - 4) < n)
            return;
        const QByteArray m = input.mid(4, int(n));
        input.remove(0, int(n) + 4);
        if (!m.isEmpty())
            handle(m);
    }
}

void StecRouter::handle(const QByteArray& m)
{
    switch (m.at(0)) {
    case 'C': {
        const qint32 id = qint32(readU32(m, 1));
        const int length = int(readU32(m, 5));
        const QString name = QString::fromLatin1(m.mid(17, length));
        record(QStringLiteral("C %1 %2 %3 %4").arg(id).arg(name).arg(readU32(m, 9)).arg(readU32(m, 13)));
        // Kept even when the name is not held yet, so a publish after the item has been added
        // reaches this id.
        subscriptions.insert(id, name);
        if (items.contains(name)) {
            sendMessage(QByteArray(1, 'G') + u32(quint32(id)) + u32(163) + pblId(name));
            sendMessage(QByteArray(1, 'O') + u32(quint32(id)));
            sendMessage(dataMessage(id, name, 0, items.value(name)));
        }
        break;
    }
    case 'K':
        record(QStringLiteral("K %1").arg(qint32(readU32(m, 1))));
        subscriptions.remove(qint32(readU32(m, 1)));
        break;
    case 'D': {
        const qint32 id = qint32(readU32(m, 1));
        const int index = int(readU32(m, 172));
        const int count = int(readU32(m, 176));
        const int size = int(readU32(m, 180));
        const quint8 kind = m.size() > 184 ? quint8(m.at(184)) : 0xFF;
        record(QStringLiteral("D %1 %2 %3 %4 %5").arg(id).arg(index).arg(count).arg(size).arg(kind));
        const QString name = subscriptions.value(id);
        // An id without a subscription gives an empty name, and its publication id differs from
        // that of a named publication, so such data are recorded as wrong too.
        const QByteArray pbl = m.mid(9, 163);
        if (pbl != pblId(name))
            record(QStringLiteral("? wrong publication id for %1").arg(id));
        break;
    }
    case 'Z':
        ++echoed;
        record(QStringLiteral("Z %1").arg(echoed));
        break;
    default:
        record(QStringLiteral("? %1").arg(QString::fromLatin1(m.left(16).toHex())));
        break;
    }
}
