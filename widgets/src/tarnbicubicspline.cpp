#include "tarnbicubicspline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int MinDegree = 2;
constexpr int MaxDegree = 9;

// The prefilter multiplies a line by its gain (up to 9! for degree 9, about 2^19) and its
// passes add up to a few times more: a line whose largest sample passes this is filtered at a
// smaller scale, or it would overflow although its coefficients are of the samples' size.
constexpr double LargeSample = 0x1p983;

bool polesOf(int degree, TarnBiCubicSpline::Line& poles)
{
    poles.clear();
    switch (degree) {
    case 2:
        poles.append(std::sqrt(8.0) - 3.0);
        break;
    case 3:
        poles.append(std::sqrt(3.0) - 2.0);
        break;
    case 4:
        poles.append(std::sqrt(664.0 - std::sqrt(438976.0)) + std::sqrt(304.0) - 19.0);
        poles.append(std::sqrt(664.0 + std::sqrt(438976.0)) - std::sqrt(304.0) - 19.0);
        break;
    case 5:
        poles.append(std::sqrt(67.5 - std::sqrt(4436.25)) + std::sqrt(26.25) - 6.5);
        poles.append(std::sqrt(67.5 + std::sqrt(4436.25)) - std::sqrt(26.25) - 6.5);
        break;
    case 6:
        poles.append(-0.48829458930304476);
        poles.append(-0.08167927107623751);
        poles.append(-0.0014141518083258177);
        break;
    case 7:
        poles.append(-0.5352804307964382);
        poles.append(-0.12255461519232669);
        poles.append(-0.009148694809608277);
        break;
    case 8:
        poles.append(-0.5746869092487654);
        poles.append(-0.16303526929728093);
        poles.append(-0.02363229469484485);
        poles.append(-0.00015382131064169092);
        break;
    case 9:
        poles.append(-0.6079973891686258);
        poles.append(-0.20175052019315323);
        poles.append(-0.04322260854048175);
        poles.append(-0.002121306903180818);
        break;
    default:
        return false;
    }
    return true;
}

// The centred B-spline of degree n at t: (1/n!) sum (-1)^k C(n+1,k) max(t + (n+1)/2 - k, 0)^n.
double bspline(int n, double t)
{
    double sum = 0.0;
    double binomial = 1.0;
    double factorial = 1.0;
    for (int i = 2; i <= n; ++i)
        factorial *= i;
    for (int k = 0; k <= n + 1; ++k) {
        const double u = t + (n + 1) / 2.0 - k;
        if (u > 0.0)
            sum += ((k % 2) ? -1.0 : 1.0) * binomial * std::pow(u, n);
        binomial = binomial * (n + 1 - k) / (k + 1);
    }
    return sum / factorial;
}

// The weights of the support points first + k at the position first + half + t: t is the
// offset from the support's middle point (the centred B-spline of index k is read at
// t + half - k), so that a position far out keeps its fraction.
void weights(int degree, double t, double* w)
{
    if (degree == 3) {
        const double f = t;
        w[3] = f * f * f / 6.0;
        w[0] = 1.0 / 6.0 + f * (f - 1.0) / 2.0 - w[3];
        w[2] = f + w[0] - 2.0 * w[3];
        w[1] = 1.0 - w[0] - w[2] - w[3];
    }
    else if (degree == 2) {
        const double f = t;
        w[1] = 3.0 / 4.0 - f * f;
        w[2] = (f - w[1] + 1.0) / 2.0;
        w[0] = 1.0 - w[1] - w[2];
    }
    else {
        const int half = degree / 2;
        for (int k = 0; k <= degree; ++k)
            w[k] = bspline(degree, t + double(half - k));
    }
}

// The mirror of a support index. Counted in doubles: a position beyond what an int holds is
// mirrored like any other, not wrapped.
int mirror(double k, int size)
{
    if (size == 1)
        return 0;
    const double period = 2.0 * size - 2.0;
    double m = std::fmod(std::fabs(k), period);
    if (m >= size)
        m = period - m;
    return int(m);
}

} // namespace

TarnBiCubicSpline::~TarnBiCubicSpline() = default;

bool TarnBiCubicSpline::ImageToCoefficients(Line& image, int width, int height, int degree)
{
    Line poles;
    if (!polesOf(degree, poles)) {
        std::printf("Invalid spline degree\n");
        std::fflush(stdout);
        return false;
    }
    // The columns are read with a stride of size / height, so the sizes must agree exactly.
    if (width < 1 || height < 1 || image.size() != qint64(width) * height)
        return false;
    const double tolerance = 2.220446049250313e-16;
    Line line(width);
    for (int y = 0; y < height; ++y) {
        GetRow(image, y, line);
        ConvertToInterpolationCoefficients(line, poles, tolerance);
        PutRow(image, y, line);
    }
    line.resize(height);
    for (int x = 0; x < width; ++x) {
        GetColumn(image, x, line);
        ConvertToInterpolationCoefficients(line, poles, tolerance);
        PutColumn(image, x, line);
    }
    return true;
}

double TarnBiCubicSpline::InterpolatedValue(const Line& coefficients, int width, int height, double x,
                                            double y, int degree) const
{
    if (degree < MinDegree || degree > MaxDegree) {
        std::printf("invalid spline degree\n");
        std::fflush(stdout);
        return 0.0;
    }
    if (width < 1 || height < 1 || coefficients.size() < qint64(width) * height)
        return 0.0;
    // A position that is no number lies nowhere on the surface.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::numeric_limits<double>::quiet_NaN();
    // The support's middle point, kept as a double: every finite position lies on the
    // mirrored surface, also one beyond what an int holds.
    const double xm = (degree & 1) ? std::floor(x) : std::floor(x + 0.5);
    const double ym = (degree & 1) ? std::floor(y) : std::floor(y + 0.5);
    const int half = degree / 2;
    double xw[MaxDegree + 1];
    double yw[MaxDegree + 1];
    int xi[MaxDegree + 1];
    int yi[MaxDegree + 1];
    weights(degree, x - xm, xw);
    weights(degree, y - ym, yw);
    for (int k = 0; k <= degree; ++k) {
        xi[k] = mirror(xm + double(k - half), width);
        yi[k] = mirror(ym + double(k - half), height);
    }
    double result = 0.0;
    for (int j = 0; j <= degree; ++j) {
        const double* row = coefficients.constData() + qint64(yi[j]) * width;
        double sum = 0.0;
        for (int i = 0; i <= degree; ++i)
            sum += xw[i] * row[xi[i]];
        result += yw[j] * sum;
    }
    return result;
}

bool TarnBiCubicSpline::Transformation(Line& image, int width, int height, int degree, Line& output,
                                       double angle, double xOrigin, double yOrigin, double xShift,
                                       double yShift, int masking)
{
    if (!ImageToCoefficients(image, width, height, degree)) {
        std::printf("change of basis failed\n");
        std::fflush(stdout);
        return false;
    }
    // Every output position reads coefficients around its source position: an output that
    // is the image itself would overwrite coefficients still to be read.
    Line result(width * height);
    const double radians = angle * 0.017453292519943295;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double x0 = c * (xOrigin + xShift) - s * (yOrigin + yShift);
    const double y0 = s * (xOrigin + xShift) + c * (yOrigin + yShift);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double x2 = (xShift - x0) + c * x - s * y;
            const double y2 = (yShift - y0) + s * x + c * y;
            // A position that is no number (an infinite shift or angle) lies inside no image:
            // masking gives it 0 like any other position outside, not NaN.
            const bool inside = x2 > -0.5 && x2 < width - 0.5 && y2 > -0.5 && y2 < height - 0.5;
            double v;
            if (masking && !inside)
                v = 0.0;
            else
                v = InterpolatedValue(image, width, height, x2, y2, degree);
            result[y * width + x] = v;
        }
    }
    output = result;
    return true;
}

void TarnBiCubicSpline::ConvertToInterpolationCoefficients(Line& c, const Line& poles, double tolerance)
{
    const int n = c.size();
    if (n == 1)
        return;
    // A power of two scales exactly, so a line is filtered at a smaller scale without changing
    // a bit of its coefficients; infinities and NaN stay what they are and decide nothing.
    double peak = 0.0;
    for (double v : qAsConst(c))
        if (std::isfinite(v))
            peak = std::max(peak, std::fabs(v));
    int exponent = 0;
    if (peak > LargeSample) {
        std::frexp(peak, &exponent);
        for (double& v : c)
            v = std::ldexp(v, -exponent);
    }
    double lambda = 1.0;
    for (double z : poles)
        lambda *= (1.0 - z) * (1.0 - 1.0 / z);
    for (int i = 0; i < n; ++i)
        c[i] *= lambda;
    for (double z : poles) {
        c[0] = InitialCausalCoefficient(c, z, tolerance);
        for (int i = 1; i < n; ++i)
            c[i] += z * c[i - 1];
        c[n - 1] = InitialAntiCausalCoefficient(c, z);
        for (int i = n - 2; i >= 0; --i)
            c[i] = z * (c[i + 1] - c[i]);
    }
    if (exponent != 0)
        for (double& v : c)
            v = std::ldexp(v, exponent);
}

double TarnBiCubicSpline::InitialCausalCoefficient(const Line& c, double z, double tolerance)
{
    const int n = c.size();
    int horizon = n;
    if (tolerance > 0.0)
        horizon = int(std::ceil(std::log(tolerance) / std::log(std::fabs(z))));
    if (tolerance > 0.0 && horizon < n) {
        double zn = z;
        double sum = c[0];
        for (int i = 1; i < horizon; ++i) {
            sum += zn * c[i];
            zn *= z;
        }
        return sum;
    }
    double zn = z;
    const double iz = 1.0 / z;
    double z2n = std::pow(z, double(n - 1));
    double sum = c[0] + z2n * c[n - 1];
    z2n *= z2n * iz;
    for (int i = 1; i <= n - 2; ++i) {
        sum += (zn + z2n) * c[i];
        zn *= z;
        z2n *= iz;
    }
    return sum / (1.0 - zn * zn);
}

double TarnBiCubicSpline::InitialAntiCausalCoefficient(const Line& c, double z)
{
    const int n = c.size();
    return (z / (z * z - 1.0)) * (z * c[n - 2] + c[n - 1]);
}

void TarnBiCubicSpline::GetRow(const Line& image, int y, Line& line)
{
    const int w = line.size();
    for (int x = 0; x < w; ++x)
        line[x] = image[qint64(y) * w + x];
}

void TarnBiCubicSpline::PutRow(Line& image, int y, const Line& line)
{
    const int w = line.size();
    for (int x = 0; x < w; ++x)
        image[qint64(y) * w + x] = line[x];
}

void TarnBiCubicSpline::GetColumn(const Line& image, int x, Line& line)
{
    const int h = line.size();
    const int w = image.size() / h;
    for (int y = 0; y < h; ++y)
        line[y] = image[qint64(y) * w + x];
}

void TarnBiCubicSpline::PutColumn(Line& image, int x, const Line& line)
{
    const int h = line.size();
    const int w = image.size() / h;
    for (int y = 0; y < h; ++y)
        image[qint64(y) * w + x] = line[y];
}
