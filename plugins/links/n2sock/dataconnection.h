#pragma once

// One registered Net2 data item: its header as last received (ID and Path from the capture
// table until the server fills the rest), how many elements the plug-in wants, the DCB of the
// data last read (-5 before any) and the publication its elements go to.

#include "net2header.h"

namespace tarl {

class Publication;

// DCB of an item whose data were never read; no server DCB is taken to equal it on purpose.
constexpr qint32 Net2NoDcb = -5;

struct DataConnection {
    Net2Header header;
    int requestedCount = 0;
    qint32 lastDcb = Net2NoDcb;
    // Elements the last data answer should have held: more than it brought when it was cut short.
    int answerCount = 0;
    // Set by the receiver of the data when it could not take them: the item is asked for again at
    // the next poll, though the server's DCB has not changed.
    bool askAgain = false;
    Publication* publication = nullptr;
};

} // namespace tarl
