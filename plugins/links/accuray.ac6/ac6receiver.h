#pragma once

// Cuts the byte stream of an ABB Accuray AC6 link into messages, checks them and answers.
//
// Wire format: STX 0x02, message bytes, ETX 0x03. Inside a message an STX makes the next byte a
// literal (it may then be 0x02 or 0x03); the escaping STX stays part of the message. A message
// is good when it holds at least 4 bytes and the XOR of all of them is 0: the bytes since the
// previous message ended, the opening STX included, up to the ETX. Answers are ACK 0x06 and
// NAK 0x15: NAK for a bad message when ".Ack.Msg.ETX" is 0, ACK for every message when it is 1;
// a message not finished within ".Link.Timeout" ms is dropped with NAK.
// Decoders trust nothing: the buffer, bytes before an STX included, is bounded by MaxBuffer.
//
// Threads: made and used in the plug-in's thread; the socket and the timer signal it directly.

#include "algo/finitevalue.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <limits>

class QIODevice;
class QTimer;

namespace tarl {

class Publication;

// The whole numbers settings hold, read where they are used. A value that is no whole number
// within int (NaN, an infinity, a fraction, a text, an empty value) is refused (said once) and
// the value in force kept: the last good one, or the fallback before any. Qt would round 2.7
// onto access code 3, and read a stored NULL as 0.
// So is one outside the range its use has: an answer mode of 2 would leave every message
// unanswered, a time-out of no milliseconds would drop every message split over two reads.
class Ac6Settings {
public:
    explicit Ac6Settings(const char* user) : user(user) {}
    // The number p holds, or fallback when there is none yet.
    int value(Publication* p, int fallback, int least = std::numeric_limits<int>::min(),
              int most = std::numeric_limits<int>::max());
    // Whether v is a value a setting of that range takes.
    static bool takes(const QVariant& v, int least = std::numeric_limits<int>::min(),
                      int most = std::numeric_limits<int>::max());
    // The answer mode ".Ack.Msg.ETX": 0 the plug-in answers good messages, 1 the receiver
    // answers every message at its end.
    static constexpr int AckModeLeast = 0;
    static constexpr int AckModeMost = 1;
    // ".Link.Timeout" in ms.
    static constexpr int TimeoutLeast = 1;

private:
    const char* user;
    // By publication: two settings may carry one name (none, before they are published).
    QHash<const Publication*, int> inForce;
    QSet<const Publication*> refused;
};

class AC6Receiver : public QObject {
    Q_OBJECT
public:
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;
    static constexpr char ACK = 0x06;
    static constexpr char NAK = 0x15;
    // The longest message a two-byte length field can declare (type, length, 65,535 counted
    // bytes and the check byte), every byte escaped, behind its STX, with some room to spare;
    // more without an ETX means a line out of step.
    static constexpr int MaxBuffer = 2 * (0xFFFF + 16);
    static constexpr int MinMessage = 4;
    // Answers a converter has not taken: one byte a message, so a line this far behind is one
    // whose other end reads nothing, and the answers would pile up here without end.
    static constexpr qint64 MaxUnsent = 64 * 1024;

    AC6Receiver(QIODevice* socket, Publication* ackAtEtx, Publication* linkTimeout, QObject* parent = nullptr);
    ~AC6Receiver() override;

    virtual void sendByte(int byte);
    // The receive steps for bytes that did not come through the socket.
    void receiveBytes(const QByteArray& bytes);
    bool inMessage() const { return inMsg; }
    // The time-out of the message under way in ms; -1 while none is timed.
    int messageTimeoutInForce() const;
    // Forgets the bytes of a line that has ended, unanswered: its peer is gone, and the next
    // line's bytes begin afresh.
    void reset();
    static bool passesCheck(const QByteArray& message);

signals:
    void signal_message_ready(QByteArray message);

public slots:
    void slot_message_timeout();
    void slot_readyRead();

private:
    void receiveByte(char b);

    QTimer* timer;
    QByteArray buffer;
    bool inMsg = false;
    bool escape = false;
    Publication* ackMsgEtx;
    Publication* timeoutSetting;
    QIODevice* socket;
    QElapsedTimer lastWarning;
    Ac6Settings settings{"tarl::AC6Receiver"};
};

} // namespace tarl
