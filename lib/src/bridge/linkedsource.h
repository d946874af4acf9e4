#pragma once

// Whether a setting hands its values on to a source another plug-in holds.

#include "tarnlib_global.h"

namespace tarl {

class BridgePublication;

// A setting that an installer linked to another plug-in's publication follows that source: what
// is written into it goes on to the source, over the source's own value. Such a setting is never
// written back by its owner; a value the owner refuses stays as the source holds it (a number that
// is none, NaN or an infinity, does not pass the link at all: the setting keeps its value). A link whose
// source has not answered (not loaded yet, gone away since, or naming one of the owner's own publications, which
// the link does not follow) hands nothing on: the setting is not linked, a refused value is
// replaced by the value in force as in an unlinked setting, and it is not kept for the next load.
TARNLIB_EXPORT bool linkedToASource(const BridgePublication* publication);

} // namespace tarl
