// Fuzz entry: the ring receiver and reply parser of the Voith LVM link on an arbitrary stream.
//
// The link runs in-process (no socket) with its command frames tapped. The stream is fed once
// through the receiver, in pieces as the socket would deliver it, and once straight to the
// reply parser as one frame. Whatever comes in, the receive buffer stays bounded, every zone
// status stays a known code, the positions stay numbers, the link answers only with frames it
// could build itself, and a good reply sent after the stream is read: the receiver always
// finds its way back to the frames of the ring.

#include "fuzzlink.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

using namespace tarl;
using namespace lvmfuzz;

namespace {

// The link's cap on one reply being assembled.
constexpr int kReceiveLimit = 128;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stream(reinterpret_cast<const char*>(data), int(size));
    VoithLvm* plugin = lvmLink("fuzz_lvmring", QStringLiteral("Z"));
    test::runIn(plugin, [&] {
        VoithLvmInstance* lvm = plugin->instance();
        // The first byte picks the ring: two- or three-digit addresses, CRC or LRC.
        const int kind = size ? data[0] : 0;
        lvm->actuatorSystem = (kind & 1) ? 12 : 3;
        lvm->lrcBlockCheck = (kind & 2) != 0;
        lvm->simulationMode = false;
        QList<QByteArray> sent;
        lvm->frameTap = &sent;
        // A good reply to the position query of zone 1, as the ring would send it.
        lvm->simulationMode = true;
        const QByteArray good = lvm->BuildCommandFrame(10, 1);
        lvm->simulationMode = false;
        feedInPieces(lvm, stream, size ? data[size - 1] : 0, kReceiveLimit);
        lvm->replyChar = 0;
        lvm->BytesReceived(good);
        require(lvm->replyChar == 'p');
        require(lvm->receiveBuffer.isEmpty() && !lvm->frameOpen.Get());
        lvm->ParseResponse(QString::fromLatin1(stream));
        lvm->frameTap = nullptr;
        for (int i = 0; i < lvm->actStatus.size(); ++i)
            require(lvm->actStatus[i] >= 0 && lvm->actStatus[i] <= 23);
        for (int i = 0; i < lvm->actRawPosition.size(); ++i)
            require(std::isfinite(lvm->actRawPosition[i]));
        for (const QByteArray& f : sent)
            require(f.startsWith('\x02') && f.endsWith("\x03\x03") && f.size() < 128);
        lvm->actuatorSystem = 3;
        lvm->lrcBlockCheck = false;
        lvm->frameOpen.Set(false);
        lvm->receiveBuffer.clear();
    });
    return 0;
}
