#pragma once

// The array of doubles in which profiles and their statistics travel. Declared once here so that
// every user shares one meta type (it crosses threads in queued signals).

#include "tarnlib_global.h"

#include <QMetaType>
#include <QVarLengthArray>

namespace tarl {

using DoubleVArray = QVarLengthArray<double, 256>;

// Registers DoubleVArray under the spelling that signal signatures normalise to
// ("QVarLengthArray<double,256>", "tarl::DoubleVArray", "DoubleVArray"). Safe to call repeatedly and from any
// thread.
TARNLIB_EXPORT void RegisterDoubleVArrayMetaType();

} // namespace tarl

Q_DECLARE_METATYPE(tarl::DoubleVArray)
