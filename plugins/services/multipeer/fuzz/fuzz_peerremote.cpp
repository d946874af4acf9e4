// Fuzz entry: the client connection's dispatch of one received message. Before each input the
// client has learnt two names and mirrors one; after it, the link is dropped, so every input starts
// from the same state.

#include "fuzzpeersetup.h"
#include "messagecodex.h"
#include "peerremote.h"

#include <cstdint>

using namespace tarl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MultiPeer* peer = fuzzpeer::startPlatform(QStringLiteral("fuzz.invalid:1"));
    static PeerRemote* connection = peer->clientConnection();
    static const QList<QByteArray> preamble = [] {
        const UserDataProperty d(QStringLiteral("remote"), 3, 1, QVariant::Double, true);
        TarnVArray v(3);
        for (int i = 0; i < 3; ++i)
            v[i] = double(i);
        return QList<QByteArray>{MessageCodex::ConstructNewName(QStringLiteral("r.A"), 1, d).mid(4),
                                 MessageCodex::ConstructNewName(QStringLiteral("r.B"), 2, d).mid(4),
                                 MessageCodex::ConstructPublishMessage(QStringLiteral("r.A"), 1, d, v).mid(4)};
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    fuzzpeer::runIn(peer, [&bytes] {
        for (const QByteArray& m : preamble)
            connection->ProcessMessage(m);
        connection->ProcessMessage(bytes);
        connection->ConnectionLost();
    });
    return 0;
}
