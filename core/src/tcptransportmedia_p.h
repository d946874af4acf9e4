#pragma once

// The frame reader of the peer transport, reachable from bytes without a socket so that tests,
// benchmarks and fuzzers drive the same code as TcpTransportMedia.
//
// Frame on the stream: uint32 n (little-endian), then n bytes, which are a message that starts with its
// own int32 count n - 4. The reader delivers the message without that inner count.
//
// A frame whose body has not all arrived is kept by the reader itself, growing with the bytes that
// did arrive (never with what the length only announces), so the socket's own read buffer stays
// small. The bytes of large unfinished frames are charged to a budget shared by every connection of
// the process: many peers that each announce a large frame and send it slowly cannot make the
// process hold more than the budget; the connection that would pass it is refused.

#include "tarncore_global.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

class QIODevice;

namespace tarl {

// The inner count; a frame shorter than this cannot hold a message.
constexpr qint32 kFrameInnerCountBytes = 4;
// Far above the largest peer message (a publication of some ten thousand values is well below 1 MiB),
// small enough that a bogus length cannot make the socket buffer grow without bound.
constexpr qint32 kMaxFrameLength = 16 * 1024 * 1024;
// Unfinished frames up to this size are not charged to the shared budget: every update of an ordinary
// publication stays out of reach of peers that hold the budget.
constexpr qint32 kUnchargedFrameLength = 64 * 1024;
// All unfinished frames of the process together: four frames of the largest size.
constexpr qint64 kPartialFramesBudget = 4 * qint64(kMaxFrameLength);

// Bytes held for unfinished frames, shared by the readers that charge it.
class TARNCORE_EXPORT FrameBudget {
public:
    explicit FrameBudget(qint64 bound) : bound(bound) {}
    // Takes bytes from the budget; false (and nothing taken) when that would pass the bound.
    bool charge(qint64 bytes);
    void release(qint64 bytes);
    qint64 used() const { return inUse.load(); }
    qint64 limit() const { return bound; }

    // The budget of every transport of the process.
    static FrameBudget& process();

private:
    const qint64 bound;
    std::atomic<qint64> inUse{0};
};

class TARNCORE_EXPORT FrameReader {
public:
    // OverBudget: the frame's bytes would pass the shared budget; the stream is given up as well.
    enum class Step { NeedMore, Frame, Malformed, OverBudget };

    explicit FrameReader(qint32 maxFrameLength = kMaxFrameLength, FrameBudget* budget = nullptr)
        : maxFrameLength(maxFrameLength), budget(budget)
    {
    }
    ~FrameReader() { reset(); }
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Takes at most one frame from in; the body of an unfinished frame is moved into the reader. On
    // Malformed or OverBudget the stream cannot be resynchronised; error says why.
    Step next(QIODevice& in, QByteArray* message, QString* error);
    // Length of the frame whose body is awaited; 0 between frames.
    int blockSize() const { return awaited; }
    // Body bytes of the awaited frame held so far.
    int partialBytes() const { return partial.size(); }
    // Forgets an unfinished frame and gives its memory and budget back.
    void reset();

private:
    Step takeBody(QByteArray* message, QString* error);
    bool grow(int needed);

    qint32 maxFrameLength;
    FrameBudget* budget;
    int awaited = 0;
    QByteArray partial;
    qint64 charged = 0;
};

// Byte entry: feeds the reader with arbitrary pieces of a stream, as TCP may split it.
class TARNCORE_EXPORT FrameAssembler {
public:
    explicit FrameAssembler(qint32 maxFrameLength = kMaxFrameLength, FrameBudget* budget = nullptr)
        : reader(maxFrameLength, budget)
    {
    }

    // Every message the bytes complete, in order. After a malformed frame nothing more is delivered
    // until reset().
    QList<QByteArray> feed(const QByteArray& bytes);
    void reset();

    bool failed() const { return !error.isEmpty(); }
    QString errorString() const { return error; }
    int blockSize() const { return reader.blockSize(); }
    // Bytes taken in that no delivered message holds yet.
    int pendingBytes() const { return pending.size() + reader.partialBytes(); }

private:
    FrameReader reader;
    QByteArray pending;
    QString error;
};

} // namespace tarl
