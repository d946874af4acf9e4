/*
 * Gathers received bytes until the oldest announced length is reached, hands that reply out and
 * starts on the next, so a reply may span several calls of feed.
 */
#include "s7replystream.h"

#include "s7telegram.h"

bool S7ReplyStream::expect(int length)
{
    if (length <= 0 || length > s7telegram::MaxReplySize)
        return false;
    expectedLengths.enqueue(length);
    return true;
}

bool S7ReplyStream::feed(const QByteArray& bytes, QList<QByteArray>& replies)
{
    int at = 0;
    while (at < bytes.size()) {
        if (expectedLengths.isEmpty()) {
            receiveBuffer.clear();
            return false;
        }
        // Always above 0, as expect refuses lengths below 1 and a full reply leaves at once. With
        // 10 announced and 4 held, a read of 8 gives 6 here and 2 to the next reply.
        const int wanted = expectedLengths.head() - receiveBuffer.size();
        const int take = qMin(wanted, int(bytes.size()) - at);
        receiveBuffer.append(bytes.constData() + at, take);
        at += take;
        if (receiveBuffer.size() == expectedLengths.head()) {
            expectedLengths.dequeue();
            replies.append(receiveBuffer);
            receiveBuffer.clear();
        }
    }
    return true;
}

void S7ReplyStream::clear()
{
    expectedLengths.clear();
    receiveBuffer.clear();
}
