#pragma once

#include "conversions/finitenumber.h"

#include <QMetaType>
#include <QVariant>

namespace tarl {

// A number, or a text that may spell one (telnet and stored rows hand numbers in as text). A
// switch, a date or any other kind of value is none, though Qt reads on as 1 and off as 0.
inline bool HoldsNumberKind(const QVariant& v)
{
    qlonglong low = 0;
    qulonglong high = 0;
    const int type = v.userType();
    return HoldsReal(v) || IntegerTypeRange(type, low, high) || type == QMetaType::QString ||
           type == QMetaType::QByteArray;
}

} // namespace tarl
