/*
 * Tracks the extent through two signals: one marks a new join, the other measures each update.
 */
#include "publicationreach.h"

#include "staticsubscription.h"

#include <algorithm>

namespace tarl {

PublicationReach::PublicationReach(StaticSubscription* followed, int limit)
    : QObject(followed), limit(limit)
{
    connect(followed, &StaticSubscription::Signal_ArmedWithData, this, [this] { joined = true; });
    connect(followed, &SubscriberAbstract::UserUpdateSignal, this, [this](const TarnVArray& values, int index) {
        if (values.isEmpty())
            return;
        // Index 10 with 5 values reaches 15; the 64-bit sum cannot overflow before the limit cuts
        // it.
        const int extent = int(std::min<qint64>(qint64(std::max(index, 0)) + values.size(), this->limit));
        // Only the first update with values after a join may shrink the reach.
        reach = joined ? extent : std::max(reach, extent);
        joined = false;
    });
}

} // namespace tarl
