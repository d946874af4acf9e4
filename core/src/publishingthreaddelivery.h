#pragma once

// Subscribers that take the updates of their publication in the thread that makes them, rather than
// queued into their own thread: forwarders whose notification is cheap and thread-safe (encoding
// and a write onto a socket) and for which a hop into their own thread would be the larger part of
// the cost of every update.
//
// Such a subscriber is notified one update at a time and, for one publication, in the order of its
// updates. The notification holds the publication's objectLock and then the subscriber's gate (a
// leaf), so it is serialised with the join, which hands the subscriber the values in force under
// the same objectLock: an update made meanwhile reaches the subscriber after them. A notification
// takes no lock of the plug-in table or of a plug-in's directory.
//
// Threads: Enable before the subscriber joins, in its constructor. Its most derived destructor calls
// Disable first: that waits for a notification under way and lets no later one in, so the
// subscriber may go in its own thread while its publication keeps updating in another. Link and
// Unlink are the name service's join and parting, from any thread.

#include "tarncore_global.h"

namespace tarl {

class Publication;
class SubscriberAbstract;

class TARNCORE_EXPORT PublishingThreadDelivery {
public:
    static void Enable(SubscriberAbstract* subscriber);
    static void Disable(SubscriberAbstract* subscriber);
    static bool IsEnabled(SubscriberAbstract* subscriber);
    // A second link of the same pair is refused (false), as a unique connection is.
    static bool Link(Publication* publication, SubscriberAbstract* subscriber);
    static void Unlink(Publication* publication, SubscriberAbstract* subscriber);
};

} // namespace tarl
