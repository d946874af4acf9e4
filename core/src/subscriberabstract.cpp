#include "subscriberabstract.h"

#include "publication.h"
#include "publishingthreaddelivery.h"

namespace tarl {

SubscriberAbstract::SubscriberAbstract(PluginInterface* owner, const QString& name, int subIndex,
                                       int subCount, QObject* parent)
    : QObject(parent), PSAbstract(owner, Subscriber, name), count(subCount), index(subIndex),
      initialType(QVariant::Invalid), firstUpdatePending(1), updateSource(QVariant(QStringLiteral("NULL")))
{
}

SubscriberAbstract::~SubscriberAbstract()
{
    // Normally done already by the most derived destructor; here nothing is left pointing at this.
    PublishingThreadDelivery::Disable(this);
}

void SubscriberAbstract::Subscribe(QVariant source)
{
    updateSource.set(source);
}

void SubscriberAbstract::UserNotification(PLUGINID, TARNID, const TarnVArray&, int, QVariant) {}
void SubscriberAbstract::UserNotificationWithName(QString, const TarnVArray&, int, int, QVariant) {}

void SubscriberAbstract::UserInitialUpdate(PLUGINID, TARNID entryId, UserDataProperty property)
{
    firstUpdatePending.storeRelease(1);
    QMutexLocker locker(&describedLock);
    joinedDescriptions.insert(entryId, property);
    describedBy = entryId;
    PSAbstract::setDataProperty(property);
}

void SubscriberAbstract::RequestUpdate(TarnVArray& values, int at)
{
    emit NotifyRequestUpdatePluginsSignal(values, at, updateSource.get());
}

void SubscriberAbstract::RequestUpdate(TarnVArray& values, int at, const QVariant& source)
{
    emit NotifyRequestUpdatePluginsSignal(values, at, source);
}

void SubscriberAbstract::RequestUpdate(QVariant value, int at)
{
    TarnVArray values;
    values.append(value);
    RequestUpdate(values, at);
}

bool SubscriberAbstract::InRange(int subIndex, int subCount, int at, int n)
{
    const qint64 end = qint64(at) + qMax(n, 1);
    if (end <= subIndex)
        return false;
    return subCount == 0 || qint64(at) < qint64(subIndex) + subCount;
}

void SubscriberAbstract::turnAwayFrom(TARNID entryId)
{
    // Parted from it to follow a publication of another name: the type learnt was that
    // publication's, and writers converting to it would put it into the one followed now.
    initialType.set(QVariant::Invalid);
    {
        QMutexLocker described(&describedLock);
        joinedDescriptions.remove(entryId);
    }
    QMutexLocker locker(&turnedAwayLock);
    turnedAwayIds.insert(entryId);
    anyTurnedAway.storeRelease(1);
}

void SubscriberAbstract::takeAgainFrom(TARNID entryId)
{
    if (!anyTurnedAway.loadAcquire())
        return;
    QMutexLocker locker(&turnedAwayLock);
    turnedAwayIds.remove(entryId);
    if (turnedAwayIds.isEmpty())
        anyTurnedAway.storeRelease(0);
}

bool SubscriberAbstract::turnedAway(TARNID entryId)
{
    if (!anyTurnedAway.loadAcquire())
        return false;
    QMutexLocker locker(&turnedAwayLock);
    return turnedAwayIds.contains(entryId);
}

void SubscriberAbstract::describeByOneThatStays(TARNID gone)
{
    QMutexLocker locker(&describedLock);
    joinedDescriptions.remove(gone);
    if (describedBy != gone || joinedDescriptions.isEmpty())
        return;
    // Another plug-in still publishes the name: its description is the one in force now.
    const auto stays = joinedDescriptions.constBegin();
    describedBy = stays.key();
    PSAbstract::setDataProperty(stays.value());
}

void SubscriberAbstract::NotifyUpdatePluginsSlot(PLUGINID pluginId, TARNID entryId, TarnVArray values, int at,
                                                 int, QVariant userData)
{
    if (turnedAway(entryId))
        return;
    // Only "Publication Down" travels at a negative index: -1 with no values. Values there
    // have no place in the publication, which refuses them as well; passed on at index 0 they
    // would overwrite what it holds there in every subscriber.
    if (at < 0 && !(at == -1 && values.isEmpty()))
        return;
    publisherId.storeRelease(pluginId);
    post_update(values, at, userData);
    int publisherStatus = firstUpdatePending.loadAcquire() ? 1 : 0;
    if (at == -1) {
        publisherStatus = -1;
        at = 0;
        // The type was that of the publication now gone; one made again under the name may hold
        // another, and writers that convert to the old type would put it into the new one.
        initialType.set(QVariant::Invalid);
        describeByOneThatStays(entryId);
    }
    if (!values.isEmpty() && initialType.get() == QVariant::Invalid) {
        // Writers convert to this type. A publication that names the type of its values takes
        // them in that type, whatever its owner happened to send first (a whole 0 before the
        // first measurement of a real would refuse every fraction for good); one that names
        // none holds what came, and the text of one without values yet says nothing.
        const QVariant::Type declared = getDataProperty().type;
        if (declared != QVariant::Invalid)
            initialType.set(declared);
        else if (!Publication::IsPlaceholder(values))
            initialType.set(values.at(0).type());
    }
    UserNotification(pluginId, entryId, values, at, userData);
    const QString name = getName();
    UserNotificationWithName(name, values, at, publisherStatus, userData);
    if (InRange(index.get(), count.get(), at, values.size())) {
        emit UserUpdateSignal(values, at, userData);
        emit UserUpdateWithNameSignal(name, values, at, publisherStatus, userData);
    }
    emit UserAllUpdatesSignal(name, values, at, userData);
    firstUpdatePending.storeRelease(0);
}

void SubscriberAbstract::SlotPublisherConnectsInitialUpdate(PLUGINID pluginId, TARNID entryId,
                                                            const UserDataProperty& property)
{
    if (turnedAway(entryId))
        return;
    UserInitialUpdate(pluginId, entryId, property);
}

} // namespace tarl
