#pragma once

// A publication (a bridge, or any stored one) that stands for elements a link holds in a fixed
// number (one setting, one register per slave or zone): a requested change is taken only within
// the elements it was made with. Past them an element would stand for nothing the link has, yet every window bound to the
// publication would show it, and a single setting written at index 1 would be shown beside the
// value in force. A change that starts past the end is refused; one that runs past it is cut.

#include "bridge/bridgepublication.h"
#include "conversions/fittingrequest.h"

#include <functional>
#include <utility>

namespace tarl {

template <typename Base> class HeldElements : public Base {
public:
    using Base::Base;

    // Told what was refused or cut, as a line for the owner's log.
    void setOnOutside(std::function<void(const QString&)> say) { onOutside = std::move(say); }

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        QString why;
        const bool taken = KeepRequestWithin(values, index, this->getCount(), why);
        if (!why.isEmpty() && onOutside)
            onOutside(this->getName() + QLatin1Char(' ') + why);
        return taken && Base::UserRequestAutoUpdate(values, index, userData);
    }

private:
    std::function<void(const QString&)> onOutside;
};

using HeldElementsBridge = HeldElements<BridgePublication>;

} // namespace tarl
