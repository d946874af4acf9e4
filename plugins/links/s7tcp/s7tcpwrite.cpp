/*
 * Turns an item's values into one WRITE telegram and ends the connection when a reply to it is
 * bad. Each request queues the loop-back mode its replies are to be judged in, and each completed
 * reply takes one entry off, so the queue has to stay in step with the reply lengths given to
 * Send. A change of connection state empties it.
 */
#include "s7tcpwrite.h"

#include "s7tcpitem.h"
#include "s7telegram.h"
#include "s7trace_p.h"

using namespace s7telegram;

bool S7TcpWrite::writeRequest(const tarl::S7TcpItem* item, const tarl::TarnVArray& values, int index)
{
    if (!item || !isConnected())
        return false;
    if (lcS7Tcp().isDebugEnabled()) {
        QDebug d = s7Trace("S7TcpWrite::writeRequest");
        d << "s7Name=" << item->s7Name << "s7Offset=" << item->s7Offset << "s7Types=" << item->s7Types
          << "arraySize=" << values.size() << "index=" << index;
        if (!values.isEmpty())
            d << values.first().toString();
    }
    const QByteArray data = writeData(values, item->s7Types);
    // The length field would be cut to its low bits and the rest read as further telegrams.
    if (wordsFor(data.size()) > MaxWords)
        return false;
    const QByteArray head =
        header(OpWrite, dbNumber(item->s7Name), item->s7Offset + index, wordsFor(data.size()));
    // One write for both parts; the replies are announced as for two.
    if (loopBack) {
        // One entry per reply length announced below: two W values make 4 data bytes, so 16 and 4
        // are announced in loop-back mode, otherwise a single 16.
        replyModes.enqueue(true);
        if (!data.isEmpty())
            replyModes.enqueue(true);
    }
    else {
        replyModes.enqueue(false);
    }
    const qint64 written = Send(head + data, loopBack ? HeaderSize : 0, loopBack ? data.size() : HeaderSize);
    return written == HeaderSize + data.size();
}

void S7TcpWrite::readCompleted(const QByteArray& reply)
{
    S7TRACE("S7TcpWrite::readCompleted")
        << QStringLiteral("reading of %1 bytes completed..").arg(reply.size()) << hex(reply);
    // The mode is dequeued even for a reply that is too short. In loop-back mode echoed data under
    // 16 bytes also count as a size error.
    switch (judgeWriteReply(reply, replyMode())) {
    case Verdict::Accepted:
        return;
    case Verdict::SizeError:
        S7TRACE("S7TcpWrite::readCompleted")
            << QStringLiteral("write response size error %1 (%2), aborting connection to:")
                   .arg(reply.size())
                   .arg(HeaderSize)
            << PeerName();
        break;
    default:
        S7TRACE("S7TcpWrite::readCompleted")
            << QStringLiteral("write response error %1, aborting connection to:").arg(errorNumber(reply))
            << PeerName();
        break;
    }
    abortConnection();
}

bool S7TcpWrite::replyMode()
{
    // A reply nobody announced finds the queue empty and is judged by the current setting.
    return replyModes.isEmpty() ? loopBack : replyModes.dequeue();
}

void S7TcpWrite::peerConnected(bool state)
{
    // Replies announced on the connection before are no longer awaited.
    replyModes.clear();
    S7TRACE("S7TcpWrite::peerConnected") << "connection state:" << state;
}
