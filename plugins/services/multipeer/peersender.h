#pragma once

// The sending half of one peer connection, usable from any thread: offered publications forward
// their updates from the thread that makes them, without a hop into the peer plug-in's thread.
//
// A message goes out at once, in one system call with its frame length in front, when nothing waits
// before it, the kernel takes it and the previous one did not leave just before it. Otherwise it
// waits in the outbox, where a newer value of a publication may still replace an older one
// (PeerOutbox). Once FlushBytes wait and the kernel took everything before them, the thread that
// sends writes them itself, many frames a write; Drain writes what is left in the peer plug-in's
// thread. A burst then costs its maker no system call per update and its reader no read per update,
// a single update still leaves at once, and a burst does not wait for the peer plug-in's thread,
// which a busy maker can keep from running for long (its updates then piled up to the point where
// newer values replaced older ones, though the kernel had room for them).
//
// The sender writes on a duplicate of the connection's descriptor, so that it never writes on a
// descriptor the socket object closed and the system may have given to another socket; Close, which
// the connection calls as soon as its socket leaves the connected state, closes it.
//
// Threads and locks: Open, Close and Drain are called in the connection's thread only, Send from any
// thread. Every call takes the sender's mutex, a leaf; nothing is called out under it. Send writes
// under it (a message, or a batch of at most GatherBytes), a drain writes its batch outside it.

#include "peeroutbox.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>

namespace tarl {

class PeerSender {
public:
    enum class Outcome {
        Sent,     // written, or committed behind earlier bytes
        Waiting,  // the first message that waits: the caller arms Drain
        Dropped,  // the connection is not open
        OverBound // unsent output passed the bound: everything was dropped and the connection shut
    };

    PeerSender() = default;
    ~PeerSender() { Close(); }
    PeerSender(const PeerSender&) = delete;
    PeerSender& operator=(const PeerSender&) = delete;

    // Starts sending on a duplicate of descriptor; peer names the connection in log lines.
    bool Open(int descriptor, const QString& peer);
    // Stops sending, closes the duplicate and gives back everything that waited.
    void Close();
    bool isOpen() const;
    // The duplicate written on, -1 when closed; for the connection's write notifier.
    int Descriptor() const;

    // message is a peer message with its own leading count.
    Outcome Send(const QByteArray& message, const PeerOutbox::Key& key);
    // Whether the peer's transport takes a message this long as one frame; Send refuses one it does
    // not, whatever the state of the connection.
    static bool FitsAFrame(const QByteArray& message);
    // Writes what waits as far as the kernel takes it; true when nothing waits any more (the drain
    // is then disarmed and the next message that has to wait arms it again).
    bool Drain();

    qint64 unsentBytes() const;
    qint64 outputBound() const;

    // Unsent output a connection may have: this many times its largest message, never less than
    // the floor, which is what the telnet service allows a client.
    static constexpr qint64 OutputBoundFactor = 4;
    static constexpr qint64 OutputBoundFloor = 1024 * 1024;
    // Bytes gathered from the outbox for one write.
    static constexpr qint64 GatherBytes = 256 * 1024;
    // Bytes waiting in the outbox that the sending thread writes itself.
    static constexpr qint64 FlushBytes = 16 * 1024;
    // A message that follows the previous one this closely is part of a burst and waits for the
    // drain, which writes the burst in a few large writes.
    static constexpr qint64 BurstGapNs = 50 * 1000;
    // Batches one drain writes before the connection's other events get their turn.
    static constexpr int DrainRounds = 8;

private:
    qint64 unsentLocked() const { return committed.size() - committedDone + writing + outbox.bytes(); }
    qint64 boundLocked() const;
    void dropLocked();
    // Moves what waits into one buffer for a write outside the lock: the committed rest first.
    QByteArray gatherLocked();
    // Writes what waits as far as the kernel takes it now; false when the connection failed, and
    // everything was dropped.
    bool flushLocked();

    mutable QMutex lock;
    int fd = -1;
    QString peerText;
    // The rest of frames a write took in part: promised to the stream, nothing may replace it.
    QByteArray committed;
    int committedDone = 0;
    PeerOutbox outbox;
    // Bytes a drain is writing outside the lock; nothing goes out directly meanwhile.
    qint64 writing = 0;
    bool draining = false;
    bool drainArmed = false;
    // Past the bound: shut down, nothing more is sent until the connection closes the sender.
    bool broken = false;
    qint64 lastDirectNs = 0;
    // Publications whose message was refused as longer than a frame, since the connection opened.
    QSet<int> oversizedHandles;
    // The largest message handed over, framed: the output bound follows it.
    qint64 largestMessage = 0;
};

} // namespace tarl
