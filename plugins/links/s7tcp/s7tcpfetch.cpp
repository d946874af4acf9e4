/*
 * Asks for an item's words with a FETCH header and judges what comes back. A request that went out
 * leaves its mode in replyModes and its item in pendingItems; readCompleted takes the head of
 * each, so both queues have to keep the order of sending. A reply that is not accepted ends the
 * connection.
 */
#include "s7tcpfetch.h"

#include "s7tcpitem.h"
#include "s7telegram.h"
#include "s7trace_p.h"

using namespace s7telegram;

S7TcpFetch::~S7TcpFetch()
{
    pendingItems.clear();
}

bool S7TcpFetch::fetchRequest(tarl::S7TcpItem* item, const tarl::TarnVArray& values, int index)
{
    if (!item || !isConnected())
        return false;
    if (lcS7Tcp().isDebugEnabled()) {
        QDebug d = s7Trace("S7TcpFetch::fetchRequest");
        d << "s7Name=" << item->s7Name << "s7Offset=" << item->s7Offset << "s7Types=" << item->s7Types
          << "arraySize=" << values.size() << "index=" << index;
        if (!values.isEmpty())
            d << values.first().toString();
    }
    const int words = wordsFor(fetchBytes(values.size(), item->s7Types));
    if (words > MaxWords)
        return false;
    // The index counts words from the item's offset: offset 10 with index 3 asks from word 13.
    const QByteArray head = header(OpFetch, dbNumber(item->s7Name), item->s7Offset + index, words);
    replyModes.enqueue(loopBack);
    // The second argument is the reply length to expect: 5 words make HeaderSize + 10 bytes, in
    // loop-back the header alone.
    if (Send(head, loopBack ? HeaderSize : HeaderSize + 2 * words) != HeaderSize)
        return false;
    pendingItems.enqueue(QPointer<tarl::S7TcpItem>(item));
    return true;
}

void S7TcpFetch::readCompleted(const QByteArray& reply)
{
    // Noted before the dequeue: afterwards a null item could mean either a deleted item or a reply
    // nobody asked for.
    const bool requestPending = !pendingItems.isEmpty();
    const QPointer<tarl::S7TcpItem> item = requestPending ? pendingItems.dequeue() : nullptr;
    S7TRACE("S7TcpFetch::readCompleted")
        << QStringLiteral("reading of %1 bytes completed..").arg(reply.size()) << hex(reply);
    // replyMode() removes an entry, so it must be called exactly once per reply.
    switch (judgeFetchReply(reply, replyMode(), requestPending)) {
    case Verdict::Accepted:
        if (item) {
            S7TRACE("S7TcpFetch::readCompleted") << "s7Name=" << item->s7Name << "s7Offset=" << item->s7Offset
                                                 << "s7Types=" << item->s7Types << hex(reply);
        }
        else {
            S7TRACE("S7TcpFetch::readCompleted") << "reply for a deleted item" << hex(reply);
        }
        return;
    case Verdict::SizeError:
        S7TRACE("S7TcpFetch::readCompleted")
            << QStringLiteral("fetch response size error %1 (%2), aborting connection to:")
                   .arg(reply.size())
                   .arg(HeaderSize)
            << PeerName();
        break;
    default:
        S7TRACE("S7TcpFetch::readCompleted")
            << QStringLiteral("fetch response error %1, aborting connection to:").arg(errorNumber(reply))
            << PeerName();
        break;
    }
    abortConnection();
}

bool S7TcpFetch::replyMode()
{
    // With no mode queued, the current setting decides.
    return replyModes.isEmpty() ? loopBack : replyModes.dequeue();
}

void S7TcpFetch::peerConnected(bool state)
{
    S7TRACE("S7TcpFetch::peerConnected") << "connection state:" << state;
    replyModes.clear();
    // The replies of requests sent on a lost connection never come; kept, they would be
    // paired with the replies of the next connection.
    if (!state)
        pendingItems.clear();
}
