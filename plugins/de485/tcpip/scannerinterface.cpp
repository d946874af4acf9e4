/*
 * Keeps one TCP connection to a scanner board and turns its byte stream into raw profile signals.
 * A repeating timer opens the connection and reopens it after a loss. Received bytes go in chunks
 * through the assembler, and each frame it completes is decoded, traced and signalled as a profile
 * of fixed size. A second, single-shot timer bounds the time a partial frame may be held;
 * connecting, disconnecting and that timer running out all drop what is held.
 */
#include "scannerinterface.h"

#include "de485tcpipinstance.h"
#include "de485trace_p.h"
#include "linkaddress_p.h"
#include "scannerframe.h"

#include <QTimer>

#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace de485 {

// A parent that is no DE485TcpIpInstance leaves owner null, which verboseLevel() and logHeader()
// cover with defaults. The socket does not connect here: the first attempt comes one
// reconnectPeriod after construction, when the timer first fires.
ScannerInterface::ScannerInterface(const QVariant& linkSettings, int linkID, int reconnectPeriod, int profileSize,
                                   QObject* parent)
    : QTcpSocket(parent), owner(qobject_cast<DE485TcpIpInstance*>(parent)), linkID(linkID),
      reconnectPeriod(reconnectPeriod), profileSize(profileSize)
{
    reconnectTimer = new QTimer(this);
    receiveTimer = new QTimer(this);
    connect(this, &QTcpSocket::connected, this, &ScannerInterface::SlotConnected);
    connect(this, &QTcpSocket::disconnected, this, &ScannerInterface::SlotDisconnected);
    connect(this, &QTcpSocket::readyRead, this, &ScannerInterface::SlotBytesReady);

    TakeLinkAddress(linkSettings, linkID, logHeader(), &host, &port);
    reconnectTimer->setInterval(reconnectPeriod);
    connect(reconnectTimer, &QTimer::timeout, this, &ScannerInterface::SlotReconnectTimeout);
    reconnectTimer->start();
    receiveTimer->setSingleShot(true);
    connect(receiveTimer, &QTimer::timeout, this, &ScannerInterface::SlotReceiveTimeout);
}

ScannerInterface::~ScannerInterface()
{
    // Must come first: abort() on an open connection emits disconnected, and SlotDisconnected()
    // would then stop a receiveTimer that is already deleted. It also means that destruction sends
    // no SignalLinkConnected.
    disconnect(this, nullptr, this, nullptr);
    delete reconnectTimer;
    delete receiveTimer;
    abort();
}

int ScannerInterface::verboseLevel() const
{
    return owner ? owner->GetVerboseLevel() : 1;
}

QByteArray ScannerInterface::logHeader() const
{
    return owner ? owner->GetLogHeader() : QByteArray("de485tcpip:");
}

void ScannerInterface::SlotReconnectTimeout()
{
    // The timer keeps ticking while the link is up, so such ticks are ignored here, as are those
    // that find a host lookup or connection attempt still under way.
    if (connectedUp || state() != QAbstractSocket::UnconnectedState)
        return;
    if (verboseLevel() >= 1)
        deTrace(logHeader()) << QStringLiteral("trying to connect to %1> %2:%3")
                                    .arg(QString::number(linkID + 1), host, QString::number(port));
    connectToHost(host, quint16(port), QIODevice::ReadWrite);
}

void ScannerInterface::SlotConnected()
{
    dropPartialFrame();
    // Read at every verbose level, because this empties the socket's buffer as well as feeding the
    // trace.
    const QByteArray stale = readAll();
    if (verboseLevel() >= 1)
        deTrace(logHeader()) << QStringLiteral("socket connected, flushing input: %1> %2")
                                    .arg(linkID + 1)
                                    .arg(QString::fromLatin1(stale.toHex()));
    connectedUp = true;
    emit SignalLinkConnected(linkID, true);
    setSocketOptions();
}

// Applies the reconnect period as the time limit of the socket. It runs on each new connection,
// since every connection has a new descriptor. A failure is only traced and the link stays up.
void ScannerInterface::setSocketOptions()
{
    const int fd = int(socketDescriptor());
    struct timeval tv;
    // The period is in milliseconds and timeval wants seconds and microseconds: 2500 becomes 2 s
    // and 500000 us. TCP_USER_TIMEOUT takes milliseconds, so it gets the period unchanged.
    tv.tv_sec = reconnectPeriod / 1000;
    tv.tv_usec = (reconnectPeriod % 1000) * 1000;
    const unsigned int userTimeout = unsigned(reconnectPeriod);
    const char* failed = nullptr;
    // The chain ends at the first failure, so the options after it are not set and the trace names
    // just that one.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0)
        failed = "error setting socket options for input operations timeout: %1> %2";
    else if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0)
        failed = "error setting socket options for output operations timeout: %1> %2";
    else if (::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0)
        failed = "error setting socket options for TCP user timeout: %1> %2";
    if (failed && verboseLevel() >= 1)
        deTrace(logHeader()) << QString::fromLatin1(failed).arg(linkID + 1).arg(QString::fromLocal8Bit(strerror(errno)));
}

void ScannerInterface::SlotDisconnected()
{
    if (verboseLevel() >= 1)
        deTrace(logHeader()) << QStringLiteral("socket disconnected: %1>").arg(linkID + 1);
    connectedUp = false;
    // The rest of a frame cut here never comes: the next connection's first frame would be glued
    // onto its start within the frame's time and signalled as one profile.
    dropPartialFrame();
    emit SignalLinkConnected(linkID, false);
}

void ScannerInterface::dropPartialFrame()
{
    receiveTimer->stop();
    assembler.clear();
}

void ScannerInterface::SlotReceiveTimeout()
{
    // A frame that did not complete in time is dropped; the next one starts afresh.
    dropPartialFrame();
}

void ScannerInterface::SlotBytesReady()
{
    // Loops until nothing is left, because readyRead is emitted again only when new data arrives.
    while (bytesAvailable() > 0)
        BytesReceived(read(ScannerReadChunk));
}

void ScannerInterface::BytesReceived(const QByteArray& bytes)
{
    // Chunks are fed one by one so that the timer is settled after each. Of 1200 bytes of
    // back-to-back frames, the first 512 complete a frame and leave 3 bytes, the next 512 complete
    // another and leave 6, and the last 176 leave 182 waiting under the timer.
    for (int pos = 0; pos < bytes.size(); pos += ScannerReadChunk) {
        const QList<QByteArray> frames = assembler.feed(bytes.mid(pos, ScannerReadChunk));
        // A complete frame ends its time; bytes held after it (the next frame's start, or a
        // stray byte) get a time of their own.
        if (!frames.isEmpty() || assembler.pendingBytes() == 0)
            receiveTimer->stop();
        // A running timer is not restarted, so the limit counts from the first bytes held and a
        // slow trickle cannot extend it.
        if (assembler.pendingBytes() > 0 && !receiveTimer->isActive())
            receiveTimer->start(ScannerFrameTimeoutMs);
        for (const QByteArray& f : frames)
            takeFrame(f);
    }
}

void ScannerInterface::takeFrame(const QByteArray& bytes)
{
    const ScannerFrame frame = ScannerFrame::decode(bytes);
    const int level = verboseLevel();
    if (level >= 2) {
        deTrace(logHeader()) << QStringLiteral("successfully received complete scanner data on scanner link: %1")
                                    .arg(linkID + 1);
        deTrace(logHeader()) << QStringLiteral("SOFrame: %1, SCStart: %2, SCStop: %3, nbrDbx: %4, scanDir: %5, "
                                               "centerDbx: %6")
                                    .arg(frame.soFrame)
                                    .arg(frame.scStart)
                                    .arg(frame.scStop)
                                    .arg(frame.nbrDbx)
                                    .arg(frame.scanDir)
                                    .arg(frame.centerDbx);
    }
    if (level >= 3) {
        // Ten databoxes to a trace line; qMin shortens the last one, so 25 databoxes give lines of
        // 10, 10 and 5.
        for (int k = 0; k < frame.databoxes.size(); k += 10) {
            QStringList values;
            for (int j = k; j < qMin(k + 10, int(frame.databoxes.size())); ++j)
                values << QString::number(frame.databoxes.at(j));
            deTrace(logHeader()) << "data dump:" << values.join(QStringLiteral(", "));
        }
    }
    if (level >= 2)
        deTrace(logHeader()) << QStringLiteral("adjusted data mapping on scanner link: %1, nbrDbx: %2, centerDbx: %3")
                                    .arg(linkID + 1)
                                    .arg(frame.valid)
                                    .arg(frame.centre);
    // Emitted for every complete frame, even one with no valid databox, whose profile is all
    // zeros. The values are still raw; the correlation curve is not applied here.
    emit SignalScannerProfile(linkID, frame.placeProfile(profileSize));
}

} // namespace de485
