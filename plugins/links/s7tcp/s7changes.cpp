#include "s7changes_p.h"

namespace tarl {

bool S7SameValue(const QVariant& held, const QVariant& value)
{
    if (held.type() == value.type())
        return held == value;
    return held.isValid() && value.isValid() && held.toString() == value.toString();
}

} // namespace tarl
