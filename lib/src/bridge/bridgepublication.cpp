#include "bridgepublication.h"

#include "plugininterface.h"
#include "subscription.h"
#include "tarndbthread.h"

Q_LOGGING_CATEGORY(lcTarnBridge, "tarn.lib.bridge")

namespace tarl {

int BridgePublication::publishRun(TarnVArray& pending, int first, const QVariant& userData)
{
    qCDebug(lcTarnBridge).noquote() << TraceHead("tarl::BridgePublication::UpdateChanges")
                                    << QStringLiteral("updating '%1' from index %2 for size %3")
                                           .arg(getName())
                                           .arg(first)
                                           .arg(pending.size());
    ownChangeUpdate = true;
    const int n = Update(pending, first, userData);
    ownChangeUpdate = false;
    return n;
}

void BridgePublication::Clear()
{
    changeCache.valid = false;
    SQLPublication::Clear();
}

int BridgePublication::updateSingle(const QVariant& value, QVariant userData, ValueEqual equal)
{
    if (userData.isNull())
        userData = pluginInterface->GetLocalPluginName();
    QVariant current;
    if (RequestData(current, 0) < 1)
        return 0;
    if (equal ? equal(current, value) : value == current)
        return 0;
    qCDebug(lcTarnBridge).noquote() << TraceHead("tarl::BridgePublication::UpdateChanges")
                                    << QStringLiteral("updating '%1'").arg(getName());
    return Update(value, 0, userData);
}

BridgePublication::BridgePublication(PluginInterface* plugin, TarnDBThread*, QString name, UserDataProperty property,
                                     TarnVArray& values, bool autoUpdate, bool autoTrack, QString prefix,
                                     TarnQSqlDatabase::PropertyAction propertyAction,
                                     TarnQSqlDatabase::ValueAction valueAction, QObject* parent)
    : SQLPublication(plugin, parent), UpdateCtor(nullptr), pluginInterface(plugin),
      updateMarker(plugin->GetLocalPluginName() + QStringLiteral("-bridge-update")), valueAction(valueAction)
{
    SQLPublish(name, property, values, autoUpdate, autoTrack, prefix, propertyAction, valueAction);

    TarnDBThread* database = plugin->getSetupData();
    if (!database)
        return;

    // The link is read from the row, which only an installer writes.
    int track = autoTrack ? 1 : 0;
    UserDataProperty description = property;
    QString link = QStringLiteral("null");
    int subIndex = 0;
    int subCount = 0;
    database->DefaultDatabaseRecord(name, track, description, values, link, subIndex, subCount, propertyAction,
                                    valueAction);
    if (link.isEmpty() || link.toLower() == QLatin1String("null"))
        return;
    if (link.startsWith(QLatin1Char('.')))
        link.prepend(prefix);

    description.description = link + QStringLiteral("    ") + description.description;
    setDataProperty(description);

    subscription = new Subscription(plugin, link, subIndex, subCount, parent);
    subscription->addUpdateCtor(this);
    subscription->Subscribe(QVariant(updateMarker));
}

BridgePublication::~BridgePublication()
{
    if (subscription) {
        // Detach first, so a source update arriving from now on reaches no bridge.
        subscription->removeUpdateCtor(this);
        UpdateCtor::setParent(nullptr);
        delete subscription;
        subscription = nullptr;
    }
}

void BridgePublication::window(int& start, int& size)
{
    start = subscription->getIndex();
    size = subscription->getCount();
    if (size <= 0)
        size = getCount();
}

void BridgePublication::pre_update(TarnVArray& values, int index, QVariant& userData)
{
    // Only the change-only publishing itself keeps its record of the values valid.
    if (!ownChangeUpdate)
        changeCache.valid = false;
    // A negative index stores nothing, so there is nothing to forward either.
    if (subscription && index >= 0 && userData.toString() != updateMarker) {
        int start = 0, size = 0;
        window(start, size);
        if (index + values.size() <= size) {
            subscription->RequestUpdate(values, start + index);
        } else if (index < size) {
            // Only what lies inside the window goes to the source; the bridge keeps it all.
            TarnVArray inside;
            inside.append(values.constData(), size - index);
            subscription->RequestUpdate(inside, start + index);
        }
    }
    PSAbstract::pre_update(values, index, userData);
}

void BridgePublication::postUpdate(TarnVArray& values, int index, QVariant userData)
{
    // The echo of a change this bridge forwarded itself.
    if (userData.toString() == updateMarker)
        return;
    // The source has no values yet (the bridge joined before its first update): its text
    // stands for "nothing", and a tracked bridge would store it. Its first values follow.
    if (Publication::IsPlaceholder(values))
        return;
    int start = 0, size = 0;
    window(start, size);
    const int n = values.size();
    if (index >= start && index + n <= start + size) {
        RequestUpdate(values, index - start, QVariant(updateMarker));
        return;
    }
    const int from = qMax(index, start);
    const int to = qMin(start + size, index + n);
    if (to <= from)
        return;
    TarnVArray overlap;
    overlap.append(values.constData() + (from - index), to - from);
    RequestUpdate(overlap, from - start, QVariant(updateMarker));
}

} // namespace tarl
