// Fuzz entry: the ring receiver and reply parser of the Voith LVM link on an arbitrary stream.
//
// The link runs in-process (no socket) with its command frames tapped. The stream is fed once
// through the receiver, in pieces as the socket would deliver it, and once straight to the
// reply parser as one frame. Whatever comes in, the receive buffer stays bounded, every zone
// status stays a known code, the positions stay numbers, the link answers only with frames it
// could build itself, and a good reply sent after the stream is read: the receiver always
// finds its way back to the frames of the ring.

#include "voithlvm.h"
#include "voithlvminstance.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

// The link's cap on one reply being assembled.
constexpr int kReceiveLimit = 128;

// The link lives for the whole run; it is set up at the first input.
VoithLvm* link()
{
    static VoithLvm* plugin = nullptr;
    if (plugin)
        return plugin;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_lvmring";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    auto* harness = new test::PlatformHarness;
    plugin = new VoithLvm;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnvoithlvm.so"));
    harness->registerPlugin(plugin, QStringLiteral("Z"), harness->tempPath() + QStringLiteral("/z.voithlvm.db"));
    return plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stream(reinterpret_cast<const char*>(data), int(size));
    VoithLvm* plugin = link();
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
        quint32 seed = size ? data[size - 1] : 0;
        for (int pos = 0; pos < stream.size();) {
            seed = seed * 1103515245u + 12345u;
            const int piece = qMin(int(1 + (seed >> 16) % 97), stream.size() - pos);
            lvm->BytesReceived(stream.mid(pos, piece));
            require(lvm->receiveBuffer.size() <= kReceiveLimit);
            pos += piece;
        }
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
