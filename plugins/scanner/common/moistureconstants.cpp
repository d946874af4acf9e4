#include "moistureconstants.h"

#include <cmath>

namespace tarl {

void MoistureConstants::compute(double dryRatio, double waterWeight, double sampleRatio)
{
    // The logarithm of a ratio at or below 0 does not exist; such a ratio counts as unset.
    k0 = dryRatio > 0.0 ? std::log(dryRatio) : 1.0;
    k1 = 1.0;
    if (waterWeight != 0.0 && sampleRatio > 0.0 && k0 != 0.0) {
        const double denominator = std::log(sampleRatio) - k0;
        if (denominator != 0.0 && std::isfinite(denominator))
            k1 = waterWeight / denominator;
    }
}

bool MoistureConstants::moisture(double basisWeight, double c, double* out) const
{
    if (basisWeight == 0.0 || !std::isfinite(basisWeight) || !(c > 0.0) || !std::isfinite(c))
        return false;
    const double m = (std::log(c) - k0) * k1 / basisWeight * 100.0;
    if (!std::isfinite(m))
        return false;
    *out = m;
    return true;
}

} // namespace tarl
