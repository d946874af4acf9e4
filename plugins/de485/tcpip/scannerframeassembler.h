#pragma once

// Assembly of the scanner board's 509-byte frames (see scannerframe.h) from the bytes of its
// TCP link, without the socket: tests and fuzzers feed it directly.
//
// Bytes are taken in reads of at most ScannerReadChunk bytes, as the link reads its socket. A
// frame begins with 0xEF 0xBE; held bytes that do not are dropped whole with the rest of that
// read (the frame has no check sum, so a start searched for inside noise would take noise for
// frames; the board's next frame starts afresh). Bytes after a complete frame start the next
// one, so frames written back to back are all taken. The owner bounds the time a frame may
// take and calls clear() when it runs out; at most one frame and one read are ever held.

#include <QByteArray>
#include <QList>

namespace de485 {

// Bytes taken from the socket at a time: a frame and one read bound the buffer.
constexpr int ScannerReadChunk = 512;

class ScannerFrameAssembler {
public:
    // Adds received bytes (in reads of at most ScannerReadChunk) and returns the frames they
    // completed, each exactly ScannerFrameSize bytes, in order.
    QList<QByteArray> feed(const QByteArray& bytes);
    // Drops the frame being assembled (its time ran out).
    void clear() { buffer.clear(); }
    // Bytes of the frame being assembled; the owner's time limit runs while there are any.
    int pendingBytes() const { return int(buffer.size()); }

private:
    QByteArray buffer;
};

} // namespace de485
