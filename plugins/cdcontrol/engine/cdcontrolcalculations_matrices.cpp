// The regularised least-squares controller: model matrix D (databoxes x zones), control matrix
// C = -(DᵀD + S + F)⁻¹Dᵀ and position matrix P = C·D, with S penalising uneven (or large) positions
// and F chosen spatial frequencies of the position profile.

#include "cdcontrolcalculations.h"

#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/vmath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cdcontrol {

namespace {

const char* const Method = "cdcontrol::CdControlCalculations::CalculateCdControlMatrices";

// Beyond this, max|A| x max|A⁻¹| (a lower bound of A's condition number) says the inverse has
// lost nearly every significant digit: the controller would act on rounding noise.
constexpr double NearSingularCondition = 1e12;
// The extent of the model sizes its large matrices. Zone centres beyond the extent's own starting
// bounds, or spread over more than this many sheet widths, are no mapping a machine has: they would
// ask for more memory than there is.
constexpr double CentreLimit = 1000000.0;
constexpr qint64 ExtentSheets = 10;

double largestModulus(const ComplexMatrix& m)
{
    double largest = 0;
    for (unsigned r = 0; r < m.RowCount(); ++r) {
        const std::complex<double>* row = m.Row(r);
        for (unsigned c = 0; c < m.ColumnCount(); ++c) {
            const double v = std::abs(row[c]);
            if (!std::isfinite(v))
                return v;
            largest = std::max(largest, v);
        }
    }
    return largest;
}

} // namespace

// Everything the three kept matrices are a function of, and the verbose level, so that raising
// it and writing a setting again shows the run.
QVector<double> CdControlCalculations::matricesInputs() const
{
    QVector<double> in{double(NbrZones),
                       double(NbrDataboxes),
                       double(ActuatorResponseArray.size()),
                       double(VerboseLevel),
                       double(CdControlOptimizationMode),
                       CdControlOptimizationControls,
                       CdControlOptimizationSmoothing,
                       CdControlOptimizationSplitting,
                       ActuatorResponseWidth,
                       ActuatorResponseMode,
                       DataboxesPerZone,
                       double(ModelMatrix.RowCount()),
                       double(ModelMatrix.ColumnCount()),
                       double(ControlMatrix.RowCount()),
                       double(ControlMatrix.ColumnCount()),
                       double(PositionMatrix.RowCount()),
                       double(PositionMatrix.ColumnCount()),
                       double(CdControlOptimizationFrequencies.size())};
    for (const DoubleArray* a : {&CdControlOptimizationFrequencies, &CdControlMapping})
        for (double v : *a)
            in.append(v);
    return in;
}

void CdControlCalculations::CalculateCdControlMatrices()
{
    const int zones = NbrZones;
    const int databoxes = NbrDataboxes;
    if (!Started || zones <= 0 || databoxes <= 0 || ActuatorResponseArray.size() < 1)
        return;
    if (CdControlMapping.size() != zones)
        return;
    // A build costs seconds at the largest counts, and a source may write a setting (or the
    // mapping) again at every poll with the value in force: the matrices of the same inputs are
    // the ones kept. Compared bit for bit, so NaN never matches.
    const QVector<double> inputs = matricesInputs();
    if (!matricesBuiltFrom.isEmpty() && inputs.size() == matricesBuiltFrom.size() &&
        std::memcmp(inputs.constData(), matricesBuiltFrom.constData(), size_t(inputs.size()) * sizeof(double)) == 0) {
        // Back to the inputs of the matrices in force (after a failure that kept them): they are
        // sound again, so the next failure is told again.
        lastMatricesError.clear();
        return;
    }
    const bool verbose = VerboseLevel >= 1;
    const bool print = VerboseLevel >= 3;
    const unsigned n = unsigned(zones);

    // 1. Smoothing: S = smoothing x Q·Q, Q the unit matrix with p beside the diagonal.
    if (verbose)
        engineTrace(Method) << "allocating actuator position smoothing matrices..";
    ComplexMatrix smoothing(n, n);
    if (CdControlOptimizationMode != 0 && CdControlOptimizationSmoothing >= 1e-6) {
        const double p = CdControlOptimizationControls * -0.005;
        ComplexMatrix q(n, n);
        q.SetIdentity();
        for (unsigned i = 1; i < n; ++i) {
            q(i - 1, i) = p;
            q(i, i - 1) = p;
        }
        smoothing = q * q;
        smoothing *= CdControlOptimizationSmoothing;
        if (print)
            printEngineMatrix(Method, " smoothing optimization matrix:", smoothing);
    }

    // 2. Frequency splitting: F = splitting x Tᵀ·(Wf·T).
    if (verbose)
        engineTrace(Method) << "allocating frequency splitting matrices..";
    ComplexMatrix splitting(n, n);
    if (CdControlOptimizationMode != 0 && CdControlOptimizationSplitting >= 1e-6) {
        const double omega = 6.283185307179586 / zones;
        const int half = zones / 2;
        const DoubleArray& table = CdControlOptimizationFrequencies;
        // The cosine row of frequency N/2 (and, for odd N, the last sine row) has no entry of its
        // own in the table of N/2 weights: it takes the table's last one.
        auto weight = [&table](int k) {
            if (table.isEmpty())
                return 0.0;
            return table[qMin(k, table.size() - 1)];
        };
        ComplexMatrix t(n, n);
        ComplexMatrix wf(n, n);
        for (int i = 0; i < zones; ++i) {
            const bool cosine = i <= half;
            const int k = cosine ? i : i - half;
            for (int j = 0; j < zones; ++j)
                t(unsigned(i), unsigned(j)) = cosine ? std::cos(omega * i * j) : std::sin(omega * k * j);
            wf(unsigned(i), unsigned(i)) = weight(k);
        }
        splitting = t.Transpose() * (wf * t);
        splitting *= CdControlOptimizationSplitting;
        if (print)
            printEngineMatrix(Method, " splitting optimization matrix:", splitting);
    }

    // 3. Extent: every databox position that some zone's response reaches.
    if (verbose)
        engineTrace(Method) << "calculating sizes of large matrices..";
    const int reach = ActuatorResponseArray.size() / 2;
    // The matrices are built again at every write of the mapping or of an optimisation setting,
    // the value in force written again included (a source that republishes it at every poll):
    // a failure goes into the alarm history once until the matrices are built, not at every
    // write, which would push every other line out of it.
    const auto report = [this](const QString& text) {
        if (text == lastMatricesError)
            return;
        lastMatricesError = text;
        Log(text);
    };
    const auto refuseMapping = [&report]() {
        report(engineText(QT_TRANSLATE_NOOP(
            "cdcontrol::CdControl", "*** CD control matrices: the mapping lies far beyond the databoxes, "
                                    "matrices kept ***")));
    };
    for (int i = 0; i < zones; ++i) {
        if (!(std::fabs(CdControlMapping[i]) < CentreLimit)) {
            refuseMapping();
            return;
        }
    }
    int first = 1000000;
    int last = -1000000;
    for (int i = 0; i < zones; ++i) {
        const double centre = CdControlMapping[i];
        const int m = int(tarl::algo::vmath::Round(centre, 0));
        for (int q = m - reach; q <= m + reach; ++q) {
            // Both ends are searched for every position: a zone reaching a single position, with
            // the zones mapped right to left, is both the lowest and the highest so far.
            if (std::abs(ResponseShape(q - centre, 0, 1)) > 1e-6) {
                first = std::min(first, q);
                last = std::max(last, q);
            }
        }
    }
    if (last <= first)
        return;
    if (qint64(last) - first + 1 > ExtentSheets * databoxes + 2 * qint64(reach) + 1) {
        refuseMapping();
        return;
    }

    // 4. Model large matrix: row r is databox position first + r.
    if (verbose)
        engineTrace(Method) << "allocating auxiliary control matrices..";
    const unsigned rows = unsigned(last - first + 1);
    ComplexMatrix modelLarge(rows, n);
    for (int c = 0; c < zones; ++c) {
        const double centre = CdControlMapping[c];
        for (unsigned r = 0; r < rows; ++r) {
            const double v = ResponseShape(first + int(r) - centre, 0, 1);
            if (v != 0.0)
                modelLarge(r, unsigned(c)) = v;
        }
    }
    if (print)
        printEngineMatrix(Method, " model large matrix:", modelLarge);

    // 5. - 7. Transpose, normal matrix and its extension by the penalties.
    if (verbose)
        engineTrace(Method) << "calculating model transposed matrix..";
    const ComplexMatrix modelTrans = modelLarge.Transpose();
    if (print)
        printEngineMatrix(Method, " model trans matrix:", modelTrans);
    if (verbose)
        engineTrace(Method) << "calculating model normalized matrix..";
    ComplexMatrix normal = modelTrans.MultiplyByTranspose();
    if (print)
        printEngineMatrix(Method, " model normal matrix:", normal);
    if (verbose)
        engineTrace(Method) << "calculating model extended matrix..";
    normal += smoothing + splitting;
    if (print)
        printEngineMatrix(Method, " model extended matrix:", normal);

    // 8. Inverse; a singular (or nearly singular) matrix leaves it zero, so the controller moves
    // nothing, and says so where the operator looks.
    if (verbose)
        engineTrace(Method) << "calculating model invers matrix..";
    ComplexMatrix inverse(n, n);
    bool built = false;
    const double normalSize = largestModulus(normal);
    try {
        ComplexMatrix work(normal);
        ComplexMatrix result = !work;
        const double inverseSize = largestModulus(result);
        if (!std::isfinite(inverseSize) || !std::isfinite(normalSize) ||
            normalSize * inverseSize > NearSingularCondition) {
            printMatrixError("model extended matrix is near singular");
            report(QStringLiteral("*** CD control matrices: model extended matrix is near singular, "
                                  "control output disabled ***"));
        } else {
            inverse = result;
            lastMatricesError.clear();
            built = true;
        }
    } catch (const math::matrix_error& e) {
        printMatrixError(e.what());
        report(QStringLiteral("*** CD control matrices: %1, control output disabled ***")
                   .arg(QString::fromLatin1(e.what())));
    }
    if (print)
        printEngineMatrix(Method, " model invers matrix:", inverse);

    // 9. - 10. Control large matrix and position matrix.
    if (verbose)
        engineTrace(Method) << "calculating control large matrix..";
    ComplexMatrix controlLarge = inverse * modelTrans;
    controlLarge *= -1.0;
    if (print)
        printEngineMatrix(Method, " control large matrix:", controlLarge);
    if (verbose)
        engineTrace(Method) << "calculating position matrix..";
    PositionMatrix = controlLarge * modelLarge;
    if (print)
        printEngineMatrix(Method, " position matrix:", PositionMatrix);

    // 11. The databox rows 1 .. B of the large matrices; positions outside the extent stay 0.
    if (verbose)
        engineTrace(Method) << "calculatimg model matrix / control matrix..";
    ComplexMatrix model(unsigned(databoxes), n);
    ComplexMatrix control(n, unsigned(databoxes));
    for (int b = 0; b < databoxes; ++b) {
        const int r = b + 1 - first;
        if (b + 1 < first || b + 1 > last)
            continue;
        const std::complex<double>* modelRow = modelLarge.Row(unsigned(r));
        for (unsigned z = 0; z < n; ++z) {
            if (modelRow[z] != 0.0)
                model(unsigned(b), z) = modelRow[z];
            control(z, unsigned(b)) = controlLarge.Row(z)[r];
        }
    }
    ModelMatrix = model;
    ControlMatrix = control;
    // Without an inverse the control is off: the same inputs are tried again, and reported.
    matricesBuiltFrom = built ? matricesInputs() : QVector<double>();
    if (print) {
        printEngineMatrix(Method, " model matrix:", ModelMatrix);
        printEngineMatrix(Method, " control matrix:", ControlMatrix);
    }
}

} // namespace cdcontrol
