#pragma once

#include "sqlpublication.h"

#include <functional>
#include <utility>

namespace tarl {

// A setting read only at Load (and the setpoints while the driver does not run): a request that
// Load would refuse is refused here. Stored, such a value would replace the value stored, and the
// next Load would not see what was given (from a table of whole numbers a NaN reads back as
// nothing, a text that is no number as nothing or 0, a fraction rounded) and run on the default
// or on 0 instead: with another number of racks, nozzles or zones, the tables of addresses and
// setpoints stored for the old shape are dropped. The other kept publications take a request only
// in their own type, converted to it where that loses nothing (E4200Frame::takeInOwnType).
class E4200LoadOnlySetting : public SQLPublication {
public:
    // The reason a value is refused, or an empty text for a value Load takes; a value taken may be
    // given back converted to the publication's type, as it is then held.
    using Refusal = std::function<QString(Publication*, QVariant&)>;
    E4200LoadOnlySetting(PluginInterface* owner, Refusal check) : SQLPublication(owner), refusal(std::move(check))
    {
    }

    // A request decided as a whole instead of value by value (elements counted from index): its
    // values may be given back changed, converted or with a refused element replaced by the one
    // in force; false refuses it.
    using RequestCheck = std::function<bool(Publication*, TarnVArray&, int)>;
    void setRequestCheck(RequestCheck check) { requestCheck = std::move(check); }

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        TarnVArray taken = values;
        if (requestCheck) {
            if (!requestCheck(this, taken, index))
                return false;
        }
        else {
            for (QVariant& v : taken) {
                if (!refusal(this, v).isEmpty())
                    return false;
            }
        }
        values = taken;
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    Refusal refusal;
    RequestCheck requestCheck;
};

} // namespace tarl
