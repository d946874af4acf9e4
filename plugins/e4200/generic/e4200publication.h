#pragma once

// A slot publication of the generic I/O publisher: the rack status, the bit word of a digital
// module or the channel values of an analog one. A request to change it caches the outputs of a
// DO or AO slot; the request itself is refused, and the publication shows the new outputs once
// the next poll cycle has written and read them back.

#include "bridge/bridgepublication.h"

#include <functional>

namespace moxa {
class MoxaE4200Array;
}

namespace tarl {

class E4200Publication : public BridgePublication {
    Q_OBJECT
public:
    E4200Publication(PluginInterface* owner, const QString& name, const UserDataProperty& property,
                     TarnVArray values, moxa::MoxaE4200Array* racks, int rack, int slot,
                     QObject* parent = nullptr);

    // Publishes what differs from the values held (mode 3: every run of changed elements on its
    // own); returns the number of values stored.
    int PublishChangedRuns(const TarnVArray& values, int index, int count, QVariant userData, int mode);

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override;

    int rack() const { return rackIndex; }
    int slot() const { return slotNumber; }

    // The plug-in deletes its rack array at Unload, while the publication lives on until the
    // plug-in goes: a later request then reaches no rack.
    void releaseRacks() { racks = nullptr; }
    // Called whenever a request has been cached for the rack.
    void setCachedNotice(std::function<void()> notice) { cachedNotice = std::move(notice); }

private:
    moxa::MoxaE4200Array* racks;
    std::function<void()> cachedNotice;
    int rackIndex;
    int slotNumber;
};

} // namespace tarl
