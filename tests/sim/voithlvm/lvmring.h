#pragma once

// A simulated RS422 ring of Voith LVM actuators behind a TCP serial-device server, written
// from the ring's frame description. One client on loopback; every command frame addressed to
// a present actuator (or to all, 0xFF / 0xFFF) is answered with one reply frame: the reply
// character is the lower-case command character (C, L, T and X stay upper case; on a rack ring
// the speed, heating time, trigger delay and supply frequency sent to a rack broadcast address
// answer with the command character itself), the data is
// as wide as the command's data. Commands that share a character are told apart by their data
// ("?" reads, "R" resets, "R01".."R14" parameter reads, ...).
//
// Each actuator has an address (0 after ResetActuatorIdToZero until CountAllActuators gives
// it one), a serial number, a position in steps that moves towards its target by a fixed
// step per position or status read, and a status word (as on the line: 0x04 active, 0x08
// encoder used, 0x10 running, 0x02 watchdog, 0x80 position error, 0x200 manual,
// 0x800000 E-stop). Firmware frames are written into an image that VerifyDownLoad compares.
//
// Faults are switched on from tests or the command line: silence, wrong check digits, a
// frame cut mid-way, a server that goes away halfway through a reply, an upper-case ("unanswered") reply, trailing garbage, a wrong width,
// junk between frames, a watchdog bit, a time-out report, a missing actuator, an exchanged
// actuator, and a restart of the server.

#include "ringframe.h"

#include <QElapsedTimer>

#include <atomic>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace lvmsim {

struct SimActuator {
    int address = 0;
    int serial = 0;
    bool present = true;
    int position = 0; // steps
    int target = 0;
    quint32 status = 0x04 | 0x08;
    int lagging = 10;
    int encoder = 1;
    int speed = 2;
    int motorCurrent = 0xFF;
    int lvdt = 0x1000;
    int lvdtSetup = 0x0123; // the LVDT setup word in its EEPROM (K R0D reads it, K W0D writes it)
    QByteArray firmware;
    bool serialUnreadable = false; // reads of its serial number (K R01, R10, R11) go unanswered
    bool positionUnreadable = false; // reads of its position (P ?) go unanswered
    bool lvdtUnreadable = false; // reads of its LVDT offset, slope and setup (K R09, R0A, R0D) go unanswered
};

class LvmRing : public QObject {
    Q_OBJECT
public:
    // Steps an actuator moves per position or status read while it runs.
    static constexpr int StepsPerRead = 400;

    explicit LvmRing(int actuators = 10, bool rack = false, bool lrc = false, QObject* parent = nullptr);
    ~LvmRing() override;

    bool start(quint16 port = 0);
    void stop();
    // Drops the connection and listens again on the same port.
    void restart();
    quint16 port() const { return listenPort; }
    int connectionCount() const { return accepted; }

    // Replies paced as on a 9600 baud line (11 bits a character), command and reply alike.
    void setPaced(bool on) { paced = on; }
    // Answers with the frame's own bytes instead of acting as actuators (the echo service).
    void setEcho(bool on) { echo = on; }
    void setLrc(bool on) { codec.lrc = on; }

    QList<SimActuator>& actuators() { return ring; }
    SimActuator* byAddress(int address);

    // Faults.
    bool silent = false;
    int badCheckReplies = 0;   // the next n replies carry wrong check digits
    int cutReplies = 0;        // the next n replies stop after half their bytes
    int droppedReplies = 0;    // the next n replies stop after half their bytes and the server ends the connection
    int upperCaseReplies = 0;  // the next n zone replies come back with the command's character
    int garbageReplies = 0;    // the next n replies carry " X" at the end of their data
    int wrongWidthReplies = 0; // the next n replies lose one data character
    bool junkBetweenFrames = false;
    bool downloadsUnverified = false; // VerifyDownLoad answers "L NO" whatever was written
    void setWatchdog(int address);
    void setEStop(int address, bool on);
    void setPositionError(int address, bool on);
    void sendTimeoutReport(int address);
    void exchangeActuator(int address, int newSerial);

    // Every frame received ("AA c data", check failures marked "bad check"), and the replies.
    QStringList frameLog;
    QStringList replyLog;
    QByteArray bytesIn;
    int framesReceived = 0;
    // Bytes that crossed the line either way (read from other threads by benchmarks).
    std::atomic<qint64> bytesExchanged{0};

signals:
    void frameReceived(const QString& line);
    void clientConnected();

private:
    void onNewConnection();
    void onReadyRead();
    void handle(const RingFrame& f);
    QByteArray act(SimActuator& a, unsigned char c, const QByteArray& data, bool broadcast, int& replyChar);
    void reply(int address, unsigned char c, QByteArray data, int width, bool zoneReply, unsigned char commandChar);
    void write(const QByteArray& bytes);
    QByteArray presenceBits() const;

    RingFrameCodec codec;
    QList<SimActuator> ring;
    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> client;
    quint16 listenPort = 0;
    int accepted = 0;
    bool paced = false;
    bool echo = false;
    QElapsedTimer clock;
    double lineFreeAt = 0.0;
};

} // namespace lvmsim
