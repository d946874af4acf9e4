#include "s7changes_p.h"

namespace tarl {

namespace {

bool isText(const QVariant& v)
{
    return v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray;
}

// An element nobody gave a value (an empty request, a NULL read back from the database), which
// Qt reads as 0 or off.
bool emptyNonText(const QVariant& v)
{
    return !v.isValid() || (v.isNull() && !isText(v));
}

} // namespace

bool S7SameValue(const QVariant& held, const QVariant& value)
{
    // Not the 0 or off in force: written back over it, the value in force is shown and stored
    // again; left, the empty value would be stored and the next load would take the default.
    if (emptyNonText(held) != emptyNonText(value))
        return false;
    if (held.type() == value.type())
        return held == value;
    return held.isValid() && value.isValid() && held.toString() == value.toString();
}

} // namespace tarl
