#pragma once

// An operator's number written into a publication in the publication's own element type.

#include "conversions/finitenumber.h"
#include "tarnwidgetsubscription.h"

#include <QVariant>

// Writes value at element index in the type of the publication's elements, and tells whether it
// was written. A value that type cannot hold (a fraction for whole numbers, a position beyond a
// short or a byte, which a reader would cut to its low bits) is not written. A publication made
// without a type (by a telnet client, a peer or a link) still holds values of one: the one they
// came in; while none came, the value goes as it is. A publication of switches takes only 0
// (off) and 1 (on): Qt would write any other number, a fraction too, as on.
inline bool requestInPublicationsType(TarnWidgetSubscription* subscription, QVariant value, int index)
{
    QVariant::Type type = subscription->pubType();
    if (type == QVariant::Invalid)
        type = subscription->getInitialType();
    if (type == QVariant::Bool && !tarl::HoldsSwitch(value)) {
        double number = 0.0;
        if (!tarl::ToFiniteReal(value, number) || (number != 0.0 && number != 1.0))
            return false;
        value = QVariant(number == 1.0);
    }
    else if (type != QVariant::Invalid && type != QVariant::Type(value.userType()) &&
             !tarl::ConvertWithoutLoss(value, int(type))) {
        return false;
    }
    subscription->RequestUpdate(value, index);
    return true;
}
