#include "profilefilter.h"

#include "algo/profilestatistics.h"
#include "algo/vmath.h"

#include <algorithm>
#include <cmath>

namespace tarl {

namespace {

constexpr double kEpsilon = 1e-6;

bool isExponential(double factor)
{
    return factor > 0.0 && factor <= 1.0;
}

// The moving average with the new value x, the average f of the last d values and, once the
// history is full, the value h that leaves it. Near the largest double the plain forms pass it
// (1e308 + 1 · 1e308) although the mean does not; such values are averaged in shares instead.
double movedAverage(double x, double f, int d, bool full, double h)
{
    if (!full) {
        const double plain = (x + d * f) / (d + 1);
        return std::isfinite(plain) ? plain : f / (d + 1) * d + x / (d + 1);
    }
    const double plain = f + (x - h) / d;
    return std::isfinite(plain) ? plain : (f - h / d) + x / d;
}

// A value that leaves the full average this many times larger than the average left behind takes
// the average's last places with it: moved on, what a spike of 1e15 among values of 5 left would
// stay in the average for good (5.25 for 5.37). The average is then taken anew from the history.
constexpr double kCancellation = 1e6;

bool cancelled(double leaving, double average)
{
    return std::fabs(leaving) > kCancellation * std::fabs(average);
}

} // namespace

int ProfileFilter::averageLength(double factor, int rowWidth)
{
    const double n = algo::vmath::Round(factor, 0);
    if (!(n > 1.0)) // also NaN
        return 1;
    const int limit = MaxHistoryValues / std::max(1, rowWidth);
    return n >= limit ? limit : int(n);
}

// Rows past the depth read as 0. Rows the depth counts but that were never written (a new object
// has depth 1 but no history) hold the filtered values: the past inputs they stand for are what
// the caller's filtered values are the average of. Read as 0 once they leave the history, the
// difference would stay in the average for good.
bool ProfileFilter::sizeHistory(int n, int rowWidth, const double* standIn)
{
    if (history.size() == n * rowWidth) {
        // The history may have been filled as values (fillFilter): its depth counts rows here.
        depth = std::min(depth, n);
        return false;
    }
    const int written = std::min(depth, history.size() / rowWidth);
    const bool shortened = depth > n && written >= n;
    history.resize(n * rowWidth);
    depth = std::min(depth, n);
    for (int r = written; r < depth; ++r)
        std::copy(standIn, standIn + rowWidth, history.begin() + r * rowWidth);
    std::fill(history.begin() + depth * rowWidth, history.end(), 0.0);
    return shortened;
}

// The exponential filter keeps no history: what the moving average held before describes values
// long gone, and moved on from the exponential result the difference to their mean would stay in
// the average for good. The result stands in for one past input instead.
void ProfileFilter::holdAsOnlyEntry(const double* row, int rowWidth)
{
    history.resize(rowWidth);
    std::copy(row, row + rowWidth, history.begin());
    depth = 1;
}

double ProfileFilter::meanOfNewest(int n, int rowWidth, int z) const
{
    double sum = 0.0;
    for (int r = 0; r < n; ++r)
        sum += history[r * rowWidth + z];
    if (std::isfinite(sum))
        return sum / n;
    // Near the largest double the sum passes it although the mean does not.
    double mean = 0.0;
    for (int r = 0; r < n; ++r)
        mean += history[r * rowWidth + z] / n;
    return mean;
}

bool ProfileFilter::calculateFilteredValue(double value, double& filtered, double factor)
{
    // A NaN or an infinity is no measurement: taken in, it would stay in the filter for good.
    if (!std::isfinite(value))
        return false;
    if (!std::isfinite(filtered))
        filtered = 0.0; // starts afresh
    if (isExponential(factor)) {
        filtered = std::fabs(filtered) < kEpsilon ? value : (1.0 - factor) * filtered + factor * value;
        holdAsOnlyEntry(&filtered, 1);
        return true;
    }
    const int n = averageLength(factor, 1);
    if (n <= 1)
        return false;
    // The average of the longer filter is not that of the newest n values; moved on from it,
    // the difference would stay in the average for good.
    if (sizeHistory(n, 1, &filtered) && std::fabs(filtered) >= kEpsilon)
        filtered = meanOfNewest(n, 1, 0);

    if (std::fabs(filtered) < kEpsilon) {
        filtered = value;
        std::fill(history.begin(), history.begin() + std::min(n - 1, depth) + 1, value);
    }
    else {
        const int d = depth;
        const double leaving = d >= n ? history[d - 1] : 0.0;
        filtered = movedAverage(value, filtered, d, d >= n, leaving);
        const int last = std::min(n - 1, d);
        std::copy_backward(history.begin(), history.begin() + last, history.begin() + last + 1);
        history[0] = value;
        if (d >= n && cancelled(leaving, filtered))
            filtered = meanOfNewest(n, 1, 0);
    }
    if (depth < n)
        ++depth;
    return true;
}

bool ProfileFilter::calculateFilteredProfile(const DoubleVArray& profile, DoubleVArray& filtered,
                                             double factor)
{
    int first = 1;
    int last = 0;
    if (!ProfileStatistics::CalculateProfileStatistics(profile, first, last, 1))
        return false;
    const int begin = first - 1;
    const int end = last - 1;

    if (profile.size() != width) {
        width = profile.size();
        filtered.resize(width);
        std::fill(filtered.begin(), filtered.end(), 0.0);
        depth = 0;
        history.clear();
    }
    // A caller's array of another size would be indexed past its end.
    if (filtered.size() != width) {
        const int old = filtered.size();
        filtered.resize(width);
        if (old < width)
            std::fill(filtered.begin() + old, filtered.end(), 0.0);
    }

    auto startsAfresh = [&](int z) {
        return std::fabs(filtered[z]) < kEpsilon || !std::isfinite(filtered[z]) || z < begin || z > end;
    };
    // A zone whose value is no number keeps what it had inside the valid range (its sample is
    // skipped) and reads as unmeasured (0) outside it, so NaN never enters the filter.
    auto skipped = [&](int z) {
        if (std::isfinite(profile[z]))
            return false;
        if (startsAfresh(z))
            filtered[z] = 0.0;
        return true;
    };

    if (isExponential(factor)) {
        for (int z = 0; z < width; ++z) {
            if (skipped(z))
                continue;
            filtered[z] = startsAfresh(z) ? profile[z] : (1.0 - factor) * filtered[z] + factor * profile[z];
        }
        holdAsOnlyEntry(filtered.constData(), width);
        return true;
    }

    const int n = averageLength(factor, width);
    if (n <= 1)
        return false;
    // A shorter average starts from the mean of the newest n profiles, as for single values.
    if (sizeHistory(n, width, filtered.constData())) {
        for (int z = 0; z < width; ++z) {
            if (!startsAfresh(z))
                filtered[z] = meanOfNewest(n, width, z);
        }
    }

    const int d = depth;
    const int lastRow = std::min(n - 1, d);
    for (int z = 0; z < width; ++z) {
        double x = profile[z];
        if (skipped(z)) {
            // While the history fills, the sample the zone lacks reads as the average it holds,
            // so its average stays and its column has a value in every row in use. Once it is
            // full, that stand-in would push out the oldest value while the average stayed, and
            // the difference would stay in the average for good: the column keeps the zone's
            // newest values instead.
            if (d >= n)
                continue;
            x = filtered[z];
            for (int r = lastRow; r > 0; --r)
                history[r * width + z] = history[(r - 1) * width + z];
            history[z] = x;
            continue;
        }
        if (startsAfresh(z)) {
            filtered[z] = x;
            for (int r = 0; r <= lastRow; ++r)
                history[r * width + z] = x;
            continue;
        }
        const double leaving = d >= n ? history[(d - 1) * width + z] : 0.0;
        filtered[z] = movedAverage(x, filtered[z], d, d >= n, leaving);
        for (int r = lastRow; r > 0; --r)
            history[r * width + z] = history[(r - 1) * width + z];
        history[z] = x;
        if (d >= n && cancelled(leaving, filtered[z]))
            filtered[z] = meanOfNewest(n, width, z);
    }
    if (depth < n)
        ++depth;
    return true;
}

void ProfileFilter::fillFilter(double value, int count)
{
    // A value that is no number is no measurement to start from: the filter holds nothing.
    count = std::isfinite(value) ? std::clamp(count, 0, MaxHistoryValues) : 0;
    depth = count;
    history.resize(count);
    std::fill(history.begin(), history.end(), value);
}

} // namespace tarl
