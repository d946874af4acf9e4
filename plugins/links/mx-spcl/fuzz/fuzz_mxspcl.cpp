// Fuzz entry: the Measurex link's receive machine, frame check, header decoding and handlers.
//
// The bytes are the host's stream, fed in two halves into a link without a socket and without
// publications (the handlers that read or write them still decode their fields). Whatever
// arrives, the link may only answer with ACK, NAK and whole frames, at most one answer and one
// reply per byte received; the first 4 × 512 bytes also go through the engineering-unit ring.

#include "spclink.h"

#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

class WireLink : public SPCLink {
public:
    explicit WireLink(const QStringList& arguments) : SPCLink(nullptr, QString(), arguments) {}
    QByteArray wire;
    int writes = 0;

protected:
    bool isOpen() const override { return true; }
    bool writeRaw(const QByteArray& bytes) override
    {
        ++writes;
        wire += bytes;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Byte 0 picks the header style and address order.
    QStringList arguments;
    arguments << QString::fromLatin1((data[0] & 1) ? "STYLE=NEW" : "STYLE=OLD")
              << QString::fromLatin1((data[0] & 2) ? "SWAPSD=YES" : "SWAPSD=NO");
    WireLink link(arguments);
    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const int half = stream.size() / 2;
    link.receiveBytes(stream.left(half));
    link.receiveBytes(stream.mid(half));
    require(link.writes <= 2 * stream.size());
    require(link.messageCount() <= stream.size() / 3);

    // Every reply is ACK, NAK or STX ... ETX check.
    const QByteArray& w = link.wire;
    for (int i = 0; i < w.size();) {
        if (w.at(i) == mx::ACK || w.at(i) == mx::NAK) {
            ++i;
            continue;
        }
        require(w.at(i) == mx::STX);
        const int etx = w.indexOf(mx::ETX, i);
        require(etx > i && etx + 1 < w.size());
        require(mx::checkByte(w, i + 1, etx) == w.at(etx + 1));
        i = etx + 2;
    }

    const int zones = qMin(stream.size() / 4, SPCLink::MaxZones - 1);
    if (zones > 0) {
        TarnVArray work;
        work.resize(SPCLink::RingCells * zones);
        SPCLink::fillRing(work, stream, zones, data[0] % SPCLink::RingCells, (data[0] & 4) != 0);
        require(work.size() == SPCLink::RingCells * zones);
    }
    return 0;
}
