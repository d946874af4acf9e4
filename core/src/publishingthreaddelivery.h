#pragma once

// Subscribers that take the updates of their publication in the thread that makes them, rather than
// queued into their own thread: forwarders whose notification is cheap and thread-safe (encoding
// and a write onto a socket) and for which a hop into their own thread would be the larger part of
// the cost of every update.
//
// Such a subscriber is notified one call at a time and, for one publication, in the order the
// publication made them: its description (SignalPublisherConnectsInitialUpdate) as well as its
// updates, so that a subscriber joined before its publication existed gets the description, then
// the first values with the publisher status 1.
//
// Locks. Each such subscriber has a gate; it comes first in the core's lock order (plugininterface.h),
// before the plug-in table:
//   - a notification holds the gate and nothing else of the core while the subscriber's code runs.
//     That code may therefore call into the name service (read the plug-in table, subscribe, request
//     data) like any plug-in code; it must still never wait for another thread that waits for this
//     subscriber's gate;
//   - the join of the subscriber (Subscribe, ConnectSubscriber) takes the gate before any core lock
//     and keeps it until it has handed the subscriber the values in force, so that an update made
//     meanwhile reaches the subscriber after them.
// A notification that arises in the thread that holds the gate - the subscriber's own code deletes
// or renames its publication (the "Publication Down" notice), or updates a publication it follows
// from the join's initial update - does not wait for itself: it is kept and delivered, in order, as
// soon as the code that holds the gate has returned.
//
// Threads: Enable before the subscriber joins, in its constructor. Its most derived destructor calls
// Disable first: that waits for a notification under way and lets no later one in, so the
// subscriber may go in its own thread while its publication keeps updating in another. Called from
// the subscriber's own notification (the thread holds the gate), Disable does not wait: the only
// notification under way there is the caller. Disable waits for the gate, so a subscriber is
// destroyed with no core lock held, or in a call-back of the name service (which holds the plug-in
// table) only when its notifications take no core lock. Link and Unlink are the name service's join
// and parting, from any thread.

#include "tarncore_global.h"

#include <memory>

namespace tarl {

class Publication;
class SubscriberAbstract;

namespace detail {
struct DeliveryEntry;
}

class TARNCORE_EXPORT PublishingThreadDelivery {
public:
    static void Enable(SubscriberAbstract* subscriber);
    static void Disable(SubscriberAbstract* subscriber);
    static bool IsEnabled(SubscriberAbstract* subscriber);
    // Both the updates and the description; a second link of the same pair is refused (false), as a
    // unique connection is.
    static bool Link(Publication* publication, SubscriberAbstract* subscriber);
    static void Unlink(Publication* publication, SubscriberAbstract* subscriber);

    // The join's hold of a subscriber's gate, from before the first core lock until the subscriber
    // has its initial update. Nothing for a subscriber that is not enabled; nested in the thread
    // that holds the gate already.
    class TARNCORE_EXPORT JoinHold {
    public:
        explicit JoinHold(SubscriberAbstract* subscriber);
        ~JoinHold();

    private:
        JoinHold(const JoinHold&) = delete;
        JoinHold& operator=(const JoinHold&) = delete;
        std::shared_ptr<detail::DeliveryEntry> entry;
        bool taken = false;
    };
};

} // namespace tarl
