/*
 * Plays the host end of a serial line over TCP: it builds checked frames, writes them to one
 * connected peer and logs what comes back. The static builders compose text that the send methods
 * wrap and pass to sendRaw. Incoming bytes collect in a shared buffer, which onReadable cuts into
 * log entries, each also emitted as a signal. A new connection replaces the current one and
 * empties that buffer.
 */
#include "measurexhost.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
// A reply longer than this is garbage; the host forgets it.
constexpr int MaxReply = 4096;

char xorOf(const QByteArray& bytes)
{
    char x = 0;
    for (char c : bytes)
        x = char(x ^ c);
    return x;
}

} // namespace

MeasurexHost::MeasurexHost(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &MeasurexHost::onConnection);
}

MeasurexHost::~MeasurexHost()
{
    if (link)
        link->abort();
}

bool MeasurexHost::listen(quint16 port)
{
    return server->listen(QHostAddress::AnyIPv4, port);
}

quint16 MeasurexHost::port() const
{
    return server->serverPort();
}

QByteArray MeasurexHost::hex(int value, int width)
{
    // The mask keeps the low 4 * width bits, so a value too large or negative still fits the
    // field: 0x1F4 at width 2 gives "F4", -1 gives "FF". Width must stay below 8, or the shift
    // overflows int.
    return QByteArray::number(value & ((1 << (4 * width)) - 1), 16).toUpper().rightJustified(width, '0');
}

QByteArray MeasurexHost::request(int destination, int source, int function, int subFunction, int start, int end,
                                 const QByteArray& data)
{
    return hex(destination, 2) + hex(source, 2) + hex(function, 2) + hex(subFunction, 2) + '0' + hex(start, 2) +
           hex(end, 2) + data;
}

QByteArray MeasurexHost::supervisory(int destination, int source, int subFunction, int value)
{
    return hex(destination, 2) + hex(source, 2) + hex(2, 2) + hex(subFunction, 2) + '0' + hex(value, 4);
}

QByteArray MeasurexHost::frame(const QByteArray& text, bool wrongCheck)
{
    // ETX goes in before the check is computed, STX does not: "A" gives 0x41 ^ 0x03 = 0x42.
    QByteArray body = text + ETX;
    char check = xorOf(body);
    if (wrongCheck)
        check = char(check ^ 0x01);
    return STX + body + check;
}

void MeasurexHost::sendFrame(const QByteArray& text)
{
    sendRaw(frame(text));
}

void MeasurexHost::sendWrongCheck(const QByteArray& text)
{
    sendRaw(frame(text, true));
}

void MeasurexHost::sendCheckedUpperCase(const QByteArray& text)
{
    // The text as given, the check byte of its upper-case form.
    QByteArray f = frame(text);
    // Case differs by 0x20 per letter, so the check byte changes only with an odd number of
    // lower-case letters.
    f[f.size() - 1] = frame(text.toUpper()).back();
    sendRaw(f);
}

void MeasurexHost::sendRaw(const QByteArray& bytes)
{
    // Without a connection the bytes are dropped, not queued.
    if (link)
        link->write(bytes);
}

void MeasurexHost::sendEnq()
{
    sendRaw(QByteArray(1, ENQ));
}

void MeasurexHost::dropLink()
{
    if (link) {
        // Must precede abort(), whose disconnected signal would otherwise run the handler from
        // onConnection and report the loss twice.
        link->disconnect(this);
        link->abort();
        link->deleteLater();
        link = nullptr;
        emit linkChanged(false);
    }
}

void MeasurexHost::onConnection()
{
    while (QTcpSocket* s = server->nextPendingConnection()) {
        // A serial line has one other end: the newest connection takes it over.
        dropLink();
        link = s;
        ++accepted;
        // A partial frame from the previous connection must not run into this one's bytes.
        input.clear();
        connect(s, &QTcpSocket::readyRead, this, &MeasurexHost::onReadable);
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            if (link == s) {
                link = nullptr;
                s->deleteLater();
                emit linkChanged(false);
            }
        });
        emit linkChanged(true);
    }
}

void MeasurexHost::record(const QString& entry)
{
    log << entry;
    emit received(entry);
}

void MeasurexHost::onReadable()
{
    if (!link)
        return;
    const QByteArray bytes = link->readAll();
    input += bytes;
    if (echo)
        link->write(bytes);
    for (;;) {
        if (input.isEmpty())
            return;
        const char c = input.at(0);
        if (c == ACK || c == NAK) {
            record(QLatin1String(c == ACK ? "ACK" : "NAK"));
            input.remove(0, 1);
            continue;
        }
        if (c != STX) {
            record(QStringLiteral("BYTE %1").arg(int(static_cast<unsigned char>(c)), 2, 16, QLatin1Char('0')));
            input.remove(0, 1);
            continue;
        }
        const int etx = input.indexOf(ETX);
        // The check byte follows ETX, so a frame ending at ETX waits for the next read.
        if (etx < 0 || etx + 1 >= input.size()) {
            if (input.size() > MaxReply) {
                record(QStringLiteral("BADFRAME overlong"));
                input.clear();
            }
            return;
        }
        const QByteArray text = input.mid(1, etx - 1);
        // For STX 'A' ETX 0x42, etx is 2: the XOR covers 'A' and ETX and is compared with the byte
        // at index 3.
        const bool good = xorOf(input.mid(1, etx)) == input.at(etx + 1);
        record(QLatin1String(good ? "FRAME " : "BADFRAME ") + QString::fromLatin1(text));
        input.remove(0, etx + 2);
    }
}
