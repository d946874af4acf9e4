// Transport delay, sensor reference, correlation weights and the correlation of modelled and
// measured control effects with its trends.

#include "recordingcalculations.h"

#include "algo/vmath.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace cdcontrol;
using tarl::algo::vmath;

namespace {

constexpr int Zones = 20;
constexpr int Databoxes = 200;

// A started engine with its model and the state a finished remaining delay leaves: actuator
// moves since the reference and a measured sensor delta over the whole profile.
void prepareCorrelation(RecordingCalculations& e)
{
    e.VerboseLevel = 0;
    e.start(Zones, Databoxes);
    e.BumpTestDataboxLow = 20;
    e.BumpTestDataboxHigh = 180;
    e.RecalculateModel(0);
    e.AdaptiveGain = 2.0;
    e.ActuatorFeedbackStats = filled(13, 0.0);
    e.FeedbackReferenceStats = filled(13, 0.0);
    e.CdControlSensorDeltaStats = filled(13, 0.0);
    e.CdControlSensorDeltaStats[0] = 1;
    e.CdControlSensorDeltaStats[1] = Databoxes;
    for (int k = 0; k < Zones; ++k)
        e.ActuatorPositionChange[k] = 60.0 * std::sin(1.3 * k) + 25.0 * std::cos(0.4 * k * k);
}

// The measured change of a plant whose bump-test databoxes are (low, high), high-passed as the
// correlation does it: the moving average over databoxes-per-zone x filter is taken out.
DoubleArray measuredChange(RecordingCalculations& e, double low, double high)
{
    DoubleArray mapping = filled(Zones, 0.0);
    e.calculateCdMapping(mapping, e.BumpTestZoneLow, low, e.BumpTestZoneHigh, high, 0);
    DoubleArray p = filled(Databoxes, 0.0);
    for (int i = 0; i < Databoxes; ++i)
        for (int k = 0; k < Zones; ++k)
            p[i] += e.ResponseShape(i + 1 - mapping[k], 0, 1) * e.ActuatorPositionChange[k] / e.AdaptiveGain;
    const int r = int(vmath::Round(e.DataboxesPerZone * e.CdControlCorrelationFilter, 0));
    DoubleArray v = filled(Databoxes, 0.0);
    for (int i = 0; i < Databoxes; ++i) {
        const int from = std::max(0, i - r), to = std::min(Databoxes - 1, i + r);
        double s = 0.0;
        for (int j = from; j <= to; ++j)
            s += p[j];
        v[i] = p[i] - s / (to - from + 1);
    }
    return v;
}

} // namespace

class TestCdCorrelation : public QObject {
    Q_OBJECT

private slots:
    void transportDelay_data();
    void transportDelay();
    void transportDelayDoesNotCreep();
    void correlationCoefficient_data();
    void correlationCoefficient();
    void correlationWaitsForSensorReference_data();
    void correlationWaitsForSensorReference();
    void correlationFindsTheShiftedMapping_data();
    void correlationFindsTheShiftedMapping();
    void identifiedBeyondTheProfile_data();
    void identifiedBeyondTheProfile();
    void equalCoefficientsTakeTheFirstPair();
    void restoredTrendOffTheProfile_data();
    void restoredTrendOffTheProfile();
    void clearTrends();
    void bumpTestDataboxesSetMeanwhile_data();
    void bumpTestDataboxesSetMeanwhile();
    void writtenBackDataboxesFilterOn();
    void filtersRestartedFromTheTrend_data();
    void filtersRestartedFromTheTrend();
    void depthChangedBetweenIdentifications();
    void correlationWeights();
    void nothingToIdentify_data();
    void nothingToIdentify();
    void correlationWeightsOfFarValues_data();
    void correlationWeightsOfFarValues();
    void remainingDelayExpiry();
};

void TestCdCorrelation::transportDelay_data()
{
    QTest::addColumn<double>("webLength");
    QTest::addColumn<double>("reelSpeed");
    QTest::addColumn<double>("interval");
    QTest::addColumn<double>("previousInterval");
    QTest::addColumn<double>("delay");

    // An interval of -1 means no scanner statistics yet.
    QTest::newRow("15 s") << 100.0 << 400.0 << -1.0 << 0.0 << 15.0;
    QTest::newRow("half the scan interval") << 100.0 << 400.0 << 21.0 << 20.0 << 26.0;
    QTest::newRow("irregular interval") << 100.0 << 400.0 << 6000.0 << 20.0 << 15.0;
    QTest::newRow("at least 5 s") << 1.0 << 30.0 << -1.0 << 0.0 << 5.0;
    QTest::newRow("at most 600 s") << 1500.0 << 100.0 << -1.0 << 0.0 << 600.0;
    QTest::newRow("no speed keeps the delay") << 100.0 << 0.05 << -1.0 << 0.0 << 30.0;
}

void TestCdCorrelation::transportDelay()
{
    QFETCH(double, webLength);
    QFETCH(double, reelSpeed);
    QFETCH(double, interval);
    QFETCH(double, previousInterval);
    QFETCH(double, delay);

    RecordingCalculations e;
    e.MachineWebLength = webLength;
    e.MachineReelSpeed = reelSpeed;
    if (interval >= 0) {
        e.ScannerProfileStats = filled(13, 0.0);
        e.ScannerProfileStats[9] = interval;
        e.ScannerProfileStats[10] = previousInterval;
    }
    e.CalculateMachineTransportDelay();
    QCOMPARE(e.MachineTransportDelay, delay);
    QCOMPARE(publishedDoubles(e, "UpdateChangesMachineTransportDelay"), QVector<double>{delay});
}

void TestCdCorrelation::transportDelayDoesNotCreep()
{
    RecordingCalculations e;
    e.MachineReelSpeed = 0.05;
    e.ScannerProfileStats = filled(13, 0.0);
    e.ScannerProfileStats[9] = 20;
    e.ScannerProfileStats[10] = 20;
    for (int profile = 0; profile < 5; ++profile) {
        e.CalculateMachineTransportDelay();
        QCOMPARE(e.MachineTransportDelay, 40.0);
    }
    // A usable speed again sets the base anew.
    e.MachineReelSpeed = 400;
    e.CalculateMachineTransportDelay();
    QCOMPARE(e.MachineTransportDelay, 25.0);
    e.MachineReelSpeed = 0.0;
    e.ScannerProfileStats[9] = e.ScannerProfileStats[10] = 40;
    e.CalculateMachineTransportDelay();
    QCOMPARE(e.MachineTransportDelay, 35.0);
}

void TestCdCorrelation::correlationCoefficient_data()
{
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<QVector<double>>("w");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("expected");

    // y = -(2 - sqrt 3) x gives e = 1 - Sd / (Sxx + Syy) = -0.5.
    const double a = 2 - std::sqrt(3.0);
    QTest::newRow("coefficient of equal") << QVector<double>{1, -2, 3} << QVector<double>{1, -2, 3}
                                          << QVector<double>{1, 2, 1} << 0 << 1.0;
    QTest::newRow("coefficient of opposite") << QVector<double>{1} << QVector<double>{-a} << QVector<double>{1} << 0 << -1.0;
    QTest::newRow("difference") << QVector<double>{1} << QVector<double>{-a} << QVector<double>{1} << 1 << -0.5;
    QTest::newRow("squared difference") << QVector<double>{1} << QVector<double>{-a} << QVector<double>{1} << 2 << -0.25;
    QTest::newRow("squared difference, positive") << QVector<double>{2, 1} << QVector<double>{1, 1}
                                                  << QVector<double>{1, 1} << 2 << std::pow(1 - 1.0 / 7, 2);
    QTest::newRow("other mode is difference") << QVector<double>{1} << QVector<double>{-a} << QVector<double>{1} << 5 << -0.5;
    QTest::newRow("negative mode") << QVector<double>{1} << QVector<double>{1} << QVector<double>{1} << -1 << 0.0;
    QTest::newRow("zero weights") << QVector<double>{1, 2} << QVector<double>{1, 2} << QVector<double>{0, 0} << 0 << 0.0;
    QTest::newRow("zero weights, difference") << QVector<double>{1, 2} << QVector<double>{1, 2} << QVector<double>{0, 0}
                                              << 2 << 0.0;
    QTest::newRow("sizes differ") << QVector<double>{1, 2} << QVector<double>{1} << QVector<double>{1, 1} << 0 << 0.0;
    QTest::newRow("empty") << QVector<double>{} << QVector<double>{} << QVector<double>{} << 1 << 0.0;
    // Deltas whose squares lie beyond the largest double compare as their scaled-down copies do.
    QTest::newRow("coefficient of equal, far values") << QVector<double>{1e200, -2e200} << QVector<double>{1e200, -2e200}
                                                      << QVector<double>{1, 1} << 0 << 1.0;
    QTest::newRow("difference of opposite, far values") << QVector<double>{1e200} << QVector<double>{-1e200}
                                                        << QVector<double>{1} << 1 << -1.0;
    QTest::newRow("squared difference, largest values") << QVector<double>{1.5e308, 1.5e308} << QVector<double>{1.5e308, 0}
                                                        << QVector<double>{1, 1} << 2 << std::pow(1 - 1.0 / 3, 2);
}

void TestCdCorrelation::correlationCoefficient()
{
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QFETCH(QVector<double>, w);
    QFETCH(int, mode);
    QFETCH(double, expected);

    const auto toArray = [](const QVector<double>& v) {
        DoubleArray a;
        for (double d : v)
            a.append(d);
        return a;
    };
    RecordingCalculations e;
    QVERIFY(std::fabs(e.CorrelationCoefficient(toArray(x), toArray(y), toArray(w), mode) - expected) < 1e-12);
}

void TestCdCorrelation::correlationWaitsForSensorReference_data()
{
    QTest::addColumn<int>("missing");

    QTest::newRow("sensor delta statistics") << 0;
    QTest::newRow("feedback statistics") << 1;
    QTest::newRow("feedback reference statistics") << 2;
    QTest::newRow("failed sensor delta statistics") << 3;
    QTest::newRow("gain near zero") << 4;
    QTest::newRow("not started") << 5;
}

void TestCdCorrelation::correlationWaitsForSensorReference()
{
    QFETCH(int, missing);

    RecordingCalculations e;
    prepareCorrelation(e);
    e.CdControlSensorDeltaFiltered = measuredChange(e, 20, 180);
    switch (missing) {
    case 0: e.CdControlSensorDeltaStats.clear(); break;
    case 1: e.ActuatorFeedbackStats.clear(); break;
    case 2: e.FeedbackReferenceStats.clear(); break;
    case 3: e.CdControlSensorDeltaStats = filled(13, 0.0); break;
    case 4: e.AdaptiveGain = 0.0; break;
    case 5: e.Started = false; break;
    }
    e.clearCalls();
    e.calculateCorrelationCoefficients();
    QVERIFY(e.calls.isEmpty());
    QCOMPARE(e.CdControlCorrelationCoeff, filled(441, 0.0));
    QCOMPARE(e.CdControlCorrelationTrendCoeff, filled(480, 0.0));
}

void TestCdCorrelation::correlationFindsTheShiftedMapping_data()
{
    QTest::addColumn<int>("shiftLow");
    QTest::addColumn<int>("shiftHigh");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<double>("lower");  // filtered lower databox afterwards
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("bumpLow"); // bump-test databoxes afterwards
    QTest::addColumn<double>("bumpHigh");
    QTest::addColumn<double>("scale"); // of the actuator moves and so of the measured change

    QTest::newRow("shift, filtered over 10") << 2 << -3 << 10 << false << 20.2 << 179.7 << 20.0 << 180.0 << 1.0;
    QTest::newRow("no shift") << 0 << 0 << 10 << true << 20.0 << 180.0 << 20.0 << 180.0 << 1.0;
    QTest::newRow("depth 1, enabled: mapping moves") << 2 << -3 << 1 << true << 22.0 << 177.0 << 22.0 << 177.0 << 1.0;
    QTest::newRow("beyond the range") << 6 << 0 << 1 << true << 20.0 << 180.0 << 20.0 << 180.0 << 1.0;
    // Changes whose sums and squares lie beyond the largest double correlate as any others.
    QTest::newRow("far values") << 2 << -3 << 10 << false << 20.2 << 179.7 << 20.0 << 180.0 << 1e303;
}

void TestCdCorrelation::correlationFindsTheShiftedMapping()
{
    QFETCH(int, shiftLow);
    QFETCH(int, shiftHigh);
    QFETCH(int, depth);
    QFETCH(bool, enable);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, bumpLow);
    QFETCH(double, bumpHigh);
    QFETCH(double, scale);

    RecordingCalculations e;
    prepareCorrelation(e);
    for (double& change : e.ActuatorPositionChange)
        change *= scale;
    // Far from the limit, so that rounding at another scale decides no weight.
    if (scale != 1.0)
        e.CdControlCorrelationWeightLimit = 0.5;
    e.CdControlCorrelationDepth = depth;
    e.CdControlCorrelationEnable = enable;
    e.CdControlSensorDeltaFiltered = measuredChange(e, 20 + shiftLow, 180 + shiftHigh);
    e.clearCalls();
    e.calculateCorrelationCoefficients();

    // The true pair matches exactly: 100 % at its place in the table, and the best.
    const int at = (shiftHigh + 10) * 21 + (shiftLow + 10);
    QVERIFY2(std::fabs(e.CdControlCorrelationCoeff[at] - 100.0) < 1e-6,
             qPrintable(QString::number(e.CdControlCorrelationCoeff[at])));
    for (int i = 0; i < 441; ++i)
        QVERIFY(e.CdControlCorrelationCoeff[i] <= e.CdControlCorrelationCoeff[at] + 1e-9);
    if (scale != 1.0) {
        // Every candidate compares as it does with moves whose sums of squares fit a double
        // (and are not so small that the limits of 1e-6 on sums weigh them otherwise).
        RecordingCalculations unscaled;
        prepareCorrelation(unscaled);
        for (double& change : unscaled.ActuatorPositionChange)
            change *= 1e150;
        unscaled.CdControlCorrelationWeightLimit = 0.5;
        unscaled.CdControlSensorDeltaFiltered = measuredChange(unscaled, 20 + shiftLow, 180 + shiftHigh);
        unscaled.calculateCorrelationCoefficients();
        for (int i = 0; i < 441; ++i)
            QVERIFY2(std::fabs(e.CdControlCorrelationCoeff[i] - unscaled.CdControlCorrelationCoeff[i]) < 1e-6,
                     qPrintable(QString("candidate %1: %2, not %3")
                                    .arg(i)
                                    .arg(e.CdControlCorrelationCoeff[i])
                                    .arg(unscaled.CdControlCorrelationCoeff[i])));
    }
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], 20.0 + shiftLow);
    QCOMPARE(e.CdControlCorrelationTrendUpperRaw[0], 180.0 + shiftHigh);
    QVERIFY(std::fabs(e.CdControlCorrelationTrendCoeff[0] - 100.0) < 1e-6);
    QVERIFY(e.CdControlCorrelationTrendTime[0].isValid());
    QVERIFY(!e.CdControlCorrelationTrendTime[1].isValid());
    QVERIFY(std::fabs(e.CdControlCorrelationTrendLower[0] - lower) < 1e-9);
    QVERIFY(std::fabs(e.CdControlCorrelationTrendUpper[0] - upper) < 1e-9);
    QCOMPARE(e.BumpTestDataboxLow, bumpLow);
    QCOMPARE(e.BumpTestDataboxHigh, bumpHigh);
    QCOMPARE(e.callCount("UpdateChangesBumpTestDataboxLow"), bumpLow != 20.0 ? 1 : 0);

    QStringList trendHooks;
    for (const QString& hook : e.hookSequence())
        if (hook.startsWith("UpdateChangesCdControlCorrelation"))
            trendHooks << hook.mid(33);
    QCOMPARE(trendHooks.mid(0, 7), (QStringList{"Coeff", "TrendTime", "TrendCoeff", "TrendLowerRaw", "TrendUpperRaw",
                                                "TrendLower", "TrendUpper"}));
}

void TestCdCorrelation::identifiedBeyondTheProfile_data()
{
    QTest::addColumn<int>("zoneLow"); // bump-test zones
    QTest::addColumn<int>("zoneHigh");
    QTest::addColumn<double>("low");  // bump-test databoxes before
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("trueLow"); // where the plant's zones really act
    QTest::addColumn<double>("trueHigh");
    QTest::addColumn<double>("bumpLow"); // bump-test databoxes afterwards
    QTest::addColumn<double>("bumpHigh");

    QTest::newRow("left of the first databox") << 2 << 19 << 2.0 << 180.0 << 0.0 << 180.0 << 1.0 << 180.0;
    QTest::newRow("right of the last databox") << 2 << 19 << 20.0 << 199.0 << 20.0 << 201.0 << 20.0 << 200.0;
    // A pair whose databoxes no longer run the way its zones do would be refused as a reversed
    // bump test: nothing is written.
    QTest::newRow("reversed") << 2 << 19 << 100.0 << 104.0 << 106.0 << 101.0 << 100.0 << 104.0;
    // The low bump-test zone given as the higher zone number, at the higher databox: the same
    // plant, and the identification is written back as well.
    QTest::newRow("high zone given first") << 19 << 2 << 180.0 << 20.0 << 183.0 << 24.0 << 183.0 << 24.0;
    QTest::newRow("high zone given first, right of the last databox")
        << 19 << 2 << 199.0 << 20.0 << 201.0 << 20.0 << 200.0 << 20.0;
    QTest::newRow("high zone given first, reversed") << 19 << 2 << 104.0 << 100.0 << 101.0 << 106.0 << 104.0 << 100.0;
}

// The identification may lie off the profile; written back, the bump-test databoxes stay on it.
void TestCdCorrelation::identifiedBeyondTheProfile()
{
    QFETCH(int, zoneLow);
    QFETCH(int, zoneHigh);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, trueLow);
    QFETCH(double, trueHigh);
    QFETCH(double, bumpLow);
    QFETCH(double, bumpHigh);

    RecordingCalculations e;
    prepareCorrelation(e);
    e.BumpTestZoneLow = zoneLow;
    e.BumpTestZoneHigh = zoneHigh;
    e.BumpTestDataboxLow = low;
    e.BumpTestDataboxHigh = high;
    e.RecalculateModel(0);
    QVERIFY2(!e.logLines.join('\n').contains("***"), qPrintable(e.logLines.join('\n')));
    e.CdControlCorrelationDepth = 1;
    e.CdControlCorrelationRange = 10;
    e.CdControlCorrelationEnable = true;
    e.CdControlSensorDeltaFiltered = measuredChange(e, trueLow, trueHigh);
    e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], trueLow);
    QCOMPARE(e.CdControlCorrelationTrendUpperRaw[0], trueHigh);
    QCOMPARE(e.BumpTestDataboxLow, bumpLow);
    QCOMPARE(e.BumpTestDataboxHigh, bumpHigh);
    QCOMPARE(RecordingCalculations::toDoubles(e.publication("UpdateChangesBumpTestDataboxLow")).value(0, low), bumpLow);
    QCOMPARE(RecordingCalculations::toDoubles(e.publication("UpdateChangesBumpTestDataboxHigh")).value(0, high), bumpHigh);
}

void TestCdCorrelation::restoredTrendOffTheProfile_data()
{
    QTest::addColumn<double>("newest"); // the newest filtered databox the trend was left with

    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("beyond int") << 1e12;
    QTest::newRow("beyond the profile") << double(Databoxes + 40);
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
}

// The filters start again from the trend an earlier run left; a trend value that is no databox of
// this profile is not taken, the bump-test databox is, and the bump test stays where the plant is.
void TestCdCorrelation::restoredTrendOffTheProfile()
{
    QFETCH(double, newest);

    RecordingCalculations e;
    prepareCorrelation(e);
    e.CdControlCorrelationDepth = 4;
    e.CdControlCorrelationRange = 10;
    e.CdControlCorrelationEnable = true;
    e.CdControlCorrelationTrendLower[0] = newest;
    e.CdControlCorrelationTrendUpper[0] = newest;
    e.CdControlSensorDeltaFiltered = measuredChange(e, 20.0, 180.0);
    e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], 20.0);
    QCOMPARE(e.CdControlCorrelationTrendUpperRaw[0], 180.0);
    QCOMPARE(e.LowerDataboxReference, 20.0);
    QCOMPARE(e.UpperDataboxReference, 180.0);
    QCOMPARE(e.BumpTestDataboxLow, 20.0);
    QCOMPARE(e.BumpTestDataboxHigh, 180.0);
}

void TestCdCorrelation::equalCoefficientsTakeTheFirstPair()
{
    RecordingCalculations e;
    prepareCorrelation(e);
    // Nothing measured: every candidate scores 0, and the first in loop order wins.
    e.CdControlSensorDeltaFiltered = filled(Databoxes, 0.0);
    e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationCoeff, filled(441, 0.0));
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], 10.0);
    QCOMPARE(e.CdControlCorrelationTrendUpperRaw[0], 170.0);
    // Below the limit: the filtered databoxes stay.
    QCOMPARE(e.CdControlCorrelationTrendLower[0], 20.0);
}

void TestCdCorrelation::clearTrends()
{
    RecordingCalculations e;
    prepareCorrelation(e);
    e.CdControlSensorDeltaFiltered = measuredChange(e, 21, 181);
    e.calculateCorrelationCoefficients();
    QVERIFY(e.CdControlCorrelationTrendTime[0].isValid());
    e.clearCalls();
    e.ClearCorrelationTrends();
    QVERIFY(!e.CdControlCorrelationTrendTime[0].isValid());
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw, filled(480, 0.0));
    QCOMPARE(e.CdControlCorrelationTrendUpper, filled(480, 0.0));
    QCOMPARE(e.hookSequence(),
             (QStringList{"UpdateChangesCdControlCorrelationTrendTime", "UpdateChangesCdControlCorrelationTrendCoeff",
                          "UpdateChangesCdControlCorrelationTrendLowerRaw", "UpdateChangesCdControlCorrelationTrendLower",
                          "UpdateChangesCdControlCorrelationTrendUpperRaw", "UpdateChangesCdControlCorrelationTrendUpper"}));
}

void TestCdCorrelation::bumpTestDataboxesSetMeanwhile_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("within the range, written back") << true << 23.0 << 177.0;
    QTest::newRow("far, written back") << true << 60.0 << 150.0;
    QTest::newRow("far, trend only") << false << 60.0 << 150.0;
}

void TestCdCorrelation::bumpTestDataboxesSetMeanwhile()
{
    QFETCH(bool, enable);
    QFETCH(double, low);
    QFETCH(double, high);
    RecordingCalculations e;
    prepareCorrelation(e);
    e.CdControlCorrelationEnable = enable;
    e.CdControlSensorDeltaFiltered = measuredChange(e, 20, 180);
    for (int run = 0; run < 3; ++run)
        e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationTrendLower[0], 20.0);

    // An operator or a grade change sets other bump-test databoxes, and the plant confirms them:
    // the filters held for the old ones must not pull the new ones back.
    e.BumpTestDataboxLow = low;
    e.BumpTestDataboxHigh = high;
    e.RecalculateModel(0);
    e.CdControlSensorDeltaFiltered = measuredChange(e, low, high);
    e.clearCalls();
    e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], low);
    QCOMPARE(e.CdControlCorrelationTrendUpperRaw[0], high);
    QCOMPARE(e.CdControlCorrelationTrendLower[0], low);
    QCOMPARE(e.CdControlCorrelationTrendUpper[0], high);
    QCOMPARE(e.BumpTestDataboxLow, low);
    QCOMPARE(e.BumpTestDataboxHigh, high);
    QCOMPARE(e.callCount("UpdateChangesBumpTestDataboxLow"), 0);

    // Identifications go on filtering from there.
    e.CdControlSensorDeltaFiltered = measuredChange(e, low + 2, high);
    e.calculateCorrelationCoefficients();
    QVERIFY(std::fabs(e.CdControlCorrelationTrendLower[0] - (low + 0.2)) < 1e-9);
}

void TestCdCorrelation::writtenBackDataboxesFilterOn()
{
    // Databoxes the correlation wrote itself are no reason to start the filters again.
    RecordingCalculations e;
    prepareCorrelation(e);
    e.CdControlCorrelationEnable = true;
    e.CdControlCorrelationRange = 10;
    e.CdControlSensorDeltaFiltered = measuredChange(e, 26, 180);
    e.calculateCorrelationCoefficients();
    QVERIFY(std::fabs(e.CdControlCorrelationTrendLower[0] - 20.6) < 1e-9);
    QCOMPARE(e.BumpTestDataboxLow, 21.0);
    e.CdControlSensorDeltaFiltered = measuredChange(e, 26, 180);
    e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], 26.0);
    QVERIFY2(std::fabs(e.CdControlCorrelationTrendLower[0] - 21.2) < 1e-9,
             qPrintable(QString::number(e.CdControlCorrelationTrendLower[0])));
}

void TestCdCorrelation::filtersRestartedFromTheTrend_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<double>("newest");   // the newest filtered databoxes the trend was left with
    QTest::addColumn<double>("low");      // the bump-test databoxes in force (the plant is there)
    QTest::addColumn<double>("filtered"); // newest filtered lower databox after one identification
    QTest::addColumn<double>("bumpLow");  // the bump-test lower databox afterwards

    // The trend holds the databox the write-back gave the bump test: the filter goes on from it.
    QTest::newRow("written back, goes on") << true << 22.0 << 22.0 << 22.4 << 22.0;
    // The bump test was set since (by an operator, a grade): that databox stays and the filter
    // starts there, not from the old trend.
    QTest::newRow("written back, set since") << true << 22.0 << 26.0 << 26.0 << 26.0;
    // Without the write-back the filter goes on from the trend; the bump test is not touched.
    QTest::newRow("trend only") << false << 22.0 << 26.0 << 22.4 << 26.0;
}

// The databox filters are empty after a start; they start from the trend an earlier run left.
void TestCdCorrelation::filtersRestartedFromTheTrend()
{
    QFETCH(bool, enable);
    QFETCH(double, newest);
    QFETCH(double, low);
    QFETCH(double, filtered);
    QFETCH(double, bumpLow);

    RecordingCalculations e;
    prepareCorrelation(e);
    e.BumpTestDataboxLow = low;
    e.RecalculateModel(0);
    e.CdControlCorrelationRange = 10;
    e.CdControlCorrelationEnable = enable;
    e.CdControlCorrelationTrendLower[0] = newest;
    e.CdControlCorrelationTrendUpper[0] = 180.0;
    e.CdControlSensorDeltaFiltered = measuredChange(e, 26.0, 180.0);
    e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], 26.0);
    QVERIFY2(std::fabs(e.CdControlCorrelationTrendLower[0] - filtered) < 1e-9,
             qPrintable(QString::number(e.CdControlCorrelationTrendLower[0])));
    QCOMPARE(e.BumpTestDataboxLow, bumpLow);
    QCOMPARE(e.BumpTestDataboxHigh, 180.0);
}

void TestCdCorrelation::nothingToIdentify_data()
{
    QTest::addColumn<int>("flat");
    QTest::newRow("nothing moved") << 0;
    QTest::newRow("nothing measured") << 1;
    QTest::newRow("no databox weighed in") << 2;
}

// Every candidate compares alike: the first is entered in the trends, but even a limit of 0,
// which accepts any coefficient, takes it for no identification. The filtered databoxes and the
// bump test stay.
void TestCdCorrelation::nothingToIdentify()
{
    QFETCH(int, flat);

    RecordingCalculations e;
    prepareCorrelation(e);
    e.CdControlCorrelationLimit = 0.0;
    e.CdControlCorrelationRange = 10;
    e.CdControlCorrelationDepth = 1;
    e.CdControlCorrelationEnable = true;
    e.CdControlSensorDeltaFiltered = measuredChange(e, 20, 180);
    switch (flat) {
    case 0: e.ActuatorPositionChange = filled(Zones, 0.0); break;
    case 1: e.CdControlSensorDeltaFiltered = filled(Databoxes, 0.0); break;
    case 2: e.CdControlCorrelationWeightLimit = 1.0; break;
    }
    e.clearCalls();
    e.calculateCorrelationCoefficients();
    QCOMPARE(e.CdControlCorrelationCoeff, filled(441, 0.0));
    QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], 10.0);
    QCOMPARE(e.CdControlCorrelationTrendUpperRaw[0], 170.0);
    QCOMPARE(e.CdControlCorrelationTrendLower[0], 20.0);
    QCOMPARE(e.CdControlCorrelationTrendUpper[0], 180.0);
    QCOMPARE(e.BumpTestDataboxLow, 20.0);
    QCOMPARE(e.BumpTestDataboxHigh, 180.0);
    QCOMPARE(e.callCount("UpdateChangesBumpTestDataboxLow"), 0);
    QCOMPARE(e.callCount("UpdateChangesBumpTestDataboxHigh"), 0);
}

// The depth of the databox filters set anew between two control actions applies from the next
// identification on: a depth of 1 takes it as it is, and a deeper filter afterwards starts from
// the databox last identified, not from the average before.
void TestCdCorrelation::depthChangedBetweenIdentifications()
{
    RecordingCalculations e;
    prepareCorrelation(e);
    const struct {
        int depth;
        double lower;
        double upper;
    } steps[] = {{10, 20.4, 180.3}, {10, 20.8, 180.6}, {1, 24, 183}, {10, 24, 183}};
    for (const auto& step : steps) {
        e.CdControlCorrelationDepth = step.depth;
        e.CdControlSensorDeltaFiltered = measuredChange(e, 24, 183);
        e.calculateCorrelationCoefficients();
        QCOMPARE(e.CdControlCorrelationTrendLowerRaw[0], 24.0);
        QCOMPARE(e.CdControlCorrelationTrendUpperRaw[0], 183.0);
        QVERIFY2(std::fabs(e.CdControlCorrelationTrendLower[0] - step.lower) < 1e-9,
                 qPrintable(QString::number(e.CdControlCorrelationTrendLower[0])));
        QVERIFY2(std::fabs(e.CdControlCorrelationTrendUpper[0] - step.upper) < 1e-9,
                 qPrintable(QString::number(e.CdControlCorrelationTrendUpper[0])));
    }
    // Without the write-back the bump test stays where it was set.
    QCOMPARE(e.BumpTestDataboxLow, 20.0);
    QCOMPARE(e.BumpTestDataboxHigh, 180.0);
}

void TestCdCorrelation::correlationWeights()
{
    RecordingCalculations e;
    prepareCorrelation(e);
    DoubleArray model = filled(Databoxes, 0.0);
    for (int i = 10; i < 190; ++i)
        model[i] = std::sin(i / 6.0) + 0.01 * i;
    e.CdControlModelDeltaArray = model;
    e.CdControlSensorDeltaArray = model;
    e.CdControlSensorDeltaArray[100] += 5.0; // one databox disagrees
    e.CdControlModelDeltaStats = filled(13, 0.0);
    e.CdControlModelDeltaStats[0] = 11;
    e.CdControlModelDeltaStats[1] = 190;
    e.CalculateCorrelationWeights();

    const int h = int(vmath::Round(e.DataboxesPerZone * e.CdControlCorrelationFilter, 0));
    for (int i : {10, 50, 189}) {
        const int from = std::max(10, i - h), to = std::min(189, i + h);
        double s = 0.0;
        for (int j = from; j <= to; ++j)
            s += model[j];
        QVERIFY(std::fabs(e.CdControlModelDeltaFiltered[i] - (model[i] - s / (to - from + 1))) < 1e-9);
    }
    QCOMPARE(e.CdControlModelDeltaFiltered[5], 0.0);
    // Agreeing neighbourhoods take part; those around the disagreeing databox less so, and
    // nothing outside the model's range does.
    QCOMPARE(e.CdControlCorrelationWeightArray[50], 1.0);
    QCOMPARE(e.CdControlCorrelationWeightArray[5], 0.0);
    e.CdControlCorrelationWeightLimit = 0.9;
    e.CalculateCorrelationWeights();
    QCOMPARE(e.CdControlCorrelationWeightArray[100], 0.0);
    QCOMPARE(e.CdControlCorrelationWeightArray[50], 1.0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesCdControlCorrelationWeightArray").value(100), 0.0);

    // A reach beyond int (tens of millions of databoxes per zone, from very narrow edge zones)
    // covers the model's whole range, as any reach beyond it does.
    e.DataboxesPerZone = 4.95e7;
    e.CdControlCorrelationFilter = 100;
    e.CalculateCorrelationWeights();
    double whole = 0.0;
    for (int j = 10; j <= 189; ++j)
        whole += model[j];
    whole /= 180;
    for (int i : {10, 50, 189})
        QVERIFY(std::fabs(e.CdControlModelDeltaFiltered[i] - (model[i] - whole)) < 1e-9);

    // So does a weighting window of that many databoxes per zone: one just below the largest int,
    // or beyond it (a bump test of thousands of databoxes between two edge zones of 1e-4 %),
    // weighs each databox as a window over the whole range does.
    e.CdControlCorrelationFilter = 1;
    e.DataboxesPerZone = 1e6;
    e.CalculateCorrelationWeights();
    const DoubleArray wholeRange = e.CdControlCorrelationWeightArray;
    QCOMPARE(wholeRange[100], 1.0);
    for (double perZone : {2147483600.0, 4.5e9}) {
        e.DataboxesPerZone = perZone;
        e.CalculateCorrelationWeights();
        QCOMPARE(e.CdControlCorrelationWeightArray, wholeRange);
    }

    // Statistics without a range leave everything as it is.
    e.CdControlModelDeltaStats = filled(13, 0.0);
    e.clearCalls();
    e.CalculateCorrelationWeights();
    QVERIFY(e.calls.isEmpty());
}

void TestCdCorrelation::correlationWeightsOfFarValues_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("squares beyond a double") << 1e160;
    QTest::newRow("sums beyond a double") << 1e307;
}

// Deltas scaled far up filter to the scaled filtered deltas and weigh as the unscaled ones do:
// neither a window sum nor a square of one overflows into infinity or NaN.
void TestCdCorrelation::correlationWeightsOfFarValues()
{
    QFETCH(double, scale);
    RecordingCalculations e;
    prepareCorrelation(e);
    DoubleArray model = filled(Databoxes, 0.0);
    for (int i = 10; i < 190; ++i)
        model[i] = std::sin(i / 6.0) + 0.01 * i;
    DoubleArray sensor = model;
    for (int i = 95; i < 106; ++i)
        sensor[i] += 0.3 * (i - 100);
    e.CdControlModelDeltaStats = filled(13, 0.0);
    e.CdControlModelDeltaStats[0] = 11;
    e.CdControlModelDeltaStats[1] = 190;
    e.CdControlCorrelationWeightLimit = 0.5;
    e.CdControlModelDeltaArray = model;
    e.CdControlSensorDeltaArray = sensor;
    e.CalculateCorrelationWeights();
    const DoubleArray weights = e.CdControlCorrelationWeightArray;
    const DoubleArray filteredSensor = e.CdControlSensorDeltaFiltered;
    QVERIFY(weights.contains(0.0) && weights.contains(1.0));

    for (int i = 0; i < Databoxes; ++i) {
        model[i] *= scale;
        sensor[i] *= scale;
    }
    e.CdControlModelDeltaArray = model;
    e.CdControlSensorDeltaArray = sensor;
    e.CalculateCorrelationWeights();
    for (int i = 0; i < Databoxes; ++i) {
        QVERIFY2(std::fabs(e.CdControlSensorDeltaFiltered[i] - filteredSensor[i] * scale) <= 1e-9 * scale,
                 qPrintable(QString("databox %1: %2").arg(i).arg(e.CdControlSensorDeltaFiltered[i])));
        QVERIFY2(e.CdControlCorrelationWeightArray[i] == weights[i], qPrintable(QString("databox %1").arg(i)));
    }
}

void TestCdCorrelation::remainingDelayExpiry()
{
    RecordingCalculations e;
    prepareCorrelation(e);
    e.ControlActionPending = true;
    e.FilteredProfileArray = filled(Databoxes, 44.0);
    e.FilteredProfileStats = filled(13, 1.0);
    e.MachineRemainingDelayExpired();
    QVERIFY(!e.ControlActionPending);
    QCOMPARE(e.SensorReference, e.FilteredProfileArray);
    QCOMPARE(e.SensorReferenceStats, e.FilteredProfileStats);
}

QTEST_GUILESS_MAIN(TestCdCorrelation)
#include "tst_cdcorrelation.moc"
