// Fuzz entry: the AC6 frame receiver.
//
// Byte 0 picks ".Ack.Msg.ETX" (0, 1 or 2); the rest is the converter's stream, fed in two halves.
// Whatever arrives, every message handed on must pass the check, the buffer never holds more than
// its bound, and at most one answer may go out per byte received.

#include "ac6receiver.h"

#include "publication.h"

#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

class WireReceiver : public AC6Receiver {
public:
    using AC6Receiver::AC6Receiver;
    int answers = 0;
    void sendByte(int byte) override
    {
        require(byte == ACK || byte == NAK);
        ++answers;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Publication ack(nullptr);
    Publication timeout(nullptr);
    TarnVArray a{int(data[0] % 3)};
    ack.Update(a, 0, QVariant());
    TarnVArray t{500};
    timeout.Update(t, 0, QVariant());
    WireReceiver receiver(nullptr, &ack, &timeout);
    int handed = 0;
    QObject::connect(&receiver, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) {
        require(m.size() <= AC6Receiver::MaxBuffer);
        ++handed;
    });
    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const int half = stream.size() / 2;
    receiver.receiveBytes(stream.left(half));
    receiver.receiveBytes(stream.mid(half));
    require(receiver.answers <= stream.size());
    require(handed <= stream.size() / AC6Receiver::MinMessage);
    return 0;
}
