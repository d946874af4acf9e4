#pragma once

// The head's encoder is a 16-bit counter that wraps; TacCounter follows it into a 64-bit count.
// A word that crosses from just below zero (as signed) to just above counts as a wrap upward,
// the reverse as a wrap downward; a reset starts the count at the word read as unsigned.

#include <QtGlobal>

namespace tarl {

struct TacCounter {
    // Words within this distance of zero on either side of a wrap are taken as one.
    static constexpr int WrapWindow = 10000;
    // Going down, only a previous word this close above zero counts as a wrap.
    static constexpr int DownWrapWindow = 1000;

    qint64 wrapOffset = 0;
    qint64 count = 0;
    qint64 zeroOffset = 0;
    qint16 current = 0;
    qint16 previous = 0;
    bool reset = true;

    // Takes the next encoder word and returns the new count.
    qint64 accumulate(qint16 raw);
    // The count the rest of the system uses: the unwrapped count moved by the zero offset.
    qint64 zeroedCount() const { return count + zeroOffset; }
};

} // namespace tarl
