// The controller output for a small model, the off-sheet modes, the average hold and the
// conversion of a position delta into new setpoints.

#include "recordingcalculations.h"

#include "algo/vmath.h"

#include <QtTest>

#include <cmath>
#include <vector>

using namespace cdcontrol;

namespace {

constexpr int Zones = 10;
constexpr int Databoxes = 12;

double mean(const std::vector<double>& v, int from, int to)
{
    double s = 0.0;
    for (int i = from; i <= to; ++i)
        s += v[size_t(i)];
    return s / (to - from + 1);
}

// A small model with matrices written directly: C (zones x databoxes), P (zones x zones), an
// error profile and feedbacks, all from fixed formulas.
struct SmallModel {
    std::vector<std::vector<double>> C, P;
    std::vector<double> e, x;

    SmallModel()
    {
        C.assign(Zones, std::vector<double>(Databoxes, 0.0));
        P.assign(Zones, std::vector<double>(Zones, 0.0));
        for (int i = 0; i < Zones; ++i) {
            for (int b = 0; b < Databoxes; ++b)
                C[i][b] = -std::exp(-0.5 * std::pow(b - 1.1 * i - 0.5, 2)) * 0.4;
            for (int k = 0; k < Zones; ++k)
                P[i][k] = (i == k ? -0.9 : 0.0) + (std::abs(i - k) == 1 ? 0.05 : 0.0);
        }
        for (int b = 0; b < Databoxes; ++b)
            e.push_back(std::sin(0.9 * b) * 3.0);
        for (int i = 0; i < Zones; ++i)
            x.push_back(40.0 * std::cos(0.7 * i) + 5.0);
    }

    void load(RecordingCalculations& eng) const
    {
        for (int i = 0; i < Zones; ++i) {
            for (int b = 0; b < Databoxes; ++b)
                eng.ControlMatrix(unsigned(i), unsigned(b)) = C[i][b];
            for (int k = 0; k < Zones; ++k)
                eng.PositionMatrix(unsigned(i), unsigned(k)) = P[i][k];
            eng.ActuatorFeedbackArray[i] = x[size_t(i)];
        }
        for (int b = 0; b < Databoxes; ++b)
            eng.CdControlErrorProfileArray[b] = e[size_t(b)];
    }

    // Delta = g C e - (I + P)(x - target).
    std::vector<double> delta(double g, bool optimise, double target) const
    {
        std::vector<double> d(Zones, 0.0);
        for (int i = 0; i < Zones; ++i) {
            double ce = 0.0;
            for (int b = 0; b < Databoxes; ++b)
                ce += C[i][b] * e[size_t(b)];
            double ip = 0.0;
            if (optimise)
                for (int k = 0; k < Zones; ++k)
                    ip += ((i == k ? 1.0 : 0.0) + P[i][k]) * (x[size_t(k)] - target);
            d[size_t(i)] = g * ce - ip;
        }
        return d;
    }
};

} // namespace

class TestCdController : public QObject {
    Q_OBJECT

private slots:
    void controllerOutput_data();
    void controllerOutput();
    void offsheetZones_data();
    void offsheetZones();
    void outputFromFarFeedbacks_data();
    void outputFromFarFeedbacks();
    void newSetpoints_data();
    void newSetpoints();
    void localZoneKeepsItsSetpointUntilItReports();
    void positionDeltaNeedsAutoAndReadyActuators_data();
    void positionDeltaNeedsAutoAndReadyActuators();
    void integratingActionsWithSettingsChangedBetween();
};

void TestCdController::controllerOutput_data()
{
    QTest::addColumn<int>("optimisation");
    QTest::addColumn<double>("gain");
    QTest::addColumn<bool>("zeroError");

    QTest::newRow("no optimisation") << 0 << 2.0 << false;
    QTest::newRow("average") << 1 << 2.0 << false;
    QTest::newRow("average, zero error") << 1 << 2.0 << true;
    QTest::newRow("minimize") << 2 << 0.5 << false;
    QTest::newRow("maximize") << 3 << 1.0 << false;
    // A gain of 0 leaves only the optimisation move, without dividing by it.
    QTest::newRow("gain 0") << 1 << 0.0 << false;
}

void TestCdController::controllerOutput()
{
    QFETCH(int, optimisation);
    QFETCH(double, gain);
    QFETCH(bool, zeroError);

    RecordingCalculations eng;
    eng.VerboseLevel = 0;
    eng.start(Zones, Databoxes);
    SmallModel m;
    if (zeroError)
        std::fill(m.e.begin(), m.e.end(), 0.0);
    m.load(eng);
    eng.AdaptiveGain = gain;
    eng.CdControlOptimizationMode = optimisation;
    eng.CdControlPositionAverage = 10.0;
    eng.ActuatorOffsheetZonesMode = 1;
    eng.MappedProfileStats.clear(); // no off-sheet step: the hold covers every zone
    eng.ActuatorFeedbackStats = DoubleArray(13);
    std::fill(eng.ActuatorFeedbackStats.begin(), eng.ActuatorFeedbackStats.end(), 0.0);
    eng.ActuatorFeedbackStats[3] = tarl::algo::vmath::Round(mean(m.x, 0, Zones - 1), 3);

    const double target = optimisation == 1 ? 10.0 : optimisation == 2 ? -1000.0 : optimisation == 3 ? 1000.0 : 0.0;
    std::vector<double> expected = m.delta(gain, optimisation != 0, target);
    const double shift = 10.0 - eng.ActuatorFeedbackStats[3] - tarl::algo::vmath::Round(mean(expected, 0, Zones - 1), 3);
    for (double& d : expected)
        d += shift;

    eng.calculateCdControlOutput();
    const QVector<double> delta = publishedDoubles(eng, "UpdateChangesCdControlPositionDeltaArray");
    QCOMPARE(delta.size(), Zones);
    for (int i = 0; i < Zones; ++i)
        QVERIFY2(std::fabs(delta[i] - expected[size_t(i)]) < 1e-9,
                 qPrintable(QString("zone %1: %2 vs %3").arg(i + 1).arg(delta[i]).arg(expected[size_t(i)])));
    QCOMPARE(eng.hookSequence().mid(eng.hookSequence().size() - 2),
             (QStringList{"UpdateChangesCdControlPositionDeltaStats", "UpdateChangesCdControlPositionDeltaArray"}));
    // Feedback average plus move average hits the target average (to the statistics' 3 decimals).
    const QVector<double> stats = publishedDoubles(eng, "UpdateChangesCdControlPositionDeltaStats");
    QVERIFY(std::fabs(eng.ActuatorFeedbackStats[3] + stats[3] - 10.0) < 2e-3);
}

void TestCdController::offsheetZones_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("first"); // rows 0 and 1 of the mapped profile statistics
    QTest::addColumn<double>("last");

    QTest::newRow("minimum") << 0 << 3.0 << 8.0;
    QTest::newRow("no movement") << 1 << 3.0 << 8.0;
    QTest::newRow("to neighbour") << 2 << 3.0 << 8.0;
    QTest::newRow("parallel") << 3 << 3.0 << 8.0;
    QTest::newRow("unknown mode") << 7 << 3.0 << 8.0;
    QTest::newRow("no valid range, parallel") << 3 << 0.0 << 8.0;
    QTest::newRow("no valid range, minimum") << 0 << 0.0 << 0.0;
}

void TestCdController::offsheetZones()
{
    QFETCH(int, mode);
    QFETCH(double, first);
    QFETCH(double, last);

    RecordingCalculations eng;
    eng.VerboseLevel = 0;
    eng.start(Zones, Databoxes);
    SmallModel m;
    m.load(eng);
    eng.AdaptiveGain = 1.0;
    eng.CdControlOptimizationMode = 1;
    eng.ActuatorOffsheetZonesMode = mode;
    eng.MappedProfileStats = DoubleArray(13);
    std::fill(eng.MappedProfileStats.begin(), eng.MappedProfileStats.end(), 0.0);
    eng.MappedProfileStats[0] = first;
    eng.MappedProfileStats[1] = last;
    eng.ActuatorFeedbackStats = DoubleArray(13);
    std::fill(eng.ActuatorFeedbackStats.begin(), eng.ActuatorFeedbackStats.end(), 0.0);
    eng.ActuatorFeedbackStats[3] = 5.0;

    std::vector<double> d = m.delta(1.0, true, 0.0);
    const int f = int(first) - 1;
    const int l = int(last) - 1;
    const bool ranged = f >= 0 && l >= 0;
    if (ranged) {
        for (int k = 0; k < Zones; ++k) {
            if (k >= f && k <= l)
                continue;
            const int edge = k < f ? f : l;
            if (mode == 0)
                d[size_t(k)] = -1000.0 - m.x[size_t(k)];
            else if (mode == 1)
                d[size_t(k)] = 0.0;
            else if (mode == 2)
                d[size_t(k)] = d[size_t(edge)] + m.x[size_t(edge)] - m.x[size_t(k)];
            else if (mode == 3)
                d[size_t(k)] = d[size_t(edge)];
        }
    }
    const bool onSheetOnly = mode == 0 && ranged;
    const int from = onSheetOnly ? f : 0;
    const int to = onSheetOnly ? l : Zones - 1;
    const double shift = 0.0 - 5.0 - tarl::algo::vmath::Round(mean(d, from, to), 3);
    for (int k = from; k <= to; ++k)
        d[size_t(k)] += shift;

    eng.calculateCdControlOutput();
    const QVector<double> delta = publishedDoubles(eng, "UpdateChangesCdControlPositionDeltaArray");
    QCOMPARE(delta.size(), Zones);
    for (int k = 0; k < Zones; ++k)
        QVERIFY2(std::fabs(delta[k] - d[size_t(k)]) < 1e-9,
                 qPrintable(QString("zone %1: %2 vs %3").arg(k + 1).arg(delta[k]).arg(d[size_t(k)])));
    if (mode == 2 && ranged) {
        // Zones 1, 2 end at zone 3's new position, zones 9, 10 at zone 8's.
        for (int k : {0, 1})
            QVERIFY(std::fabs(m.x[size_t(k)] + delta[k] - (m.x[2] + delta[2])) < 1e-9);
        for (int k : {8, 9})
            QVERIFY(std::fabs(m.x[size_t(k)] + delta[k] - (m.x[7] + delta[7])) < 1e-9);
    }
}

// Feedbacks are taken as they come, up to the largest double. A move formed from them (to an
// off-sheet neighbour, the average hold) may overflow, and such a move is no control action: it is
// neither published nor kept, as a controller output that is not finite from the start.
void TestCdController::outputFromFarFeedbacks_data()
{
    QTest::addColumn<int>("offsheetMode");
    QTest::addColumn<double>("far");

    QTest::newRow("to neighbour") << 2 << 1e308;
    QTest::newRow("minimum, hold over the sheet") << 0 << 1.7e308;
}

void TestCdController::outputFromFarFeedbacks()
{
    QFETCH(int, offsheetMode);
    QFETCH(double, far);

    RecordingCalculations eng;
    eng.VerboseLevel = 0;
    eng.start(Zones, Databoxes);
    SmallModel m;
    m.load(eng);
    // Zones 1, 2 and 9, 10 off the sheet, the outer ones far apart.
    for (int i = 0; i < Zones; ++i)
        eng.ActuatorFeedbackArray[i] = i < Zones / 2 ? -far : far;
    eng.ActuatorFeedbackArray[2] = far;
    eng.ActuatorFeedbackArray[7] = -far;
    eng.AdaptiveGain = 1.0;
    eng.CdControlOptimizationMode = 0;
    eng.ActuatorOffsheetZonesMode = offsheetMode;
    eng.MappedProfileStats = DoubleArray(13);
    std::fill(eng.MappedProfileStats.begin(), eng.MappedProfileStats.end(), 0.0);
    eng.MappedProfileStats[0] = 3.0;
    eng.MappedProfileStats[1] = 8.0;
    eng.ActuatorFeedbackStats = DoubleArray(13);
    std::fill(eng.ActuatorFeedbackStats.begin(), eng.ActuatorFeedbackStats.end(), 0.0);
    eng.ActuatorFeedbackStats[3] = -far;

    eng.calculateCdControlOutput();
    const QVector<double> delta = publishedDoubles(eng, "UpdateChangesCdControlPositionDeltaArray");
    for (int k = 0; k < delta.size(); ++k)
        QVERIFY2(std::isfinite(delta[k]), qPrintable(QString("zone %1: %2").arg(k + 1).arg(delta[k])));
    for (double s : publishedDoubles(eng, "UpdateChangesCdControlPositionDeltaStats"))
        QVERIFY(std::isfinite(s));
    for (double d : eng.CdControlPositionDeltaArray)
        QVERIFY(std::isfinite(d));
}

void TestCdController::newSetpoints_data()
{
    QTest::addColumn<int>("controlMode");
    QTest::addColumn<int>("start");
    QTest::addColumn<QVariantList>("delta");
    QTest::addColumn<QVector<double>>("setpoints");
    QTest::addColumn<bool>("realRead"); // real feedbacks have come in
    QTest::addColumn<bool>("feedbackRead"); // feedbacks have come in

    // Feedbacks 100 + i, setpoints 200 + i, real feedbacks 300 + i; zone 4 in local (status bit 0),
    // zone 5 in manual.
    QTest::newRow("static") << 0 << 0 << QVariantList{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
                            << QVector<double>{101, 102, 103, 303, 204, 106, 107, 108, 109, 110} << true << true;
    QTest::newRow("integrating") << 1 << 0 << QVariantList{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
                                 << QVector<double>{201, 202, 203, 303, 204, 206, 207, 208, 209, 210} << true << true;
    QTest::newRow("dynamic: republished") << 2 << 0 << QVariantList{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
                                          << QVector<double>{200, 201, 202, 203, 204, 205, 206, 207, 208, 209} << true << true;
    QTest::newRow("tail at 8") << 0 << 8 << QVariantList{1, 1, 1, 1, 1}
                               << QVector<double>{200, 201, 202, 203, 204, 205, 206, 207, 109, 110} << true << true;
    QTest::newRow("rounding and limit") << 0 << 0 << QVariantList{900.016, 12.3456 - 101, -5000, "x"}
                                        << QVector<double>{1000, 12.35, -1000, 303, 204, 205, 206, 207, 208, 209} << true << true;
    // A move beyond a double is refused like an infinity: the zone keeps its setpoint.
    QTest::newRow("beyond a double") << 0 << 0 << QVariantList{"1e400", "-1e400", 1}
                                     << QVector<double>{200, 201, 103, 203, 204, 205, 206, 207, 208, 209} << true << true;
    // A switch is no number: like a text, no move from the feedback.
    QTest::newRow("switches") << 0 << 0 << QVariantList{true, false, 1}
                              << QVector<double>{100, 101, 103, 203, 204, 205, 206, 207, 208, 209} << true << true;
    // Setpoints as kept from the last run, no real feedback read yet: the local zone's real
    // position is not known, and it keeps its setpoint rather than taking 0.
    QTest::newRow("local zone, real position not read yet")
        << 0 << 0 << QVariantList{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
        << QVector<double>{101, 102, 103, 203, 204, 106, 107, 108, 109, 110} << false << true;
    QTest::newRow("local zone, real position not read yet, integrating")
        << 1 << 2 << QVariantList{1, 1, 1}
        << QVector<double>{200, 201, 203, 203, 204, 205, 206, 207, 208, 209} << false << false;
    // In static mode a move is made from the feedback: before it has come in, from 0. The zones
    // keep their setpoints instead of going to the move itself.
    QTest::newRow("static, feedbacks not read yet")
        << 0 << 0 << QVariantList{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
        << QVector<double>{200, 201, 202, 303, 204, 205, 206, 207, 208, 209} << true << false;
}

void TestCdController::newSetpoints()
{
    QFETCH(int, controlMode);
    QFETCH(int, start);
    QFETCH(QVariantList, delta);
    QFETCH(QVector<double>, setpoints);
    QFETCH(bool, realRead);
    QFETCH(bool, feedbackRead);

    RecordingCalculations eng;
    eng.VerboseLevel = 0;
    eng.start(Zones, Databoxes);
    eng.CdControlControlMode = controlMode;
    for (int i = 0; i < Zones; ++i) {
        if (feedbackRead) {
            eng.ActuatorFeedbackArray[i] = 100 + i;
            eng.ActuatorFeedbackRead[i] = true;
        }
        eng.ActuatorSetpointArray[i] = 200 + i;
        if (realRead)
            eng.ActuatorFeedbackRealArray[i] = 300 + i;
    }
    eng.SetpointsInitialised = realRead;
    eng.ActuatorZoneStatus[3] = 0x001;
    eng.ActuatorZoneMode[4] = 2;
    TarnVArray values;
    for (const QVariant& v : delta)
        values.append(v);
    eng.CheckCdControlPositionDeltaArray(values, start);
    const QVector<double> out = publishedDoubles(eng, "UpdateChangesActuatorSetpointArray");
    QCOMPARE(out.size(), Zones);
    for (int i = 0; i < Zones; ++i)
        QVERIFY2(std::fabs(out[i] - setpoints[i]) < 1e-9, qPrintable(QString("zone %1: %2").arg(i + 1).arg(out[i])));
    // The engine's own setpoints change only when the publication comes back.
    QCOMPARE(eng.ActuatorSetpointArray[0], 200.0);
}

// Real actuators whose first report covers some zones only; zone 4, in local, is not among them.
// A control action sets a local zone to its real position, which for zone 4 is not known yet: it
// keeps its setpoint instead of taking the zero of nothing read, to which it would be driven once
// back in auto. When it has reported, it follows its position.
void TestCdController::localZoneKeepsItsSetpointUntilItReports()
{
    RecordingCalculations eng;
    eng.VerboseLevel = 0;
    eng.start(Zones, Databoxes);
    eng.ActuatorNoRealFeedbacks = false;
    eng.CdControlControlMode = 1;
    TarnVArray restored;
    for (int i = 0; i < Zones; ++i)
        restored.append(200.0 + i);
    eng.CheckActuatorSetpointArray(restored, 0);
    eng.ActuatorZoneStatus[3] = 0x001;
    eng.CheckActuatorFeedbackRealArray(vArray({300.0, 301.0, 302.0}), 0);

    TarnVArray moves;
    for (int i = 0; i < Zones; ++i)
        moves.append(1.0);
    eng.CheckCdControlPositionDeltaArray(moves, 0);
    QVector<double> out = publishedDoubles(eng, "UpdateChangesActuatorSetpointArray");
    QCOMPARE(out.size(), Zones);
    QCOMPARE(out[3], 203.0);
    QCOMPARE(out[0], 301.0); // its setpoint started at its position, 300

    eng.CheckActuatorFeedbackRealArray(vArray({250.0}), 3);
    eng.CheckCdControlPositionDeltaArray(moves, 0);
    out = publishedDoubles(eng, "UpdateChangesActuatorSetpointArray");
    QCOMPARE(out[3], 250.0);
}

void TestCdController::positionDeltaNeedsAutoAndReadyActuators_data()
{
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<bool>("breaker");
    QTest::addColumn<bool>("retracted");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("published");

    QTest::newRow("auto") << 0 << false << false << 0 << true;
    QTest::newRow("remote") << 1 << false << false << 0 << false;
    QTest::newRow("manual") << 2 << false << false << 0 << false;
    QTest::newRow("breaker tripped") << 0 << true << false << 0 << false;
    QTest::newRow("retracted") << 0 << false << true << 0 << false;
    QTest::newRow("negative start") << 0 << false << false << -1 << false;
    QTest::newRow("start beyond") << 0 << false << false << Zones << false;
}

void TestCdController::positionDeltaNeedsAutoAndReadyActuators()
{
    QFETCH(int, globalMode);
    QFETCH(bool, breaker);
    QFETCH(bool, retracted);
    QFETCH(int, start);
    QFETCH(bool, published);

    RecordingCalculations eng;
    eng.VerboseLevel = 0;
    eng.start(Zones, Databoxes);
    eng.ActuatorGlobalMode = globalMode;
    eng.ActuatorBreakerTripped = breaker;
    eng.ActuatorSystemRetracted = retracted;
    eng.CheckCdControlPositionDeltaArray(vArray({5, 5}), start);
    QCOMPARE(eng.callCount("UpdateChangesActuatorSetpointArray"), published ? 1 : 0);
}

// Control actions one after another, as the plug-in runs them: each delta goes out through its
// publication and comes back as new setpoints, which come back into the engine's own setpoints
// through theirs. Between the actions new scans change the error profile and the operator
// changes zone modes, the breaker, the control mode, and writes a delta of his own.
void TestCdController::integratingActionsWithSettingsChangedBetween()
{
    RecordingCalculations eng;
    eng.VerboseLevel = 0;
    eng.start(Zones, Databoxes);
    SmallModel m;
    m.load(eng);
    eng.AdaptiveGain = 1.0;
    eng.CdControlOptimizationMode = 0;
    eng.CdControlControlMode = 1;
    eng.ActuatorOffsheetZonesMode = 1;
    eng.CdControlPositionAverage = 10.0;
    eng.MappedProfileStats = DoubleArray(13);
    std::fill(eng.MappedProfileStats.begin(), eng.MappedProfileStats.end(), 0.0);
    eng.MappedProfileStats[0] = 3;
    eng.MappedProfileStats[1] = 8;
    eng.ActuatorFeedbackStats = DoubleArray(13);
    std::fill(eng.ActuatorFeedbackStats.begin(), eng.ActuatorFeedbackStats.end(), 0.0);
    eng.ActuatorFeedbackStats[3] = tarl::algo::vmath::Round(mean(m.x, 0, Zones - 1), 3);
    for (int i = 0; i < Zones; ++i) {
        eng.ActuatorSetpointArray[i] = tarl::algo::vmath::Round(m.x[size_t(i)], 2);
        eng.ActuatorFeedbackRead[i] = true;
        eng.ActuatorFeedbackRealRead[i] = true;
    }
    eng.SetpointsInitialised = true;
    eng.routes.insert("UpdateChangesCdControlPositionDeltaArray",
                      [&](const TarnVArray& values, int index) { eng.CheckCdControlPositionDeltaArray(values, index); });
    eng.routes.insert("UpdateChangesActuatorSetpointArray",
                      [&](const TarnVArray& values, int index) { eng.CheckActuatorSetpointArray(values, index); });

    QVector<double> expected(eng.ActuatorSetpointArray.cbegin(), eng.ActuatorSetpointArray.cend());
    auto newScan = [&](double scale) {
        for (int b = 0; b < Databoxes; ++b)
            eng.CdControlErrorProfileArray[b] = m.e[size_t(b)] * scale + 0.1 * b;
    };
    auto integrate = [&](const QVector<int>& held) {
        for (int i = 0; i < Zones; ++i)
            if (!held.contains(i))
                expected[i] = qBound(eng.CdControlPositionMinimum,
                                     tarl::algo::vmath::Round(expected[i] + eng.CdControlPositionDeltaArray[i], 2),
                                     eng.CdControlPositionMaximum);
    };
    auto setpoints = [&] { return QVector<double>(eng.ActuatorSetpointArray.cbegin(), eng.ActuatorSetpointArray.cend()); };

    // Two actions in a row add up.
    for (double scale : {1.0, -0.6}) {
        newScan(scale);
        eng.calculateCdControlOutput();
        integrate({});
        QCOMPARE(setpoints(), expected);
    }
    // A zone switched to manual keeps its setpoint, the others move on.
    eng.ActuatorZoneMode[4] = 2;
    newScan(2.0);
    eng.calculateCdControlOutput();
    integrate({4});
    QCOMPARE(setpoints(), expected);
    eng.ActuatorZoneMode[4] = 0;

    // With the breaker tripped the action is published but moves nothing.
    eng.ActuatorBreakerTripped = true;
    eng.clearCalls();
    newScan(-1.5);
    eng.calculateCdControlOutput();
    QCOMPARE(eng.callCount("UpdateChangesCdControlPositionDeltaArray"), 1);
    QCOMPARE(eng.callCount("UpdateChangesActuatorSetpointArray"), 0);
    QCOMPARE(setpoints(), expected);
    eng.ActuatorBreakerTripped = false;

    // A delta written from outside for the last two zones, past the end of the zones.
    eng.CheckCdControlPositionDeltaArray(vArray({2.5, -1.25, 7, 7, 7}), 8);
    expected[8] = tarl::algo::vmath::Round(expected[8] + 2.5, 2);
    expected[9] = tarl::algo::vmath::Round(expected[9] - 1.25, 2);
    QCOMPARE(setpoints(), expected);

    // Dynamic control: the setpoints are handed on as they are.
    eng.CdControlControlMode = 2;
    eng.clearCalls();
    newScan(0.3);
    eng.calculateCdControlOutput();
    QCOMPARE(eng.callCount("UpdateChangesActuatorSetpointArray"), 1);
    QCOMPARE(publishedDoubles(eng, "UpdateChangesActuatorSetpointArray"), expected);
    QCOMPARE(setpoints(), expected);

    // Back to integrating: the next action starts from the setpoints held.
    eng.CdControlControlMode = 1;
    newScan(0.8);
    eng.calculateCdControlOutput();
    integrate({});
    QCOMPARE(setpoints(), expected);
}

QTEST_GUILESS_MAIN(TestCdController)
#include "tst_cdcontroller.moc"
