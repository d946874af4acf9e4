/*
 * Speaks the router's message protocol over a TCP socket. Received bytes pass from slot_readyRead
 * through feed, which cuts them into frames, to codex, which acts on the first byte of each
 * message and either emits a signal or calls the subscriber whose id the message carries. Outgoing
 * messages all pass through sendFrame, which adds the length, and writeOut, which limits what may
 * pile up unsent. The subscriber table, kept names, version and heartbeat count have a mutex each;
 * reader and output state belong to one connection and start afresh in slot_connected.
 */
#include "gds_codex.h"

#include "stectrace_p.h"
#include "tqsubscriber.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <cstring>

namespace tarl {

Q_LOGGING_CATEGORY(lcStec, "tarn.stec")

using namespace stec;

namespace {

// Malformed messages a broken router repeats are logged at most this often.
constexpr int WarningGapMs = 1000;

// The zero-ended text from at; end is the position of its zero, or -1 when there is none.
QByteArray textAt(const QByteArray& m, int at, int* end)
{
    // When at lies past the end, indexOf finds nothing and mid gives an empty text, so callers
    // need not check it first.
    const int zero = m.indexOf('\0', at);
    if (end)
        *end = zero;
    return zero < 0 ? m.mid(at) : m.mid(at, zero - at);
}

} // namespace

gds_codex::gds_codex(QObject* parent) : QTcpSocket(parent)
{
    // Queued connections look argument types up by the name written in the signature, so the types
    // of the stec namespace are registered both with and without their qualification.
    qRegisterMetaType<long>("long");
    qRegisterMetaType<stec::ArticleType>("ArticleType");
    qRegisterMetaType<stec::ArticleType>("tarl::stec::ArticleType");
    qRegisterMetaType<QByteArray>("QByteArray");
    qRegisterMetaType<stec::PblHdr>("PblHdr");
    qRegisterMetaType<stec::PblHdr>("tarl::stec::PblHdr");
    qRegisterMetaType<stec::PblId>("PblId");
    qRegisterMetaType<stec::PblId>("tarl::stec::PblId");
    connect(this, &QTcpSocket::connected, this, &gds_codex::slot_connected);
    connect(this, &QTcpSocket::disconnected, this, &gds_codex::slot_disconnected);
    connect(this, &QTcpSocket::readyRead, this, &gds_codex::slot_readyRead);
}

gds_codex::~gds_codex()
{
    // The base class destructor closes a connection still open and may emit disconnected();
    // slot_disconnected would then run on members already destroyed.
    disconnect(this, nullptr, this, nullptr);
}

bool gds_codex::linkOpen() const
{
    return state() == QAbstractSocket::ConnectedState;
}

void gds_codex::writeOut(const QByteArray& bytes)
{
    // Once the limit is passed nothing more is written until slot_connected clears the flag, so
    // the warning and the abort below happen once per connection.
    if (outputOverflow)
        return;
    write(bytes);
    largestMessage = qMax<qint64>(largestMessage, bytes.size());
    // The limit grows with the largest message of this connection, so a router fed with big
    // messages is not taken for a slow one after a few of them.
    if (bytesToWrite() <= qMax(MaxPendingOutput, PendingMessages * largestMessage))
        return;
    outputOverflow = true;
    stecWarning("tarl::gds_codex::writeOut")
        << QStringLiteral("router %1 reads too slowly: %2 bytes unsent; disconnected")
               .arg(peerAddress().toString())
               .arg(bytesToWrite());
    // Dropped once the message under way is handled: a subscription being made or a batch of
    // received messages being decoded is not cut short from under its caller.
    QMetaObject::invokeMethod(this, [this] { abort(); }, Qt::QueuedConnection);
}

// The length in front counts the message without its own four bytes: a message of 5 bytes goes out
// as 9. With the link closed the message is dropped, not kept for the next connection.
void gds_codex::sendFrame(const char* data, int length)
{
    if (!linkOpen() || length < 0)
        return;
    QByteArray out;
    out.reserve(length + 4);
    appendU32(out, quint32(length));
    out.append(data, length);
    writeOut(out);
}

void gds_codex::encodeValue(qint32 id, const PblId& pbl, ArticleType kind, const TarnVArray& values, int index)
{
    // The lock is held until the frame is handed over, so values leave in the order they were
    // encoded. An empty result from encodeData means there is nothing to send.
    QMutexLocker lock(&encodeMutex);
    const QByteArray m = encodeData(id, pbl, kind, values, index);
    if (!m.isEmpty())
        sendFrame(m);
}

qint32 gds_codex::registerSubscriber(TQSubscriber* subscriber)
{
    qint32 id;
    {
        QMutexLocker lock(&idMutex);
        id = nextId++;
    }
    TQSubscriber* old = nullptr;
    {
        QMutexLocker lock(&tableMutex);
        old = table.value(id, nullptr);
        table.insert(id, subscriber);
    }
    // Ids are never reused, so this cannot happen unless the counter wrapped.
    if (old && old != subscriber)
        delete old;
    return id;
}

// The entry goes first, so data still on its way for this id finds no subscriber and is ignored.
// The lock is released before sending.
void gds_codex::unregisterSubscriber(qint32 id)
{
    {
        QMutexLocker lock(&tableMutex);
        table.remove(id);
    }
    sendFrame(encodeUnsubscribe(id));
}

TQSubscriber* gds_codex::subscriber(qint32 id) const
{
    QMutexLocker lock(&tableMutex);
    return table.value(id, nullptr);
}

QString gds_codex::routerVersion() const
{
    QMutexLocker lock(&versionMutex);
    return version;
}

// Tells a router that announced an empty version from one that has not announced any. A disconnect
// does not reset it.
bool gds_codex::hasRouterVersion() const
{
    QMutexLocker lock(&versionMutex);
    return versionReceived;
}

int gds_codex::heartBeatCount() const
{
    QMutexLocker lock(&beatMutex);
    return beats;
}

int gds_codex::subscriptionCount() const
{
    QMutexLocker lock(&tableMutex);
    return table.size();
}

void gds_codex::slot_connected()
{
    // The state is cleared before the signal, because a slot that subscribes at once would
    // otherwise have its messages swallowed by the old overflow flag.
    reader.reset();
    outputOverflow = false;
    largestMessage = 0;
    emit sigSocketState(true);
}

void gds_codex::slot_disconnected()
{
    // Half a frame left from this connection would otherwise be joined to the first bytes of the
    // next.
    reader.reset();
    emit sigSocketState(false);
    // The router announces its names again on the next connection.
    QMutexLocker lock(&namesMutex);
    foreignNames.clear();
}

void gds_codex::slot_readyRead()
{
    if (!isOpen()) {
        reader.reset();
        emit sigSocketState(false);
        return;
    }
    feed(readAll());
}

bool gds_codex::feed(const QByteArray& bytes)
{
    QList<QByteArray> messages;
    const FrameReader::Result result = reader.feed(bytes, messages);
    // Frames completed before an overlong one are still handled; only then is the connection
    // dropped.
    for (const QByteArray& m : qAsConst(messages))
        codex(m);
    if (result == FrameReader::TooLong) {
        stecTrace("tarl::gds_codex::slot_readyRead")
            << QStringLiteral("frame of %1 bytes from %2, dropping the connection")
                   .arg(reader.lastLength())
                   .arg(peerAddress().toString());
        // Behind a refused length the start of the next frame cannot be found, so the stream is
        // given up. A codec that is fed without a socket is unconnected and skips the abort.
        reader.reset();
        if (state() != QAbstractSocket::UnconnectedState)
            abort();
        return false;
    }
    return true;
}

void gds_codex::malformed(const QByteArray& message, const char* why)
{
    // Only the log is held back; sigLibError is emitted for each message. The timer is shared with
    // unknown commands: a malformed message at 0 ms silences the log line of an unknown command at
    // 400 ms.
    if (!lastWarning.isValid() || lastWarning.elapsed() >= WarningGapMs) {
        lastWarning.start();
        stecTrace("tarl::gds_codex::codex")
            << QStringLiteral("dropped '%1' message of %2 bytes from %3: %4")
                   .arg(QString::fromLatin1(message.left(1).toHex()))
                   .arg(message.size())
                   .arg(peerAddress().toString())
                   .arg(QLatin1String(why));
    }
    emit sigLibError(QCoreApplication::translate("tarl::gds_codex", "codex malformed message") +
                     QLatin1Char(' ') + QLatin1String(why));
}

// A name is read in the local 8-bit encoding, as it is sent back. Bytes that this encoding
// cannot carry (a router's Latin-1 name on a UTF-8 system) would read as replacement characters:
// the name sent back would be another one, and names differing in such a byte would be one.
// They are read as Latin-1, and the bytes are kept for the messages back.
QString gds_codex::nameFromWire(const QByteArray& bytes)
{
    const QString local = QString::fromLocal8Bit(bytes);
    // Converting back shows whether the encoding lost anything. On a UTF-8 system the lone byte E9
    // reads as U+FFFD and returns as EF BF BD, so it is read as Latin-1 instead and E9 is kept for
    // nameBytes.
    if (local.toLocal8Bit() == bytes)
        return local;
    const QString name = QString::fromLatin1(bytes);
    QMutexLocker lock(&namesMutex);
    foreignNames.insert(name, bytes);
    return name;
}

QByteArray gds_codex::nameBytes(const QString& name) const
{
    QMutexLocker lock(&namesMutex);
    const auto it = foreignNames.constFind(name);
    return it != foreignNames.constEnd() ? it.value() : name.toLocal8Bit();
}

void gds_codex::codex(QByteArray m)
{
    if (m.isEmpty())
        return;
    const char command = m.at(0);
    switch (command) {
    case 'A':
    case 'X': {
        const QString name = nameFromWire(textAt(m, 1, nullptr));
        if (command == 'A')
            emit sigNameFound(name, PblHdr());
        else
            emit sigNameLost(name, PblHdr());
        break;
    }
    case 'a': {
        int end;
        const QByteArray name = textAt(m, 1, &end);
        // The name's zero and a full header must follow. For the name /a the zero is at 3, the
        // header starts at 4, and at least 4 + PblHdrSize bytes are needed.
        if (end < 0 || m.size() < end + 1 + PblHdrSize) {
            malformed(m, "short description");
            break;
        }
        PblHdr hdr;
        hdr.bytes = m.mid(end + 1, PblHdrSize);
        emit sigNameFound(nameFromWire(name), hdr);
        break;
    }
    case 'r': {
        int nameEnd, textEnd;
        const QByteArray name = textAt(m, 1, &nameEnd);
        if (nameEnd < 0) {
            malformed(m, "name without end");
            break;
        }
        const QByteArray text = textAt(m, nameEnd + 1, &textEnd);
        // A byte, four numbers and a byte follow the text.
        if (textEnd < 0 || text.size() > PblHdrTextMax || m.size() < textEnd + 1 + 18) {
            malformed(m, "short description");
            break;
        }
        const int at = textEnd + 1;
        // Rebuilds the fixed header layout of the 'a' message from the packed form: the text moves
        // to offset 5 and the numbers behind it to 262, 266 and 270. Zero-filling ends a short
        // text and leaves no stray bytes; the text limit checked above keeps it clear of the
        // numbers.
        char h[PblHdrSize] = {};
        h[0] = m.at(at);
        std::memcpy(h + 1, m.constData() + at + 1, 4);
        std::memcpy(h + 5, text.constData(), size_t(text.size()));
        std::memcpy(h + 262, m.constData() + at + 5, 4);
        std::memcpy(h + 266, m.constData() + at + 9, 4);
        std::memcpy(h + 270, m.constData() + at + 13, 4);
        h[274] = m.at(at + 17);
        PblHdr hdr;
        hdr.bytes = QByteArray(h, PblHdrSize);
        emit sigNameFound(nameFromWire(name), hdr);
        break;
    }
    case 'D':
        decodeData(m);
        break;
    case 'G': {
        if (m.size() < 9 + PblIdSize) {
            malformed(m, "short publication id");
            break;
        }
        if (TQSubscriber* s = subscriber(qint32(readU32(m, 1)))) {
            PblId id;
            id.bytes = m.mid(9, PblIdSize);
            s->setPblId(id);
        }
        break;
    }
    case 'O':
    case 'P':
    case 'N': {
        if (m.size() < 5) {
            malformed(m, "short subscription message");
            break;
        }
        TQSubscriber* s = subscriber(qint32(readU32(m, 1)));
        if (command == 'N') {
            if (s)
                s->reportSubscriptionError();
            emit sigLibError(QCoreApplication::translate("tarl::gds_codex", "codex SUBSCRIPTION_ERROR"));
        }
        else if (s) {
            // A publisher that has gone takes its publication id with it, and this happens before
            // the subscriber is told that it has none.
            if (command == 'P')
                s->clearPblId();
            s->setHasPublisher(command == 'O' ? 1 : 0);
        }
        break;
    }
    case 'L': {
        if (m.size() < 9) {
            malformed(m, "short error message");
            break;
        }
        const QString text = QString::fromLocal8Bit(textAt(m, 9, nullptr));
        if (TQSubscriber* s = subscriber(qint32(readU32(m, 1))))
            s->reportProceedureError(text);
        emit sigLibError(QCoreApplication::translate("tarl::gds_codex", "codex PROCEEDURE_ERROR subscriber") + text);
        break;
    }
    case 'Y': {
        const QString text = QString::fromLocal8Bit(textAt(m, 1, nullptr));
        {
            QMutexLocker lock(&versionMutex);
            version = text;
            versionReceived = true;
        }
        emit sigRouterVersion(text);
        break;
    }
    case 'Z': {
        // A heartbeat is answered with the same message, before any slot of the signal below can
        // delay it.
        sendFrame(m);
        int n;
        {
            QMutexLocker lock(&beatMutex);
            // The count is copied under the lock, so the signal is emitted without holding it and
            // a slot may call heartBeatCount.
            n = ++beats;
        }
        emit sigRouterVersionHeartBeat(QStringLiteral("HeartBeat %1").arg(n));
        break;
    }
    case 'E':
    case 'F':
    case 'M':
    case 'S':
    case 's':
        // Addressed to publications offered to the router; this link offers none.
        break;
    default:
        if (!lastWarning.isValid() || lastWarning.elapsed() >= WarningGapMs) {
            lastWarning.start();
            stecTrace("tarl::gds_codex::codex") << QStringLiteral("unknown message command 0x%1 from %2")
                                                       .arg(int(static_cast<unsigned char>(command)), 2, 16,
                                                            QLatin1Char('0'))
                                                       .arg(peerAddress().toString());
        }
        emit sigLibError(QCoreApplication::translate("tarl::gds_codex", "codex Unknown message cmd"));
        break;
    }
}

void gds_codex::decodeData(const QByteArray& m)
{
    // The fixed offsets read below, up to the kind at 184, lie within this header, so one check
    // covers them.
    if (m.size() < DataHeaderSize) {
        malformed(m, "short data header");
        return;
    }
    TQSubscriber* s = subscriber(qint32(readU32(m, 1)));
    // Not an error: data can still arrive for a subscription that was just cancelled.
    if (!s)
        return;
    const qint32 idSize = qint32(readU32(m, 5));
    // Read as signed, so a field of FFFFFFFF becomes -1 and is refused by the checks below.
    const qint32 index = qint32(readU32(m, 172));
    const qint32 count = qint32(readU32(m, 176));
    const qint32 size = qint32(readU32(m, 180));
    const ArticleType kind = ArticleType(m.at(184));
    const qint64 room = m.size() - DataHeaderSize;
    // No more values than a publication holds: a frame of one-byte elements would otherwise
    // become millions of values (a value each is many times its byte), all refused after.
    // Kinds outside the table give empty values, as many as counted.
    bool fits = idSize == PblIdSize && count >= 0 && count <= SafeStorage::MaxElements && index >= 0;
    if (fits && kind <= 5) {
        const int fixed = fixedElementSize(kind);
        // Blocks are as long as the message says; the bytes must be there.
        fits = kind == 5 ? size >= 1 : size == fixed;
        // The product is taken in 64 bits: two blocks of 2147483647 bytes make 4294967294, which
        // 32 signed bits would turn into -2 and let pass.
        fits = fits && qint64(count) * size <= room;
    }
    if (!fits) {
        malformed(m, "inconsistent data message");
        return;
    }
    // The kind is set before the values are delivered, so whoever reacts to the delivery finds the
    // subscriber already on the matching kind.
    s->setArticleType(kind);
    TarnVArray values = decodeValues(kind, count, size, m.constData() + DataHeaderSize);
    s->deliver(values, index);
}

} // namespace tarl
