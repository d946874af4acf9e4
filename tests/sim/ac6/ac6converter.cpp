/*
 * Frames bytes as protocol messages and serves them to one TCP peer at a time, a newer connection
 * taking the place of the older. Content is laid out first, then escaped and closed with a check
 * byte, then written to the current link. Bytes coming back are logged and signalled one by one.
 */
#include "ac6converter.h"

#include <QHostAddress>
#include <QTcpServer>

#include <sys/socket.h>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

} // namespace

Ac6Converter::Ac6Converter(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &Ac6Converter::onConnection);
}

Ac6Converter::~Ac6Converter()
{
    if (link)
        link->abort();
}

// Port 0 lets the system pick a free one, which port() then reports.
bool Ac6Converter::listen(quint16 p)
{
    return server->listen(QHostAddress::AnyIPv4, p);
}

quint16 Ac6Converter::port() const
{
    return server->serverPort();
}

QByteArray Ac6Converter::message(const QByteArray& content, bool wrongCheck)
{
    QByteArray out(1, STX);
    char x = STX;
    for (char c : content) {
        if (c == STX || c == ETX) {
            out.append(STX);
            x = char(x ^ STX);
        }
        out.append(c);
        x = char(x ^ c);
    }
    char check = x;
    // With a running XOR of 03 the end of the message is 02 01 03: the added STX turns the check
    // into 01, and the total is still 0.
    if (check == STX || check == ETX) {
        // The escaping STX counts in the check too.
        out.append(STX);
        check = char(check ^ STX);
    }
    if (wrongCheck)
        check = char(check ^ 0x40);
    out.append(check);
    out.append(ETX);
    return out;
}

QByteArray Ac6Converter::profile(quint8 type, quint8 profileByte, int lengthBytes, const QByteArray& data)
{
    QByteArray c(1, char(type));
    // Two data bytes give 4, whichever width the length field has.
    const int length = data.size() + 2;
    if (lengthBytes == 2)
        c.append(char(length >> 8)).append(char(length & 0xFF));
    else
        c.append(char(length));
    c.append(char(profileByte));
    return c + data;
}

// Without a link the bytes are dropped, not kept for the next one.
void Ac6Converter::send(const QByteArray& bytes)
{
    if (link)
        link->write(bytes);
}

void Ac6Converter::dropLink()
{
    if (link) {
        // Disconnecting first keeps abort() from running the disconnected handler, which would
        // report the lost link a second time.
        link->disconnect(this);
        link->abort();
        link->deleteLater();
        link = nullptr;
        emit linkChanged(false);
    }
}

bool Ac6Converter::endSending()
{
    if (!link)
        return false;
    // What was sent before goes first.
    while (link->bytesToWrite() > 0 && link->waitForBytesWritten(30000)) {
    }
    // Shuts only the write side, so answers can still be read; false if bytes stayed unsent.
    return link->bytesToWrite() == 0 && ::shutdown(int(link->socketDescriptor()), SHUT_WR) == 0;
}

void Ac6Converter::onConnection()
{
    while (QTcpSocket* s = server->nextPendingConnection()) {
        dropLink();
        link = s;
        ++accepted;
        connect(s, &QTcpSocket::readyRead, this, &Ac6Converter::onReadable);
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

void Ac6Converter::onReadable()
{
    if (!link)
        return;
    for (char c : link->readAll()) {
        const QString entry = c == ACK   ? QStringLiteral("ACK")
                              : c == NAK ? QStringLiteral("NAK")
                                         : QStringLiteral("BYTE %1").arg(int(quint8(c)), 2, 16, QLatin1Char('0'));
        log << entry;
        emit received(entry);
    }
}
