// Fuzz entry: a daemon connection's dispatch of one received message, against a running daemon with
// two offered publications (one that accepts changes, one that refuses them).

#include "fuzzpeersetup.h"
#include "peerdaemon.h"

#include <cstdint>

using namespace tarl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MultiPeer* peer = fuzzpeer::startPlatform(QStringLiteral("NULL:0"));
    static PeerDaemon* connection = [] {
        PeerDaemon* c = nullptr;
        fuzzpeer::runIn(peer, [&c] { c = new PeerDaemon(peer, -1, peer); });
        return c;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    fuzzpeer::runIn(peer, [&bytes] { connection->ProcessMessage(bytes); });
    return 0;
}
