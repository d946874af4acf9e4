#include "peerdaemon.h"

#include "messagecodex.h"
#include "multipeer.h"
#include "peertrace_p.h"
#include "publication.h"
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

namespace {

// The type a requested change is converted to: that of the values held, where there are values (a
// publication may hold other values than its description names); a placeholder says nothing about
// it, the description does.
int elementType(remotePublisher* offered)
{
    TarnVArray first;
    offered->read(0, 1, first);
    if (!first.isEmpty() && first.at(0).isValid() &&
        !(offered->size() == 1 && Publication::IsPlaceholder(first)))
        return first.at(0).userType();
    return int(offered->Property().type);
}

} // namespace

bool PeerDaemon::takeInType(TarnVArray& values, int type) const
{
    // A publication of no known type, or of mixed values, takes what comes.
    if (type == QMetaType::UnknownType || type == QMetaType::QVariant)
        return true;
    for (QVariant& v : values) {
        // An empty value taken would read as 0 or off; a switch taken would read as 1 or 0.
        if (!TakeInType(v, type)) {
            peerDebug() << "peer daemon: refusing update request from" << ConnectionName().toString() << ":"
                        << v.toString() << "is no value of type" << QMetaType::typeName(type);
            return false;
        }
    }
    return true;
}

bool PeerDaemon::requestFits(int index, int count, int held, const UserDataProperty& description) const
{
    // A declared shape bounds a change from a peer: past it the publication would grow beyond what it
    // says it holds, with empty places in between. One declared without a shape may grow, within the
    // reach any update has.
    const qint64 described = qint64(qMax(0, description.columns)) * qint64(qMax(0, description.rows));
    const qint64 limit = qMax(qint64(held), described > 0 ? described : MinUpdateReach);
    if (index >= 0 && qint64(index) + count <= limit)
        return true;
    peerDebug() << "peer: refusing update request at index" << index << "with" << count << "values from"
                << peerText();
    return false;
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
        // A change of nothing changes nothing here, yet applied it would reach every subscriber of
        // the publication as an update without values, which some take for the publication going.
        if (update.values.isEmpty()) {
            peerDebug() << "peer daemon: ignoring an update request without values from" << peerText();
            return;
        }
        if (!requestFits(update.index, update.values.size(), offered->size(), offered->Property()))
            return;
        TarnVArray values = update.values;
        if (!takeInType(values, elementType(offered)))
            return;
        offered->ForwardRequest(values, update.index, ConnectionName());
        return;
    }
    default:
        PeerClient::ProcessMessage(message);
    }
}

} // namespace tarl
