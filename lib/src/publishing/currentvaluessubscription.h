#pragma once

// A kept subscription for services that answer clients from what they keep of a publication
// (telnet's rd and wr, the XML daemon's polls).

#include "staticsubscription.h"

namespace tarl {

// Holds only what its publication holds: when the publication goes, its values go with it. One
// published again under the name may hold fewer, and a kept tail would be answered as its
// values and let writes reach past its end; until then a client is answered no value rather
// than values no publication holds.
class CurrentValuesSubscription : public StaticSubscription {
public:
    using StaticSubscription::StaticSubscription;

    void UserNotification(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index,
                          QVariant userData) override
    {
        if (values.isEmpty() && userData.toString() == QLatin1String("Publication Down"))
            SafeStorage::clear();
        StaticSubscription::UserNotification(pluginId, entryId, values, index, userData);
    }
};

} // namespace tarl
