#include "remotepublisher.h"

#include "messagecodex.h"
#include "peerclient.h"
#include "plugininterface.h"
#include "publication.h"
#include "publishingthreaddelivery.h"
#include "peertrace_p.h"

namespace tarl {

remotePublisher::remotePublisher(int h, PluginInterface* owner, const QString& name, int index, int count,
                                 QObject* parent)
    : Subscription(owner, name, index, count, parent), handle(h)
{
    // Forwarding is encoding and a write: cheaper than a hop into the peer plug-in's thread, which
    // would be one more thread to wake for every update on its way to the peer.
    PublishingThreadDelivery::Enable(this);
}

remotePublisher::~remotePublisher()
{
    PublishingThreadDelivery::Disable(this);
    const QByteArray down = MessageCodex::ConstructPublisherDown(Handle());
    QMutexLocker locker(&attachedLock);
    for (PeerClient* c : qAsConst(attached))
        c->SendMessage(down);
    attached.clear();
}

void remotePublisher::UserInitialUpdate(PLUGINID pluginId, TARNID entryId, UserDataProperty p)
{
    Subscription::UserInitialUpdate(pluginId, entryId, p);
    QWriteLocker locker(&propertyLock);
    property = p;
}

bool remotePublisher::heldValuesWhenFewer(PLUGINID pluginId, TARNID entryId, TarnVArray& inForce)
{
    PluginInterface* plugin = getParent();
    if (!plugin)
        return false;
    TarnVArray last;
    if (!plugin->RequestData(last, pluginId, entryId, size() - 1, 1) || !last.isEmpty())
        return false;
    return plugin->RequestData(inForce, pluginId, entryId, 0, 0);
}

void remotePublisher::UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                       QVariant userData)
{
    // An update without values changes nothing a peer holds; it is how a publication that goes says
    // so, and peers learn that from PublisherDown. Sent on, the shadows would take it as an update.
    if (values.isEmpty())
        return;
    // A publication emptied (which tells no subscriber) and filled again holds fewer values than kept
    // here: the elements past its end would reach every peer that attaches as its values, and stay in
    // the shadows of those attached. Where an update leaves elements after it, the publication is asked
    // whether it still holds them; when not, the store takes what it holds and every attached peer is
    // sent it whole, as at an attach (an Update cannot say that elements are gone).
    TarnVArray inForce;
    const bool fewer =
        index >= 0 && qint64(index) + values.size() < size() && heldValuesWhenFewer(pluginId, entryId, inForce);
    // The store changes under the attached list's mutex, as Attach reads it: a connection attaching
    // between the two would be sent the new values in its answer and then once more as this update.
    QList<PeerClient*> refused;
    QMutexLocker locker(&attachedLock);
    if (fewer) {
        SafeStorage::clear();
        store(0, inForce);
        const QByteArray whole = MessageCodex::ConstructPublishMessage(getName(), Handle(), Property(), inForce);
        for (PeerClient* c : qAsConst(attached))
            if (!c->SendMessage(whole, PeerOutbox::publish(Handle())))
                refused << c;
        dropRefusedLocked(refused);
        return;
    }
    // The placeholder a publication without values hands out is none of its values: once a later
    // element is written, element 0 holds nothing, as in the publication itself. Left here, the
    // text would reach every peer that attaches and decide the type of the changes they ask for.
    Publication::SettlePlaceholder(*this, index, values.size(), Property().type);
    store(index, values);
    const QByteArray forward =
        MessageCodex::ConstructUpdate(Handle(), index, values, QVariant(int(PeerUpdateForward)), PeerUpdateForward);
    const QString requester = userData.toString();
    for (PeerClient* c : qAsConst(attached)) {
        if (c->ConnectionText() != requester && !c->SendMessage(forward, PeerOutbox::update(Handle(), index, values.size())))
            refused << c;
    }
    dropRefusedLocked(refused);
}

void remotePublisher::dropRefusedLocked(const QList<PeerClient*>& refused)
{
    if (refused.isEmpty())
        return;
    // A peer that cannot be sent this publication's values would go on showing the last ones it had
    // as current: it is told the publication is gone, as far as it is concerned, and sent no more.
    const QByteArray down = MessageCodex::ConstructPublisherDown(Handle());
    for (PeerClient* c : refused) {
        attached.removeAll(c);
        c->SendMessage(down);
        peerDebug() << QStringLiteral("peer: %1 no longer mirrored to %2, its values are longer than a frame may be")
                           .arg(getName(), c->ConnectionText());
    }
}

void remotePublisher::Attach(PeerClient* connection)
{
    QMutexLocker locker(&attachedLock);
    attached.removeAll(connection);
    attached.append(connection);
    TarnVArray values;
    readAll(values);
    if (!connection->SendMessage(MessageCodex::ConstructPublishMessage(getName(), Handle(), Property(), values),
                                 PeerOutbox::publish(Handle())))
        dropRefusedLocked({connection});
}

void remotePublisher::Detach(PeerClient* connection)
{
    QMutexLocker locker(&attachedLock);
    attached.removeAll(connection);
}

void remotePublisher::ForwardRequest(TarnVArray values, int index, QVariant userData)
{
    emit NotifyRequestUpdatePluginsSignal(values, index, userData);
}

UserDataProperty remotePublisher::Property() const
{
    QReadLocker locker(&propertyLock);
    return property;
}

int remotePublisher::attachedCount() const
{
    QMutexLocker locker(&attachedLock);
    return attached.size();
}

} // namespace tarl
