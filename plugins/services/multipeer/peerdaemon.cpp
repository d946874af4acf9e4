#include "peerdaemon.h"

#include "messagecodex.h"
#include "multipeer.h"
#include "peertrace_p.h"
#include "remotepublisher.h"

namespace tarl {

PeerDaemon::PeerDaemon(MultiPeer* o, int socketDescriptor, QObject* parent)
    : PeerClient(o, socketDescriptor, parent)
{
}

void PeerDaemon::AnnouncePublication(remotePublisher* publication)
{
    SendMessage(MessageCodex::ConstructNewName(publication->getName(), publication->Handle(),
                                               publication->Property()));
}

void PeerDaemon::ProcessMessage(const QByteArray& message)
{
    bool ok = false;
    switch (MessageCodex::DecodeCMD(message, &ok)) {
    case PeerAttachToGlobalPub: {
        const int handle = MessageCodex::DecodeHND(message, &ok);
        if (!ok) {
            peerDebug() << "peer daemon: malformed attach from" << ConnectionName().toString();
            return;
        }
        owner->AttachConnection(handle, this);
        return;
    }
    case PeerUpdateRequest: {
        const UpdateEvent update = MessageCodex::DecodeUpdate(message, &ok);
        if (!ok) {
            peerDebug() << "peer daemon: malformed update request from" << ConnectionName().toString();
            return;
        }
        remotePublisher* offered = owner->FindOfferedPublication(update.handle);
        if (!offered)
            return;
        if (!updateFits(update.index, update.values.size(), offered->size(),
                        [offered] { return offered->Property(); }, "update request"))
            return;
        offered->ForwardRequest(update.values, update.index, ConnectionName());
        return;
    }
    default:
        PeerClient::ProcessMessage(message);
    }
}

} // namespace tarl
