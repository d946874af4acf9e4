#pragma once

// A daemon's offered publication: a subscription to one global publication of the daemon's process
// that keeps every value it receives, the publication's description and the connections attached to
// it. Every update is forwarded to the attached connections except the one that asked for it.
//
// Threads and locks: created and deleted in the peer plug-in's thread, notified of updates and of
// the description in the thread that makes them (updates go straight to the attached connections'
// senders). The attached list is
// guarded by a mutex, the description by a reader/writer lock of its own, the values by the store's
// lock; they are taken one at a time, except in Attach, which holds the mutex while it takes the
// store's and the description's lock one after the other, and an update, which holds the mutex while
// it changes the store and sends it on. An update after which the publication holds fewer values than
// the store first asks the name service for the publication's values, with none of these locks held, so an
// offered publication is deleted from a name-service call-back only in the thread that updates its
// publication (the peer plug-in's own connections publication). The handle never changes and needs none.

#include "safestorage.h"
#include "subscription.h"

#include <QList>
#include <QMutex>
#include <QReadWriteLock>

namespace tarl {

class PeerClient;

class remotePublisher : public Subscription, public SafeStorage {
    Q_OBJECT
public:
    remotePublisher(int handle, PluginInterface* owner, const QString& name, int index = 0, int count = 0,
                    QObject* parent = nullptr);
    ~remotePublisher() override;

    void UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                          QVariant userData) override;
    void UserInitialUpdate(PLUGINID pluginId, TARNID entryId, UserDataProperty property) override;

    void Attach(PeerClient* connection);
    void Detach(PeerClient* connection);
    void ForwardRequest(TarnVArray values, int index, QVariant userData);
    int Handle() const { return handle; }
    UserDataProperty Property() const;
    int attachedCount() const;

private:
    // The values the publication holds, when it holds fewer than the store.
    bool heldValuesWhenFewer(PLUGINID pluginId, TARNID entryId, TarnVArray& inForce);
    // Under the attached list's mutex: detaches the connections that refused this publication's
    // message as longer than a frame, and sends each of them PublisherDown.
    void dropRefusedLocked(const QList<PeerClient*>& refused);

    mutable QMutex attachedLock;
    QList<PeerClient*> attached;
    mutable QReadWriteLock propertyLock;
    UserDataProperty property;
    const int handle;
};

} // namespace tarl
