#pragma once

// Cuts a Net2 byte stream into message bodies. Bytes are handed in as they arrive; a body is
// handed out once all of it is there, so a frame split over reads is decoded once and two
// frames in one read are both decoded.
//
// A body is taken up to the limit of a Net2 message, or longer when the link awaits a longer
// answer (the data of a large item). Of such a body only the bytes the link uses are kept; the
// rest are passed over as they arrive, so the stream stays in step without hoarding memory.

#include <QByteArray>
#include <QList>

namespace tarl {

class Net2FrameReader {
public:
    enum Result { Ok, BadLength };
    enum Next { Body, NeedMore, Bad };

    // Appends bytes and moves every complete body to bodies. BadLength when a length is
    // negative or above the limit: the stream cannot be resynchronised and the caller resets
    // the link; what was read is then dropped.
    Result feed(const QByteArray& bytes, QList<QByteArray>& bodies);

    // The same, one body at a time, so that what the link awaits may change between bodies:
    // append what arrived, then take bodies with next until it answers NeedMore or Bad.
    void append(const QByteArray& bytes);
    Next next(QByteArray& body);

    // The answer the link awaits next: bodies up to longest bytes are taken (never fewer than
    // the limit of a Net2 message), and of each only its first kept bytes are handed out.
    // Applies to frames whose length has not been read yet.
    void expect(qint64 longest, qint64 kept);

    // Forgets a frame under way; the next byte begins a new frame.
    void reset();

    // Bytes of the current frame still to come (0 between frames).
    qint64 awaitedLength() const { return awaited; }
    int buffered() const { return buffer.size() + body.size(); }
    qint32 lastBadLength() const { return badLength; }

private:
    QByteArray buffer;
    int pos = 0;
    bool inFrame = false;
    qint64 awaited = 0;
    qint64 keepLeft = 0;
    QByteArray body;
    qint64 longestTaken = 0;
    qint64 keptOfLongest = 0;
    qint32 badLength = 0;
};

} // namespace tarl
