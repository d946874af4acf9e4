// Fuzz entry: the transport's frame reader on an arbitrary stream.
//
// However the stream is split, the reader must deliver the same messages and refuse at the same point:
// the input is fed once whole and once in pieces whose sizes come from the input itself.

#include "tcptransportmedia_p.h"

#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

// Small enough that the fuzzer reaches the limit with inputs of a few kilobytes.
constexpr qint32 kFuzzMaxFrameLength = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));

    FrameAssembler whole(kFuzzMaxFrameLength);
    const QList<QByteArray> expected = whole.feed(stream);

    FrameAssembler pieces(kFuzzMaxFrameLength);
    QList<QByteArray> got;
    int pos = 0;
    quint32 seed = size ? data[0] : 0;
    while (pos < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const int piece = qMin(int(1 + (seed >> 16) % 17), stream.size() - pos);
        got += pieces.feed(stream.mid(pos, piece));
        pos += piece;
    }
    require(got == expected);
    require(pieces.failed() == whole.failed());
    require(pieces.blockSize() == whole.blockSize() && pieces.pendingBytes() == whole.pendingBytes());

    // Each message is what its frame carried, less the inner count.
    qint64 framed = 0;
    for (const QByteArray& m : expected) {
        require(m.size() + 8 <= kFuzzMaxFrameLength + 4);
        framed += m.size() + 8;
    }
    require(framed <= stream.size());
    // Bytes not delivered are buffered, or are the length of the frame being awaited.
    if (!whole.failed())
        require(framed + whole.pendingBytes() + (whole.blockSize() ? 4 : 0) == stream.size());
    return 0;
}
