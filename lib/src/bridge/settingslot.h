#pragma once

// The setting slots of a link instance: a member that takes a publication's values, index and
// update source, called for every requested update the publication completes (in the owner's
// thread) and, when asked, once at once with the stored values, as at construction.

#include "publication.h"
#include "tarntypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace tarl {

template <typename Owner>
void connectSettingSlot(Owner* owner, Publication* publication, void (Owner::*slot)(TarnVArray, int, QVariant),
                        bool callNow)
{
    QObject::connect(publication, &Publication::RequestedUpdateCompleted, owner,
                     [owner, slot](const TarnVArray& values, int index, const QVariant& source) {
                         (owner->*slot)(values, index, source);
                     });
    if (callNow) {
        TarnVArray values;
        publication->RequestData(values, 0, 0);
        (owner->*slot)(values, 0, QString());
    }
}

} // namespace tarl
