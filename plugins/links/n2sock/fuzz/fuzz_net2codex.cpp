// Fuzz entry: the Net2 frame reader and body decoding by link state.
//
// Byte 0 picks the link state (modulo 6), byte 1 the number of data items (modulo 5) and their
// element types; the rest is a server byte stream cut into frames and decoded. Whatever arrives,
// every delivered array must hold at most the requested count, and at most one message may be
// sent per decoded body.

#include "net2exchange.h"
#include "net2framereader.h"

#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

// Kept small so that corpus inputs can cover "more elements than wanted".
constexpr int RequestedCount = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int state = data[0] % 6;
    const int nItems = data[1] % 5;
    QList<DataConnection*> items;
    for (int i = 0; i < nItems; ++i) {
        auto* item = new DataConnection;
        item->header.id = 12001 + i;
        item->header.path = 0;
        item->header.valid = 1;
        item->header.type = qint8(i);
        item->requestedCount = RequestedCount;
        items.append(item);
    }

    Net2Exchange link;
    link.items = items;
    link.linkState = state;
    int sent = 0;
    link.send = [&](const QByteArray&) { ++sent; };
    link.deliver = [&](DataConnection&, const TarnVArray& values) {
        require(values.size() <= RequestedCount);
    };
    // A queued write, so the write answer has something to send next.
    if (nItems > 0)
        link.write(*items.first(), TarnVArray{1, 2.5}, 0);

    Net2FrameReader reader;
    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), int(size - 2));
    // Half and half, so bodies split over reads are exercised too; bodies are taken one at a
    // time with what the link awaits, as the plug-in does.
    const int half = stream.size() / 2;
    for (const QByteArray& piece : {stream.left(half), stream.mid(half)}) {
        reader.append(piece);
        for (;;) {
            reader.expect(link.longestAnswer(), link.answerBytesUsed());
            QByteArray body;
            if (reader.next(body) != Net2FrameReader::Body)
                break;
            require(body.size() <= qMax<qint64>(Net2MaxFrameLength, link.answerBytesUsed()));
            const int before = sent;
            link.codex(body);
            require(sent - before <= 1);
            require(link.linkState >= 0 && link.linkState <= 5);
        }
    }
    qDeleteAll(items);
    return 0;
}
