#pragma once

// What counts as a number when the link reads one from a request or a stored row.

#include "conversions/finitenumber.h"

#include <QMetaType>
#include <QVariant>

namespace tarl {

// A number, or a text that may spell one (telnet and stored rows hand numbers in as text). A
// switch, a date or any other kind of value is none, though Qt reads true as 1 and false as 0:
// "on" would become a setpoint of 1 %, a calibration started, slave 1, a box of one zone or a
// reconnection every millisecond.
inline bool IsNumberKind(const QVariant& v)
{
    qlonglong low = 0;
    qulonglong high = 0;
    const int type = v.userType();
    return HoldsReal(v) || IntegerTypeRange(type, low, high) || type == QMetaType::QString ||
           type == QMetaType::QByteArray;
}

} // namespace tarl
