#pragma once

#include <QVariant>

// A contact or flag as the scanner plug-ins read it from a publication: on for true, for a number
// that is not 0 and for the texts "true" and "1". A publication not yet written holds a placeholder
// text that a plain conversion would take for true; NaN and the infinities say nothing about the
// contact and read as off. A real is not rounded first: a crash switch of 0.4 is closed.
bool ContactIsOn(const QVariant& v);
