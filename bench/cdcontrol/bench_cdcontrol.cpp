// CD control engine benchmark: control matrices, slice-lip limit, and the engine's matrix template
// against Eigen 3 for the same linear algebra, at the installation sizes zones/databoxes 10/100,
// 64/600, 256/1500 and 480/5000. Prints one table per size (times in ms, best of a few runs).
//
// The engine fills its complex matrices with real values; matrixT then runs its real-valued
// kernels. The "complex data" column gives the same operation on data with imaginary parts, the
// case Eigen's complex column always computes; Eigen on real matrices is shown as well.

#include "cdcontrolcalculations.h"

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace cdcontrol;
using Clock = std::chrono::steady_clock;
using C = std::complex<double>;

namespace {

// Each timed lambda that folds a result into this variable performs volatile reads and writes,
// which the compiler may not drop. The printed checksum depends on how many runs fit the time
// budgets, so it can differ between two executions of the same program.
volatile double sink = 0; // keeps results alive

// Calls f repeatedly and returns the shortest wall time in milliseconds; the minimum is the figure
// least disturbed by other load. Anything f does besides the operation itself, such as copying its
// input, is part of the time.
template <typename F>
double bestMs(F&& f, double budgetMs = 400, int maxRuns = 15)
{
    double best = 1e300;
    double total = 0;
    // At least two runs happen even when the first exceeds the budget, provided maxRuns allows
    // them. With the default 400 ms and an f that takes 150 ms, the totals before each run are 0,
    // 150, 300 and 450, so the fourth is refused and three runs count.
    for (int run = 0; run < maxRuns && (run < 2 || total < budgetMs); ++run) {
        const auto t0 = Clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        best = std::min(best, ms);
        total += ms;
    }
    return best;
}

// Brings an engine to the state the matrix timing starts from. Sizes, bump-test ranges and databox
// width are assigned before AllocateArrays and RecalculateModel, so both run with the requested
// dimensions. It needs more than three zones for a positive width and more than one databox for
// the division.
void setUpEngine(CdControlCalculations& engine, int zones, int databoxes)
{
    engine.VerboseLevel = 0;
    engine.NbrZones = zones;
    engine.NbrDataboxes = databoxes;
    engine.BumpTestZoneLow = 2;
    engine.BumpTestZoneHigh = zones - 1;
    engine.BumpTestDataboxLow = 1;
    engine.BumpTestDataboxHigh = databoxes;
    // Spreads the databoxes - 1 intervals over 97 percent of the width of zones - 3 actuators,
    // then rounds to three decimals through floor(x * 1000 + 0.5) / 1000. For 10 zones and 100
    // databoxes that is 7 / 99 * 0.97, about 0.0686 actuator widths before rounding.
    engine.DataboxPhysicalWidth = std::floor((zones - 3) * engine.ActuatorPhysicalWidth / (databoxes - 1.0) * 0.97 * 1000 + 0.5) / 1000;
    engine.AllocateArrays();
    engine.Started = true;
    engine.RecalculateModel(0);
}

// Draws entries between -1 and 1 from the caller's generator, which advances with each draw. A
// complex matrix takes two draws per entry and a real one takes one, so adding or reordering calls
// changes the data of the matrices created later.
ComplexMatrix randomMatrix(unsigned rows, unsigned cols, bool complex, std::mt19937& gen)
{
    std::uniform_real_distribution<double> dist(-1, 1);
    ComplexMatrix m(rows, cols);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < cols; ++c)
            m(r, c) = C(dist(gen), complex ? dist(gen) : 0.0);
    return m;
}

// Copies by row and column index, so the two libraries' storage orders need not agree. A matrix
// with one column converts to a result that can initialise an Eigen vector, which the solve rows
// rely on for their right-hand sides.
Eigen::MatrixXcd toEigen(const ComplexMatrix& m)
{
    Eigen::MatrixXcd e(m.RowCount(), m.ColumnCount());
    for (unsigned r = 0; r < m.RowCount(); ++r)
        for (unsigned c = 0; c < m.ColumnCount(); ++c)
            e(r, c) = m(r, c);
    return e;
}

// Drops the imaginary parts, so the result equals its source only for real-valued data.
Eigen::MatrixXd toEigenReal(const ComplexMatrix& m)
{
    Eigen::MatrixXd e(m.RowCount(), m.ColumnCount());
    for (unsigned r = 0; r < m.RowCount(); ++r)
        for (unsigned c = 0; c < m.ColumnCount(); ++c)
            e(r, c) = m(r, c).real();
    return e;
}

// Needs a square matrix, because the row count alone bounds both indices.
void addDiagonal(ComplexMatrix& m, double v)
{
    for (unsigned i = 0; i < m.RowCount(); ++i)
        m(i, i) += v;
}

// The first and last timings use the same real data, and the two in the middle use the same
// complex data. Rows are filled by position in braces, so the order of the fields matters.
struct Row {
    std::string operation;
    double engine;       // matrixT, real-valued data
    double engineComplex; // matrixT, complex data
    double eigenComplex;
    double eigenReal;
};

void printRow(const Row& r)
{
    std::printf("| %-34s | %10.3f | %10.3f | %10.3f | %10.3f | %6.2f | %6.2f |\n", r.operation.c_str(), r.engine,
                r.engineComplex, r.eigenComplex, r.eigenReal, r.engine / r.eigenComplex,
                r.engineComplex / r.eigenComplex);
}

void runSize(int zones, int databoxes)
{
    // Seeding from the size gives each installation its own repeatable sequence, whichever sizes
    // ran before it; 10 zones and 100 databoxes give 79290.
    std::mt19937 gen(unsigned(zones * 7919 + databoxes));
    std::printf("\n### %d zones / %d databoxes\n\n", zones, databoxes);

    // Engine operations.
    CdControlCalculations engine;
    setUpEngine(engine, zones, databoxes);
    const double matrices = bestMs([&] { engine.CalculateCdControlMatrices(); }, 1000, 5);
    // Switched on for the second timing only and set back to zero afterwards.
    engine.CdControlOptimizationSplitting = 1.0;
    const double matricesSplitting = bestMs([&] { engine.CalculateCdControlMatrices(); }, 1000, 5);
    engine.CdControlOptimizationSplitting = 0.0;

    CdControlSliceLip lip(zones);
    DoubleArray positions(zones);
    std::uniform_real_distribution<double> shape(-300, 300);
    // A sine of amplitude 200 plus noise of at most 30 either way, rounded to whole numbers, so
    // positions stay within 230 of zero. These draws also move the generator on for the matrices
    // below.
    for (int z = 0; z < zones; ++z)
        positions[z] = std::round(200 * std::sin(z * 0.3) + shape(gen) * 0.1);
    const double bending = bestMs([&] {
        sink = sink + (lip.CalculateSliceLipBending(2) ? 1 : 0);
    });
    // Setpoints are rebuilt from the positions in every run, so a run never starts from values an
    // earlier one has limited. The offsets cycle through -1, 0 and 1, a small change from the
    // starting shape.
    const double onePass = bestMs([&] {
        DoubleArray setpoints(positions);
        for (int z = 0; z < zones; ++z)
            setpoints[z] += (z % 3) - 1;
        lip.LimitSliceLipBending(positions, setpoints, 2500, 0, 1, 2);
        sink = sink + setpoints[0];
    });
    // Here all setpoints move by the same 2000, and the fourth argument is 10 instead of 0. As
    // above, the copy and the offset loop are inside the timed part.
    const double worstCase = bestMs([&] {
        DoubleArray setpoints(positions);
        for (int z = 0; z < zones; ++z)
            setpoints[z] += 2000;
        lip.LimitSliceLipBending(positions, setpoints, 2500, 10, 1, 2);
        sink = sink + setpoints[0];
    });
    const ComplexMatrix literal = lip.SliceLipSystemMatrix();

    std::printf("| Engine operation | ms |\n|---|---|\n");
    std::printf("| control matrices (defaults) | %.3f |\n", matrices);
    std::printf("| control matrices (with frequency splitting) | %.3f |\n", matricesSplitting);
    std::printf("| slice-lip bending from coefficients | %.4f |\n", bending);
    std::printf("| slice-lip limit, one pass | %.4f |\n", onePass);
    std::printf("| slice-lip limit, worst case (99 passes) | %.4f |\n\n", worstCase);

    // The same linear algebra, matrixT against Eigen.
    const unsigned n = unsigned(zones);
    const unsigned r = unsigned(databoxes);
    std::printf("| Operation | matrixT ms | matrixT complex data ms | Eigen complex ms | Eigen real ms | "
                "ratio | ratio complex data |\n|---|---|---|---|---|---|---|\n");

    {
        // Dense solve of the literal 4N slice-lip system, one right-hand side.
        ComplexMatrix rhs(4 * n, 1);
        // Each zone's position goes into the first and last of its four rows; zone 2 fills rows 8
        // and 11. The two rows between are not written here.
        for (unsigned z = 0; z < n; ++z) {
            rhs(4 * z, 0) = positions[int(z)];
            rhs(4 * z + 3, 0) = positions[int(z)];
        }
        ComplexMatrix literalComplex(literal);
        // A small imaginary part on the diagonal makes the data complex without filling any entry
        // off the diagonal, so the band of the system is kept.
        for (unsigned i = 0; i < 4 * n; ++i)
            literalComplex(i, i) += C(0, 1e-3);
        const Eigen::MatrixXcd a = toEigen(literalComplex);
        const Eigen::MatrixXd ar = toEigenReal(literal);
        const Eigen::VectorXcd b = toEigen(rhs);
        const Eigen::VectorXd br = toEigenReal(rhs);
        Row row{"complex solve " + std::to_string(4 * n) + "x" + std::to_string(4 * n) + " slice lip", 0, 0, 0, 0};
        row.engine = bestMs([&] { sink = sink + literal.Solve(rhs)(0, 0).real(); });
        row.engineComplex = bestMs([&] { sink = sink + literalComplex.Solve(rhs)(0, 0).real(); });
        // The factorisation is inside the lambda, so every run pays for the LU decomposition as
        // well as the substitution.
        row.eigenComplex = bestMs([&] { sink = sink + a.partialPivLu().solve(b)(0).real(); });
        row.eigenReal = bestMs([&] { sink = sink + ar.partialPivLu().solve(br)(0); });
        printRow(row);
    }
    {
        // The same size dense: a general matrix without the spline system's band.
        ComplexMatrix a = randomMatrix(4 * n, 4 * n, false, gen);
        // With entries between -1 and 1, adding the row count makes each real diagonal entry at
        // least 4n - 1, as large as the other 4n - 1 entries of its row can sum to. This keeps the
        // random system well away from singular.
        addDiagonal(a, 4.0 * n);
        ComplexMatrix ac = randomMatrix(4 * n, 4 * n, true, gen);
        addDiagonal(ac, 4.0 * n);
        const ComplexMatrix rhs = randomMatrix(4 * n, 1, false, gen);
        const Eigen::MatrixXcd e = toEigen(ac);
        const Eigen::MatrixXd er = toEigenReal(a);
        const Eigen::VectorXcd b = toEigen(rhs);
        const Eigen::VectorXd br = toEigenReal(rhs);
        Row row{"complex solve " + std::to_string(4 * n) + "x" + std::to_string(4 * n) + " dense", 0, 0, 0, 0};
        row.engine = bestMs([&] { sink = sink + a.Solve(rhs)(0, 0).real(); });
        row.engineComplex = bestMs([&] { sink = sink + ac.Solve(rhs)(0, 0).real(); });
        row.eigenComplex = bestMs([&] { sink = sink + e.partialPivLu().solve(b)(0).real(); });
        row.eigenReal = bestMs([&] { sink = sink + er.partialPivLu().solve(br)(0); });
        printRow(row);
    }
    {
        ComplexMatrix m = randomMatrix(n, n, false, gen);
        addDiagonal(m, n);
        ComplexMatrix mc = randomMatrix(n, n, true, gen);
        addDiagonal(mc, n);
        const Eigen::MatrixXcd e = toEigen(mc);
        const Eigen::MatrixXd er = toEigenReal(m);
        Row row{"inverse " + std::to_string(n) + "x" + std::to_string(n), 0, 0, 0, 0};
        // Each run inverts a fresh copy, so the input stays the same whatever the operator does to
        // its operand. The matrixT time therefore includes one matrix copy, which the Eigen
        // lambdas below do not make.
        row.engine = bestMs([&] {
            ComplexMatrix work(m);
            sink = sink + (!work)(0, 0).real();
        });
        row.engineComplex = bestMs([&] {
            ComplexMatrix work(mc);
            sink = sink + (!work)(0, 0).real();
        });
        row.eigenComplex = bestMs([&] { sink = sink + e.inverse()(0, 0).real(); });
        row.eigenReal = bestMs([&] { sink = sink + er.inverse()(0, 0); });
        printRow(row);
    }
    {
        const ComplexMatrix dt = randomMatrix(n, r, false, gen);
        const ComplexMatrix dtc = randomMatrix(n, r, true, gen);
        const Eigen::MatrixXcd e = toEigen(dtc);
        const Eigen::MatrixXd er = toEigenReal(dt);
        Row row{"A·Aᵀ " + std::to_string(n) + "x" + std::to_string(r), 0, 0, 0, 0};
        row.engine = bestMs([&] { sink = sink + dt.MultiplyByTranspose()(0, 0).real(); });
        row.engineComplex = bestMs([&] { sink = sink + dtc.MultiplyByTranspose()(0, 0).real(); });
        // Assigning to a named matrix makes Eigen compute the full product, where auto would only
        // hold an unevaluated expression. The plain transpose is used, without conjugating the
        // complex data.
        row.eigenComplex = bestMs([&] {
            Eigen::MatrixXcd p = e * e.transpose();
            sink = sink + p(0, 0).real();
        });
        row.eigenReal = bestMs([&] {
            Eigen::MatrixXd p = er * er.transpose();
            sink = sink + p(0, 0);
        });
        printRow(row);
    }
    {
        const ComplexMatrix a = randomMatrix(n, n, false, gen);
        const ComplexMatrix b = randomMatrix(n, r, false, gen);
        const ComplexMatrix ac = randomMatrix(n, n, true, gen);
        const ComplexMatrix bc = randomMatrix(n, r, true, gen);
        const Eigen::MatrixXcd ea = toEigen(ac), eb = toEigen(bc);
        const Eigen::MatrixXd ra = toEigenReal(a), rb = toEigenReal(b);
        Row row{"product " + std::to_string(n) + "x" + std::to_string(n) + " · " + std::to_string(n) + "x" +
                    std::to_string(r),
                0, 0, 0, 0};
        row.engine = bestMs([&] { sink = sink + (a * b)(0, 0).real(); });
        row.engineComplex = bestMs([&] { sink = sink + (ac * bc)(0, 0).real(); });
        row.eigenComplex = bestMs([&] {
            Eigen::MatrixXcd p = ea * eb;
            sink = sink + p(0, 0).real();
        });
        row.eigenReal = bestMs([&] {
            Eigen::MatrixXd p = ra * rb;
            sink = sink + p(0, 0);
        });
        printRow(row);
    }
    {
        // This product needs as many multiplications as the previous one, n * n * r, but sums over
        // the long dimension into a small result. At 480 and 5000 both take 1.152 billion, yet the
        // result here has 230,400 elements instead of 2.4 million.
        const ComplexMatrix a = randomMatrix(n, r, false, gen);
        const ComplexMatrix b = randomMatrix(r, n, false, gen);
        const ComplexMatrix ac = randomMatrix(n, r, true, gen);
        const ComplexMatrix bc = randomMatrix(r, n, true, gen);
        const Eigen::MatrixXcd ea = toEigen(ac), eb = toEigen(bc);
        const Eigen::MatrixXd ra = toEigenReal(a), rb = toEigenReal(b);
        Row row{"product " + std::to_string(n) + "x" + std::to_string(r) + " · " + std::to_string(r) + "x" +
                    std::to_string(n),
                0, 0, 0, 0};
        row.engine = bestMs([&] { sink = sink + (a * b)(0, 0).real(); });
        row.engineComplex = bestMs([&] { sink = sink + (ac * bc)(0, 0).real(); });
        row.eigenComplex = bestMs([&] {
            Eigen::MatrixXcd p = ea * eb;
            sink = sink + p(0, 0).real();
        });
        row.eigenReal = bestMs([&] {
            Eigen::MatrixXd p = ra * rb;
            sink = sink + p(0, 0);
        });
        printRow(row);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<int, int>> sizes{{10, 100}, {64, 600}, {256, 1500}, {480, 5000}};
    // The option counts only as the first argument and keeps the sizes 10/100 and 64/600.
    if (argc > 1 && std::string(argv[1]) == "--quick")
        sizes.resize(2);
    std::printf("CD control engine benchmark (Eigen %d.%d.%d)\n", EIGEN_WORLD_VERSION, EIGEN_MAJOR_VERSION,
                EIGEN_MINOR_VERSION);
    for (const auto& s : sizes)
        runSize(s.first, s.second);
    std::printf("\n(checksum %g)\n", double(sink));
    return 0;
}
