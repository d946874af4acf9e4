#pragma once

// Cuts a Net2 byte stream into message bodies. Bytes are handed in as they arrive; a body is
// handed out once all of it is there, so a frame split over reads is decoded once and two
// frames in one read are both decoded.

#include <QByteArray>
#include <QList>

namespace tarl {

class Net2FrameReader {
public:
    enum Result { Ok, BadLength };

    // Appends bytes and moves every complete body to bodies. BadLength when a length is
    // negative or above the limit: the stream cannot be resynchronised and the caller resets
    // the link; what was read is then dropped.
    Result feed(const QByteArray& bytes, QList<QByteArray>& bodies);
    // Forgets a frame under way; the next byte begins a new frame.
    void reset();

    int awaitedLength() const { return awaited; }
    int buffered() const { return buffer.size(); }
    qint32 lastBadLength() const { return badLength; }

private:
    QByteArray buffer;
    int awaited = 0;
    qint32 badLength = 0;
};

} // namespace tarl
