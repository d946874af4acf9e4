/*
 * Ends the one subscription a holder owns; the unused pointer is null.
 */
#include "uvsubs.h"

#include "staticsubscription.h"

namespace tarl {

UVSubs::~UVSubs()
{
    delete stream;
    delete keep;
}

} // namespace tarl
