#pragma once

// Smooths CD profiles (zone by zone) or single values over time. A factor in (0, 1] is the weight
// of the new input in an exponential filter; a factor that rounds to 2 or more is the length of a
// moving average, whose history this object keeps.

#include "algo/doublevarray.h"
#include "tarnlib_global.h"

namespace tarl {

class TARNLIB_EXPORT ProfileFilter {
public:
    // The history holds at most this many doubles (8 MiB); a moving average asked to be longer
    // than fits is shortened to what fits, so a wild factor cannot exhaust memory.
    static constexpr int MaxHistoryValues = 1 << 20;

    ProfileFilter() = default;

    int filterWidth() const { return width; }
    int filterDepth() const { return depth; }

    // Zones outside the profile's valid range (edges cut off by the edge detection) and zones
    // whose filtered value is 0 take the new value unfiltered, so a returning zone starts afresh.
    bool calculateFilteredProfile(const DoubleVArray& profile, DoubleVArray& filtered, double factor);
    bool calculateFilteredValue(double value, double& filtered, double factor);

    // Prepares the value filter as if count values equal to value had been filtered already;
    // a value that is no number leaves it holding nothing.
    void fillFilter(double value, int count);

private:
    // Moving-average length for the factor, limited to what the history may hold; 1 or less
    // when the factor asks for no moving average.
    static int averageLength(double factor, int rowWidth);
    // True when the average became shorter while the history held at least its new length.
    // standIn: the filtered row, for rows the depth counts that were never written.
    bool sizeHistory(int n, int rowWidth, const double* standIn);
    void holdAsOnlyEntry(const double* row, int rowWidth);
    // Mean of the newest n entries of column z.
    double meanOfNewest(int n, int rowWidth, int z) const;

    int width = 1;
    int depth = 1;
    DoubleVArray history; // newest first: row r, zone z at r * width + z
};

} // namespace tarl
