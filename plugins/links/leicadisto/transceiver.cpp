#include "transceiver.h"

#include "distoprotocol.h"
#include "distotrace_p.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace tarl {

namespace {

const char CR_LF[] = "\r\n";

bool isFinalAnswer(const QByteArray& line)
{
    return line.startsWith('?') || line.startsWith("@E");
}

} // namespace

TransCeiver::TransCeiver(const QString& name, const PortSettings& portSettings, QObject* parent)
    : TarnThread(parent), deviceName(name), settings(portSettings)
{
}

TransCeiver::~TransCeiver()
{
    QWriteLocker lock(&portLock);
    if (port) {
        distoTrace("tarl::TransCeiver::~TransCeiver") << "shutting down I/O device..";
        if (port->isOpen())
            port->close();
        delete port;
        port = nullptr;
    }
}

void TransCeiver::run()
{
    distoTrace("tarl::TransCeiver::run") << "creating I/O device..";
    {
        QWriteLocker lock(&portLock);
        port = new QextSerialPort(deviceName, settings, QextSerialPort::EventDriven);
        // One wait for room on the line: see writeAll.
        port->setTimeout(WriteStepMs);
    }
    portMade.release();
    setPriority(QThread::HighPriority);
    exec();
}

bool TransCeiver::isPortCreated()
{
    QReadLocker lock(&portLock);
    return port != nullptr;
}

bool TransCeiver::waitForPort(int msecs)
{
    if (!portMade.tryAcquire(1, msecs))
        return false;
    portMade.release();
    return true;
}

bool TransCeiver::isOpened()
{
    QReadLocker lock(&openedLock);
    return opened;
}

bool TransCeiver::isTracking()
{
    QReadLocker lock(&trackingLock);
    return tracking;
}

void TransCeiver::setTracking(bool on)
{
    QWriteLocker lock(&trackingLock);
    tracking = on;
}

void TransCeiver::DebugDeviceString(const QString& marker, const QString& text, int number)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    distoTrace("tarl::TransCeiver::DebugDeviceString") << marker << shown << text.size() << number;
}

void TransCeiver::DeviceError(const QString& code, bool closeDevice, const TarnVArray& complete)
{
    setTracking(false);
    if (closeDevice) {
        distoTrace("tarl::TransCeiver::DeviceError") << "closing I/O device..";
        QReadLocker lock(&portLock);
        {
            QWriteLocker o(&openedLock);
            opened = false;
        }
        input.clear();
        if (port && port->isOpen()) {
            port->close();
            emit DeviceClosedSignal();
        }
    }
    TarnVArray report = complete;
    report.append(code);
    report.append(QDateTime::currentDateTime());
    emit ReceiveDataSignal(-1, report);
    distoTrace("tarl::TransCeiver::DeviceError")
        << QLatin1Char('"') + code + QLatin1Char('"') << "aborting transmit slot..";
}

TarnVArray TransCeiver::pair(const QByteArray& line)
{
    TarnVArray p;
    p.append(QString::fromLatin1(line));
    p.append(QDateTime::currentDateTime());
    return p;
}

void TransCeiver::dropLeftOver()
{
    // Answers of an earlier exchange must not be taken for this one's.
    QByteArray old = input;
    input.clear();
    const qint64 n = port->bytesAvailable();
    if (n > 0)
        old += port->read(n);
    if (!old.isEmpty())
        DebugDeviceString(QStringLiteral("<==="), QString::fromLatin1(old), 0);
}

TransCeiver::ReadResult TransCeiver::readAnswer(int receiveTimeout, QByteArray& line)
{
    int waited = 0;
    for (;;) {
        // A meter that keeps streaming would otherwise hold the plug-in's thread, and its
        // unload, for the whole tracking time.
        if (stopRequested)
            return Stopped;
        const int end = input.indexOf(CR_LF);
        if (end >= 0 && end + 2 <= MaxAnswerLength) {
            line = input.left(end + 2);
            input.remove(0, end + 2);
            return LineRead;
        }
        if (end >= 0 || input.size() > MaxAnswerLength) {
            DebugDeviceString(QStringLiteral("<###"), QString::fromLatin1(input), waited);
            return ReadFailed;
        }
        const qint64 n = port->bytesAvailable();
        if (n < 0) {
            DebugDeviceString(QStringLiteral("<###"), QString::fromLatin1(input), waited);
            return CountFailed;
        }
        if (n == 0) {
            QThread::msleep(PollIntervalMs);
            waited += PollIntervalMs;
            if (waited >= receiveTimeout) {
                DebugDeviceString(QStringLiteral("<###"), QString::fromLatin1(input), waited);
                return TimedOut;
            }
            continue;
        }
        const QByteArray bytes = port->read(qMin<qint64>(n, MaxAnswerLength + 2));
        if (bytes.isEmpty())
            return ReadFailed;
        input += bytes;
    }
}

bool TransCeiver::writeAll(const QByteArray& bytes, int limitMs)
{
    // A port that stops taking bytes (a line held by flow control, a radio link gone quiet)
    // would otherwise hold the plug-in's thread, and its unload, in one wait of the whole
    // time-out, however long the operator made it.
    QElapsedTimer writing;
    writing.start();
    const int limit = limitMs > 0 ? limitMs : DefaultWriteLimitMs;
    qint64 done = 0;
    while (done < bytes.size()) {
        QElapsedTimer step;
        step.start();
        const qint64 n = port->write(bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        // Nothing went for a whole step: no room yet, tried again. Refused at once: failed.
        if (step.elapsed() < WriteStepMs / 2 || stopRequested || writing.hasExpired(limit))
            return false;
    }
    return true;
}

void TransCeiver::abandonExchange()
{
    distoTrace("tarl::TransCeiver::TransmitDataSlot") << "unloading: exchange abandoned..";
    if (isTracking()) {
        // Best effort: the meter is not to go on measuring for nobody.
        writeAll(DistoCommandString(0).toLatin1(), WriteStepMs);
        setTracking(false);
    }
}

void TransCeiver::TransmitDataSlot(int distoCommand, TarnVArray transmitArray, int receiveTimeout,
                                   bool trackingMode)
{
    if (stopRequested)
        return;
    if (!isPortCreated()) {
        DeviceError(QStringLiteral("@E001"), false);
        return;
    }
    distoTrace("tarl::TransCeiver::TransmitDataSlot") << "entering transmit slot..";
    if (!isOpened()) {
        distoTrace("tarl::TransCeiver::TransmitDataSlot") << "opening I/O device..";
        QReadLocker lock(&portLock);
        const bool ok = port->open(QIODevice::ReadWrite);
        {
            QWriteLocker o(&openedLock);
            opened = ok;
        }
        if (!ok) {
            distoWarning("tarl::TransCeiver::TransmitDataSlot")
                << "I/O device" << deviceName << "not opened:" << port->errorString();
            DeviceError(QStringLiteral("@E002"), false);
            return;
        }
        input.clear();
        emit DeviceOpenedSignal();
        // A nested exchange started from the signal may have failed and closed the port.
        if (!isOpened())
            return;
    }

    TarnVArray received;
    const auto fail = [this, &received](const char* code, bool close) {
        DeviceError(QString::fromLatin1(code), close, received);
    };
    bool trackingExchange = false;
    for (const QVariant& element : qAsConst(transmitArray)) {
        // An exchange nested in this one (the information asked for as the line opened) may have
        // given up for an unload: what is left of this one is not sent either.
        if (stopRequested) {
            abandonExchange();
            return;
        }
        const QString text = element.toString();
        const bool wasTracking = isTracking();
        if (!text.isEmpty()) {
            if (!wasTracking) {
                if (port->bytesAvailable() < 0) {
                    fail("@E004", true);
                    return;
                }
                dropLeftOver();
            }
            if (!writeAll(text.toLatin1(), receiveTimeout)) {
                if (stopRequested) {
                    abandonExchange();
                    return;
                }
                fail("@E003", true);
                return;
            }
        }
        else if (wasTracking) {
            setTracking(trackingMode);
            continue;
        }
        setTracking(trackingMode);
        trackingExchange = trackingExchange || trackingMode;

        // One answer per element; in tracking mode the meter keeps answering until stopped, and
        // every answer goes out at once. A command written while the meter was streaming sees
        // the stream's lines before its own answer; they are dropped, for no longer than the
        // time-out: a meter that did not hear the command would hold this thread for good.
        QElapsedTimer sinceWritten;
        sinceWritten.start();
        for (;;) {
            QByteArray line;
            switch (readAnswer(receiveTimeout, line)) {
            case CountFailed:
                fail("@E004", true);
                return;
            case ReadFailed:
                fail("@E005", true);
                return;
            case TimedOut:
                fail("@E006", true);
                return;
            case Stopped:
                abandonExchange();
                return;
            case LineRead:
                break;
            }
            if (wasTracking && !trackingMode && !isFinalAnswer(line)) {
                DebugDeviceString(QStringLiteral("<==="), QString::fromLatin1(line), 0);
                if (sinceWritten.hasExpired(receiveTimeout)) {
                    fail("@E006", true);
                    return;
                }
                continue;
            }
            if (!trackingMode) {
                const TarnVArray p = pair(line);
                received.append(p.at(0));
                received.append(p.at(1));
                break;
            }
            emit ReceiveDataSignal(distoCommand, pair(line));
            // The plug-in stops tracking with a nested exchange, or an error closed the port.
            if (!isTracking() || !isOpened())
                break;
        }
        if (!isOpened())
            return;
    }
    if (!isTracking() && !trackingExchange)
        emit ReceiveDataSignal(distoCommand, received);
    distoTrace("tarl::TransCeiver::TransmitDataSlot") << "leaving transmit slot..";
}

} // namespace tarl
