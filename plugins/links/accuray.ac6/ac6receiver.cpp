#include "ac6receiver.h"

#include "ac6trace_p.h"

#include "conversions/finitenumber.h"
#include "publication.h"

#include <QAbstractSocket>
#include <QIODevice>
#include <QTimer>

namespace tarl {

Q_LOGGING_CATEGORY(lcAccurayAc6, "tarn.accuray.ac6")

namespace {

constexpr int DefaultTimeoutMs = 500;
// A line that keeps overflowing is logged at most this often.
constexpr int WarningGapMs = 1000;

} // namespace

AC6Receiver::AC6Receiver(QIODevice* device, Publication* ackAtEtx, Publication* linkTimeout, QObject* parent)
    : QObject(parent), timer(new QTimer), ackMsgEtx(ackAtEtx), timeoutSetting(linkTimeout), socket(device)
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &AC6Receiver::slot_message_timeout);
    // The stored values are in force from the start (see Ac6Settings), and so is each value
    // written since: read only when a message needs it, a good value followed by a refused one
    // between two messages would leave the value before them in force.
    const auto judgeAck = [this] {
        settings.value(ackMsgEtx, 0, Ac6Settings::AckModeLeast, Ac6Settings::AckModeMost);
    };
    const auto judgeTimeout = [this] { settings.value(timeoutSetting, DefaultTimeoutMs, Ac6Settings::TimeoutLeast); };
    judgeAck();
    judgeTimeout();
    if (ackMsgEtx)
        connect(ackMsgEtx, &Publication::NotifyUpdatePluginsSignal, this, judgeAck);
    if (timeoutSetting)
        connect(timeoutSetting, &Publication::NotifyUpdatePluginsSignal, this, judgeTimeout);
    if (socket)
        connect(socket, &QIODevice::readyRead, this, &AC6Receiver::slot_readyRead);
}

AC6Receiver::~AC6Receiver()
{
    delete timer;
}

// Qt reads a switch as 1: on would be access code 1, a time-out of 1 ms or a scale factor of 1.
// Only the answer mode is a yes or no.
static bool IsSwitch(const QVariant& v)
{
    return v.userType() == QMetaType::Bool;
}

static bool isYesNo(int least, int most)
{
    return least == Ac6Settings::AckModeLeast && most == Ac6Settings::AckModeMost;
}

bool Ac6Settings::takes(const QVariant& v, int least, int most)
{
    // An empty value (a stored NULL) converts to 0 without a word: it is no answer mode 0.
    int n = 0;
    return !v.isNull() && (!IsSwitch(v) || isYesNo(least, most)) && ToWholeInt(SwitchAsNumber(v), n) &&
           n >= least && n <= most;
}

int Ac6Settings::value(Publication* p, int fallback, int least, int most)
{
    QVariant v;
    if (!p || p->RequestData(v, 0) <= 0)
        return fallback;
    int n = 0;
    if (takes(v, least, most) && ToWholeInt(SwitchAsNumber(v), n)) {
        refused.remove(p);
        inForce.insert(p, n);
        return n;
    }
    n = inForce.value(p, fallback);
    if (!refused.contains(p)) {
        refused.insert(p);
        int whole = 0;
        const QString why = v.isNull()              ? QStringLiteral("empty")
                            : IsSwitch(v) && !isYesNo(least, most) ? QStringLiteral("a switch, not a number")
                            : !IsFiniteValue(v)      ? QStringLiteral("not a finite number")
                            : !ToWholeInt(v, whole) ? QStringLiteral("not a whole number")
                            : most == std::numeric_limits<int>::max()
                                ? QStringLiteral("below %1").arg(least)
                                : QStringLiteral("outside %1 to %2").arg(least).arg(most);
        // In one call: a refused text may hold "%1".
        ac6Warning(user) << QStringLiteral("%1 %2 refused (%3); %4 kept")
                                .arg(p->getName(), v.toString(), why, QString::number(n));
    }
    return n;
}

void AC6Receiver::sendByte(int byte)
{
    if (!socket || !socket->isOpen())
        return;
    if (socket->bytesToWrite() >= MaxUnsent) {
        ac6Warning("tarl::AC6Receiver::sendByte")
            << QStringLiteral("the converter takes no answers (%1 bytes unsent): line dropped").arg(socket->bytesToWrite());
        // Closed gracefully, the line would wait for the unsent answers to be taken.
        if (auto* tcp = qobject_cast<QAbstractSocket*>(socket))
            tcp->abort();
        else
            socket->close();
        return;
    }
    socket->write(QByteArray(1, char(byte)));
}

void AC6Receiver::slot_message_timeout()
{
    inMsg = false;
    escape = false;
    sendByte(NAK);
    buffer.clear();
    timer->stop();
}

int AC6Receiver::messageTimeoutInForce() const
{
    return timer->isActive() ? timer->interval() : -1;
}

void AC6Receiver::reset()
{
    timer->stop();
    inMsg = false;
    escape = false;
    buffer.clear();
}

void AC6Receiver::slot_readyRead()
{
    if (!socket)
        return;
    receiveBytes(socket->readAll());
    // A converter that ends its sending right after a message makes the socket close as soon as
    // the end is read, dropping answers still buffered here: they go to the kernel now (what it
    // takes, without waiting), which sends them before the end.
    auto* tcp = qobject_cast<QAbstractSocket*>(socket);
    if (tcp && tcp->state() == QAbstractSocket::ConnectedState)
        tcp->flush();
}

void AC6Receiver::receiveBytes(const QByteArray& bytes)
{
    for (char b : bytes) {
        // What came before a dropped line is no part of the next one.
        if (socket && !socket->isOpen())
            return;
        receiveByte(b);
    }
}

bool AC6Receiver::passesCheck(const QByteArray& message)
{
    if (message.size() < MinMessage)
        return false;
    char x = 0;
    for (char c : message)
        x = char(x ^ c);
    return x == 0;
}

void AC6Receiver::receiveByte(char b)
{
    if (!inMsg) {
        buffer.append(b);
        if (b == STX) {
            inMsg = true;
            timer->start(settings.value(timeoutSetting, DefaultTimeoutMs, Ac6Settings::TimeoutLeast));
        }
    }
    else if (escape) {
        escape = false;
        buffer.append(b);
    }
    else if (b == ETX) {
        timer->stop();
        const QByteArray message = buffer;
        buffer.clear();
        inMsg = false;
        const int ack = settings.value(ackMsgEtx, 0, Ac6Settings::AckModeLeast, Ac6Settings::AckModeMost);
        if (passesCheck(message)) {
            emit signal_message_ready(message.mid(message.indexOf(STX) + 1));
        }
        else if (ack == 0) {
            sendByte(NAK);
        }
        if (ack == 1)
            sendByte(ACK);
        return;
    }
    else {
        if (b == STX)
            escape = true;
        buffer.append(b);
    }
    if (buffer.size() > MaxBuffer) {
        if (!lastWarning.isValid() || lastWarning.elapsed() >= WarningGapMs) {
            lastWarning.start();
            ac6Trace("tarl::AC6Receiver::slot_readyRead")
                << QStringLiteral("%1 bytes without a message end, dropped").arg(buffer.size());
        }
        timer->stop();
        buffer.clear();
        inMsg = false;
        escape = false;
        sendByte(NAK);
    }
}

} // namespace tarl
