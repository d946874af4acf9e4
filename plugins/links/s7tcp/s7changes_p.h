#pragma once

// Publishing only what changed: the link writes back the values it took over from its
// settings and mirrors its status, and an unchanged value must not be published again. The
// bridge publication's change-only update does the work; the link adds its rule for "unchanged".

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"

namespace tarl {

// A stored value may come back as another type of the same value (text from the database, a
// number from the code): of one type the values compare as they are, of two types as text. So
// a setting written as " 502" is written back as the 502 the link took over.
bool S7SameValue(const QVariant& held, const QVariant& value);

// Publishes value at index 0 of the publication when it differs by that rule; a null source
// becomes the owner's short name. Answers the number of values published.
template <typename T>
int S7UpdateChanges(BridgePublication* publication, const T& value, QVariant source = QVariant())
{
    return publication ? publication->UpdateChanges(value, source, &S7SameValue) : 0;
}

// Shows a setting's value in force in its publication, as S7UpdateChanges does. A setting linked
// to a source that answered is left to it (see linkedToASource): written into, it would send the
// value on to the source, over the source's own value.
template <typename T> int S7ShowSetting(BridgePublication* publication, const T& value)
{
    return publication && !linkedToASource(publication) ? S7UpdateChanges(publication, value) : 0;
}

} // namespace tarl
