#pragma once

// The transport of the Measurex standard link: a TCP client of the serial-device server that
// carries the host's serial line, the receive machine that assembles the host's frames, the
// frame check with its ACK/NAK answer and the decoding of the message header. What a message
// means is left to the handlers, which a derived class gives their sense.
//
// Wire format (both directions):
//   STX 0x02, message text, ETX 0x03, check byte = XOR of every byte after STX up to and
//   including ETX. The text is ASCII, numbers in it hexadecimal. An ENQ (0x05) from the host
//   is answered with ACK at once and drops any partial frame, except in the place of a check
//   byte, where an ENQ that is the frame's check is that check.
//   Header, positions counted from STX at 0: 1-2 destination, 3-4 source, 5-6 function,
//   7-8 sub-function, 9 a digit, 10-11 start, 12-13 end, 14- data (4 hex digits per zone).
//   Old-style headers carry no addresses the link reads: destination 0, source 1.
// A line may give back what the link sends (a two-wire line whose server hears its own
// transmissions). A reply that comes back is a well-formed frame, and taken as a request it
// would be answered with itself for ever: a frame equal to one the link sent and has not yet
// seen again is taken for that echo, in sending order, and is neither answered nor handled.
// A host request that is byte for byte such a reply is then missed once; the host asks again.
// Decoders trust nothing: every field read past the end of a message reads as 0, frames are
// bounded by a byte budget, and nothing a handler does depends on a length it did not check.
//
// Threads: the link, its socket and its timer live in the thread of the plug-in that made it
// (its Load); every slot runs there. No locks of its own.

#include "plugininterface.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpSocket;
class QTimer;

namespace tarl {

namespace mx {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

// A frame longer than this (STX to check byte, less one) is abandoned without an answer: the
// host's serial protocol never sends more, so the rest of such a run is noise.
constexpr int ReceiveBudget = 4000;
constexpr int DefaultPort = 4001;
constexpr char DefaultHost[] = "127.0.0.1";
constexpr int ReconnectMs = 2000;
// The longest the link waits at its end for the answers it has written to leave.
constexpr int UnloadFlushMs = 1000;
// Warnings that a broken peer can repeat endlessly are written at most this often.
constexpr int WarningGapMs = 1000;
// Frames sent whose echo is still looked for, at most this many and this many bytes: more than
// a run of requests read at once has answered, so an echoing line gives none back unrecognised.
constexpr int EchoWatch = 1024;
constexpr int EchoWatchBytes = 256 * 1024;
// Answers that may wait at this end for the host to read them. The longest reply is a few
// kilobytes and the host reads each before it asks again: a megabyte unread means it reads nothing.
constexpr qint64 MaxUnsentBytes = 1024 * 1024;
// Bytes taken from the host in one read. The answers to one read are written before the event
// loop can hand any of them on, and one request of 16 bytes may be answered with a kilobyte: so
// bounded, a read of back-to-back requests cannot by itself pass the unsent limit above.
constexpr qint64 MaxReadBytes = 8 * 1024;

// A hexadecimal field of the message: A-F are 10-15, any other character its code minus '0';
// positions past the end read as '0'.
int hexField(const QByteArray& text, int position, int width);
// Upper-case, right-aligned, filled with '0'; only the low 4 × width bits are written.
QByteArray hex(int value, int width);
// STX (unless text begins with one), text, ETX, check byte; empty for an empty text.
QByteArray frame(const QByteArray& text);
char checkByte(const QByteArray& bytes, int from, int to);

} // namespace mx

class SCLBASE : public QObject {
    Q_OBJECT
public:
    SCLBASE(PluginInterface* plugin, const QString& prefix, const QStringList& arguments,
            QObject* parent = nullptr);
    ~SCLBASE() override;

    virtual void Run();
    virtual void InComingSCLMessage(QByteArray message);
    virtual void MessageCounted(int count);
    virtual void StatusRequest(int subFunction, int destination, int source);
    virtual void ErrorReply(int subject, int destination, int source, int code);
    virtual void SupervisoryWrite(int subFunction, int destination, int source, int value);
    virtual void ArrayWrite(int subFunction, int destination, int source, QByteArray data, int start, int end);
    virtual void StatusBitsRequest(int subFunction, int destination, int source);
    virtual void ArrayRead(int subFunction, int destination, int source, int start, int end);

    // The receive machine, one byte or a whole read at a time; frames that pass their check
    // are decoded with their letters upper-cased.
    void receiveBytes(const QByteArray& bytes);
    void receiveByte(char c);

    bool isNewStyle() const { return newStyle; }
    bool isAddressSwap() const { return addressSwap; }
    bool isSclType() const { return sclType; }
    QString hostName() const { return host; }
    int hostPort() const { return port; }
    int messageCount() const { return count; }
    QTcpSocket* socket() const { return tcp; }

signals:
    void signalFire();

public slots:
    void SlotChangeDestination(QString dest);
    void SlotSetToSpcl();
    void SlotSetToScl();
    void SlotWriteBytes(QByteArray toHost);
    void put_char(char c);

private slots:
    void slotFire();
    void timeOut();
    void connected();
    void disconnected();
    void readyRead();

protected:
    // The reply header: STX, the two address fields in reply order, function, sub-function,
    // one digit.
    QByteArray replyHeader(int function, int subFunction, int destination, int source, char digit) const;
    // Writes bytes as they are when the link is open; false when they were dropped. Tests and
    // fuzzers without a socket override it.
    virtual bool writeRaw(const QByteArray& bytes);
    virtual bool isOpen() const;
    PluginInterface* owner() const { return plugin; }
    QString publicationPrefix() const { return prefix; }
    QStringList argumentList() const { return arguments; }
    // The text of the message being handled (upper-case, without STX, ETX and check byte), for
    // handlers that must see whether a field is really there.
    QByteArray messageText() const { return currentText; }

private:
    void resetReceiver();
    void host_receive(const QByteArray& frameBytes);
    // Whether a received frame is one this link sent coming back; forgets it and those before.
    bool isEcho(const QByteArray& frameBytes);
    // A new connection has none of the old one's echoes to give back.
    void forgetSentFrames();
    void setAddress(const QString& entry);
    // Repeated warnings of one kind are written at most once per WarningGapMs.
    bool warningDue(QElapsedTimer& last);

    PluginInterface* plugin;
    QByteArray currentText;
    bool newStyle = false;
    bool addressSwap = false;
    QStringList arguments;
    QString prefix;
    QString host;
    int port = mx::DefaultPort;
    QTimer* timer = nullptr;
    QTcpSocket* tcp = nullptr;
    int count = 0;
    int budget = mx::ReceiveBudget;
    int state = 0;
    bool sclType = false;
    QByteArray buffer;
    // Frames written, oldest first, whose echo has not come back.
    QList<QByteArray> sentFrames;
    // A line that echoes gives back the ACK the link wrote before each reply, and then the
    // reply: a frame that follows no ACK is the host's, whatever it reads like.
    bool ackBeforeFrame = false;
    bool frameAfterAck = false;
    int sentFrameBytes = 0;
    // Answers still unsent when the current read began: what the host has left unread.
    qint64 unsentAtRead = 0;
    bool reading = false;
    QElapsedTimer lastEchoWarning;
    QElapsedTimer lastReconnectWarning;
    QElapsedTimer lastChecksumWarning;
};

} // namespace tarl
