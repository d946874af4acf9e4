#pragma once

// The TCP client of one RS485 line behind a serial-device server. It writes the frames of a
// list one at a time, waits for each answer (everything up to the first "]") or for the send
// time-out, and reports every answer or time-out with the list's kind and a completion index.
// It reconnects by itself at a fixed period and flushes stale input when the line comes up.
//
// Threads: created by the instance in the plug-in's thread; its timers, socket, slots and
// signals all run there and reach the instance by direct calls. No locks.

#include "answerframer.h"
#include "tarntypes.h"

#include <QByteArray>
#include <QTcpSocket>
#include <QVariant>

class QTimer;

namespace de485 {

class DE485TcpIpInstance;

using tarl::TarnVArray;

// Default TCP port of the first port of a serial-device server.
constexpr int DefaultLinePort = 4001;
// How long going away may wait for the last written frame to leave (ms).
constexpr int GoingAwayFlushMs = 1000;

class TransCeiver2 : public QTcpSocket {
    Q_OBJECT
public:
    // linkSettings: "address:port" (port 4001 when missing, not a number or no TCP port). The
    // parent is the owning instance, which gives the verbose level and the log header; any other
    // parent (a test) gets level 1 and the header "de485tcpip:".
    TransCeiver2(const QVariant& linkSettings, int linkID, int reconnectPeriod, QObject* parent);
    ~TransCeiver2() override;

    // Accepted only while connected and idle; then the first frame is written at once.
    bool SendFrames(int userKey, int completionBase, int sendTimeout, const TarnVArray& frames);

    bool isLinkConnected() const { return linkUp; }
    bool isIdle() const { return frameIndex >= frames.size(); }
    QString linkHost() const { return host; }
    int linkPort() const { return port; }
    int linkNumber() const { return linkID; }
    // Bytes received and not yet part of an answer.
    int pendingBytes() const { return framer.pendingBytes(); }

    // The receive path from the bytes on: what the socket delivers once the line is up goes
    // here, and tests feed it directly.
    void BytesReceived(const QByteArray& bytes);

signals:
    void SignalLinkConnected(int linkID, bool connected);
    void SignalActuatorsAnswer(int linkID, int userKey, int completionIndex, QVariant actuatorReturn);

private slots:
    void SlotReconnectTimeout();
    void SlotSendTimeout();
    void SlotBytesReady();
    void SlotConnected();
    void SlotDisconnected();

private:
    void WriteNextFrame();
    void setSocketOptions();
    int verboseLevel() const;
    QByteArray logHeader() const;
    // Reports one complete answer (the text up to and including "]").
    void takeAnswer(const QByteArray& piece);
    // Moves on to the next frame. Answers that arrive while idle move the index on past the list
    // without end; it stops at the largest int instead of wrapping round into the list again.
    void advanceFrame();
    // completionBase + frameIndex, held at the largest int rather than wrapping to a negative.
    int completionIndex() const;

    // The actuator whose frame last timed out: its answer may still come, after the next frame
    // has been written, and it must not be taken for the answer of that frame.
    QString lateId;
    // A flush (a time-out, or the start of a list) took an answer that had begun ("[" without its
    // "]"): the bytes that finish it are still to come, and end at a "]" like an answer of their
    // own. It stays set until the next piece that ends at a "]" has come.
    bool cutAnswerPending = false;
    DE485TcpIpInstance* owner = nullptr;
    QTimer* reconnectTimer = nullptr;
    QTimer* sendTimer = nullptr;
    int linkID = 0;
    int reconnectPeriod = 5000;
    int port = DefaultLinePort;
    QString host;
    bool linkUp = false;
    // Set when the line comes up, cleared by the first frame written: bytes that arrive before
    // it (a greeting of the server, the rest of an old answer) are stale input.
    bool freshConnection = false;
    int frameIndex = 0;
    int userKey = -1;
    int completionBase = -1;
    TarnVArray frames;
    AnswerFramer framer;
};

} // namespace de485
