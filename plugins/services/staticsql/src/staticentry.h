#pragma once

// One published row of a mounted database: its publication, the subscription of its alias
// link (none without an alias) and the row's config value.

namespace tarl {

class Publication;
class Subscription;

struct StaticEntry {
    Publication* publication = nullptr;
    Subscription* alias = nullptr;
    int config = 0;
};

} // namespace tarl
