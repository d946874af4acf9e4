#include "net2framereader.h"

#include "net2header.h"

namespace tarl {

Net2FrameReader::Result Net2FrameReader::feed(const QByteArray& bytes, QList<QByteArray>& bodies)
{
    buffer.append(bytes);
    int pos = 0;
    Result result = Ok;
    for (;;) {
        if (awaited == 0) {
            if (buffer.size() - pos < 4)
                break;
            const qint32 length = net2::readInt(buffer.constData() + pos);
            pos += 4;
            if (length < 0 || length > Net2MaxFrameLength) {
                badLength = length;
                result = BadLength;
                break;
            }
            if (length == 0) {
                bodies.append(QByteArray());
                continue;
            }
            awaited = length;
        }
        if (buffer.size() - pos < awaited)
            break;
        bodies.append(buffer.mid(pos, awaited));
        pos += awaited;
        awaited = 0;
    }
    if (result == BadLength)
        reset();
    else
        buffer.remove(0, pos);
    return result;
}

void Net2FrameReader::reset()
{
    buffer.clear();
    awaited = 0;
}

} // namespace tarl
