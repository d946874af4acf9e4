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
// setpoints stored for the old shape are dropped.
class E4200LoadOnlySetting : public SQLPublication {
public:
    // The reason a value is refused, or an empty text for a value Load takes.
    using Refusal = std::function<QString(Publication*, const QVariant&)>;
    E4200LoadOnlySetting(PluginInterface* owner, Refusal check) : SQLPublication(owner), refusal(std::move(check))
    {
    }

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        for (const QVariant& v : values) {
            if (!refusal(this, v).isEmpty())
                return false;
        }
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    Refusal refusal;
};

} // namespace tarl
