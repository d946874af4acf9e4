#pragma once

// A Measurex host behind a serial-device server, of our own, for the tests and for running by
// hand. Written from the link description only:
//
//   frame:  STX 0x02, text, ETX 0x03, check byte = XOR of the bytes after STX up to ETX
//   header: destination (2 hex), source (2 hex), function (2 hex), sub-function (2 hex),
//           one digit, start (2 hex), end (2 hex), then 4 hex digits per zone (function 3);
//           function 2 carries its 4-digit value where start and end stand
//   answer: the link answers each frame with ACK 0x06 or NAK 0x15, an ENQ 0x05 with ACK,
//           and some requests with a reply frame of its own
//
// The serial-device server listens on loopback TCP; the link connects to it. Fault switches:
// a wrong check byte, bytes without a frame, a frame without its end, dropping the link, and a
// line that echoes: every byte the link sends comes back to it (a two-wire line whose server
// hears its own transmissions).

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QStringList>

class QTcpServer;

class MeasurexHost : public QObject {
    Q_OBJECT
public:
    explicit MeasurexHost(QObject* parent = nullptr);
    ~MeasurexHost() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    bool hasLink() const { return link != nullptr; }
    int connections() const { return accepted; }

    // The text of a request (no STX/ETX). Old-style hosts fill the address fields too; the
    // link just does not read them.
    static QByteArray request(int destination, int source, int function, int subFunction, int start = 0,
                              int end = 0, const QByteArray& data = QByteArray());
    // Function 2: the 4-digit value where start and end stand.
    static QByteArray supervisory(int destination, int source, int subFunction, int value);
    static QByteArray hex(int value, int width);
    static QByteArray frame(const QByteArray& text, bool wrongCheck = false);

    void sendFrame(const QByteArray& text);
    void sendWrongCheck(const QByteArray& text);
    // Hosts that send lower-case text may check its upper-case form instead of the bytes sent.
    void sendCheckedUpperCase(const QByteArray& text);
    void sendRaw(const QByteArray& bytes);
    void sendEnq();
    // Drops the link as a restarting serial-device server would.
    void dropLink();
    // Every byte the link sends is given back to it as well.
    void setEcho(bool on) { echo = on; }

    // What came back, in order: "ACK", "NAK", "FRAME <text>" (a reply with a good check byte,
    // text without STX, ETX and check), "BADFRAME <text>", "BYTE <hex>" (anything else).
    QStringList log;
    QStringList frames() const { return log.filter(QStringLiteral("FRAME ")); }

signals:
    void received(const QString& entry);
    void linkChanged(bool connected);

private:
    void onConnection();
    void onReadable();
    void record(const QString& entry);

    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> link;
    QByteArray input;
    int accepted = 0;
    bool echo = false;
};
