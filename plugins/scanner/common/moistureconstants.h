#pragma once

// The moisture calibration: from the IR ratio of a dry sample and the water weight and IR ratio of
// a wet one, an offset and a factor that turn a reading's IR ratio into a moisture percentage of
// the basis weight.

namespace tarl {

class MoistureConstants {
public:
    // Degenerate calibrations (a ratio that is not above 0, a zero water weight or denominator)
    // fall back to 1.0.
    void compute(double dryRatio, double waterWeight, double sampleRatio);
    double offset() const { return k0; }
    double factor() const { return k1; }

    // Moisture in percent for a basis weight and the ratio c of the standardised dry ratio to the
    // reading's; false (out unchanged) for a weight of 0, a ratio that is not above 0, or a
    // result that is not a finite number.
    bool moisture(double basisWeight, double c, double* out) const;

private:
    double k0 = 1.0;
    double k1 = 1.0;
};

} // namespace tarl
