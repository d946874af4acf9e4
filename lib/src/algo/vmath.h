#pragma once

// Arithmetic on value arrays. Every operation works on a range given by a count and a start
// index: a count of 0 or less runs to the end of the array, the range always stops at the end of
// the array, and a start index outside the array selects nothing. Elements are read with
// QVariant::toDouble (text that is no number reads as 0) and written back as doubles unless an
// operation says otherwise.

#include "tarnlib_global.h"
#include "tarntypes.h"

namespace tarl {
namespace algo {

class TARNLIB_EXPORT vmath {
public:
    // Element-wise, in place.
    static void Inc(TarnVArray& values, int count = 0, int index = 0);
    static void Dec(TarnVArray& values, int count = 0, int index = 0);
    static void Sin(TarnVArray& values, int count = 0, int index = 0);
    static void Cos(TarnVArray& values, int count = 0, int index = 0);
    static void Tan(TarnVArray& values, int count = 0, int index = 0);
    static void SinH(TarnVArray& values, int count = 0, int index = 0);
    static void CosH(TarnVArray& values, int count = 0, int index = 0);
    static void TanH(TarnVArray& values, int count = 0, int index = 0);
    static void Atan(TarnVArray& values, int count = 0, int index = 0);
    static void ACos(TarnVArray& values, int count = 0, int index = 0);
    static void Exp(TarnVArray& values, int count = 0, int index = 0);
    static void AtanH(TarnVArray& values, int count = 0, int index = 0);
    static void Log(TarnVArray& values, int count = 0, int index = 0);
    static void Sqrt(TarnVArray& values, int count = 0, int index = 0);
    static void Fabs(TarnVArray& values, int count = 0, int index = 0);
    static void Floor(TarnVArray& values, int count = 0, int index = 0);
    static void Round(TarnVArray& values, int decimals, int count = 0, int index = 0);

    // floor(x * 10^decimals + 0.5) / 10^decimals: halves go towards positive infinity, and a
    // negative count of decimals rounds to a whole number.
    static double Round(double x, int decimals);

    // Aggregates. The forms with a value to leave out compare each element with it as a double;
    // they take count and index explicitly so that a number is never mistaken for a count.
    static QVariant Highest(const TarnVArray& values, int count = 0, int index = 0);
    static QVariant Highest(const TarnVArray& values, const QVariant& excluded, int count, int index);
    static QVariant Lowest(const TarnVArray& values, int count = 0, int index = 0);
    static QVariant Lowest(const TarnVArray& values, const QVariant& excluded, int count, int index);
    static QVariant Sum(const TarnVArray& values, int count = 0, int index = 0);
    static QVariant Sum(const TarnVArray& values, const QVariant& excluded, int count, int index);
    static QVariant Mean(const TarnVArray& values, int count = 0, int index = 0);
    static QVariant Mean(const TarnVArray& values, const QVariant& excluded, int count, int index);
    static QVariant Variance(const TarnVArray& values, int count = 0, int index = 0);
    static QVariant VarianceNZ(const TarnVArray& values, int count = 0, int index = 0);

    // Rearranging.
    static void Fill(TarnVArray& values, const QVariant& value, int count = 0, int index = 0);
    static bool RotateLeft(TarnVArray& values, int index = 0);
    static bool RotateRight(TarnVArray& values, int index = 0);
    static bool Reverse(TarnVArray& values, int index = 0);
};

} // namespace algo
} // namespace tarl
