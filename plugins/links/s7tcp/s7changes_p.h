#pragma once

// Publishing only what changed: the link writes back the values it took over from its
// settings and mirrors its status, and an unchanged value must not be published again.
// The support library's bridge publication has no such call yet, so the link keeps its own.

#include "publication.h"
#include "tarntypes.h"

namespace tarl {

// Compares values from index on with the publication's elements (an element beyond its
// size counts as changed; the count is cut to the publication's size). Mode 3 publishes
// every run of changed elements as an update of its own; any other mode publishes one
// update from the first to the last changed element. A null source becomes the owner's
// short name. Answers the number of values published.
int S7UpdateChanges(Publication* publication, const TarnVArray& values, int index, QVariant source, int mode);
int S7UpdateChanges(Publication* publication, const QVariant& value, QVariant source = QVariant());

} // namespace tarl
