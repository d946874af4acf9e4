/*
 * Cuts length-prefixed bodies out of chunks of any size by alternating between two states: reading
 * a 4-byte length, then consuming that many bytes. Used input is marked by pos and cut from buffer
 * later, while the body under way collects apart from it. A caller appends, then calls next until
 * it stops answering Body; feed does both.
 */
#include "net2framereader.h"

#include "net2header.h"

namespace tarl {

void Net2FrameReader::expect(qint64 longest, qint64 kept)
{
    longestTaken = longest;
    keptOfLongest = kept;
}

void Net2FrameReader::append(const QByteArray& bytes)
{
    if (pos > 0) {
        buffer.remove(0, pos);
        pos = 0;
    }
    buffer.append(bytes);
}

Net2FrameReader::Next Net2FrameReader::next(QByteArray& out)
{
    for (;;) {
        if (!inFrame) {
            if (buffer.size() - pos < 4) {
                buffer.remove(0, pos);
                pos = 0;
                return NeedMore;
            }
            const qint32 length = net2::readInt(buffer.constData() + pos);
            pos += 4;
            // With longestTaken still 0, a length of 1048576 passes and 1048577 is refused.
            if (length < 0 || length > qMax<qint64>(Net2MaxFrameLength, longestTaken)) {
                badLength = length;
                // badLength survives the reset, so lastBadLength can still report it.
                reset();
                return Bad;
            }
            inFrame = true;
            awaited = length;
            // A body within the limit of a Net2 message is kept whole.
            keepLeft =
                length <= Net2MaxFrameLength ? length : qMin<qint64>(length, qMax<qint64>(0, keptOfLongest));
            body.clear();
        }
        const qint64 take = qMin<qint64>(buffer.size() - pos, awaited);
        // With 2000000 bytes awaited and 5000 to keep, a chunk of 8000 adds 5000 to body and
        // leaves 1992000 awaited.
        const qint64 keep = qMin(take, keepLeft);
        body.append(buffer.constData() + pos, int(keep));
        keepLeft -= keep;
        awaited -= take;
        pos += int(take);
        if (awaited > 0) {
            buffer.remove(0, pos);
            pos = 0;
            return NeedMore;
        }
        inFrame = false;
        out = body;
        body.clear();
        return Body;
    }
}

Net2FrameReader::Result Net2FrameReader::feed(const QByteArray& bytes, QList<QByteArray>& bodies)
{
    append(bytes);
    for (;;) {
        QByteArray b;
        switch (next(b)) {
        case Body:
            bodies.append(b);
            break;
        case NeedMore:
            return Ok;
        case Bad:
            return BadLength;
        }
    }
}

void Net2FrameReader::reset()
{
    buffer.clear();
    pos = 0;
    inFrame = false;
    awaited = 0;
    keepLeft = 0;
    body.clear();
}

} // namespace tarl
