// The whole control chain against the scanner simulation: simulated scans run through the
// profile checks, the filter, the mapping, the controller and the setpoint checks, and the
// simulated actuators move; the disturbed profile must be brought down.

#include "controlchain.h"

#include "algo/profilestatistics.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>

using namespace cdcontrol;

namespace {

bool finiteArray(const DoubleArray& a)
{
    for (double x : a)
        if (!std::isfinite(x))
            return false;
    return true;
}

// Every array the chain carries, by name, for the checks after each scan.
QList<QPair<QString, const DoubleArray*>> chainArrays(const RecordingCalculations& e)
{
    return {{"setpoints", &e.ActuatorSetpointArray},
            {"real setpoints", &e.ActuatorSetpointRealArray},
            {"feedbacks", &e.ActuatorFeedbackArray},
            {"real feedbacks", &e.ActuatorFeedbackRealArray},
            {"scanner profile", &e.ScannerProfileArray},
            {"filtered profile", &e.FilteredProfileArray},
            {"mapped profile", &e.MappedProfileArray},
            {"adjusted mapped profile", &e.MappedProfileAdjusted},
            {"error profile", &e.CdControlErrorProfileArray},
            {"position delta", &e.CdControlPositionDeltaArray},
            {"model delta", &e.CdControlModelDeltaArray},
            {"sensor delta", &e.CdControlSensorDeltaArray},
            {"correlation", &e.CdControlCorrelationCoeff}};
}

double twoSigma(const DoubleArray& profile)
{
    DoubleArray stats;
    if (!tarl::ProfileStatistics::CalculateProfileStatistics(profile, stats, 1, 0, 0))
        return -1.0;
    return stats[6];
}

} // namespace

class TestCdClosedLoop : public QObject {
    Q_OBJECT

private slots:
    void disturbedProfileIsControlled_data();
    void disturbedProfileIsControlled();
    void correlationFindsTheSimulatedMappingError();
};

void TestCdClosedLoop::disturbedProfileIsControlled_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("controlMode");
    QTest::addColumn<double>("mixing");
    QTest::addColumn<double>("timeConstant");
    QTest::addColumn<bool>("acceleration");
    QTest::addColumn<bool>("reversed");      // the scanner measures from the other side
    QTest::addColumn<int>("edgeDataboxes");  // of the simulated profile, flat at its level
    QTest::addColumn<int>("initialiseAgain"); // the scan before which the simulation starts anew (-1: none)

    QTest::newRow("static, 20 zones, 200 databoxes") << 20 << 200 << 12345u << 0 << 0.0 << 20.0 << false << false << 0 << -1;
    QTest::newRow("integrating, 32 zones, 300 databoxes") << 32 << 300 << 777u << 1 << 0.0 << 20.0 << false << false << 0 << -1;
    QTest::newRow("static, two profiles mixed") << 20 << 200 << 4242u << 0 << 0.5 << 20.0 << false << false << 0 << -1;
    // Slow actuators: the lag model moves the feedbacks, and the remaining delay waits for them.
    QTest::newRow("static, slow actuators") << 20 << 200 << 31u << 0 << 0.0 << 150.0 << false << false << 0 << -1;
    // Commanded beyond their setpoints, the slow actuators arrive sooner; the loop still settles.
    QTest::newRow("static, slow actuators accelerated") << 20 << 200 << 31u << 0 << 0.0 << 150.0 << true << false << 0 << -1;
    QTest::newRow("static, reversed scanner, edges of the sheet")
        << 20 << 200 << 4242u << 0 << 0.0 << 20.0 << false << true << 7 << -1;
    // The operator starts the simulation anew while the control is at work: new random positions,
    // taken as the undisturbed plant, in the middle of the loop's history.
    QTest::newRow("static, slow actuators accelerated, simulation started anew")
        << 20 << 200 << 4242u << 0 << 0.0 << 150.0 << true << false << 0 << 20;
}

void TestCdClosedLoop::disturbedProfileIsControlled()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);
    QFETCH(unsigned, seed);
    QFETCH(int, controlMode);
    QFETCH(double, mixing);
    QFETCH(double, timeConstant);
    QFETCH(bool, acceleration);
    QFETCH(bool, reversed);
    QFETCH(int, edgeDataboxes);
    QFETCH(int, initialiseAgain);

    RecordingCalculations e;
    e.VerboseLevel = 0;
    e.start(zones, databoxes);
    e.RecalculateModel(0);
    routeControlChain(e);
    e.remainingDelayStarts = true;
    e.CdControlControlMode = controlMode;
    e.ScannerProfileMixing = mixing;
    e.ActuatorTimeConstant = timeConstant;
    e.ActuatorAccelerationMode = acceleration;
    e.ScannerProfileReversed = reversed;
    e.SimulationEdgeDataboxes = edgeDataboxes;
    e.SimulationRandomBump = 0.0;
    // The gain the running control has at the simulated profile level (reference 45 x relative
    // gain 50 / average 45); from the constructor's 1.0 the first scans would be 50 times too steep.
    e.AdaptiveGain = 50.0;

    std::srand(seed);
    e.InitializeSimulation();
    // The disturbance: the positions at which the simulated sheet would be flat lie away from
    // where the actuators stand.
    for (int k = 0; k < zones; ++k)
        e.InitialFeedback[k] += 150.0 * std::sin(2 * M_PI * k / 7.0) + 60.0 * std::cos(2 * M_PI * k / 3.3);

    const int scans = 48;
    QList<double> sigmas;
    int actions = 0;
    for (int scan = 0; scan < scans; ++scan) {
        if (scan == initialiseAgain)
            e.InitializeSimulation();
        e.clearCalls();
        e.CalculateScannerSimulation();
        actions += e.callCount("UpdateChangesCdControlPositionDeltaArray");
        for (int cycle = 0; cycle < 6 || (e.ControlActionPending && !e.AllZonesPositioned() && cycle < 400); ++cycle)
            e.CalculateActuatorSystemCycle();
        if (e.ControlActionPending)
            e.MachineRemainingDelayExpired();

        sigmas << twoSigma(e.MappedProfileAdjusted);
        for (const auto& a : chainArrays(e))
            QVERIFY2(finiteArray(*a.second), qPrintable(QString("scan %1: %2").arg(scan).arg(a.first)));
        for (const RecordingCalculations::Call& c : qAsConst(e.calls))
            for (const QVariant& v : c.values)
                if (v.userType() == QMetaType::Double)
                    QVERIFY2(std::isfinite(v.toDouble()), qPrintable(QString("scan %1: %2").arg(scan).arg(c.hook)));
        for (int k = 0; k < zones; ++k) {
            QVERIFY(e.ActuatorSetpointArray[k] >= e.CdControlPositionMinimum - 1e-9);
            QVERIFY(e.ActuatorSetpointArray[k] <= e.CdControlPositionMaximum + 1e-9);
            QVERIFY(e.ActuatorSetpointRealArray[k] >= e.ActuatorPositionMinimum);
            QVERIFY(e.ActuatorSetpointRealArray[k] <= e.ActuatorPositionMaximum);
        }
    }

    // Every scan was taken; the controller acted several times.
    QVERIFY2(actions >= 5, qPrintable(QString::number(actions)));
    QVERIFY(!e.logLines.join('\n').contains("***"));
    const double start = sigmas.first();
    double end = 0.0;
    for (int i = scans - 5; i < scans; ++i)
        end += sigmas[i] / 5;
    qInfo("2-sigma of the adjusted mapped profile: %.3f at the start, %.3f at the end, %d control actions", start, end,
          actions);
    QVERIFY2(start > 1.0, qPrintable(QString::number(start)));
    QVERIFY2(end < 0.25 * start, qPrintable(QString("%1 -> %2").arg(start).arg(end)));
}

void TestCdClosedLoop::correlationFindsTheSimulatedMappingError()
{
    RecordingCalculations e;
    startClosedLoop(e, 20, 200);
    e.SimulationRandomBump = 0.0;
    e.AdaptiveGain = 50.0;
    // The simulated sheet responds 3 databoxes further than the control's model says.
    e.SimulationLowerOffset = 3.0;
    e.SimulationUpperOffset = 3.0;
    const double low = e.BumpTestDataboxLow;
    const double high = e.BumpTestDataboxHigh;

    std::srand(99);
    e.InitializeSimulation();
    for (int k = 0; k < 20; ++k)
        e.InitialFeedback[k] += 150.0 * std::sin(2 * M_PI * k / 7.0) + 60.0 * std::cos(2 * M_PI * k / 3.3);
    int identified = 0;
    for (int scan = 0; scan < 16 && identified == 0; ++scan) {
        e.CalculateScannerSimulation();
        for (int cycle = 0; cycle < 6; ++cycle)
            e.CalculateActuatorSystemCycle();
        if (!e.ControlActionPending)
            continue;
        e.MachineRemainingDelayExpired();
        if (e.CdControlCorrelationTrendCoeff[0] > 50.0)
            ++identified;
    }
    // The first clear identification of a control action's effect finds the shift, within a databox.
    QCOMPARE(identified, 1);
    QVERIFY2(std::fabs(e.CdControlCorrelationTrendLowerRaw[0] - (low + 3)) <= 1.0,
             qPrintable(QString::number(e.CdControlCorrelationTrendLowerRaw[0])));
    QVERIFY2(std::fabs(e.CdControlCorrelationTrendUpperRaw[0] - (high + 3)) <= 1.0,
             qPrintable(QString::number(e.CdControlCorrelationTrendUpperRaw[0])));
    // The bump-test settings are written back only when enabled.
    QCOMPARE(e.BumpTestDataboxLow, low);
}

QTEST_GUILESS_MAIN(TestCdClosedLoop)
#include "tst_cdclosedloop.moc"
