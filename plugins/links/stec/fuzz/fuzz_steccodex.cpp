// Fuzz entry: the Stec codec's framing and message decoding.
//
// The bytes are the router's stream, fed in two halves into a codec without a socket that holds
// two subscriptions (ids 100 and 101). Whatever arrives, every delivery must hold no more values
// than the frame could carry, and every message the codec sends must be a whole, consistent frame.

#include "gds_codex.h"
#include "tqsubscriber.h"

#include <cstdint>
#include <cstdlib>

using namespace tarl;
using namespace tarl::stec;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

class WireCodex : public gds_codex {
public:
    int sent = 0;

protected:
    bool linkOpen() const override { return true; }
    void writeOut(const QByteArray& bytes) override
    {
        require(bytes.size() >= 4 && int(readU32(bytes, 0)) == bytes.size() - 4);
        ++sent;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WireCodex codex;
    TQSubscriber first(&codex, QStringLiteral("/a"), 0, 0);
    TQSubscriber second(&codex, QStringLiteral("/b"), 0, 0);
    int delivered = 0;
    auto checkFor = [&](TQSubscriber* s) {
        return [&delivered, s](TarnVArray& values, int index) {
            require(values.size() <= MaxFrame);
            require(index >= 0);
            ++delivered;
            // A request of what arrived goes back consistent, or not at all.
            s->usl_RequestUpdate(values, index);
        };
    };
    QObject::connect(&first, &TQSubscriber::usi_UpdateValues, &first, checkFor(&first));
    QObject::connect(&second, &TQSubscriber::usi_UpdateValues, &second, checkFor(&second));

    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const int half = stream.size() / 2;
    if (codex.feed(stream.left(half)))
        codex.feed(stream.mid(half));
    // Each message is at least one byte and a four-byte length.
    require(delivered <= int(size) / 5 + 1);
    return 0;
}
