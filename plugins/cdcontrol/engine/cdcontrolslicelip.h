#pragma once

// Slice-lip model of the headbox: a natural cubic spline through the actuator positions (zone k at
// abscissa k), continued as straight lines beyond the outer zones. From it come the lip geometry,
// the bending at every zone and a limited move towards new setpoints that holds back the zones
// whose move would bend the lip beyond its maximum.

#include "matrixt.h"

#include <QVarLengthArray>

#include <complex>
#include <vector>

namespace cdcontrol {

using DoubleArray = QVarLengthArray<double, 256>;
using ComplexMatrix = math::matrixT<std::complex<double>>;

class CdControlSliceLip {
public:
    explicit CdControlSliceLip(int zones);
    virtual ~CdControlSliceLip();

    CdControlSliceLip(const CdControlSliceLip&) = delete;
    CdControlSliceLip& operator=(const CdControlSliceLip&) = delete;

    virtual void SliceLipGeometryCalculated(const DoubleArray& geometry, int mode);
    virtual void SliceLipBendingCalculated(const DoubleArray& bending, int mode);

    void SetSliceLipZones(int zones);
    void CalculateSliceLipSystemMatrix();
    bool CalculateSliceLipGeometry(int mode);
    bool CalculateSliceLipBending(int mode);
    bool LimitSliceLipBending(DoubleArray positions, DoubleArray& setpoints, double bendingMaximum,
                              double steppingMaximum, double deadband, int mode);

    int SliceLipZones() const { return sliceLipZones; }
    const DoubleArray& SliceLipGeometry() const { return sliceLipGeometry; }
    const DoubleArray& SliceLipBending() const { return sliceLipBending; }
    const ComplexMatrix& SliceLipCoefficients() const { return sliceLipCoefficients; }

    // The literal 4N x 4N spline system, built from the stored band (the class itself only keeps
    // the band and its factorisation).
    ComplexMatrix SliceLipSystemMatrix() const;

    // Bending factor: bending = second derivative x this.
    static double BendingFactor();

protected:
    // Spline coefficients for the given zone positions, solved with the stored factorisation.
    // False when the model is not sized or the system is singular.
    bool SolveSliceLip(const double* positions, std::vector<double>& coefficients) const;
    // Unrounded bending at each zone from a coefficient vector.
    void BendingFromCoefficients(const std::vector<double>& coefficients, std::vector<double>& bending) const;

private:
    // Band of the system matrix: row r keeps the columns firstColumn(r) .. firstColumn(r) + Width - 1.
    // Lower bandwidth 4, upper 3; partial pivoting widens the upper band to 7.
    static constexpr int Lower = 4;
    static constexpr int Upper = 3;
    static constexpr int Width = 2 * Lower + Upper + 1;
    struct BandRow {
        int start = 0;
        double v[Width] = {};
        double at(int column) const
        {
            const int k = column - start;
            return (k >= 0 && k < Width) ? v[k] : 0.0;
        }
        double& ref(int column) { return v[column - start]; }
    };

    void setSystem(int row, int column, double value);
    void factorise();
    void calculateInfluence();
    // Scales back the moves d that push a zone's bending past its bound, zone by zone.
    void holdBackPushingMoves(const std::vector<double>& bendingNow, std::vector<double>& d, double limit) const;

    // Bending at zone z per unit move of zone k, for |z - k| <= InfluenceReach (beyond that the
    // spline's influence has decayed below 1e-20 of the move, a factor of about 0.27 per zone).
    static constexpr int InfluenceReach = 36;
    std::vector<double> bendingInfluence; // zone z: 2 * InfluenceReach + 1 values, k = z - reach ..

    int sliceLipZones = 0;
    ComplexMatrix sliceLipRightHandSide;
    ComplexMatrix sliceLipCoefficients;
    DoubleArray sliceLipGeometry;
    DoubleArray sliceLipBending;

    std::vector<BandRow> systemBand;    // as assembled
    std::vector<BandRow> factorBand;    // rows of U, normalised, after row exchanges
    std::vector<int> pivotRows;         // row exchanged with row i at step i
    std::vector<double> pivotValues;    // pivot of step i, before normalising
    std::vector<double> multipliers;    // Lower per step: the factors of rows i+1 .. i+Lower
    bool factorised = false;
};

} // namespace cdcontrol
