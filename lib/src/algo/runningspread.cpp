#include "runningspread.h"

#include <cmath>

namespace tarl {
namespace algo {

void RunningSpread::add(double x)
{
    // Two finite values may lie further apart than a double reaches; their halves never do.
    auto rootOfHalfDistance = [](double a, double b) { return std::sqrt(std::fabs(a * 0.5 - b * 0.5)); };
    ++count;
    const double rootDelta = rootOfHalfDistance(x, mean);
    const double delta = x - mean;
    mean += std::isfinite(delta) ? delta / count : (x * 0.5 - mean * 0.5) / count * 2.0;
    // delta · (x − new mean) is never negative; its root halved is what is added up.
    const double root = rootDelta * rootOfHalfDistance(x, mean);
    if (!(root > 0.0))
        return;
    if (root > scale) {
        const double ratio = scale / root;
        sum = 1.0 + sum * ratio * ratio;
        scale = root;
    }
    else {
        const double ratio = root / scale;
        sum += ratio * ratio;
    }
}

double RunningSpread::variance() const
{
    if (count < 2)
        return 0.0;
    const double sigma = 2.0 * scale * std::sqrt(sum / (count - 1));
    return sigma * sigma;
}

double RunningSpread::twoSigma() const
{
    if (count < 2)
        return 0.0;
    return scale * std::sqrt(sum / (count - 1)) * 4.0;
}

} // namespace algo
} // namespace tarl
