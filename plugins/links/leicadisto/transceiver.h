#pragma once

// The serial side of the Leica Disto link: owns the port and runs one command and answer
// exchange per TransmitDataSlot call.
//
// Threads: the transceiver's own thread only creates the port and runs an event loop. The
// object itself belongs to the plug-in's thread, so TransmitDataSlot runs there and blocks it
// for up to the receive time-out per answer; the signals it emits reach the plug-in's slots
// directly, which may start a nested exchange (hence the recursive locks). The port is never
// used by two threads at once: the transceiver thread creates it before any exchange can see it.

#include "serial/qextserialport.h"
#include "tarnthread.h"
#include "tarntypes.h"

#include <QReadWriteLock>
#include <QSemaphore>

#include <atomic>

namespace tarl {

class TransCeiver : public TarnThread {
    Q_OBJECT
public:
    // An answer line longer than this without CR LF is no meter answer: the exchange fails.
    static constexpr int MaxAnswerLength = 256;
    // The wait for an answer looks at the port this often.
    static constexpr int PollIntervalMs = 5;
    // A write waits for room on the port in steps this long, so that a stop request ends it
    // within one step; the whole wait is bounded by the receive time-out.
    static constexpr int WriteStepMs = 50;
    // The bound of that wait when the time-out given is none.
    static constexpr int DefaultWriteLimitMs = 2000;

    TransCeiver(const QString& deviceName, const PortSettings& settings, QObject* parent = nullptr);
    ~TransCeiver() override;

    // The report goes out with command -1; answers complete before the error come first in it,
    // so that what the meter did answer is not lost with the rest of the exchange.
    void DeviceError(const QString& code, bool closeDevice, const TarnVArray& complete = TarnVArray());
    void DebugDeviceString(const QString& marker, const QString& text, int number);

    bool isPortCreated();
    // Waits until the thread has made the port, at most msecs; false when it has not.
    bool waitForPort(int msecs);
    bool isOpened();
    bool isTracking();
    // From any thread, when the plug-in is about to unload: the exchange under way ends at its
    // next look at the port (a tracking run tells the meter to stop), and no other starts.
    void requestStop() { stopRequested = true; }

signals:
    void ReceiveDataSignal(int distoCommand, tarl::TarnVArray receiveArray);
    void DeviceOpenedSignal();
    void DeviceClosedSignal();

public slots:
    void TransmitDataSlot(int distoCommand, tarl::TarnVArray transmitArray, int receiveTimeout,
                          bool trackingMode);

protected:
    void run() override;

private:
    enum ReadResult { LineRead, CountFailed, ReadFailed, TimedOut, Stopped };
    ReadResult readAnswer(int receiveTimeout, QByteArray& line);
    void dropLeftOver();
    // Writes all bytes within limitMs; false when not all of them went, or a stop was asked for.
    bool writeAll(const QByteArray& bytes, int limitMs);
    void setTracking(bool on);
    void abandonExchange();
    static TarnVArray pair(const QByteArray& line);

    QextSerialPort* port = nullptr;
    QReadWriteLock portLock{QReadWriteLock::Recursive};
    QString deviceName;
    PortSettings settings;
    QReadWriteLock openedLock{QReadWriteLock::Recursive};
    bool opened = false;
    QReadWriteLock trackingLock{QReadWriteLock::Recursive};
    bool tracking = false;
    // Bytes read beyond the last answer line; used only in the plug-in's thread.
    QByteArray input;
    QSemaphore portMade;
    std::atomic<bool> stopRequested{false};
};

} // namespace tarl
