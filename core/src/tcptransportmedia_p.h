#pragma once

// The frame reader of the peer transport, reachable from bytes without a socket so that tests,
// benchmarks and fuzzers drive the same code as TcpTransportMedia.
//
// Frame on the stream: uint32 n (little-endian), then n bytes, which are a message that starts with its
// own int32 count n - 4. The reader delivers the message without that inner count.

#include "tarncore_global.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace tarl {

// The inner count; a frame shorter than this cannot hold a message.
constexpr qint32 kFrameInnerCountBytes = 4;
// Far above the largest peer message (a publication of some ten thousand values is well below 1 MiB),
// small enough that a bogus length cannot make the socket buffer grow without bound.
constexpr qint32 kMaxFrameLength = 16 * 1024 * 1024;

class TARNCORE_EXPORT FrameReader {
public:
    enum class Step { NeedMore, Frame, Malformed };

    // Takes at most one frame from the front of in. blockSize carries the state between calls: 0 before
    // a frame's length, else the length of the frame whose body is awaited. A partial frame stays in in.
    // On Malformed the stream cannot be resynchronised; error says why.
    static Step next(QIODevice& in, int& blockSize, QByteArray* message, QString* error,
                     qint32 maxFrameLength = kMaxFrameLength);
};

// Byte entry: feeds the reader with arbitrary pieces of a stream, as TCP may split it.
class TARNCORE_EXPORT FrameAssembler {
public:
    explicit FrameAssembler(qint32 maxFrameLength = kMaxFrameLength) : maxFrameLength(maxFrameLength) {}

    // Every message the bytes complete, in order. After a malformed frame nothing more is delivered
    // until reset().
    QList<QByteArray> feed(const QByteArray& bytes);
    void reset();

    bool failed() const { return !error.isEmpty(); }
    QString errorString() const { return error; }
    int blockSize() const { return awaited; }
    int pendingBytes() const { return pending.size(); }

private:
    qint32 maxFrameLength;
    int awaited = 0;
    QByteArray pending;
    QString error;
};

} // namespace tarl
