/*
 * Reports a link only when a subscription exists, its source is present, and the publisher id is
 * non-negative and not the publication's own.
 */
#include "linkedsource.h"

#include "bridgepublication.h"
#include "subscription.h"

namespace tarl {

bool linkedToASource(const BridgePublication* publication)
{
    const Subscription* link = publication ? publication->getSubscription() : nullptr;
    if (!link || !publication->sourcePresent())
        return false;
    const PLUGINID source = link->getPublisherId();
    return source >= 0 && source != publication->getPLUGINID();
}

} // namespace tarl
