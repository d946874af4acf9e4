#include "transceiver2.h"

#include "de485tcpipinstance.h"
#include "de485trace_p.h"
#include "linkaddress_p.h"
#include "decodex.h"

#include <QHostAddress>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <limits>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace de485 {

namespace {

// The word after the ID: "STATUS" of "[D01:STATUS]", "POSITION" of "[D01:POSITION:100:98]".
QString secondField(const QString& text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    int end = colon + 1;
    while (end < text.size() && text.at(end) != QLatin1Char(':') && text.at(end) != QLatin1Char(']'))
        ++end;
    return text.mid(colon + 1, end - colon - 1);
}

// Whether an answer has the form the request asks for. Only the commands whose answers carry
// a word of their own are told apart; an answer to any other request fits unless it carries one
// of those words.
bool answerFitsRequest(const QString& request, const QString& answer)
{
    const QString command = secondField(request);
    const QString word = secondField(answer);
    if (command == QLatin1String("STATUS") || command == QLatin1String("GETSLOPE"))
        return word == QLatin1String("POSITION");
    if (command == QLatin1String("SET POINT") || command == QLatin1String("SETSLOPE"))
        return answer.contains(QLatin1String("ACK"));
    if (command == QLatin1String("GETADCOFS") || command == QLatin1String("SETADCOFS") ||
        command == QLatin1String("SETADCOFSMAN"))
        return word == QLatin1String("ADO");
    if (command == QLatin1String("ADC"))
        return word == QLatin1String("ADC");
    if (command == QLatin1String("VERSION") || command == QLatin1String("GETLIMITS"))
        return word != QLatin1String("POSITION") && word != QLatin1String("ADO") &&
               word != QLatin1String("ADC") && word != QLatin1String("ACK");
    return true;
}

} // namespace

TransCeiver2::TransCeiver2(const QVariant& linkSettings, int linkID, int reconnectPeriod, QObject* parent)
    : QTcpSocket(parent), owner(qobject_cast<DE485TcpIpInstance*>(parent)), linkID(linkID),
      reconnectPeriod(reconnectPeriod)
{
    reconnectTimer = new QTimer(this);
    sendTimer = new QTimer(this);
    connect(this, &QTcpSocket::connected, this, &TransCeiver2::SlotConnected);
    connect(this, &QTcpSocket::disconnected, this, &TransCeiver2::SlotDisconnected);
    connect(this, &QTcpSocket::readyRead, this, &TransCeiver2::SlotBytesReady);

    TakeLinkAddress(linkSettings, linkID, logHeader(), &host, &port);

    reconnectTimer->setInterval(reconnectPeriod);
    connect(reconnectTimer, &QTimer::timeout, this, &TransCeiver2::SlotReconnectTimeout);
    reconnectTimer->start();
    sendTimer->setSingleShot(true);
    connect(sendTimer, &QTimer::timeout, this, &TransCeiver2::SlotSendTimeout);
}

TransCeiver2::~TransCeiver2()
{
    // No reports from a transceiver that is going away.
    disconnect(this, nullptr, this, nullptr);
    delete reconnectTimer;
    delete sendTimer;
    // A frame written in this same turn (a list dispatched just before the unload) would wait
    // for an event loop this socket no longer gets: abort() would drop it.
    if (state() == QAbstractSocket::ConnectedState) {
        flush();
        if (bytesToWrite() > 0)
            waitForBytesWritten(GoingAwayFlushMs);
    }
    abort();
}

int TransCeiver2::verboseLevel() const
{
    return owner ? owner->GetVerboseLevel() : 1;
}

QByteArray TransCeiver2::logHeader() const
{
    return owner ? owner->GetLogHeader() : QByteArray("de485tcpip:");
}

bool TransCeiver2::SendFrames(int key, int base, int sendTimeout, const TarnVArray& list)
{
    if (!linkUp || !isIdle())
        return false;
    // No frame was awaiting an answer: bytes held without "]" are the rest of noise or of a
    // stray, and would spoil the answer to the first frame of this list.
    const QByteArray stale = framer.takeAll();
    if (!stale.isEmpty() && verboseLevel() >= 3)
        deTrace(logHeader()) << QStringLiteral("flushing input before the next list: %1> %2")
                                    .arg(linkID + 1)
                                    .arg(QString::fromLatin1(stale));
    // A late answer begun in those bytes ends with the next "]": that piece is the rest of it,
    // not the answer to the first frame of this list.
    if (stale.lastIndexOf('[') > stale.lastIndexOf(']'))
        cutAnswerPending = true;
    frames = list;
    userKey = key;
    completionBase = base;
    frameIndex = 0;
    sendTimer->setInterval(sendTimeout);
    WriteNextFrame();
    return true;
}

void TransCeiver2::WriteNextFrame()
{
    if (frameIndex >= frames.size())
        return;
    const QString frame = frames.at(frameIndex).toString();
    if (verboseLevel() >= 3)
        deTrace(logHeader()) << QStringLiteral("writing to socket: %1>%2").arg(linkID + 1).arg(frame);
    freshConnection = false;
    sendTimer->start();
    write(frame.toLatin1());
}

void TransCeiver2::SlotReconnectTimeout()
{
    if (linkUp || state() != QAbstractSocket::UnconnectedState)
        return;
    if (verboseLevel() >= 1)
        deTrace(logHeader())
            << QStringLiteral("trying to connect to %1> %2:%3")
                   .arg(QString::number(linkID + 1), host, QString::number(port));
    connectToHost(host, quint16(port), QIODevice::ReadWrite);
}

void TransCeiver2::SlotConnected()
{
    const QByteArray stale = framer.takeAll() + readAll();
    if (verboseLevel() >= 1)
        deTrace(logHeader()) << QStringLiteral("socket connected, flushing input: %1> %2")
                                    .arg(linkID + 1)
                                    .arg(QString::fromLatin1(stale));
    frameIndex = 0;
    frames.clear();
    lateId.clear();
    cutAnswerPending = false;
    linkUp = true;
    freshConnection = true;
    emit SignalLinkConnected(linkID, true);
    setSocketOptions();
}

void TransCeiver2::setSocketOptions()
{
    const qintptr fd = socketDescriptor();
    struct timeval tv;
    tv.tv_sec = reconnectPeriod / 1000;
    tv.tv_usec = (reconnectPeriod % 1000) * 1000;
    const unsigned int userTimeout = unsigned(reconnectPeriod);
    const char* failed = nullptr;
    if (::setsockopt(int(fd), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
        failed = "error setting socket options for input operations timeout: %1> %2";
    else if (::setsockopt(int(fd), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
        failed = "error setting socket options for output operations timeout: %1> %2";
    else if (::setsockopt(int(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0)
        failed = "error setting socket options for TCP user timeout: %1> %2";
    if (failed && verboseLevel() >= 1)
        deTrace(logHeader())
            << QString::fromLatin1(failed).arg(linkID + 1).arg(QString::fromLocal8Bit(strerror(errno)));
}

void TransCeiver2::SlotDisconnected()
{
    if (verboseLevel() >= 1)
        deTrace(logHeader()) << QStringLiteral("socket disconnected: %1>").arg(linkID + 1);
    frameIndex = 0;
    frames.clear();
    framer.clear();
    lateId.clear();
    cutAnswerPending = false;
    // The list is gone with the line; a time-out still running would report a frame that was
    // never going to be answered.
    sendTimer->stop();
    linkUp = false;
    emit SignalLinkConnected(linkID, false);
}

void TransCeiver2::SlotBytesReady()
{
    if (freshConnection) {
        // What the server sends on its own after the connection came up is no answer.
        const QByteArray stale = readAll();
        if (verboseLevel() >= 1)
            deTrace(logHeader()) << QStringLiteral("socket connected, flushing input: %1> %2")
                                        .arg(linkID + 1)
                                        .arg(QString::fromLatin1(stale));
        return;
    }
    BytesReceived(readAll());
}

void TransCeiver2::BytesReceived(const QByteArray& bytes)
{
    const int dropped = framer.append(bytes);
    if (dropped > 0 && verboseLevel() >= 1)
        deTrace(logHeader()) << QStringLiteral("dropping %1 bytes without end of answer: %2> from %3:%4")
                                    .arg(dropped)
                                    .arg(linkID + 1)
                                    .arg(peerAddress().toString())
                                    .arg(peerPort());
    QByteArray piece;
    while (framer.takeAnswer(&piece)) {
        takeAnswer(piece);
        // A report may have taken the line down, and the rest with it.
        if (!linkUp)
            return;
    }
}

void TransCeiver2::takeAnswer(const QByteArray& piece)
{
    QString text = QString::fromLatin1(piece);
    if (verboseLevel() >= 3)
        deTrace(logHeader()) << QStringLiteral("reading from socket: %1> %2").arg(linkID + 1).arg(text);
    // The rest of the answer the time-out cut short: taken for the awaited frame's answer, it
    // would write the next frame while that frame's actuator is still to answer.
    const bool restOfCutAnswer = cutAnswerPending && !piece.contains('[');
    cutAnswerPending = false;
    if (restOfCutAnswer) {
        if (verboseLevel() >= 2)
            deTrace(logHeader()) << QStringLiteral("dropping the rest of an answer cut by the time-out: %1> %2")
                                        .arg(linkID + 1)
                                        .arg(text);
        return;
    }
    // An answer has one "[": a second one starts a new answer, and what stood before it was
    // broken off (a collision on the bus, an actuator reset half way). Left in front, it would
    // cost the whole answer after it, and the frame would count as unanswered.
    const int lastOpen = text.lastIndexOf(QLatin1Char('['));
    if (text.startsWith(QLatin1Char('[')) && lastOpen > 0) {
        if (verboseLevel() >= 2)
            deTrace(logHeader()) << QStringLiteral("dropping a broken-off answer: %1> %2")
                                        .arg(linkID + 1)
                                        .arg(text.left(lastOpen));
        text = text.mid(lastOpen);
    }
    if (!text.startsWith(QLatin1Char('[')))
        text = QString();
    if (!text.isNull() && frameIndex < frames.size()) {
        // Answers are matched to frames by order; one from another actuator (a late answer of
        // a frame that already timed out, or a stray) would shift every answer after it.
        const QString request = frames.at(frameIndex).toString();
        const QString expected = DECodex::FrameId(request);
        const QString got = DECodex::FrameId(text);
        if (got != expected) {
            if (got == lateId)
                lateId.clear();
            if (verboseLevel() >= 2)
                deTrace(logHeader()) << QStringLiteral(
                                            "dropping answer of another actuator: %1> %2 (awaiting %3)")
                                            .arg(linkID + 1)
                                            .arg(text, expected);
            return;
        }
        // The same actuator was asked again after a time-out: an answer of the other kind is the
        // one that came too late.
        if (got == lateId && !answerFitsRequest(request, text)) {
            lateId.clear();
            if (verboseLevel() >= 2)
                deTrace(logHeader()) << QStringLiteral("dropping late answer: %1> %2 (awaiting %3)")
                                            .arg(linkID + 1)
                                            .arg(text, request);
            return;
        }
    }
    advanceFrame();
    if (frameIndex < frames.size())
        WriteNextFrame();
    else
        sendTimer->stop();
    emit SignalActuatorsAnswer(linkID, userKey, completionIndex(), QVariant(text));
}

void TransCeiver2::advanceFrame()
{
    if (frameIndex < std::numeric_limits<int>::max())
        ++frameIndex;
}

int TransCeiver2::completionIndex() const
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), qint64(completionBase) + frameIndex,
                              std::numeric_limits<int>::max()));
}

void TransCeiver2::SlotSendTimeout()
{
    const QByteArray stale = framer.takeAll() + readAll();
    if (verboseLevel() >= 3)
        deTrace(logHeader()) << QStringLiteral("socket send timeout, flushing input: %1> %2")
                                    .arg(linkID + 1)
                                    .arg(QString::fromLatin1(stale));
    if (frameIndex < frames.size())
        lateId = DECodex::FrameId(frames.at(frameIndex).toString());
    // An answer begun in those bytes is cut; one cut before and not yet ended may still be
    // coming (an actuator stalled over more than one time-out): its rest is no answer either.
    if (stale.lastIndexOf('[') > stale.lastIndexOf(']'))
        cutAnswerPending = true;
    advanceFrame();
    if (frameIndex < frames.size())
        WriteNextFrame();
    emit SignalActuatorsAnswer(linkID, userKey, completionIndex(), QVariant());
}

} // namespace de485
