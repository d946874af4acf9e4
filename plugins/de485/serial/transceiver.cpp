#include "transceiver.h"

#include "de485serialtrace_p.h"
#include "time/monotonicclock.h"

#include <QDateTime>
#include <QTime>


namespace de485 {

namespace {

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

TransCeiver::TransCeiver(const QString& name, const PortSettings& settings, QObject* parent)
    : QThread(parent), portName(name), portSettings(settings)
{
    // The exchange must run beside the port, not in the thread that asks for it.
    moveToThread(this);
}

TransCeiver::~TransCeiver()
{
    QReadLocker lock(&portLock);
    if (port) {
        if (port->isOpen())
            port->close();
        delete port;
        port = nullptr;
    }
}

bool TransCeiver::isPortOpen() const
{
    QReadLocker lock(&portOpenLock);
    return portOpen;
}

void TransCeiver::run()
{
    setPriority(QThread::LowestPriority);
    port = new QextSerialPort(portName, portSettings, QextSerialPort::EventDriven);
    // The port opens only what is a serial line: a file, pipe or folder named as the device is
    // refused before it is opened, and the reason is the port's error text.
    const bool opened = port->open(QIODevice::ReadWrite);
    if (!opened)
        serialTrace("tarl::TransCeiver::run")
            << QStringLiteral("link device %1 not opened: %2").arg(portName, port->errorString());
    {
        QWriteLocker lock(&portOpenLock);
        portOpen = opened;
    }
    if (opened) {
        port->setDtr(true);
        port->setRts(true);
    }
    exec();
    // The port belongs to this thread: it is closed here, before the thread ends.
    QWriteLocker lock(&portLock);
    if (port->isOpen())
        port->close();
    delete port;
    port = nullptr;
}

bool TransCeiver::pause(int ms)
{
    if (isInterruptionRequested())
        return false;
    QThread::msleep(ulong(ms));
    return !isInterruptionRequested();
}

bool TransCeiver::awaitBytes(qint64 deadlineMs)
{
    // Looks every millisecond, so an answer is taken within one of its arrival.
    const tarl::MonotonicClock* clock = tarl::MonotonicClock::system();
    for (;;) {
        if (isInterruptionRequested())
            return false;
        if (port->bytesAvailable() > 0)
            return true;
        if (clock->nowMs() >= deadlineMs)
            return false;
        QThread::msleep(1);
    }
}

void TransCeiver::SlotSendOutputs(int userKey, int, TarnVArray outStrings)
{
    TarnVArray answers;
    answers.resize(outStrings.size());
    for (int i = 0; i < answers.size(); ++i)
        answers[i] = QVariant();
    if (port && port->isOpen()) {
        // The port's time-out bounds one wait for room on the line: see writeFrame.
        port->setTimeout(WriteStepMs);
        for (int i = 0; i < outStrings.size(); ++i) {
            const QString text = outStrings.at(i).toString();
            if (text.isEmpty())
                continue;
            const QByteArray bytes = text.toLatin1();
            if (!pause(FramePauseMs))
                break;
            discardWaiting();
            if (!writeFrame(bytes) && !isInterruptionRequested())
                serialTrace("tarl::TransCeiver::SlotSendOutputs")
                    << "port took not all of" << bytes.constData() << "within" << WriteLimitMs << "ms" << timeOfDay();
            if (isInterruptionRequested())
                break;
            serialTrace("tarl::TransCeiver::SlotSendOutputs")
                << "--->" << bytes.constData() << bytes.size() << timeOfDay();
            answers[i] = readAnswer();
            if (isInterruptionRequested())
                break;
        }
    }
    emit SignalSendInputs(userKey, answers);
}

bool TransCeiver::writeFrame(const QByteArray& bytes)
{
    const tarl::MonotonicClock* clock = tarl::MonotonicClock::system();
    const qint64 limit = clock->nowMs() + WriteLimitMs;
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 before = clock->nowMs();
        const qint64 n = port->write(bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        // A port that took nothing for a whole step has no room yet and is tried again; one
        // that refused at once has failed, and waiting would not change that.
        const qint64 now = clock->nowMs();
        if (now - before < WriteStepMs / 2 || now >= limit || isInterruptionRequested())
            return false;
    }
    return true;
}

void TransCeiver::discardWaiting()
{
    // What lies on the line before a frame goes out answers none of the frames still to come: an
    // answer that came after its wait, read for the next frame, would put every later answer one
    // frame behind, into the next list as well.
    QByteArray stale;
    qint64 total = 0;
    char chunk[256];
    qint64 available;
    while ((available = port->bytesAvailable()) > 0) {
        const qint64 got = port->read(chunk, qMin<qint64>(available, qint64(sizeof chunk)));
        if (got <= 0)
            break;
        total += got;
        if (stale.size() < MaxAnswerBytes)
            stale.append(chunk, int(got));
    }
    if (!stale.isEmpty())
        serialTrace("tarl::TransCeiver::SlotSendOutputs")
            << "discarded" << stale.left(MaxAnswerBytes).constData() << total << timeOfDay();
}

QVariant TransCeiver::readAnswer()
{
    QVariant answer;
    QByteArray text;
    const tarl::MonotonicClock* clock = tarl::MonotonicClock::system();
    // The clock counts whole milliseconds: one more keeps each wait from ending short of its time.
    const qint64 answerDeadline = clock->nowMs() + AnswerWaitMs + 1;
    qint64 deadline = answerDeadline;
    // Each byte that comes moves the deadline on; this one it never passes.
    const qint64 limit = clock->nowMs() + AnswerLimitMs + 1;
    for (;;) {
        const qint64 available = port->bytesAvailable();
        if (available <= 0) {
            if (!awaitBytes(qMin(deadline, limit)))
                break;
            continue;
        }
        if (isInterruptionRequested())
            break;
        if (clock->nowMs() >= limit) {
            serialTrace("tarl::TransCeiver::SlotSendOutputs")
                << "line still sending after" << AnswerLimitMs << "ms: wait for the answer ended" << timeOfDay();
            break;
        }
        // Line noise begins no answer: until one has come, the actuator keeps its whole time to
        // start it.
        deadline = qMax(clock->nowMs() + AnswerTrailMs + 1, answer.isValid() ? qint64(0) : answerDeadline);
        for (qint64 k = 0; k < available; ++k) {
            char c = 0;
            if (port->read(&c, 1) != 1)
                break;
            if (c == '[')
                text.clear();
            text.append(c);
            if (c == ']') {
                // Bytes that no "[" begins are noise, not an answer: before the answer they would
                // end the wait for it, after it take its place. Only a further complete answer
                // replaces the one already taken.
                if (!text.startsWith('[')) {
                    serialTrace("tarl::TransCeiver::SlotSendOutputs")
                        << "discarded" << text.constData() << text.size() << timeOfDay();
                    text.clear();
                    continue;
                }
                answer = QString::fromLatin1(text);
                serialTrace("tarl::TransCeiver::SlotSendOutputs")
                    << "<----" << text.constData() << text.size() << timeOfDay();
                // Complete: only bytes already there are read on.
                deadline = clock->nowMs();
                text.clear();
            }
            else if (text.size() > MaxAnswerBytes) {
                // Bytes without an end: keep the wait bounded and the buffer small.
                text.clear();
            }
        }
    }
    return answer;
}

PortSettings TransCeiver::ParsePortSettings(const QString& text)
{
    PortSettings settings{BAUD9600, DATA_8, PAR_EVEN, STOP_1, FLOW_OFF, 0};
    const QStringList parts = SplitText(text, QLatin1Char(','));
    if (parts.size() > 0) {
        bool ok = false;
        const int baud = parts.at(0).toInt(&ok, 10);
        if (ok && (baud == 1200 || baud == 4800 || baud == 9600 || baud == 19200 || baud == 38400))
            settings.BaudRate = BaudRateType(baud);
    }
    if (parts.size() > 1) {
        // The first letter decides: "none", "even", "odd"; anything else is even.
        const QString part = parts.at(1).trimmed().toLower();
        if (part.startsWith(QLatin1Char('n')))
            settings.Parity = PAR_NONE;
        else if (part.startsWith(QLatin1Char('o')))
            settings.Parity = PAR_ODD;
        else
            settings.Parity = PAR_EVEN;
    }
    if (parts.size() > 2 && parts.at(2).toInt() == 7)
        settings.DataBits = DATA_7;
    if (parts.size() > 3 && parts.at(3).toInt() == 2)
        settings.StopBits = STOP_2;
    return settings;
}

QStringList TransCeiver::SplitText(const QString& text, QChar separator)
{
    QStringList parts;
    QString rest = text;
    int at;
    while ((at = rest.indexOf(separator)) >= 0) {
        parts << rest.left(at);
        rest = rest.mid(at + 1);
    }
    if (!rest.isEmpty())
        parts << rest;
    return parts;
}

} // namespace de485
