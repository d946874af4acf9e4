#pragma once

// The receiving side of a publication: turns every update into the subscriber's
// notifications and signals, with the publisher status (1 first update after joining,
// 0 later ones, -1 publication going away), and sends requested updates.

#include "psabstract.h"

#include <QAtomicInteger>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>

namespace tarl {

class TARNCORE_EXPORT SubscriberAbstract : public QObject, public PSAbstract {
    Q_OBJECT
public:
    SubscriberAbstract(PluginInterface* owner, const QString& name, int index = 0, int count = 0,
                       QObject* parent = nullptr);
    ~SubscriberAbstract() override;

    virtual void Subscribe(QVariant updateSource);
    virtual void UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                                  QVariant userData);
    virtual void UserNotificationWithName(QString name, const TarnVArray& values, int index,
                                          int publisherStatus, QVariant userData);
    virtual void UserInitialUpdate(PLUGINID pluginId, TARNID entryId, UserDataProperty property);

    int getCount() override { return count.get(); }
    int getIndex() override { return index.get(); }
    QVariant::Type getInitialType() { return initialType.get(); }
    void setCount(int value) { count.set(value); }
    void setIndex(int value) { index.set(value); }
    void setInitialType(QVariant::Type value) { initialType.set(value); }
    QVariant getUpdateSource() { return updateSource.get(); }
    // Whether the update being delivered (or the next one) is the first since joining: the
    // values a joining subscription is handed carry the publication's last updater as their tag.
    bool firstUpdateAfterJoining() const { return firstUpdatePending.loadAcquire() != 0; }
    // The plug-in that published what this subscription received last (-1 before anything came).
    PLUGINID getPublisherId() const { return publisherId.loadAcquire(); }

    void RequestUpdate(TarnVArray& values, int index);
    void RequestUpdate(QVariant value, int index);
    // The same request under another tag than the subscription's, for a requester that tells
    // the owner where a change comes from (a chain of loads, say).
    void RequestUpdate(TarnVArray& values, int index, const QVariant& source);

    // Whether an update of n values at index i touches the window [S, S+C) of a subscriber
    // of index S and count C (C = 0: from S to the end). An empty update counts as the
    // single position i, so "Publication Down" reaches a subscriber whose window holds 0.
    static bool InRange(int subIndex, int subCount, int index, int n);

signals:
    void NotifyRequestUpdatePluginsSignal(const TarnVArray& values, int index, const QVariant& updateSource);
    void UserUpdateSignal(const TarnVArray& values, int index, const QVariant& userData);
    void UserUpdateWithNameSignal(const QString& name, const TarnVArray& values, int index,
                                  int publisherStatus, const QVariant& userData);
    void UserAllUpdatesSignal(const QString& name, const TarnVArray& values, int index,
                              const QVariant& userData);

public slots:
    void NotifyUpdatePluginsSlot(PLUGINID pluginId, TARNID entryId, TarnVArray values, int index, int count,
                                 QVariant userData);
    void SlotPublisherConnectsInitialUpdate(PLUGINID pluginId, TARNID entryId,
                                            const UserDataProperty& property);

protected:
    void setUpdateSource(const QVariant& source) { updateSource.set(source); }

private:
    // The name service parts a subscriber subscribed again under another name from the publication
    // of its former name (plugininterface.cpp): what that publication sent before the parting may
    // still be on its way, queued or waiting at the gate of a delivery in the publishing thread,
    // and would arrive after the values handed over by the publication of the new name, which it
    // would then overwrite. It is turned away until the subscriber joins that publication again.
    friend class PluginInterface;
    void turnAwayFrom(TARNID entryId);
    void takeAgainFrom(TARNID entryId);
    bool turnedAway(TARNID entryId);
    void describeByOneThatStays(TARNID gone);

    DRWLock<int> count;
    DRWLock<int> index;
    DRWLock<QVariant::Type> initialType;
    // Set by the initial update (which may run in the joining thread), cleared by the next
    // update in the subscriber's thread.
    QAtomicInteger<int> firstUpdatePending;
    QAtomicInteger<PLUGINID> publisherId{-1};
    DRWLock<QVariant> updateSource;
    // Entry identifiers of the publications turned away; the flag spares every update the lock
    // while there are none (the common case).
    QAtomicInteger<int> anyTurnedAway{0};
    QMutex turnedAwayLock;
    QSet<TARNID> turnedAwayIds;
    // The description of every publication joined under the name (two plug-ins may publish
    // one), and which of them the subscriber's own description is: when that one goes and
    // another stays, writers must convert to the type of the one that stays.
    QMutex describedLock;
    QHash<TARNID, UserDataProperty> joinedDescriptions;
    TARNID describedBy = -1;
};

} // namespace tarl
