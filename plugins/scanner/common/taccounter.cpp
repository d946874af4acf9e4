/*
 * Adds a multiple of 65536 to each unsigned word, moving it whenever two successive words straddle
 * zero.
 */
#include "taccounter.h"

namespace tarl {

qint64 TacCounter::accumulate(qint16 raw)
{
    const qint64 unsignedWord = quint16(raw);
    if (reset) {
        current = previous = raw;
        wrapOffset = 0;
        zeroOffset = 0;
        reset = false;
        count = unsignedWord;
        return count;
    }
    previous = current;
    current = raw;
    // From -5 (65531) to 3 the offset grows by 65536 and the count becomes 65539, 8 further on.
    if (previous >= -WrapWindow && previous <= -1 && raw >= 0 && raw <= WrapWindow)
        wrapOffset += 65536;
    else if (previous >= 0 && previous <= DownWrapWindow && raw >= -WrapWindow && raw <= -1)
        wrapOffset -= 65536;
    count = wrapOffset + unsignedWord;
    return count;
}

} // namespace tarl
