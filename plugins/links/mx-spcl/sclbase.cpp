#include "sclbase.h"

#include "mxtrace_p.h"

#include "algo/smath.h"
#include "tcpport.h"

#include <QTcpSocket>
#include <QTimer>

namespace tarl {

Q_LOGGING_CATEGORY(lcMxSpcl, "tarn.mx-spcl")

namespace mx {

int hexField(const QByteArray& text, int position, int width)
{
    int value = 0;
    for (int i = 0; i < width; ++i) {
        const int at = position + i;
        const char c = (at >= 0 && at < text.size()) ? text.at(at) : '0';
        int digit;
        if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            digit = int(static_cast<unsigned char>(c)) - '0';
        value = value * 16 + digit;
    }
    return value;
}

QByteArray hex(int value, int width)
{
    QByteArray out(width, '0');
    unsigned int v = unsigned(value);
    for (int i = width - 1; i >= 0; --i) {
        out[i] = "0123456789ABCDEF"[v & 0xF];
        v >>= 4;
    }
    return out;
}

char checkByte(const QByteArray& bytes, int from, int to)
{
    char x = 0;
    for (int i = qMax(0, from); i <= to && i < bytes.size(); ++i)
        x = char(x ^ bytes.at(i));
    return x;
}

QByteArray frame(const QByteArray& text)
{
    if (text.isEmpty())
        return QByteArray();
    QByteArray out;
    out.reserve(text.size() + 3);
    if (text.at(0) != STX)
        out.append(STX);
    out.append(text);
    out.append(ETX);
    out.append(checkByte(out, 1, out.size() - 1));
    return out;
}

} // namespace mx

namespace {

// Letters a-z become A-Z in the first n bytes; every other byte stays.
void upperCaseText(QByteArray& bytes, int n)
{
    for (int i = 0; i < n && i < bytes.size(); ++i) {
        if (bytes.at(i) >= 'a' && bytes.at(i) <= 'z')
            bytes[i] = char(bytes.at(i) - 'a' + 'A');
    }
}

// The check of a whole frame (STX ... ETX check) over its text read upper-case.
char upperCaseCheck(const QByteArray& frame)
{
    QByteArray upper = frame;
    upperCaseText(upper, upper.size() - 1);
    return mx::checkByte(upper, 1, upper.size() - 2);
}

QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace

SCLBASE::SCLBASE(PluginInterface* owner, const QString& prefixText, const QStringList& argumentList,
                 QObject* parent)
    : QObject(parent), plugin(owner), arguments(argumentList), prefix(prefixText),
      host(QString::fromLatin1(mx::DefaultHost))
{
    using algo::smath;
    const QString type = smath::DefaultValue(QStringLiteral("TYPE"), arguments, QStringLiteral("SPCL"), true).toString();
    sclType = smath::Contains(QStringLiteral("SCL"), QVariant(type), true);
    mxTrace("tarl::SCLBASE::SCLBASE") << "link type:" << (sclType ? "SCL" : "SPCL");

    const QString style = smath::DefaultValue(QStringLiteral("STYLE"), arguments, QStringLiteral("OLD"), true).toString();
    newStyle = !smath::Contains(QStringLiteral("OLD"), QVariant(style), true);
    mxTrace("tarl::SCLBASE::SCLBASE") << "link style:" << (newStyle ? "NEW" : "OLD");

    const QString swap = smath::DefaultValue(QStringLiteral("SWAPSD"), arguments, QStringLiteral("NO"), true).toString();
    addressSwap = !smath::Contains(QStringLiteral("NO"), QVariant(swap), true);
    mxTrace("tarl::SCLBASE::SCLBASE") << "src/dst swap:" << (addressSwap ? "YES" : "NO");

    for (const QString& entry : qAsConst(arguments)) {
        if (entry.contains(QLatin1Char(':')))
            setAddress(entry);
    }
    connect(this, &SCLBASE::signalFire, this, &SCLBASE::slotFire);
}

SCLBASE::~SCLBASE()
{
    delete timer;
    if (tcp) {
        tcp->disconnect(this);
        // An ACK or a reply written in this turn is still in the socket: the host would wait
        // for it and ask again of a link that is gone.
        SendWrittenBytes(tcp, mx::UnloadFlushMs);
        tcp->abort();
        delete tcp;
    }
}

void SCLBASE::setAddress(const QString& entry)
{
    const int colon = entry.indexOf(QLatin1Char(':'));
    host = entry.left(colon).trimmed();
    // The decimal number right after the colon; option texts may follow it.
    QString refused;
    const int p = LeadingPort(entry.mid(colon + 1), &refused);
    port = p > 0 ? p : mx::DefaultPort;
    if (!refused.isNull())
        mxWarning("tarl::SCLBASE::setAddress")
            << PortRefusal(QStringLiteral("entry %1: port").arg(entry.trimmed()), refused, port);
    if (host.isEmpty())
        host = QString::fromLatin1(mx::DefaultHost);
}

bool SCLBASE::warningDue(QElapsedTimer& last)
{
    if (last.isValid() && last.elapsed() < mx::WarningGapMs)
        return false;
    last.start();
    return true;
}

void SCLBASE::slotFire()
{
    Run();
}

void SCLBASE::Run()
{
    mxTrace("tarl::SCLBASE::Run") << "running..";
    delete timer;
    timer = nullptr;
    if (tcp) {
        tcp->disconnect(this);
        // An ACK or a reply written in this same turn goes out before the restart, as at unload.
        SendWrittenBytes(tcp, mx::UnloadFlushMs);
        tcp->abort();
        delete tcp;
        tcp = nullptr;
    }
    resetReceiver();
    forgetSentFrames();
    timer = new QTimer(this);
    timer->setInterval(mx::ReconnectMs);
    connect(timer, &QTimer::timeout, this, &SCLBASE::timeOut);
    tcp = new QTcpSocket(this);
    tcp->setReadBufferSize(mx::MaxReadBytes);
    connect(tcp, &QTcpSocket::connected, this, &SCLBASE::connected);
    connect(tcp, &QTcpSocket::disconnected, this, &SCLBASE::disconnected);
    connect(tcp, &QTcpSocket::readyRead, this, &SCLBASE::readyRead);
    timer->start();
    timeOut();
    MessageCounted(count);
}

void SCLBASE::timeOut()
{
    if (!tcp || tcp->state() != QAbstractSocket::UnconnectedState)
        return;
    if (warningDue(lastReconnectWarning))
        // In one call: a host taken from an instance name may hold "%1".
        mxTrace("tarl::SCLBASE::timeOut")
            << QStringLiteral("trying to connect to %1:%2").arg(host, QString::number(port));
    tcp->close();
    tcp->connectToHost(host, quint16(port), QIODevice::ReadWrite);
}

void SCLBASE::connected()
{
    mxTrace("tarl::SCLBASE::connected") << "TCP link connected..";
    resetReceiver();
    forgetSentFrames();
    unsentAtRead = 0;
    if (timer)
        timer->stop();
}

void SCLBASE::disconnected()
{
    mxTrace("tarl::SCLBASE::disconnected") << "TCP link disconnected..";
    resetReceiver();
    forgetSentFrames();
    if (timer)
        timer->start();
}

void SCLBASE::readyRead()
{
    if (!tcp)
        return;
    // The host is judged by what it left unread before this read, not by the answers to the
    // read itself: those cannot have gone out yet.
    unsentAtRead = tcp->bytesToWrite();
    const QByteArray bytes = tcp->read(mx::MaxReadBytes);
    mxTrace("tarl::SCLBASE::readyRead") << QStringLiteral("TCP link %1 byte(s) available:").arg(bytes.size())
                                        << hexText(bytes);
    reading = true;
    receiveBytes(bytes);
    reading = false;
}

void SCLBASE::resetReceiver()
{
    budget = mx::ReceiveBudget;
    state = 0;
    buffer.clear();
}

void SCLBASE::receiveBytes(const QByteArray& bytes)
{
    for (char c : bytes) {
        // Once the connection is ended here (a host that reads nothing), the rest of the read is
        // neither acknowledged nor acted on: the host sends it again.
        if (tcp && tcp->state() != QAbstractSocket::ConnectedState)
            return;
        receiveByte(c);
    }
}

void SCLBASE::receiveByte(char c)
{
    if (--budget <= 0) {
        if (c == mx::ENQ)
            put_char(mx::ACK);
        resetReceiver();
        ackBeforeFrame = false;
        return;
    }
    // The check byte is whatever the XOR gives, and that may be ENQ itself: taken as a poll, the
    // frame would be dropped while the host reads the ACK as its acceptance. After ETX an ENQ
    // is a poll only when it is not the frame's check.
    if (c == mx::ENQ && !(state == 2 && upperCaseCheck(buffer + c) == c)) {
        put_char(mx::ACK);
        resetReceiver();
        ackBeforeFrame = false;
        return;
    }
    switch (state) {
    case 0:
        if (c == mx::STX) {
            state = 1;
            buffer.append(c);
            frameAfterAck = ackBeforeFrame;
        }
        else {
            budget = mx::ReceiveBudget;
        }
        ackBeforeFrame = c == mx::ACK;
        break;
    case 1:
        if (c == mx::ETX)
            state = 2;
        buffer.append(c);
        break;
    default: {
        buffer.append(c);
        const QByteArray complete = buffer;
        resetReceiver();
        host_receive(complete);
        break;
    }
    }
}

void SCLBASE::host_receive(const QByteArray& bytes)
{
    const int n = bytes.size();
    // The receive machine only hands over STX ... ETX check; anything shorter is not a frame.
    if (n < 3)
        return;
    if (isEcho(bytes)) {
        if (warningDue(lastEchoWarning))
            mxWarning("tarl::SCLBASE::host_receive")
                << "a frame sent by this link came back from the line (an echo): not answered";
        return;
    }
    // The text is read upper-case and the check is over that text. The check byte itself is
    // never upper-cased: a correct check that happens to be a letter p-z would otherwise never match.
    const char computed = upperCaseCheck(bytes);
    const char received = bytes.at(n - 1);
    if (computed != received) {
        if (warningDue(lastChecksumWarning))
            mxTrace("tarl::SCLBASE::host_receive")
                << QStringLiteral("incoming Measurex standard link message checksum error %1/%2, replying <NAK>")
                       .arg(int(static_cast<unsigned char>(received)), 2, 16, QLatin1Char('0'))
                       .arg(int(static_cast<unsigned char>(computed)), 2, 16, QLatin1Char('0'));
        put_char(mx::NAK);
        return;
    }
    mxTrace("tarl::SCLBASE::host_receive") << "incoming Measurex standard link message OK, replying <ACK>";
    put_char(mx::ACK);
    // An ACK that ended the connection (a host that reads nothing) never reached the host.
    if (tcp && tcp->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray message = bytes.mid(1);
    upperCaseText(message, message.size() - 1);
    InComingSCLMessage(message);
    ++count;
    MessageCounted(count);
}

bool SCLBASE::isEcho(const QByteArray& bytes)
{
    // Every reply went out behind an ACK, and a line gives both back in that order. A host's
    // request that reads like a reply sent before comes alone: taken for an echo, it would go
    // without ACK and answer.
    if (!frameAfterAck)
        return false;
    const int at = sentFrames.indexOf(bytes);
    if (at < 0)
        return false;
    // A line gives frames back in the order they went out: those sent before it will not come.
    for (int i = 0; i <= at; ++i)
        sentFrameBytes -= sentFrames.takeFirst().size();
    return true;
}

void SCLBASE::forgetSentFrames()
{
    sentFrames.clear();
    sentFrameBytes = 0;
    ackBeforeFrame = false;
    frameAfterAck = false;
}

void SCLBASE::InComingSCLMessage(QByteArray message)
{
    mxTrace("tarl::SCLBASE::InComingSCLMessage") << "message:" << hexText(message);
    // Fields are read from the text alone: the ETX and check byte at its end never pass as digits.
    const QByteArray text = message.left(qMax(0, message.size() - 2));
    currentText = text;
    // Frame positions less the STX that is no longer there.
    auto field = [&text](int framePosition, int width) { return mx::hexField(text, framePosition - 1, width); };
    const int destination = newStyle ? field(1, 2) : 0;
    const int source = newStyle ? field(3, 2) : 1;
    const int function = field(5, 2);
    const int subFunction = field(7, 2);
    const int start = field(10, 2);
    const int end = field(12, 2);
    mxTrace("tarl::SCLBASE::InComingSCLMessage")
        << QStringLiteral("src=%1, dst=%2, function=%3, sub_func=%4, start=%5, end=%6")
               .arg(source)
               .arg(destination)
               .arg(function)
               .arg(subFunction)
               .arg(start)
               .arg(end);
    switch (function) {
    case 0:
        StatusRequest(subFunction, destination, source);
        break;
    case 2:
        SupervisoryWrite(subFunction, destination, source, field(10, 4));
        break;
    case 3:
        ArrayWrite(subFunction, destination, source, text.mid(13), start, end);
        break;
    case 5:
        StatusBitsRequest(subFunction, destination, source);
        break;
    case 6:
        ArrayRead(subFunction, destination, source, start, end);
        break;
    default:
        if (newStyle)
            ErrorReply(function, destination, source, 1);
        else
            ErrorReply(function, 0, 0, 1);
        break;
    }
}

void SCLBASE::MessageCounted(int) {}

void SCLBASE::StatusRequest(int subFunction, int destination, int source)
{
    ErrorReply(subFunction, destination, source, 2);
}

void SCLBASE::ErrorReply(int, int, int, int) {}
void SCLBASE::SupervisoryWrite(int, int, int, int) {}
void SCLBASE::ArrayWrite(int, int, int, QByteArray, int, int) {}
void SCLBASE::StatusBitsRequest(int, int, int) {}
void SCLBASE::ArrayRead(int, int, int, int, int) {}

QByteArray SCLBASE::replyHeader(int function, int subFunction, int destination, int source, char digit) const
{
    QByteArray out(1, mx::STX);
    if (addressSwap)
        out += mx::hex(destination, 2) + mx::hex(source, 2);
    else
        out += mx::hex(source, 2) + mx::hex(destination, 2);
    out += mx::hex(function, 2) + mx::hex(subFunction, 2);
    out.append(digit);
    return out;
}

bool SCLBASE::isOpen() const
{
    return tcp && tcp->state() == QAbstractSocket::ConnectedState;
}

bool SCLBASE::writeRaw(const QByteArray& bytes)
{
    if (!isOpen())
        return false;
    // A host that sends and never reads would have every answer kept here, the longest replies
    // many times the size of the requests: the connection is ended and made again instead.
    if ((reading ? unsentAtRead : tcp->bytesToWrite()) + bytes.size() > mx::MaxUnsentBytes) {
        mxWarning("tarl::SCLBASE::writeRaw")
            << QStringLiteral("the host has not read %1 bytes of answers, ending the connection")
                   .arg(tcp->bytesToWrite());
        tcp->abort();
        // The reconnect timer runs again once the socket is down (its disconnected notice).
        if (timer && !timer->isActive())
            timer->start();
        return false;
    }
    tcp->write(bytes);
    return true;
}

void SCLBASE::SlotChangeDestination(QString dest)
{
    if (!dest.contains(QLatin1Char(':')))
        return;
    setAddress(dest);
    Run();
}

void SCLBASE::SlotSetToSpcl()
{
    if (!sclType)
        return;
    sclType = false;
    Run();
}

void SCLBASE::SlotSetToScl()
{
    if (sclType)
        return;
    sclType = true;
    Run();
}

void SCLBASE::SlotWriteBytes(QByteArray toHost)
{
    if (!isOpen())
        return;
    const QByteArray bytes = mx::frame(toHost);
    if (bytes.isEmpty() || !writeRaw(bytes))
        return;
    sentFrames.append(bytes);
    sentFrameBytes += bytes.size();
    while (sentFrames.size() > mx::EchoWatch || sentFrameBytes > mx::EchoWatchBytes)
        sentFrameBytes -= sentFrames.takeFirst().size();
}

void SCLBASE::put_char(char c)
{
    if (!isOpen())
        return;
    const QByteArray one(1, c);
    mxTrace("tarl::SCLBASE::put_char") << QStringLiteral("TCP link %1 byte(s) replying:").arg(1) << hexText(one);
    writeRaw(one);
}

} // namespace tarl
