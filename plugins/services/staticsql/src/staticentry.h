#pragma once

// One published row of a mounted database: its publication, the subscription of its alias
// link (none without an alias) and the row's config value.

#include <QString>

namespace tarl {

class Publication;
class Subscription;

struct StaticEntry {
    Publication* publication = nullptr;
    Subscription* alias = nullptr;
    int config = 0;
    // The row's name as the file stores it: changes are written back under it. The publication's
    // name does not give it back: "mill.X" may be stored as ".X" or as "mill.X".
    QString rowName;
    // The file the row was read from; another file mounted since holds rows of its own.
    QString file;
    bool otherFileSaid = false;
};

} // namespace tarl
