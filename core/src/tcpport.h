#pragma once

// Ports taken from plug-in entries and settings. A number outside 0-65535 cut to 16 bits would
// be some other port nobody asked for, so the services refuse it and keep their default.

#include "tarncore_global.h"

#include <QString>

namespace tarl {

// True when the text is a decimal number (blanks around it and a sign allowed, also one past the
// int range) that is no TCP port. Text that is no number is not such a port: each service decides
// what that means for itself.
TARNCORE_EXPORT bool IsNumberOutsidePortRange(const QString& text);

} // namespace tarl
