#pragma once

// B-spline interpolation of an image of doubles (width x height values, row by row) by
// recursive prefiltering with mirror-symmetric boundaries: the samples are turned into
// spline coefficients once, and the spline is then evaluated at any real position from
// the coefficients around it. Degrees 2 to 9.

#include "tarnsbi_global.h"

#include <QVarLengthArray>

class TARNSBI_EXPORT TarnBiCubicSpline {
public:
    using Line = QVarLengthArray<double, 256>;

    TarnBiCubicSpline() = default;
    TarnBiCubicSpline(const TarnBiCubicSpline&) = default;
    TarnBiCubicSpline& operator=(const TarnBiCubicSpline&) = default;
    virtual ~TarnBiCubicSpline();

    // Replaces the samples by the coefficients of the given degree, in place.
    bool ImageToCoefficients(Line& image, int width, int height, int degree);
    // The spline at column position x and row position y (sample (i, j) lies at x = i, y = j).
    double InterpolatedValue(const Line& coefficients, int width, int height, double x, double y,
                             int degree) const;
    // Rotates by angle degrees about the origin and shifts; image holds coefficients afterwards,
    // unless it is the output too.
    bool Transformation(Line& image, int width, int height, int degree, Line& output, double angle,
                        double xOrigin, double yOrigin, double xShift, double yShift, int masking);

private:
    void ConvertToInterpolationCoefficients(Line& line, const Line& poles, double tolerance);
    double InitialCausalCoefficient(const Line& line, double pole, double tolerance);
    double InitialAntiCausalCoefficient(const Line& line, double pole);
    void GetRow(const Line& image, int y, Line& line);
    void PutRow(Line& image, int y, const Line& line);
    void GetColumn(const Line& image, int x, Line& line);
    void PutColumn(Line& image, int x, const Line& line);
};
