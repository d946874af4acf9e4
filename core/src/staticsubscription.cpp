#include "staticsubscription.h"

#include "publication.h"

namespace tarl {

StaticSubscription::StaticSubscription(PluginInterface* owner, const QString& name, int index, int count,
                                       QObject* parent)
    : Subscription(owner, name, index, count, parent), armedWithData(0)
{
}

StaticSubscription::~StaticSubscription()
{
    SafeStorage::clear();
}

void StaticSubscription::forgetValuesOfAnotherName()
{
    // Subscribed again under another name: what the publication of the former name sent is
    // none of the new one's values, and where the new one holds fewer it would be read as its.
    // A publication of one name that goes and comes back leaves its values kept.
    const QString name = getName();
    QMutexLocker locker(&keptForLock);
    if (!keptFor.isEmpty() && keptFor != name)
        SafeStorage::clear();
}

void StaticSubscription::Subscribe(QVariant source)
{
    // Before joining, so that the new publication's initial values are kept; also while no
    // publication of the new name is there yet.
    forgetValuesOfAnotherName();
    Subscription::Subscribe(source);
}

void StaticSubscription::UserNotification(PLUGINID, TARNID, const TarnVArray& values, int index, QVariant userData)
{
    // The notice of a publication going away brings no values: it neither changes what is
    // kept nor tells the owner that values have arrived.
    if (values.isEmpty() && userData.toString() == QLatin1String("Publication Down"))
        return;
    // Kept values are read like the publication's own: no placeholder among them.
    Publication::SettlePlaceholder(*this, index, values.size(), getDataProperty().type);
    store(index, values);
    // Joined to a publication that has not sent anything yet (made, or being published, but its
    // first values still to come): the hand-over is its placeholder, or nothing. An update
    // without values (published with none yet, emptied, or sent empty) brings nothing either.
    // No value has arrived; an owner told so now would read 0 for a value on its way.
    if (values.isEmpty() || Publication::IsPlaceholder(values))
        return;
    if (!armedWithData.loadAcquire()) {
        armedWithData.storeRelease(1);
        emit Signal_ArmedWithData();
    }
}

void StaticSubscription::UserInitialUpdate(PLUGINID pluginId, TARNID entryId, UserDataProperty property)
{
    armedWithData.storeRelease(0);
    // Again here: an update of the former publication may have been stored meanwhile.
    forgetValuesOfAnotherName();
    {
        QMutexLocker locker(&keptForLock);
        keptFor = getName();
    }
    SubscriberAbstract::UserInitialUpdate(pluginId, entryId, property);
}

} // namespace tarl
