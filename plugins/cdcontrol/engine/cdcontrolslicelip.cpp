#include "cdcontrolslicelip.h"

#include "algo/vmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>

namespace cdcontrol {

namespace {

// The spline's value rows hold the zone position; a singular band is reported with the text the
// dense solve would give, so the operator sees the same message either way.
const char* const SingularText = "matrixT::Solve(): Singular matrix!";

// Slack on the bending check of the resulting positions: the bending is linear in the positions,
// but it is evaluated in floating point.
constexpr double BendingSlack = 1e-9;

} // namespace

double CdControlSliceLip::BendingFactor()
{
    // The lip's bending per unit of second derivative, kept bit for bit.
    const std::uint64_t bits = 0xBFCD24540B9639FFull;
    double factor;
    std::memcpy(&factor, &bits, sizeof factor);
    return factor;
}

CdControlSliceLip::CdControlSliceLip(int zones)
    : sliceLipRightHandSide(6, 6), sliceLipCoefficients(6, 6)
{
    SetSliceLipZones(zones);
}

CdControlSliceLip::~CdControlSliceLip() = default;

void CdControlSliceLip::SliceLipGeometryCalculated(const DoubleArray&, int) {}

void CdControlSliceLip::SliceLipBendingCalculated(const DoubleArray&, int) {}

void CdControlSliceLip::SetSliceLipZones(int zones)
{
    if (zones < 2)
        return;
    sliceLipZones = zones;
    const unsigned n = unsigned(4 * zones);
    sliceLipRightHandSide.Resize(n, 1);
    sliceLipCoefficients.Resize(n, 1);
    sliceLipGeometry.resize(10 * (zones + 1));
    sliceLipBending.resize(zones);
    CalculateSliceLipSystemMatrix();
}

void CdControlSliceLip::setSystem(int row, int column, double value)
{
    systemBand[row].ref(column) = value;
}

void CdControlSliceLip::CalculateSliceLipSystemMatrix()
{
    const int zones = sliceLipZones;
    if (zones < 2)
        return;
    const int n = 4 * zones;
    systemBand.assign(n, BandRow());
    for (int r = 0; r < n; ++r)
        systemBand[r].start = r - Lower;

    // Coefficient columns: left line (slope 0, intercept 1); segment k at 4k-2 .. 4k+1 (cubic,
    // square, linear, constant); right line (slope 4N-2, intercept 4N-1).
    auto cubic = [](int k) { return 4 * k - 2; };
    for (int z = 1; z <= zones; ++z) {
        const int r = 4 * (z - 1);
        const double x = z;
        if (z == 1) {
            setSystem(r, 0, 1.0);
            setSystem(r, 1, 1.0);
            setSystem(r + 1, 0, 1.0);
            setSystem(r + 1, cubic(1), -3.0);
            setSystem(r + 1, cubic(1) + 1, -2.0);
            setSystem(r + 1, cubic(1) + 2, -1.0);
            setSystem(r + 2, cubic(1), -6.0);
            setSystem(r + 2, cubic(1) + 1, -2.0);
            for (int j = 0; j < 4; ++j)
                setSystem(r + 3, cubic(1) + j, 1.0);
        } else if (z < zones) {
            const int left = cubic(z - 1);
            const int right = cubic(z);
            setSystem(r, left, x * x * x);
            setSystem(r, left + 1, x * x);
            setSystem(r, left + 2, x);
            setSystem(r, left + 3, 1.0);
            setSystem(r + 1, left, 3 * x * x);
            setSystem(r + 1, left + 1, 2 * x);
            setSystem(r + 1, left + 2, 1.0);
            setSystem(r + 1, right, -3 * x * x);
            setSystem(r + 1, right + 1, -2 * x);
            setSystem(r + 1, right + 2, -1.0);
            setSystem(r + 2, left, 6 * x);
            setSystem(r + 2, left + 1, 2.0);
            setSystem(r + 2, right, -6 * x);
            setSystem(r + 2, right + 1, -2.0);
            setSystem(r + 3, right, x * x * x);
            setSystem(r + 3, right + 1, x * x);
            setSystem(r + 3, right + 2, x);
            setSystem(r + 3, right + 3, 1.0);
        } else {
            const int left = cubic(z - 1);
            setSystem(r, left, x * x * x);
            setSystem(r, left + 1, x * x);
            setSystem(r, left + 2, x);
            setSystem(r, left + 3, 1.0);
            setSystem(r + 1, left, 3 * x * x);
            setSystem(r + 1, left + 1, 2 * x);
            setSystem(r + 1, left + 2, 1.0);
            setSystem(r + 1, n - 2, -1.0);
            setSystem(r + 2, left, 6 * x);
            setSystem(r + 2, left + 1, 2.0);
            setSystem(r + 3, n - 2, x);
            setSystem(r + 3, n - 1, 1.0);
        }
    }
    factorise();
    calculateInfluence();
}

void CdControlSliceLip::calculateInfluence()
{
    const int zones = sliceLipZones;
    const int width = 2 * InfluenceReach + 1;
    bendingInfluence.assign(std::size_t(zones) * width, 0.0);
    if (!factorised)
        return;
    std::vector<double> unit(zones, 0.0), coefficients, bending;
    for (int k = 0; k < zones; ++k) {
        unit[k] = 1.0;
        if (SolveSliceLip(unit.data(), coefficients)) {
            BendingFromCoefficients(coefficients, bending);
            for (int z = std::max(0, k - InfluenceReach); z <= std::min(zones - 1, k + InfluenceReach); ++z)
                bendingInfluence[std::size_t(z) * width + (k - z + InfluenceReach)] = bending[z];
        }
        unit[k] = 0.0;
    }
}

// Each zone whose bending the moves would carry past its bound has the moves that push it there
// scaled back, just enough, while the moves that relieve it and all other moves stay: a zone at
// its limit holds back its neighbours' pushing moves only, not the whole lip. A few rounds settle
// zones whose relief was itself scaled back; what remains is caught by the exact check after it.
void CdControlSliceLip::holdBackPushingMoves(const std::vector<double>& bendingNow, std::vector<double>& d,
                                             double limit) const
{
    const int zones = sliceLipZones;
    const int width = 2 * InfluenceReach + 1;
    if (bendingInfluence.size() != std::size_t(zones) * width)
        return;
    std::vector<double> factor(zones);
    for (int round = 0; round < 20; ++round) {
        std::fill(factor.begin(), factor.end(), 1.0);
        bool violated = false;
        for (int z = 0; z < zones; ++z) {
            const double* influence = bendingInfluence.data() + std::size_t(z) * width;
            const int first = std::max(0, z - InfluenceReach);
            const int last = std::min(zones - 1, z + InfluenceReach);
            double predicted = bendingNow[z];
            for (int k = first; k <= last; ++k)
                predicted += influence[k - z + InfluenceReach] * d[k];
            const double bound = std::max(limit, std::abs(bendingNow[z]));
            if (std::abs(predicted) <= bound + BendingSlack)
                continue;
            violated = true;
            const double sign = predicted > 0 ? 1.0 : -1.0;
            double push = 0, relief = 0;
            for (int k = first; k <= last; ++k) {
                const double c = sign * influence[k - z + InfluenceReach] * d[k];
                if (c > 0)
                    push += c;
                else
                    relief -= c;
            }
            if (!(push > 0))
                continue;
            const double t = std::clamp((bound - sign * bendingNow[z] + relief) / push, 0.0, 1.0);
            for (int k = first; k <= last; ++k)
                if (sign * influence[k - z + InfluenceReach] * d[k] > 0)
                    factor[k] = std::min(factor[k], t);
        }
        if (!violated)
            return;
        for (int k = 0; k < zones; ++k)
            d[k] *= factor[k];
    }
}

ComplexMatrix CdControlSliceLip::SliceLipSystemMatrix() const
{
    const unsigned n = unsigned(systemBand.size());
    ComplexMatrix m(n ? n : 1, n ? n : 1);
    for (unsigned r = 0; r < n; ++r)
        for (int k = 0; k < Width; ++k) {
            const int c = systemBand[r].start + k;
            if (c >= 0 && c < int(n) && systemBand[r].v[k] != 0.0)
                m(r, unsigned(c)) = systemBand[r].v[k];
        }
    return m;
}

// Gaussian elimination with partial pivoting in exactly the order of the dense solve (pivot
// search, row exchange, normalising the pivot row, then the rows below), restricted to the band:
// every operation the dense solve would do outside it works on zeros and changes nothing. The
// factors are kept so that each new set of positions costs only a forward and back substitution.
void CdControlSliceLip::factorise()
{
    const int n = int(systemBand.size());
    factorBand = systemBand;
    pivotRows.assign(n, 0);
    pivotValues.assign(n, 0.0);
    multipliers.assign(std::size_t(n) * Lower, 0.0);
    factorised = false;

    // Rows are keyed to their position: the row at position r keeps columns r-Lower .. r+Lower+Upper.
    auto rekey = [](BandRow& row, int newStart) {
        BandRow moved;
        moved.start = newStart;
        for (int k = 0; k < Width; ++k) {
            const int c = row.start + k;
            const int nk = c - newStart;
            if (nk >= 0 && nk < Width)
                moved.v[nk] = row.v[k];
        }
        row = moved;
    };

    for (int i = 0; i < n; ++i) {
        const int last = std::min(n - 1, i + Lower);
        int best = i;
        double bestModulus = std::abs(factorBand[i].at(i));
        for (int r = i + 1; r <= last; ++r) {
            const double m = std::abs(factorBand[r].at(i));
            if (m > bestModulus && m != 0.0) {
                best = r;
                bestModulus = m;
            }
        }
        if (factorBand[best].at(i) == 0.0)
            return;
        pivotRows[i] = best;
        if (best != i) {
            std::swap(factorBand[i], factorBand[best]);
            rekey(factorBand[i], i - Lower);
            rekey(factorBand[best], best - Lower);
        }
        BandRow& pivotRow = factorBand[i];
        const double pivot = pivotRow.at(i);
        pivotValues[i] = pivot;
        const int end = std::min(n - 1, i + Lower + Upper);
        for (int j = i; j <= end; ++j)
            pivotRow.ref(j) = pivotRow.ref(j) / pivot;
        for (int r = i + 1; r <= last; ++r) {
            BandRow& row = factorBand[r];
            const double f = row.at(i);
            multipliers[std::size_t(i) * Lower + (r - i - 1)] = f;
            if (f == 0.0)
                continue;
            for (int j = i; j <= end; ++j)
                row.ref(j) -= f * pivotRow.at(j);
        }
    }
    factorised = true;
}

bool CdControlSliceLip::SolveSliceLip(const double* positions, std::vector<double>& x) const
{
    const int n = 4 * sliceLipZones;
    if (!factorised || sliceLipZones < 2)
        return false;
    std::vector<double> rhs(n, 0.0);
    for (int z = 0; z < sliceLipZones; ++z) {
        rhs[4 * z] = positions[z];
        rhs[4 * z + 3] = positions[z];
    }
    for (int i = 0; i < n; ++i) {
        const int p = pivotRows[i];
        if (p != i)
            std::swap(rhs[i], rhs[p]);
        rhs[i] = rhs[i] / pivotValues[i];
        const int last = std::min(n - 1, i + Lower);
        for (int r = i + 1; r <= last; ++r) {
            const double f = multipliers[std::size_t(i) * Lower + (r - i - 1)];
            if (f != 0.0)
                rhs[r] -= f * rhs[i];
        }
    }
    x.assign(n, 0.0);
    for (int i = n - 1; i >= 0; --i) {
        const BandRow& row = factorBand[i];
        const int end = std::min(n - 1, i + Lower + Upper);
        double sum = 0.0;
        for (int j = i + 1; j <= end; ++j)
            sum += row.at(j) * x[j];
        x[i] = rhs[i] - sum;
    }
    return true;
}

void CdControlSliceLip::BendingFromCoefficients(const std::vector<double>& c, std::vector<double>& bending) const
{
    const int zones = sliceLipZones;
    bending.assign(zones, 0.0);
    const double factor = BendingFactor();
    for (int z = 2; z <= zones - 1; ++z) {
        const int k = z - 1; // segment ending at zone z
        const double c3 = c[4 * k - 2];
        const double c2 = c[4 * k - 1];
        bending[z - 1] = (6.0 * c3 * z + 2.0 * c2) * factor;
    }
}

bool CdControlSliceLip::CalculateSliceLipGeometry(int mode)
{
    const int entries = sliceLipGeometry.size();
    if (entries < 20)
        return false;
    const int vectorSize = int(sliceLipCoefficients.RowCount());
    auto coeff = [&](int index) {
        return sliceLipCoefficients(unsigned(std::min(index, vectorSize - 1)), 0).real();
    };
    const double rightStart = entries / 10 - 1;
    DoubleArray geometry(entries);
    for (int b = 0; b < entries; ++b) {
        const double x = (b + 1) / 10.0;
        double value;
        if (x <= 1.0) {
            value = coeff(0) * x + coeff(1);
        } else if (x >= rightStart) {
            value = coeff(vectorSize - 2) * x + coeff(vectorSize - 1);
        } else {
            const int k = int(std::floor(x + 0.05));
            value = coeff(4 * k - 2) * x * x * x + coeff(4 * k - 1) * x * x + coeff(4 * k) * x + coeff(4 * k + 1);
        }
        geometry[b] = tarl::algo::vmath::Round(value, 2);
    }
    // Positions near the largest a double holds overflow in the cubic terms: such a lip is
    // neither shown nor taken as the result of a move.
    if (!std::all_of(geometry.cbegin(), geometry.cend(), [](double x) { return std::isfinite(x); }))
        return false;
    sliceLipGeometry = geometry;
    SliceLipGeometryCalculated(sliceLipGeometry, mode);
    return true;
}

bool CdControlSliceLip::CalculateSliceLipBending(int mode)
{
    const int zones = sliceLipBending.size();
    if (zones < 2)
        return false;
    const double factor = BendingFactor();
    DoubleArray bending(zones);
    bending[0] = 0.0;
    bending[zones - 1] = 0.0;
    for (int z = 2; z <= zones - 1; ++z) {
        const int k = z - 1;
        const double c3 = sliceLipCoefficients(unsigned(4 * k - 2), 0).real();
        const double c2 = sliceLipCoefficients(unsigned(4 * k - 1), 0).real();
        bending[z - 1] = tarl::algo::vmath::Round((6.0 * c3 * z + 2.0 * c2) * factor, 1);
    }
    if (!std::all_of(bending.cbegin(), bending.cend(), [](double x) { return std::isfinite(x); }))
        return false;
    sliceLipBending = bending;
    SliceLipBendingCalculated(sliceLipBending, mode);
    return true;
}

bool CdControlSliceLip::LimitSliceLipBending(DoubleArray p, DoubleArray& s, double bendingMaximum,
                                             double steppingMaximum, double deadband, int mode)
{
    const int zones = sliceLipZones;
    if (zones < 2 || sliceLipBending.size() < 2 || p.size() != zones || s.size() != zones)
        return false;
    // A position or setpoint that is no number would spread through the spline to every zone.
    for (int z = 0; z < zones; ++z)
        if (!std::isfinite(p[z]) || !std::isfinite(s[z]))
            return false;
    const double limit = bendingMaximum;

    std::vector<double> coefficients;
    std::vector<double> moved;
    std::vector<double> bendingNow;
    std::vector<double> bendingMoved;
    std::vector<double> d(zones);

    int settled = 0;
    int pass = 0;
    while (settled < zones && ++pass < 100) {
        // The right-hand side holds the positions in the value rows of every zone.
        sliceLipRightHandSide.SetZero();
        for (int z = 0; z < zones; ++z) {
            sliceLipRightHandSide(unsigned(4 * z), 0) = p[z];
            sliceLipRightHandSide(unsigned(4 * z + 3), 0) = p[z];
        }
        if (SolveSliceLip(p.constData(), coefficients)) {
            for (int i = 0; i < 4 * zones; ++i)
                sliceLipCoefficients(unsigned(i), 0) = coefficients[i];
        } else {
            std::cerr << "Error: " << SingularText << std::endl;
            coefficients.assign(4 * zones, 0.0);
            for (int i = 0; i < 4 * zones; ++i)
                coefficients[i] = sliceLipCoefficients(unsigned(i), 0).real();
        }
        BendingFromCoefficients(coefficients, bendingNow);
        for (int z = 0; z < zones; ++z)
            sliceLipBending[z] = tarl::algo::vmath::Round(bendingNow[z], 1);

        for (int z = 0; z < zones; ++z) {
            const double b = sliceLipBending[z];
            double step = s[z] - p[z];
            if (limit > 1e-6 && std::abs(b) > 0.9 * limit) {
                if ((step > 0 && b > 0) || b > limit)
                    step = std::min(step, limit - std::min(b, 1.1 * limit));
                else if ((step < 0 && b < 0) || b < -limit)
                    step = std::max(step, -(std::max(b, -1.1 * limit) + limit));
            }
            if (steppingMaximum > 1e-6)
                step = std::clamp(step, -steppingMaximum, steppingMaximum);
            d[z] = step;
        }

        // The limit applies to the lip the moves would leave behind, not only to the lip they
        // start from: without this check one unlimited pass can carry every zone to its setpoint
        // however far that bends the lip. The moves that push a zone past the maximum (or, for a
        // zone already beyond it, make it worse) are held back zone by zone; the bending is
        // linear in the positions, so an exact solve then confirms the result, and should any
        // rounding remain, the whole move is scaled back to the largest safe fraction.
        if (limit > 1e-6) {
            holdBackPushingMoves(bendingNow, d, limit);
            moved.assign(zones, 0.0);
            for (int z = 0; z < zones; ++z)
                moved[z] = p[z] + d[z];
            std::vector<double> movedCoefficients;
            if (SolveSliceLip(moved.data(), movedCoefficients)) {
                BendingFromCoefficients(movedCoefficients, bendingMoved);
                double fraction = 1.0;
                for (int z = 0; z < zones; ++z) {
                    const double from = bendingNow[z];
                    const double to = bendingMoved[z];
                    const double bound = std::max(limit, std::abs(from));
                    if (std::abs(to) <= bound + BendingSlack)
                        continue;
                    const double edge = to > 0 ? bound : -bound;
                    const double t = (edge - from) / (to - from);
                    fraction = std::min(fraction, std::max(0.0, t));
                }
                if (fraction < 1.0)
                    for (int z = 0; z < zones; ++z)
                        d[z] *= fraction;
            }
        }

        settled = 0;
        for (int z = 0; z < zones; ++z) {
            p[z] += d[z];
            if (std::abs(s[z] - p[z]) <= deadband || std::abs(d[z]) <= deadband)
                ++settled;
        }
    }
    s = p;

    bool result = CalculateSliceLipGeometry(mode);
    if (result)
        result = CalculateSliceLipBending(mode);
    return result;
}

} // namespace cdcontrol
