#pragma once

// Cuts the byte stream of one connection into replies by the lengths that the requests
// announced in advance, oldest first. Replies are matched to requests purely by order and
// length; the contents are judged elsewhere (s7telegram).
//
// The buffer never holds more than the oldest announced length, which is itself bounded by
// s7telegram::MaxReplySize. Bytes that no announced reply explains are reported, so the
// connection can be ended before they shift every later reply.

#include <QByteArray>
#include <QList>
#include <QQueue>

class S7ReplyStream {
public:
    // Announces one more reply of this many bytes; lengths of 0 or below, or above the
    // largest reply, are not announced (returns false).
    bool expect(int length);

    // Takes received bytes; complete replies are appended to replies in order. Returns
    // false when bytes arrived that no announced reply explains: those bytes are dropped,
    // and so is a partial reply assembled before them.
    bool feed(const QByteArray& bytes, QList<QByteArray>& replies);

    void clear();
    int pending() const { return expectedLengths.size(); }
    int buffered() const { return receiveBuffer.size(); }

private:
    QQueue<int> expectedLengths;
    QByteArray receiveBuffer;
};
