/*
 * Subscribe registers this object with its owner and the destructor withdraws it; both skip the
 * owner call when getParent() returns null.
 */
#include "subscription.h"

#include "plugininterface.h"

namespace tarl {

Subscription::Subscription(PluginInterface* owner, const QString& name, int index, int count, QObject* parent)
    : SubscriberAbstract(owner, name, index, count, parent)
{
}

Subscription::~Subscription()
{
    if (PluginInterface* owner = getParent())
        owner->removeSubscriptionConnection(this);
}

void Subscription::Subscribe(QVariant source)
{
    if (source.toString() == QLatin1String("NULL"))
        source = QVariant(QStringLiteral("Sub N/A"));
    // Set before the owner is called, so the tag is already in place if joining happens at once.
    setUpdateSource(source);
    if (PluginInterface* owner = getParent())
        owner->addSubscriptionConnection(this);
}

} // namespace tarl
