#pragma once

// A kept subscription for services that answer clients from what they keep of a publication
// (telnet's rd and wr, the XML daemon's polls).

#include "plugininterface.h"
#include "staticsubscription.h"

namespace tarl {

// Holds only what its publication holds: when the publication goes, its values go with it. One
// published again under the name may hold fewer, and a kept tail would be answered as its
// values and let writes reach past its end; until then a client is answered no value rather
// than values no publication holds. The same for a publication emptied and filled again with
// fewer values (the peer daemon's list of connections after one is lost): it tells its
// subscribers only of the values it holds now, so the elements kept past them are let go.
class CurrentValuesSubscription : public StaticSubscription {
public:
    using StaticSubscription::StaticSubscription;

    void UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                          QVariant userData) override
    {
        if (values.isEmpty() && userData.toString() == QLatin1String("Publication Down"))
            SafeStorage::clear();
        StaticSubscription::UserNotification(pluginId, entryId, values, index, userData);
        // Only where the update leaves kept elements after it can any of them be gone.
        if (values.isEmpty() || index < 0 || qint64(index) + values.size() >= size())
            return;
        PluginInterface* plugin = getParent();
        TarnVArray last;
        if (!plugin || !plugin->RequestData(last, pluginId, entryId, size() - 1, 1) || !last.isEmpty())
            return;
        TarnVArray inForce;
        if (!plugin->RequestData(inForce, pluginId, entryId, 0, 0))
            return;
        SafeStorage::clear();
        store(0, inForce);
    }
};

} // namespace tarl
