#pragma once

// Values handed to a device, or used as a bound, a period or a command, must be finite: NaN
// passes every comparison with a limit and turns into an arbitrary integer (often the smallest
// one, which a clamp then makes a bound), so it would reach the device as some value nobody
// asked for. Device and link code refuses such a value, says so once, and keeps the value in
// force. Values that only pass through as floating-point data are not checked here.

#include "conversions/finitenumber.h"
#include "tarntypes.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cmath>

namespace tarl {

// False for a floating-point number that is NaN or infinite, and for a text that reads as one
// ("nan", "inf"); every other value is left to the conversion of its user.
inline bool IsFiniteValue(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Double:
        return std::isfinite(v.toDouble());
    case QMetaType::Float:
        return std::isfinite(v.toFloat());
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return !ok || std::isfinite(d);
    }
    default:
        return true;
    }
}

// Of the values from index from on, at most count of them (all with a negative count).
inline bool AllFiniteValues(const TarnVArray& values, int from = 0, int count = -1)
{
    const int end = count < 0 ? values.size() : int(qMin(qint64(values.size()), qint64(from) + count));
    for (int i = qMax(0, from); i < end; ++i) {
        if (!IsFiniteValue(values.at(i)))
            return false;
    }
    return true;
}

// Which settings have had a non-finite value refused: each says it once, until it takes a
// good value again.
class NonFiniteRefusals {
public:
    // True when the refusal of what is to be said (the first one since its last good value).
    bool refuse(const QString& what) { return !said.contains(what) && (said.insert(what), true); }
    void accepted(const QString& what) { said.remove(what); }

private:
    QSet<QString> said;
};

// Whole-number settings read where they are used: a value that is not a finite number is refused
// and the value in force kept, the last good one (the fallback before any).
class IntSettingsInForce {
public:
    // v as a whole number that int holds (fallback when it is none); sayRefusal is true on the
    // first refusal.
    int take(const QString& what, const QVariant& v, int fallback, bool& sayRefusal)
    {
        sayRefusal = false;
        if (!IsFiniteValue(v)) {
            sayRefusal = refusals.refuse(what);
            return inForce.value(what, fallback);
        }
        refusals.accepted(what);
        // A number beyond int is no whole number of the setting either: Qt would leave its low
        // bits (3e9 a negative number, 4294967297 a 1).
        int n = 0;
        if (!ToFiniteInt(v, n))
            return fallback;
        inForce.insert(what, n);
        return n;
    }

private:
    QHash<QString, int> inForce;
    NonFiniteRefusals refusals;
};

} // namespace tarl
