#pragma once

// An ABB Accuray system behind a TCP/serial converter, of our own, for the tests and for running
// by hand. Written from the link description only:
//
//   message: STX 0x02, bytes, ETX 0x03; inside, an STX makes the next byte a literal and stays in
//            the message; the XOR of every byte from the opening STX to the last before ETX is 0
//   profile message: type (0x18, or 0x1A when it asks for an answer), a length field of one or
//            two bytes (two: sent high byte first), the profile byte (access code in the high
//            nibble, control code in the low one), data, the check byte
//   answers: ACK 0x06 or NAK 0x15, one byte each
//
// The converter listens on loopback TCP; the link connects to it. Fault switches: a lone STX
// (then silence), a run without ETX, a wrong check byte, ending what it sends, dropping the link.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>

class QTcpServer;

class Ac6Converter : public QObject {
    Q_OBJECT
public:
    explicit Ac6Converter(QObject* parent = nullptr);
    ~Ac6Converter() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    bool hasLink() const { return link != nullptr; }
    int connections() const { return accepted; }

    // A whole message: STX, the bytes escaped, the check byte (escaped when it must be), ETX.
    static QByteArray message(const QByteArray& content, bool wrongCheck = false);
    // Content of a profile message with a one- or two-byte length field.
    static QByteArray profile(quint8 type, quint8 profileByte, int lengthBytes = 1,
                              const QByteArray& data = QByteArray("\x10\x20", 2));

    void send(const QByteArray& bytes);
    void dropLink();
    // Ends what the converter sends (a half close) while it still takes the answers.
    bool endSending();

    // Answers received, in order: "ACK", "NAK" or "BYTE <hex>".
    QStringList log;

signals:
    void received(const QString& entry);
    void linkChanged(bool up);

private:
    void onConnection();
    void onReadable();

    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> link;
    int accepted = 0;
};
