#pragma once

#include <QObject>

namespace tarl {

class StaticSubscription;

// How far the publication a static subscription follows now reaches. The subscription's store only
// grows: a publication made again under the name with fewer elements leaves the former one's last
// values kept behind its own, and read as its values they would stand for readings or settings it
// no longer has. The first values of a publication joined tell how far it reaches; later updates
// may reach further, up to the limit. An update without values (the publication going away) leaves
// the reach as it was: what the store holds is still that publication's last values.
// Made before anything that reads the subscription's values is connected to it, so that an update
// has been counted before they run; owned by the subscription.
class PublicationReach : public QObject {
public:
    PublicationReach(StaticSubscription* followed, int limit);

    int values() const { return reach; }

private:
    const int limit;
    int reach = 0;
    bool joined = false;
};

} // namespace tarl
