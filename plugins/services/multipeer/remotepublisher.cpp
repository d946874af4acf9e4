#include "remotepublisher.h"

#include "messagecodex.h"
#include "peerclient.h"
#include "publishingthreaddelivery.h"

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

void remotePublisher::UserNotification(PLUGINID, TARNID, const TarnVArray& values, int index,
                                       QVariant userData)
{
    store(index, values);
    const QByteArray forward =
        MessageCodex::ConstructUpdate(Handle(), index, values, QVariant(int(PeerUpdateForward)), PeerUpdateForward);
    const QString requester = userData.toString();
    QMutexLocker locker(&attachedLock);
    for (PeerClient* c : qAsConst(attached)) {
        if (c->ConnectionText() != requester)
            c->SendMessage(forward, PeerOutbox::update(Handle(), index, values.size()));
    }
}

void remotePublisher::Attach(PeerClient* connection)
{
    QMutexLocker locker(&attachedLock);
    attached.removeAll(connection);
    attached.append(connection);
    TarnVArray values;
    readAll(values);
    connection->SendMessage(MessageCodex::ConstructPublishMessage(getName(), Handle(), Property(), values),
                            PeerOutbox::publish(Handle()));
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
