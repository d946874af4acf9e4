#include "recordingcalculations.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>

using namespace cdcontrol;

namespace {

using Penalty = QVector<double>; // N x N, row after row

// An engine with zones 10 databoxes apart, responding 9 databoxes either side, well inside 1 .. B.
void setUp(RecordingCalculations& engine, int zones)
{
    engine.VerboseLevel = 0;
    engine.start(zones, 10 * zones + 20);
    engine.DataboxesPerZone = 10;
    engine.ActuatorResponseWidth = 2;
    for (int i = 0; i < zones; ++i)
        engine.CdControlMapping[i] = 15 + 10 * i;
}

ComplexMatrix modelOf(const RecordingCalculations& engine)
{
    return engine.ModelMatrix;
}

// -(DᵀD + penalty)⁻¹ Dᵀ computed apart from the engine's large matrices.
ComplexMatrix expectedControl(const ComplexMatrix& d, const Penalty& penalty)
{
    const unsigned n = d.ColumnCount();
    ComplexMatrix k = d.Transpose() * d;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j < n; ++j)
            k(i, j) += penalty[int(i * n + j)];
    ComplexMatrix inverse = !k;
    ComplexMatrix c = inverse * d.Transpose();
    c *= -1.0;
    return c;
}

double maxDifference(const ComplexMatrix& a, const ComplexMatrix& b)
{
    double d = 0;
    for (unsigned i = 0; i < a.RowCount(); ++i)
        for (unsigned j = 0; j < a.ColumnCount(); ++j)
            d = std::max(d, std::abs(a(i, j) - b(i, j)));
    return d;
}

Penalty smoothingPenalty(int n, double controls, double weight)
{
    const double p = controls * -0.005;
    Penalty q(n * n, 0.0);
    for (int i = 0; i < n; ++i) {
        q[i * n + i] = 1;
        if (i > 0)
            q[i * n + i - 1] = q[(i - 1) * n + i] = p;
    }
    Penalty s(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                s[i * n + j] += q[i * n + k] * q[k * n + j] * weight;
    return s;
}

// Frequencies beyond the table take its last weight.
Penalty splittingPenalty(int n, const QVector<double>& table, double weight)
{
    const double omega = 2 * 3.141592653589793 / n;
    const int half = n / 2;
    Penalty f(n * n, 0.0);
    for (int i = 0; i < n; ++i) {
        const bool cosine = i <= half;
        const int k = cosine ? i : i - half;
        const double w = table[std::min(k, table.size() - 1)];
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const double ta = cosine ? std::cos(omega * i * a) : std::sin(omega * k * a);
                const double tb = cosine ? std::cos(omega * i * b) : std::sin(omega * k * b);
                f[a * n + b] += ta * w * tb * weight;
            }
    }
    return f;
}

Penalty sum(const Penalty& a, const Penalty& b)
{
    Penalty s(a);
    for (int i = 0; i < s.size(); ++i)
        s[i] += b[i];
    return s;
}

} // namespace

class TestCdControlMatrices : public QObject {
    Q_OBJECT

private slots:
    void controlMatrix_data();
    void controlMatrix();
    void leastSquaresCancelsAModelledError();
    void narrowResponsesInEitherOrder_data();
    void narrowResponsesInEitherOrder();
    void edgeZonesReachingBeyondTheSheet_data();
    void edgeZonesReachingBeyondTheSheet();
    void mappingOffTheSheetGivesZeroMatrices();
    void singularModelIsReportedAndDisablesControl();
    void notStartedKeepsTheMatrices();
    void mappingFarBeyondKeepsTheMatrices_data();
    void mappingFarBeyondKeepsTheMatrices();
    void verboseLevel3PrintsEveryMatrix();
    void inputsWrittenAgainBuildNothing();
    void builtAgainAfterTheMatricesWereResized();
};

void TestCdControlMatrices::controlMatrix_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("controls");
    QTest::addColumn<double>("smoothing");
    QTest::addColumn<double>("splitting");
    QTest::addColumn<QVector<double>>("frequencies");
    QTest::addColumn<Penalty>("penalty");

    QTest::newRow("mode 0: plain least squares") << 3 << 0 << 90.0 << 0.2 << 1.0 << QVector<double>{1.0}
                                                 << Penalty(9, 0.0);
    QTest::newRow("controls 0 %: penalise positions") << 3 << 1 << 0.0 << 0.5 << 0.0 << QVector<double>{0.0}
                                                      << Penalty{0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
    QTest::newRow("controls 100 %: penalise bending")
        << 3 << 1 << 100.0 << 1.0 << 0.0 << QVector<double>{0.0}
        << Penalty{1.25, -1, 0.25, -1, 1.5, -1, 0.25, -1, 1.25};
    QTest::newRow("defaults, 6 zones") << 6 << 1 << 90.0 << 0.2 << 0.0 << QVector<double>{0, 0, 0}
                                       << smoothingPenalty(6, 90, 0.2);
    QTest::newRow("splitting, 4 zones") << 4 << 1 << 90.0 << 0.0 << 2.0 << QVector<double>{0.3, 0.8}
                                        << splittingPenalty(4, {0.3, 0.8}, 2.0);
    QTest::newRow("splitting, 5 zones") << 5 << 1 << 90.0 << 0.0 << 1.5 << QVector<double>{0.1, 0.6}
                                        << splittingPenalty(5, {0.1, 0.6}, 1.5);
    QTest::newRow("both, 8 zones") << 8 << 1 << 50.0 << 0.3 << 0.7 << QVector<double>{0, 0.2, 0.5, 1}
                                   << sum(smoothingPenalty(8, 50, 0.3), splittingPenalty(8, {0, 0.2, 0.5, 1}, 0.7));
    // The fewest zones the engine is sized for, and every optimisation setting at the top of the
    // range its binding accepts.
    QTest::newRow("fewest zones, plain least squares") << 2 << 0 << 90.0 << 0.2 << 1.0 << QVector<double>{1.0}
                                                       << Penalty(4, 0.0);
    QTest::newRow("settings at their bounds, 2 zones")
        << 2 << 3 << 100.0 << 1000.0 << 1000.0 << QVector<double>{1.0}
        << sum(smoothingPenalty(2, 100, 1000), splittingPenalty(2, {1.0}, 1000));
    QTest::newRow("settings at their bounds, 7 zones")
        << 7 << 3 << 100.0 << 1000.0 << 1000.0 << QVector<double>{1, 1, 1}
        << sum(smoothingPenalty(7, 100, 1000), splittingPenalty(7, {1, 1, 1}, 1000));
}

void TestCdControlMatrices::controlMatrix()
{
    QFETCH(int, zones);
    QFETCH(int, mode);
    QFETCH(double, controls);
    QFETCH(double, smoothing);
    QFETCH(double, splitting);
    QFETCH(QVector<double>, frequencies);
    QFETCH(Penalty, penalty);

    RecordingCalculations engine;
    setUp(engine, zones);
    engine.CdControlOptimizationMode = mode;
    engine.CdControlOptimizationControls = controls;
    engine.CdControlOptimizationSmoothing = smoothing;
    engine.CdControlOptimizationSplitting = splitting;
    engine.CdControlOptimizationFrequencies.clear();
    for (double f : frequencies)
        engine.CdControlOptimizationFrequencies.append(f);
    engine.clearCalls();
    engine.CalculateCdControlMatrices();
    QVERIFY(engine.calls.isEmpty()); // no result hook, no log line

    const unsigned databoxes = unsigned(engine.NbrDataboxes);
    const ComplexMatrix d = modelOf(engine);
    QCOMPARE(d.RowCount(), databoxes);
    // The model column of zone 2 is its response around its centre.
    for (unsigned b = 0; b < databoxes; ++b)
        QCOMPARE(d(b, 1).real(), engine.ResponseShape(b + 1.0 - engine.CdControlMapping[1], 0, 1));

    const ComplexMatrix expected = expectedControl(d, penalty);
    QCOMPARE(engine.ControlMatrix.RowCount(), unsigned(zones));
    QCOMPARE(engine.ControlMatrix.ColumnCount(), databoxes);
    QVERIFY2(maxDifference(engine.ControlMatrix, expected) < 1e-12,
             qPrintable(QString::number(maxDifference(engine.ControlMatrix, expected))));
    QVERIFY(maxDifference(engine.PositionMatrix, expected * d) < 1e-12);
    if (mode == 0) {
        ComplexMatrix minusIdentity(zones, zones);
        for (int i = 0; i < zones; ++i)
            minusIdentity(i, i) = -1.0;
        QVERIFY(maxDifference(engine.PositionMatrix, minusIdentity) < 1e-12);
    }
}

void TestCdControlMatrices::leastSquaresCancelsAModelledError()
{
    RecordingCalculations engine;
    setUp(engine, 5);
    engine.CdControlOptimizationMode = 0;
    engine.CalculateCdControlMatrices();
    // An error profile that zone moves x would cause is cancelled by -x.
    ComplexMatrix x(5, 1);
    const double moves[5] = {3, -2, 5, 0.5, -4};
    for (unsigned i = 0; i < 5; ++i)
        x(i, 0) = moves[i];
    const ComplexMatrix error = engine.ModelMatrix * x;
    const ComplexMatrix correction = engine.ControlMatrix * error;
    for (unsigned i = 0; i < 5; ++i)
        QVERIFY(std::abs(correction(i, 0).real() + moves[i]) < 1e-10);

    // With the default smoothing the correction is smaller, but points the same way.
    engine.CdControlOptimizationMode = 1;
    engine.CalculateCdControlMatrices();
    const ComplexMatrix smoothed = engine.ControlMatrix * error;
    double along = 0, smoothedNorm = 0, movesNorm = 0;
    for (unsigned i = 0; i < 5; ++i) {
        along -= smoothed(i, 0).real() * moves[i];
        smoothedNorm += std::norm(smoothed(i, 0));
        movesNorm += moves[i] * moves[i];
    }
    QVERIFY(smoothedNorm < movesNorm);
    QVERIFY(along > 0.9 * std::sqrt(smoothedNorm * movesNorm));
}

void TestCdControlMatrices::narrowResponsesInEitherOrder_data()
{
    QTest::addColumn<QVector<double>>("centres");

    // One databox per zone and a response one zone wide: each zone reaches only its own databox.
    QTest::newRow("ascending") << QVector<double>{5, 10, 15, 20};
    QTest::newRow("descending") << QVector<double>{20, 15, 10, 5};
    QTest::newRow("rightmost first") << QVector<double>{20, 5, 10, 15};
}

void TestCdControlMatrices::narrowResponsesInEitherOrder()
{
    QFETCH(QVector<double>, centres);

    RecordingCalculations engine;
    setUp(engine, 4);
    engine.CdControlOptimizationMode = 0;
    engine.DataboxesPerZone = 1;
    engine.ActuatorResponseWidth = 1;
    for (int i = 0; i < 4; ++i)
        engine.CdControlMapping[i] = centres[i];
    engine.CalculateCdControlMatrices();

    QVERIFY2(engine.logLines.isEmpty(), qPrintable(engine.logLines.join('\n')));
    const ComplexMatrix d = modelOf(engine);
    for (unsigned z = 0; z < 4; ++z) {
        const unsigned at = unsigned(centres[int(z)]) - 1;
        QVERIFY(d(at, z).real() > 0.5);
        // Every zone cancels what it caused at its own databox.
        QVERIFY(std::abs(engine.ControlMatrix(z, at).real() * d(at, z).real() + 1.0) < 1e-12);
    }
    QVERIFY(maxDifference(engine.ControlMatrix, expectedControl(d, Penalty(16, 0.0))) < 1e-12);
}

void TestCdControlMatrices::edgeZonesReachingBeyondTheSheet_data()
{
    QTest::addColumn<QVector<double>>("centres");

    // 70 databoxes, responses reaching 10 databoxes either side of a centre.
    QTest::newRow("first zone half off the sheet") << QVector<double>{3, 13, 23, 33, 43};
    QTest::newRow("last zone half off the sheet") << QVector<double>{28, 38, 48, 58, 68};
    QTest::newRow("both edges, mapped right to left") << QVector<double>{67, 51, 35, 19, 3.5};
    QTest::newRow("first zone just outside") << QVector<double>{-4, 12, 25, 38, 51};
}

// What an edge zone moves beyond the sheet's databoxes is still part of its model: the control is
// the least-squares inverse over every position a zone reaches, of which only the databox columns
// are kept. Cutting the model at the sheet's edge would make the edge zones look weaker than they
// are and over-drive them.
void TestCdControlMatrices::edgeZonesReachingBeyondTheSheet()
{
    QFETCH(QVector<double>, centres);
    RecordingCalculations engine;
    setUp(engine, 5);
    for (int i = 0; i < 5; ++i)
        engine.CdControlMapping[i] = centres[i];
    engine.CalculateCdControlMatrices();
    QVERIFY2(engine.logLines.isEmpty(), qPrintable(engine.logLines.join('\n')));

    // The model over a window far wider than any response: rows nothing reaches add nothing.
    const int databoxes = engine.NbrDataboxes;
    const int before = 100;
    const unsigned window = unsigned(before + databoxes + 100);
    ComplexMatrix wide(window, 5);
    for (unsigned r = 0; r < window; ++r)
        for (unsigned z = 0; z < 5; ++z)
            wide(r, z) = engine.ResponseShape(double(int(r) - before + 1) - centres[int(z)], 0, 1);
    const Penalty penalty = smoothingPenalty(5, engine.CdControlOptimizationControls,
                                             engine.CdControlOptimizationSmoothing);
    const ComplexMatrix controlWide = expectedControl(wide, penalty);
    ComplexMatrix expected(5, unsigned(databoxes));
    for (unsigned z = 0; z < 5; ++z)
        for (int b = 0; b < databoxes; ++b)
            expected(z, unsigned(b)) = controlWide(z, unsigned(before + b));

    QCOMPARE(engine.ControlMatrix.ColumnCount(), unsigned(databoxes));
    QVERIFY2(maxDifference(engine.ControlMatrix, expected) < 1e-12,
             qPrintable(QString::number(maxDifference(engine.ControlMatrix, expected))));
    // The model matrix holds the databox rows only; the inverse of that cut model differs.
    for (unsigned z = 0; z < 5; ++z)
        for (int b = 0; b < databoxes; ++b)
            QCOMPARE(engine.ModelMatrix(unsigned(b), z), wide(unsigned(before + b), z));
    QVERIFY(maxDifference(expectedControl(engine.ModelMatrix, penalty), expected) > 1e-3);
    QVERIFY(maxDifference(engine.PositionMatrix, controlWide * wide) < 1e-12);
}

void TestCdControlMatrices::mappingOffTheSheetGivesZeroMatrices()
{
    RecordingCalculations engine;
    setUp(engine, 3);
    for (int i = 0; i < 3; ++i)
        engine.CdControlMapping[i] = -300 + 30 * i;
    engine.CalculateCdControlMatrices();
    for (unsigned b = 0; b < engine.ModelMatrix.RowCount(); ++b)
        for (unsigned z = 0; z < 3; ++z) {
            QCOMPARE(engine.ModelMatrix(b, z), std::complex<double>(0));
            QCOMPARE(engine.ControlMatrix(z, b), std::complex<double>(0));
        }
    // The zones themselves are still modelled: the position matrix is close to -I.
    QVERIFY(std::abs(engine.PositionMatrix(0, 0).real()) > 0.5);
}

void TestCdControlMatrices::singularModelIsReportedAndDisablesControl()
{
    RecordingCalculations engine;
    setUp(engine, 4);
    engine.CdControlOptimizationMode = 0;
    for (int i = 0; i < 4; ++i)
        engine.CdControlMapping[i] = 25; // every zone acts in the same place
    engine.CalculateCdControlMatrices();
    QCOMPARE(engine.logLines.size(), 1);
    QVERIFY(engine.logLines.first().startsWith("*** CD control matrices: "));
    QVERIFY(engine.logLines.first().endsWith("control output disabled ***"));
    bool modelFilled = false;
    for (unsigned b = 0; b < engine.ModelMatrix.RowCount(); ++b) {
        modelFilled = modelFilled || engine.ModelMatrix(b, 0) != 0.0;
        for (unsigned z = 0; z < 4; ++z) {
            QCOMPARE(engine.ControlMatrix(z, b), std::complex<double>(0));
            QVERIFY(std::isfinite(engine.ModelMatrix(b, z).real()));
        }
    }
    QVERIFY(modelFilled);
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            QCOMPARE(engine.PositionMatrix(i, j), std::complex<double>(0));

    // Built again with nothing changed (a setting or the mapping written again with the value in
    // force, as a source does at every poll): the operator has been told, and the alarm history
    // keeps its other lines.
    engine.CalculateCdControlMatrices();
    engine.CalculateCdControlMatrices();
    QCOMPARE(engine.logLines.size(), 1);
    // Once the matrices have been built, the next failure is told again.
    for (int i = 0; i < 4; ++i)
        engine.CdControlMapping[i] = 15 + 10 * i;
    engine.CalculateCdControlMatrices();
    QCOMPARE(engine.logLines.size(), 1);
    QVERIFY(engine.ControlMatrix(0, 14) != 0.0);
    for (int i = 0; i < 4; ++i)
        engine.CdControlMapping[i] = 25;
    engine.CalculateCdControlMatrices();
    QCOMPARE(engine.logLines.size(), 2);
    QCOMPARE(engine.logLines.at(1), engine.logLines.at(0));
}

void TestCdControlMatrices::notStartedKeepsTheMatrices()
{
    RecordingCalculations engine;
    setUp(engine, 3);
    engine.CalculateCdControlMatrices();
    const ComplexMatrix before = engine.ControlMatrix;
    engine.Started = false;
    engine.CdControlMapping[1] = 30;
    engine.CalculateCdControlMatrices();
    QCOMPARE(maxDifference(engine.ControlMatrix, before), 0.0);
}

void TestCdControlMatrices::mappingFarBeyondKeepsTheMatrices_data()
{
    QTest::addColumn<double>("centre");
    // 50 databoxes: a zone 50000 databoxes away would size the large matrices by that distance.
    QTest::newRow("50000 databoxes away") << 50000.0;
    QTest::newRow("beyond int") << 1e300;
    QTest::newRow("not a number") << std::nan("");
}

void TestCdControlMatrices::mappingFarBeyondKeepsTheMatrices()
{
    QFETCH(double, centre);
    RecordingCalculations engine;
    setUp(engine, 3);
    engine.CalculateCdControlMatrices();
    const ComplexMatrix before = engine.ControlMatrix;
    engine.CdControlMapping[2] = centre;
    engine.CalculateCdControlMatrices();
    // Again, with the same mapping: told once.
    engine.CalculateCdControlMatrices();
    QCOMPARE(engine.ControlMatrix.RowCount(), before.RowCount());
    QCOMPARE(engine.ControlMatrix.ColumnCount(), before.ColumnCount());
    QCOMPARE(maxDifference(engine.ControlMatrix, before), 0.0);
    const QString refused("*** CD control matrices: the mapping lies far beyond the databoxes, matrices kept ***");
    QCOMPARE(engine.logLines, QStringList{refused});

    // The mapping goes back to the one the matrices were built from, then off again between two
    // polls: the matrices in force are sound again in between, so the second failure is told too.
    engine.CdControlMapping[2] = 35;
    engine.CalculateCdControlMatrices();
    QCOMPARE(maxDifference(engine.ControlMatrix, before), 0.0);
    QCOMPARE(engine.logLines.size(), 1);
    engine.CdControlMapping[2] = centre;
    engine.CalculateCdControlMatrices();
    QCOMPARE(maxDifference(engine.ControlMatrix, before), 0.0);
    QCOMPARE(engine.logLines, (QStringList{refused, refused}));
}

void TestCdControlMatrices::verboseLevel3PrintsEveryMatrix()
{
    RecordingCalculations engine;
    setUp(engine, 3);
    engine.VerboseLevel = 3;
    engine.CdControlOptimizationSplitting = 1;
    std::ostringstream captured;
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    engine.CalculateCdControlMatrices();
    std::cout.rdbuf(previous);
    const QString out = QString::fromStdString(captured.str());
    const QStringList titles{" smoothing optimization matrix:", " splitting optimization matrix:",
                             " model large matrix:",            " model trans matrix:",
                             " model normal matrix:",           " model extended matrix:",
                             " model invers matrix:",           " control large matrix:",
                             " position matrix:",               " model matrix:",
                             " control matrix:"};
    int at = 0;
    for (const QString& title : titles) {
        const int found = out.indexOf("cdcontrol::CdControlCalculations::CalculateCdControlMatrices" + title + "\n", at);
        QVERIFY2(found >= 0, qPrintable(title));
        at = found + 1;
    }
    // A printed matrix ends with an empty line; elements in complex notation, tab after each.
    QVERIFY(out.contains(" smoothing optimization matrix:\n(0.2405,0)\t(-0.18,0)\t(0.0405,0)\t\n"));
    QVERIFY(out.contains(" control matrix:\n("));
    QVERIFY(out.endsWith("\t\n\n"));
}

// A source may write a setting or the mapping again at every poll with the value in force; at
// the largest counts one build takes seconds of the plug-in's thread. Each printed build is one
// run (verbose level 3), and one input changed and changed back gives the first matrices again.
void TestCdControlMatrices::inputsWrittenAgainBuildNothing()
{
    RecordingCalculations engine;
    setUp(engine, 4);
    engine.VerboseLevel = 3;
    engine.CdControlOptimizationSplitting = 0.5;
    engine.CdControlOptimizationFrequencies[1] = 0.25;
    auto build = [&engine]() {
        std::ostringstream captured;
        std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
        engine.CalculateCdControlMatrices();
        std::cout.rdbuf(previous);
        return QString::fromStdString(captured.str()).count(" control matrix:\n");
    };
    QCOMPARE(build(), 1);
    const ComplexMatrix control = engine.ControlMatrix;
    const ComplexMatrix position = engine.PositionMatrix;
    QCOMPARE(build(), 0);
    QCOMPARE(build(), 0);

    const QVector<std::pair<const char*, std::function<void(double)>>> inputs{
        {"smoothing", [&](double d) { engine.CdControlOptimizationSmoothing += d; }},
        {"controls", [&](double d) { engine.CdControlOptimizationControls += d; }},
        {"splitting", [&](double d) { engine.CdControlOptimizationSplitting += d; }},
        {"mode", [&](double d) { engine.CdControlOptimizationMode = d > 0 ? 0 : 1; }},
        {"frequency", [&](double d) { engine.CdControlOptimizationFrequencies[0] += d; }},
        {"mapping", [&](double d) { engine.CdControlMapping[2] += d; }},
        {"response width", [&](double d) { engine.ActuatorResponseWidth += d; }},
        {"response shape", [&](double d) { engine.ActuatorResponseMode += d; }},
        {"databoxes per zone", [&](double d) { engine.DataboxesPerZone += d; }},
    };
    for (const auto& input : inputs) {
        input.second(0.125);
        QVERIFY2(build() == 1, input.first);
        QVERIFY2(maxDifference(engine.ControlMatrix, control) > 1e-9, input.first);
        QVERIFY2(build() == 0, input.first);
        input.second(-0.125);
        QVERIFY2(build() == 1, input.first);
        QVERIFY2(maxDifference(engine.ControlMatrix, control) < 1e-12, input.first);
        QVERIFY2(maxDifference(engine.PositionMatrix, position) < 1e-12, input.first);
    }
    // Raising the verbose level and writing a setting again shows the matrices in force.
    engine.VerboseLevel = 4;
    QCOMPARE(build(), 1);
}

// A restart with another zone count resizes the matrices before the model is worked out; when
// that start stops short (a setting unusable then) and the next one comes back to the first
// count and the same stored mapping, the matrices in force are those of that mapping.
void TestCdControlMatrices::builtAgainAfterTheMatricesWereResized()
{
    RecordingCalculations engine;
    setUp(engine, 4);
    engine.CalculateCdControlMatrices();
    const ComplexMatrix control = engine.ControlMatrix;
    const ComplexMatrix position = engine.PositionMatrix;
    QVERIFY(std::abs(control(1, 24)) > 1e-3);

    engine.Started = false;
    engine.NbrZones = 5;
    engine.AllocateArrays();
    engine.NbrZones = 4;
    engine.AllocateArrays();
    engine.Started = true;
    engine.DataboxesPerZone = 10;
    for (int i = 0; i < 4; ++i)
        engine.CdControlMapping[i] = 15 + 10 * i;
    engine.CalculateCdControlMatrices();
    QCOMPARE(engine.ControlMatrix.RowCount(), control.RowCount());
    QCOMPARE(engine.ControlMatrix.ColumnCount(), control.ColumnCount());
    QVERIFY(maxDifference(engine.ControlMatrix, control) < 1e-12);
    QVERIFY(maxDifference(engine.PositionMatrix, position) < 1e-12);
}

QTEST_GUILESS_MAIN(TestCdControlMatrices)
#include "tst_cdcontrolmatrices.moc"
