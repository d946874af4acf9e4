#include "peersender.h"

#include "peertrace_p.h"
#include "tcptransportmedia_p.h"

#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace tarl {

namespace {
constexpr int kFrameLengthBytes = 4;
constexpr int kSendFlags = MSG_DONTWAIT | MSG_NOSIGNAL;

// A message must begin with its own count of the bytes after it, or the peer drops the connection.
bool wellFormed(const QByteArray& message)
{
    return message.size() >= kFrameLengthBytes &&
           qFromLittleEndian<qint32>(message.constData()) == message.size() - kFrameLengthBytes;
}

void appendFrame(QByteArray& out, const QByteArray& message)
{
    char length[kFrameLengthBytes];
    qToLittleEndian(quint32(message.size()), length);
    out.append(length, kFrameLengthBytes);
    out.append(message);
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Writes bytes from their start as far as the kernel takes them now; *failed when the connection
// failed.
qint64 writeSome(int fd, const QByteArray& bytes, bool* failed)
{
    qint64 done = 0;
    *failed = false;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), kSendFlags);
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else {
            *failed = !(n < 0 && wouldBlock(errno));
            break;
        }
    }
    return done;
}
} // namespace

bool PeerSender::Open(int descriptor, const QString& peer)
{
    QMutexLocker locker(&lock);
    if (fd >= 0)
        ::close(fd);
    dropLocked();
    drainArmed = false;
    broken = false;
    lastDirectNs = 0;
    oversizedHandles.clear();
    fd = descriptor >= 0 ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1;
    peerText = peer;
    return fd >= 0;
}

void PeerSender::Close()
{
    QMutexLocker locker(&lock);
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    dropLocked();
    drainArmed = false;
    broken = false;
}

bool PeerSender::isOpen() const
{
    QMutexLocker locker(&lock);
    return fd >= 0;
}

int PeerSender::Descriptor() const
{
    QMutexLocker locker(&lock);
    return fd;
}

void PeerSender::dropLocked()
{
    outbox.clear();
    writing = 0;
    QByteArray().swap(committed);
    committedDone = 0;
}

qint64 PeerSender::boundLocked() const
{
    return qMax(OutputBoundFloor, OutputBoundFactor * largestMessage);
}

qint64 PeerSender::unsentBytes() const
{
    QMutexLocker locker(&lock);
    return unsentLocked();
}

qint64 PeerSender::outputBound() const
{
    QMutexLocker locker(&lock);
    return boundLocked();
}

PeerSender::Outcome PeerSender::Send(const QByteArray& message, const PeerOutbox::Key& key)
{
    if (!wellFormed(message)) {
        peerDebug() << "peer: not sending a message of" << message.size() << "bytes without a matching leading count";
        return Outcome::Dropped;
    }
    const qint64 now = nowNs();
    QMutexLocker locker(&lock);
    if (fd < 0 || broken)
        return Outcome::Dropped;
    // The peer's transport gives up the whole connection on a longer frame, and would again at every
    // attach: refusing this one message keeps the link and every other publication on it.
    if (!FitsAFrame(message)) {
        // Said once a publication: every update of all its values would be refused again.
        if (key.kind == PeerOutbox::Kind::Other || !oversizedHandles.contains(key.handle)) {
            if (key.kind != PeerOutbox::Kind::Other)
                oversizedHandles.insert(key.handle);
            peerDebug() << "peer: not sending a message of" << message.size()
                        << "bytes, longer than a frame may be, to" << peerText;
        }
        return Outcome::Dropped;
    }
    largestMessage = qMax(largestMessage, qint64(message.size()) + kFrameLengthBytes);
    const bool nothingWaits = committedDone == committed.size() && outbox.isEmpty() && !draining;
    if (nothingWaits && now - lastDirectNs >= BurstGapNs) {
        // The frame length and the message in one call.
        char length[kFrameLengthBytes];
        qToLittleEndian(quint32(message.size()), length);
        iovec parts[2] = {{length, size_t(kFrameLengthBytes)},
                          {const_cast<char*>(message.constData()), size_t(message.size())}};
        msghdr header{};
        header.msg_iov = parts;
        header.msg_iovlen = 2;
        ssize_t n;
        do
            n = ::sendmsg(fd, &header, kSendFlags);
        while (n < 0 && errno == EINTR);
        const qint64 framed = qint64(message.size()) + kFrameLengthBytes;
        if (n > 0)
            lastDirectNs = now;
        if (n == framed)
            return Outcome::Sent;
        if (n > 0) {
            // The rest of the frame is promised to the stream: nothing may replace it.
            QByteArray frame;
            frame.reserve(int(framed));
            appendFrame(frame, message);
            committed = frame.mid(int(n));
            committedDone = 0;
        } else if (wouldBlock(errno)) {
            outbox.push(message, key, false);
        } else {
            // The connection is failing; its socket reports the loss to the connection.
            return Outcome::Dropped;
        }
    } else {
        // A reader that keeps up with a burst gets every update; one that falls behind by half the
        // bound gets the latest values instead.
        outbox.push(message, key, unsentLocked() > boundLocked() / 2);
        // A busy maker can keep the connection's thread from running for long: once a write's worth
        // waits and the kernel took all before it, the maker writes the batch itself.
        if (!draining && committedDone == committed.size() && outbox.bytes() >= FlushBytes && !flushLocked())
            return Outcome::Dropped;
    }
    const qint64 unsent = unsentLocked();
    const qint64 bound = boundLocked();
    if (unsent > bound) {
        peerDebug() << "peer: closing" << peerText << "whose unsent output of" << unsent << "bytes passes" << bound;
        dropLocked();
        // Ends the connection for the socket as well: it reads the end and reports the loss as any
        // other. The descriptor stays open until the connection closes the sender in its own thread,
        // where a drain may be writing on it.
        ::shutdown(fd, SHUT_RDWR);
        broken = true;
        return Outcome::OverBound;
    }
    if (drainArmed)
        return Outcome::Sent;
    drainArmed = true;
    return Outcome::Waiting;
}

bool PeerSender::FitsAFrame(const QByteArray& message)
{
    return message.size() <= kMaxFrameLength;
}

QByteArray PeerSender::gatherLocked()
{
    QByteArray batch;
    if (committedDone < committed.size())
        batch = committedDone == 0 ? committed : committed.mid(committedDone);
    QByteArray().swap(committed);
    committedDone = 0;
    while (!outbox.isEmpty() && batch.size() < GatherBytes)
        appendFrame(batch, outbox.takeFirst());
    return batch;
}

bool PeerSender::flushLocked()
{
    // Written under the lock, as a direct message is: no drain writes meanwhile, and the descriptor
    // cannot be closed under the write.
    const QByteArray batch = gatherLocked();
    bool failed = false;
    const qint64 done = writeSome(fd, batch, &failed);
    if (failed) {
        // What waited cannot reach the peer any more; its socket reports the loss.
        dropLocked();
        return false;
    }
    if (done < batch.size()) {
        // The kernel takes no more for now: the rest goes first when the drain finds room.
        committed = batch.mid(int(done));
        committedDone = 0;
    }
    return true;
}

bool PeerSender::Drain()
{
    // Called in the connection's thread only, as Open and Close are: the descriptor stays valid while
    // a batch is written outside the lock.
    for (int round = 0; round < DrainRounds; ++round) {
        QByteArray batch;
        int out = -1;
        {
            QMutexLocker locker(&lock);
            if (fd < 0 || broken) {
                dropLocked();
                drainArmed = false;
                return true;
            }
            batch = gatherLocked();
            if (batch.isEmpty()) {
                drainArmed = false;
                return true;
            }
            draining = true;
            writing = batch.size();
            out = fd;
        }
        bool failed = false;
        const qint64 done = writeSome(out, batch, &failed);
        QMutexLocker locker(&lock);
        draining = false;
        writing = 0;
        if (failed || broken) {
            // What waited cannot reach the peer any more; its socket reports the loss.
            dropLocked();
            drainArmed = false;
            return true;
        }
        if (done < batch.size()) {
            // The kernel takes no more for now: the rest goes first when it does.
            committed = batch.mid(int(done));
            committedDone = 0;
            return false;
        }
    }
    // Still more: the connection's other events get their turn before the next round.
    return false;
}

} // namespace tarl
