#pragma once

// The serial port of the serial DE link and the exchange of request lists over it.
//
// Threads: the transceiver is a thread that owns its port. The object lives in that thread
// (it is moved into itself), so the port is created, used and closed there only, and
// SlotSendOutputs, reached by a queued connection, runs there too: the plug-in's thread never
// waits for the line. The exchange of one list (one frame at a time, 100 ms before each write,
// up to 500 ms for its answer) watches for an interruption request between reads, so
// asking the thread to stop ends even a long list within a few milliseconds. portOpen is the
// one value read from outside; it is guarded by portOpenLock.

#include "serial/qextserialport.h"
#include "tarntypes.h"

#include <QReadWriteLock>
#include <QStringList>
#include <QThread>

namespace de485 {

using tarl::TarnVArray;

// Pause before each frame is written: the actuators need the line quiet that long.
constexpr int FramePauseMs = 100;
// The time an actuator has to start its answer, from the end of the write; after it the frame
// is given up. Measured against the monotonic clock, not summed from sleeps, which each
// overrun: discovery waits this for nearly every one of its 99 frames.
constexpr int AnswerWaitMs = 500;
// How long the line may pause between bytes before the wait ends, after a complete answer and
// once the actuator's time to answer is over.
constexpr int AnswerTrailMs = 50;
// The longest one frame's answer is waited for and read, from the end of the write: the read
// time-out of the port. A line that keeps sending never holds the exchange longer.
constexpr int AnswerLimitMs = 10000;
// An answer never needs more; a line that sends more without "]" is noise.
constexpr int MaxAnswerBytes = 1024;
// The longest a frame may wait for the port to take it: a port held by flow control or an
// adapter that hangs gives the frame up after this.
constexpr int WriteLimitMs = 10000;
// The wait for room on the port is made of steps this long, so that asking the thread to stop
// ends it within one step instead of after the whole limit.
constexpr int WriteStepMs = 50;

class TransCeiver : public QThread {
    Q_OBJECT
public:
    TransCeiver(const QString& portName, const PortSettings& settings, QObject* parent = nullptr);
    ~TransCeiver() override;

    bool isPortOpen() const;

    static PortSettings ParsePortSettings(const QString& text);
    static QStringList SplitText(const QString& text, QChar separator);

signals:
    void SignalSendInputs(int userKey, TarnVArray outStrings);

public slots:
    void SlotSendOutputs(int userKey, int msDelay, TarnVArray outStrings);

protected:
    void run() override;

private:
    // Waits; false once the thread is asked to stop.
    bool pause(int ms);
    // Waits until a byte has arrived (true), the monotonic clock reaches deadlineMs or the
    // thread is asked to stop (false).
    bool awaitBytes(qint64 deadlineMs);
    // Reads and drops what has come in since the last answer was taken.
    void discardWaiting();
    // Writes the frame within WriteLimitMs; false when not all of it went.
    bool writeFrame(const QByteArray& bytes);
    QVariant readAnswer();

    QextSerialPort* port = nullptr;
    QReadWriteLock portLock{QReadWriteLock::Recursive};
    QString portName;
    PortSettings portSettings;
    mutable QReadWriteLock portOpenLock{QReadWriteLock::Recursive};
    bool portOpen = false;
};

} // namespace de485
