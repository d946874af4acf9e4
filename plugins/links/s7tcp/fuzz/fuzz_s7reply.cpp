// Fuzz entry for the reply side of the S7 link: the stream cutter and the reply judges.
// The input is the state and the bytes: byte 0 holds the flags (bit 0 loop-back, bit 1
// the FETCH side), byte 1 the number of replies announced (up to 8), then two bytes per
// announced length (MSB first), one byte with the number of FETCH requests waiting, one
// byte where the stream is split in two reads, and the received bytes.

#include "s7replystream.h"
#include "s7telegram.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool loopBack = data[0] & 1;
    const bool fetchSide = data[0] & 2;
    size_t at = 2;
    const int announced = data[1] % 9;
    S7ReplyStream stream;
    for (int i = 0; i < announced && at + 1 < size; ++i, at += 2)
        stream.expect((data[at] << 8) | data[at + 1]);
    if (at + 2 > size)
        return 0;
    int waiting = data[at++];
    const size_t split = data[at++];
    const QByteArray bytes(reinterpret_cast<const char*>(data + at), int(size - at));
    const int cut = int(qMin<size_t>(split, size_t(bytes.size())));
    QList<QByteArray> replies;
    bool explained = stream.feed(bytes.left(cut), replies);
    if (explained)
        explained = stream.feed(bytes.mid(cut), replies);
    for (const QByteArray& reply : replies) {
        if (reply.isEmpty() || reply.size() > s7telegram::MaxReplySize)
            __builtin_trap();
        if (fetchSide) {
            s7telegram::judgeFetchReply(reply, loopBack, waiting > 0);
            if (waiting > 0)
                --waiting;
        }
        else {
            s7telegram::judgeWriteReply(reply, loopBack);
        }
        (void)s7telegram::errorNumber(reply);
        (void)s7telegram::hex(reply.left(32));
    }
    if (stream.buffered() > s7telegram::MaxReplySize)
        __builtin_trap();
    return 0;
}
