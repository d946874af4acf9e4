#pragma once

// Count, mean and spread of values added one at a time (Welford's method), shared by the
// aggregates of value arrays and the profile statistics. The spread of values with a large common
// offset (1e9 + 1, 2, 3, 4) survives, where a sum of squares minus the square of the sum cancels
// it; and values far apart (1e200 and -1e200), whose squares pass a double, keep a finite mean and
// standard deviation: the squared deviations are summed scaled.

namespace tarl {
namespace algo {

struct RunningSpread {
    int count = 0;
    double mean = 0.0;
    // A quarter of the sum of squared deviations from the mean, held as scale² · sum.
    double scale = 0.0;
    double sum = 0.0;

    void add(double x);
    // The sample variance (divided by count − 1); 0 for fewer than two values. Infinite only
    // where the variance itself passes the largest double.
    double variance() const;
    // Twice the sample standard deviation; 0 for fewer than two values.
    double twoSigma() const;
};

} // namespace algo
} // namespace tarl
