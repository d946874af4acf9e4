/*
 * Decides by the kind of value held, leaving Qt's own conversion for last.
 */
#include "contact.h"

#include "conversions/finitenumber.h"

bool ContactIsOn(const QVariant& v)
{
    if (v.userType() == QMetaType::QString) {
        const QString text = v.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    // NaN compares unequal to 0, so it has to be caught before the test for reals.
    if (tarl::HoldsNonFinite(v))
        return false;
    if (tarl::HoldsReal(v))
        return v.toDouble() != 0.0;
    return v.toBool();
}
