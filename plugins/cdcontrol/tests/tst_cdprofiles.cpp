// Filtered, mapped and error profiles: mapping onto zones, the control-action counter and the
// filter depth, target profiles.

#include "recordingcalculations.h"

#include "algo/profilestatistics.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace cdcontrol;

namespace {

TarnVArray toVArray(const DoubleArray& a)
{
    TarnVArray v;
    for (double x : a)
        v.append(x);
    return v;
}

// Flat on the sheet, with two empty databoxes at either edge.
DoubleArray flatOnSheet(int n, double v)
{
    DoubleArray a = filled(n, v);
    a[0] = a[1] = a[n - 2] = a[n - 1] = 0.0;
    return a;
}

// 10 zones on 100 databoxes with the model computed, as after the plug-in's start.
void startModel(RecordingCalculations& e)
{
    e.VerboseLevel = 0;
    e.start(10, 100);
    e.RecalculateModel(0);
}

// An error profile that is not flat, with filtered statistics of average `average` and
// 2-sigma percentage `q`.
void prepareErrorCheck(RecordingCalculations& e, double q)
{
    e.FilteredProfileStats = filled(13, 0.0);
    e.FilteredProfileStats[0] = 1;
    e.FilteredProfileStats[1] = 100;
    e.FilteredProfileStats[3] = 45.0;
    e.FilteredProfileStats[8] = q;
}

double maxAbs(const DoubleArray& a)
{
    double m = 0.0;
    for (double x : a)
        m = std::max(m, std::fabs(x));
    return m;
}

TarnVArray wavyError(int n, double phase)
{
    TarnVArray v;
    for (int i = 0; i < n; ++i)
        v.append(std::sin(0.3 * i + phase));
    return v;
}

// The target table's and the databox target's own slots, which see every update, as the plug-in
// routes them.
void routeTargetUpdates(RecordingCalculations& e)
{
    e.routes.insert("UpdateChangesMappedTargetProfileArray", [&e](const TarnVArray& v, int i) {
        e.CheckMappedTargetProfileArray(v, i + e.NbrZones * e.MappedTargetProfileIndex);
    });
    e.routes.insert("UpdateChangesCdControlTargetProfileArray",
                    [&e](const TarnVArray& v, int i) { e.CheckCdControlTargetProfileArray(v, i); });
}

} // namespace

class TestCdProfiles : public QObject {
    Q_OBJECT

private slots:
    void mapRampOntoZones();
    void mappingNeedsMatchingSizes();
    void mapProfileNearTheLargestDouble_data();
    void mapProfileNearTheLargestDouble();
    void flatFilteredProfileStopsAfterMapping();
    void filteredProfileChain();
    void unusableProfileValueKeepsTheValueHeld_data();
    void unusableProfileValueKeepsTheValueHeld();
    void updateWithoutAUsableValueIsNoNewProfile_data();
    void updateWithoutAUsableValueIsNoNewProfile();
    void controlCounter_data();
    void controlCounter();
    void counterThroughModesAndTargets();
    void filterDepthSequence_data();
    void filterDepthSequence();
    void mappedTargetRow_data();
    void mappedTargetRow();
    void selectedTargetRowTakesNothingFromTheRowBefore_data();
    void selectedTargetRowTakesNothingFromTheRowBefore();
    void sampleAndClearTarget();
    void targetInForceAfterRepeatedAction_data();
    void targetInForceAfterRepeatedAction();
    void targetFollowsAChangedModel_data();
    void targetFollowsAChangedModel();
    void zoneCentreFarOutside_data();
    void zoneCentreFarOutside();
    void sensorDeltaReachBeyondInt();
    void sensorDeltaNearTheLargestDouble();
    void errorProfileNearTheLargestDouble();
    void targetNearTheLargestDouble_data();
    void targetNearTheLargestDouble();
    void modelDeltaOfFarFeedbacks_data();
    void modelDeltaOfFarFeedbacks();
};

void TestCdProfiles::mapRampOntoZones()
{
    RecordingCalculations e;
    startModel(e);
    DoubleArray ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[i] = 20.0 + 0.1 * i;
    DoubleArray stats;
    QVERIFY(tarl::ProfileStatistics::CalculateProfileStatistics(ramp, stats, 1, 0, 0));
    DoubleArray mapped = filled(10, -1.0);
    QVERIFY(e.MapProfileToZones(ramp, stats, mapped));

    // Each zone whose response lies wholly on the profile sees the ramp through its symmetric
    // response, so its value is the ramp at its centre; the outer zones lie off the profile and are 0.
    int first = -1, last = -1;
    double sum = 0.0;
    for (int i = 0; i < 10; ++i) {
        if (mapped[i] == 0.0)
            continue;
        if (first < 0)
            first = i;
        last = i;
        sum += mapped[i];
    }
    QVERIFY2(first >= 1 && last <= 8 && last - first >= 5, qPrintable(QString("%1 .. %2").arg(first).arg(last)));
    const double half = e.DataboxesPerZone * e.ActuatorResponseWidth / 2;
    int inner = 0;
    for (int i = first + 1; i <= last; ++i) {
        if (e.CdControlMapping[i - 1] - half < 1 || e.CdControlMapping[i] + half > 100)
            continue;
        ++inner;
        const double slope = (mapped[i] - mapped[i - 1]) / (e.CdControlMapping[i] - e.CdControlMapping[i - 1]);
        QVERIFY2(std::fabs(slope - 0.1) < 1e-6, qPrintable(QString("zone %1: slope %2").arg(i + 1).arg(slope)));
    }
    QVERIFY(inner >= 2);
    // The mapped zones carry the profile's average.
    QVERIFY(std::fabs(sum / (last - first + 1) - stats[3]) < 1e-9);
}

void TestCdProfiles::mapProfileNearTheLargestDouble_data()
{
    QTest::addColumn<double>("level");
    QTest::newRow("largest") << 1.5e308;
    QTest::newRow("lowest") << -1.5e308;
    QTest::newRow("ordinary") << 100.0;
}

// A profile written straight into the filtered profile may hold any finite values. Near the
// largest double the weighted sums overflow; the mapped zones still carry the profile's average
// and no zone is NaN or infinite.
void TestCdProfiles::mapProfileNearTheLargestDouble()
{
    QFETCH(double, level);
    RecordingCalculations e;
    startModel(e);
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = level * (1.0 - 0.001 * (i % 7));
    DoubleArray stats;
    QVERIFY(tarl::ProfileStatistics::CalculateProfileStatistics(profile, stats, 1, 0, 0));
    DoubleArray mapped = filled(10, -1.0);
    QVERIFY(e.MapProfileToZones(profile, stats, mapped));
    int first = -1, last = -1;
    for (int i = 0; i < 10; ++i) {
        QVERIFY2(std::isfinite(mapped[i]), qPrintable(QString("zone %1: %2").arg(i + 1).arg(mapped[i])));
        if (mapped[i] == 0.0)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    QVERIFY2(first >= 0 && last - first >= 5, qPrintable(QString("%1 .. %2").arg(first).arg(last)));
    for (int i = first; i <= last; ++i)
        QVERIFY2(std::fabs(mapped[i] / stats[3] - 1.0) < 0.01, qPrintable(QString("zone %1").arg(i + 1)));
}

void TestCdProfiles::mappingNeedsMatchingSizes()
{
    RecordingCalculations e;
    startModel(e);
    DoubleArray stats = filled(13, 1.0);
    DoubleArray out = filled(10, 7.0);
    QVERIFY(!e.MapProfileToZones(filled(99, 1.0), stats, out));
    QVERIFY(!e.MapProfileToZones(filled(100, 1.0), filled(12, 1.0), out));
    DoubleArray shortOut = filled(9, 7.0);
    QVERIFY(!e.MapProfileToZones(filled(100, 1.0), stats, shortOut));
    QCOMPARE(out[0], 7.0);

    RecordingCalculations bare; // no response model yet
    bare.VerboseLevel = 0;
    bare.start(10, 100);
    QVERIFY(!bare.MapProfileToZones(filled(100, 1.0), stats, out));
}

void TestCdProfiles::flatFilteredProfileStopsAfterMapping()
{
    RecordingCalculations e;
    startModel(e);
    e.clearCalls();
    e.CheckFilteredProfileArray(toVArray(flatOnSheet(100, 45.0)), 0);
    QCOMPARE(e.FilteredProfileStats[6], 0.0);
    QCOMPARE(e.callCount("UpdateChangesMappedProfileArray"), 1);
    QCOMPARE(e.callCount("UpdateChangesMappedProfileHistory"), 1);
    QCOMPARE(e.callCount("UpdateChangesCdControlErrorProfileArray"), 0);
    QCOMPARE(e.callCount("UpdateChangesCdControlTargetProfileStats"), 0);

    // Nothing valid at all is reported.
    e.CheckFilteredProfileArray(toVArray(filled(100, 0.0)), 0);
    QCOMPARE(e.logLines, QStringList{"*** invalid filtered profile statistics data ***"});
}

void TestCdProfiles::filteredProfileChain()
{
    RecordingCalculations e;
    startModel(e);
    e.routes.insert("UpdateChangesCdControlErrorProfileArray",
                    [&](const TarnVArray& v, int i) { e.CheckCdControlErrorProfileArray(v, i); });
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = 45.0 + 2.0 * std::sin(i / 8.0);
    e.clearCalls();
    e.CheckFilteredProfileArray(toVArray(profile), 0);
    const QStringList seq = e.hookSequence();
    const QStringList expectedOrder{"UpdateChangesFilteredProfileStats", "UpdateChangesMappedProfileStats",
                                    "UpdateChangesMappedProfileArray", "UpdateChangesMappedProfileAdjusted",
                                    "UpdateChangesActuatorModeHistory", "UpdateChangesActuatorStatusHistory",
                                    "UpdateChangesActuatorFeedbackHistory", "UpdateChangesMappedProfileHistory",
                                    "UpdateChangesCdControlAdaptiveGain", "UpdateChangesCdControlErrorProfileArray",
                                    "UpdateChangesCdControlErrorProfileStats", "UpdateChangesMappedErrorProfileStats",
                                    "UpdateChangesMappedErrorProfileArray"};
    QCOMPARE(seq.mid(0, expectedOrder.size()), expectedOrder);
    // The error profile is the filtered profile without its average (the target is flat).
    const QVector<double> error = RecordingCalculations::toDoubles(e.lastCall("UpdateChangesCdControlErrorProfileArray")->values);
    for (int i = 0; i < 100; ++i)
        QVERIFY(std::fabs(error[i] - (profile[i] - e.FilteredProfileStats[3])) < 1e-12);
    // The mapped error profile carries the filtered average in its statistics.
    QCOMPARE(e.MappedErrorProfileStats[3], e.FilteredProfileStats[3]);
    QCOMPARE(e.ControlCounter, 3);
}

void TestCdProfiles::unusableProfileValueKeepsTheValueHeld_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<QVariant>("unusable");

    for (const QString array : {"filtered", "error", "databox target"}) {
        const auto row = [&array](const char* what, const QVariant& unusable) {
            QTest::newRow(qPrintable(QString("%1, %2").arg(array, what))) << array << unusable;
        };
        row("NaN", QVariant(qQNaN()));
        row("beyond a double", QVariant(QStringLiteral("1e400")));
        row("no value", QVariant());
        // An empty value requested of the publication, or a NULL read back, is of its type.
        row("empty of the array's type", QVariant(QVariant::Double));
    }
}

// A profile or target value that is no number leaves the databox as it was: taken as 0, one
// databox in mid-sheet would look like a deep streak, and control would act on it.
void TestCdProfiles::unusableProfileValueKeepsTheValueHeld()
{
    QFETCH(QString, array);
    QFETCH(QVariant, unusable);

    RecordingCalculations e;
    startModel(e);
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = 45.0 + 2.0 * std::sin(i / 8.0);
    const auto write = [&](const TarnVArray& values, int index) {
        if (array == QLatin1String("filtered"))
            e.CheckFilteredProfileArray(values, index);
        else if (array == QLatin1String("error"))
            e.CheckCdControlErrorProfileArray(values, index);
        else
            e.CheckCdControlTargetProfileArray(values, index);
    };
    const DoubleArray& held = array == QLatin1String("filtered") ? e.FilteredProfileArray
                              : array == QLatin1String("error")  ? e.CdControlErrorProfileArray
                                                                 : e.CdControlTargetProfileArray;
    write(toVArray(profile), 0);
    QCOMPARE(held[50], profile[50]);

    // The usable values of the same update are taken.
    write(TarnVArray{unusable, 47.5}, 50);
    QCOMPARE(held[50], profile[50]);
    QCOMPARE(held[51], 47.5);
}

void TestCdProfiles::updateWithoutAUsableValueIsNoNewProfile_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<QString>("statsHook"); // published for every new profile
    QTest::addColumn<TarnVArray>("update");

    const TarnVArray nothingUsable{QVariant(qQNaN()), QVariant(QStringLiteral("x")), QVariant(),
                                   QVariant(QVariant::Double), QVariant(QStringLiteral("1e400"))};
    const TarnVArray oneEmpty{QVariant(QVariant::Double)};
    const QList<QPair<QString, QString>> arrays{{"filtered", "UpdateChangesFilteredProfileStats"},
                                                {"error", "UpdateChangesCdControlErrorProfileStats"},
                                                {"databox target", "UpdateChangesCdControlTargetProfileStats"}};
    for (const auto& a : arrays) {
        QTest::newRow(qPrintable(a.first + ", nothing usable")) << a.first << a.second << nothingUsable;
        QTest::newRow(qPrintable(a.first + ", one empty value")) << a.first << a.second << oneEmpty;
    }
}

// An update that carries no value the engine takes (a window's empty entry, a peer's text) brings
// no new profile: it neither counts towards a control action nor stamps a profile time.
void TestCdProfiles::updateWithoutAUsableValueIsNoNewProfile()
{
    QFETCH(QString, array);
    QFETCH(QString, statsHook);
    QFETCH(TarnVArray, update);

    RecordingCalculations e;
    startModel(e);
    e.remainingDelayStarts = true;
    e.ActuatorGlobalMode = 0;
    const auto write = [&](const TarnVArray& values, int index) {
        if (array == QLatin1String("filtered"))
            e.CheckFilteredProfileArray(values, index);
        else if (array == QLatin1String("error"))
            e.CheckCdControlErrorProfileArray(values, index);
        else
            e.CheckCdControlTargetProfileArray(values, index);
    };
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = 45.0 + 2.0 * std::sin(i / 8.0);
    if (array == QLatin1String("error")) {
        prepareErrorCheck(e, 1.0);
        e.ControlCounter = 2;
        write(wavyError(100, 0.0), 0);
        QCOMPARE(e.ControlCounter, 1);
    }
    else {
        e.CheckFilteredProfileArray(toVArray(profile), 0);
        QVERIFY(e.FilteredProfileStats.size() == 13);
        write(toVArray(profile), 0);
    }
    QVERIFY(e.callCount(statsHook) > 0);
    const DoubleArray held = array == QLatin1String("filtered") ? e.FilteredProfileArray
                             : array == QLatin1String("error")  ? e.CdControlErrorProfileArray
                                                                : e.CdControlTargetProfileArray;

    e.clearCalls();
    write(update, 50);
    QCOMPARE(e.callCount(statsHook), 0);
    QCOMPARE(e.callCount("UpdateChangesCdControlCounter"), 0);
    QCOMPARE(e.callCount("UpdateChangesCdControlPositionDeltaArray"), 0);
    if (array == QLatin1String("error"))
        QCOMPARE(e.ControlCounter, 1);
    const DoubleArray& after = array == QLatin1String("filtered") ? e.FilteredProfileArray
                               : array == QLatin1String("error")  ? e.CdControlErrorProfileArray
                                                                  : e.CdControlTargetProfileArray;
    QVERIFY(after == held);
}

void TestCdProfiles::controlCounter_data()
{
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<bool>("countdownStarts");
    QTest::addColumn<QList<int>>("counters");  // ControlCounter after each error profile
    QTest::addColumn<QList<bool>>("actions");  // a position delta was computed

    QTest::newRow("auto") << 0 << true << QList<int>{3, 2, 1, 4, 4, 4} << QList<bool>{false, false, false, true, false, false};
    // Without a countdown the counter stays at 0 and the controller runs on every profile.
    QTest::newRow("auto, no countdown") << 0 << false << QList<int>{3, 2, 1, 0, 0, 0}
                                        << QList<bool>{false, false, false, true, true, true};
    QTest::newRow("manual") << 2 << true << QList<int>{3, 2, 1, 0, 0, 0}
                            << QList<bool>{false, false, false, false, false, false};
}

void TestCdProfiles::controlCounter()
{
    QFETCH(int, globalMode);
    QFETCH(bool, countdownStarts);
    QFETCH(QList<int>, counters);
    QFETCH(QList<bool>, actions);

    RecordingCalculations e;
    e.VerboseLevel = 0;
    e.start(10, 100);
    e.remainingDelayStarts = countdownStarts;
    e.ActuatorGlobalMode = globalMode;
    prepareErrorCheck(e, 1.0);
    for (int step = 0; step < counters.size(); ++step) {
        e.clearCalls();
        e.CheckCdControlErrorProfileArray(wavyError(100, step), 0);
        QCOMPARE(e.ControlCounter, counters[step]);
        QCOMPARE(e.callCount("UpdateChangesCdControlPositionDeltaArray") > 0, actions[step]);
        QCOMPARE(RecordingCalculations::toDoubles(e.publication("UpdateChangesCdControlCounter")).value(0),
                 double(counters[step]));
    }
    QCOMPARE(e.ControlActionPending, countdownStarts && globalMode == 0);
}

// The count to the next control action through a story: actions in auto, error profiles while
// an action's remaining delay runs, a target written then, the system taken to manual before the
// delay expires, flat error profiles, a target written in manual, back to auto. The count freezes
// while an action is pending, runs down to 0 and stays there outside auto, and each action
// follows the number of valid profiles the count stands for; nothing acts twice.
void TestCdProfiles::counterThroughModesAndTargets()
{
    struct Step {
        const char* what;
        int counter;  // after the step
        bool pending; // after the step
        bool action;  // a control action computed in the step
    };
    const Step steps[] = {
        {"error", 3, false, false},   {"error", 2, false, false},  {"error", 1, false, false},
        {"error", 4, true, true},     {"error", 4, true, false},   {"target", 4, true, false},
        {"error", 4, true, false},    {"manual", 4, true, false},  {"expired", 4, false, false},
        {"error", 3, false, false},   {"flat", 3, false, false},   {"error", 2, false, false},
        {"error", 1, false, false},   {"error", 0, false, false},  {"error", 0, false, false},
        {"target", 0, false, false},  {"auto", 4, false, false},   {"error", 3, false, false},
        {"target", 4, false, false},  {"error", 3, false, false},  {"error", 2, false, false},
        {"error", 1, false, false},   {"error", 4, true, true},
    };

    RecordingCalculations e;
    startModel(e);
    routeTargetUpdates(e);
    e.remainingDelayStarts = true;
    prepareErrorCheck(e, 1.0);
    int phase = 0;
    double level = 0.5;
    for (const Step& step : steps) {
        const QString what = QString::fromLatin1(step.what);
        e.clearCalls();
        if (what == "error") {
            e.CheckCdControlErrorProfileArray(wavyError(100, ++phase), 0);
        } else if (what == "flat") {
            e.CheckCdControlErrorProfileArray(toVArray(filled(100, 0.25)), 0);
        } else if (what == "target") {
            TarnVArray row;
            level = -level;
            for (int k = 0; k < 10; ++k)
                row.append(k % 2 ? level : -level);
            e.CheckMappedTargetProfileArray(row, 0);
        } else if (what == "expired") {
            e.MachineRemainingDelayExpired();
        } else {
            e.ActuatorGlobalMode = what == "manual" ? 2 : 0;
            e.CheckActuatorGlobalMode();
        }
        const QByteArray at = QString("step %1 (%2)").arg(&step - steps + 1).arg(what).toLatin1();
        QVERIFY2(e.ControlCounter == step.counter, qPrintable(QString("%1: counter %2").arg(QString(at)).arg(e.ControlCounter)));
        QVERIFY2(e.ControlActionPending == step.pending, at.constData());
        QVERIFY2((e.callCount("UpdateChangesCdControlPositionDeltaArray") > 0) == step.action, at.constData());
        QVERIFY2(e.callCount("StartMachineRemainingDelay") == (step.action ? 1 : 0), at.constData());
        const QVector<double> shown = RecordingCalculations::toDoubles(e.publication("UpdateChangesCdControlCounter"));
        QVERIFY2(shown.value(0, -1) == step.counter || e.publication("UpdateChangesCdControlCounter").isEmpty(),
                 at.constData());
    }
}

void TestCdProfiles::filterDepthSequence_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<double>>("q");       // 2-sigma percentage at each control action
    QTest::addColumn<QList<int>>("depths");     // FilterDepth after it

    // Limit 2.5.
    QTest::newRow("calm") << 4 << 10 << QList<double>{1, 1, 1, 1} << QList<int>{6, 8, 10, 10};
    QTest::newRow("then rough") << 4 << 10 << QList<double>{1, 1, 4} << QList<int>{6, 8, 4};
    QTest::newRow("in between keeps") << 4 << 10 << QList<double>{1, 3, 3.75} << QList<int>{6, 6, 6};
    // Parameter 96 with an adaption factor of 0.1 makes the maximum 4 + 959; the filter takes
    // no depth beyond 100.
    QTest::newRow("bound beyond the longest filter") << 96 << 963 << QList<double>{1, 1, 1, 1}
                                                     << QList<int>{98, 100, 100, 100};
}

void TestCdProfiles::filterDepthSequence()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QList<double>, q);
    QFETCH(QList<int>, depths);

    RecordingCalculations e;
    e.VerboseLevel = 0;
    e.start(10, 100);
    e.FilteredProfileParameter = minimum;
    e.FilterDepthMinimum = minimum;
    e.FilterDepthMaximum = maximum;
    e.FilterDepth = minimum;
    for (int action = 0; action < q.size(); ++action) {
        prepareErrorCheck(e, q[action]);
        e.ControlCounter = 1;
        e.CheckCdControlErrorProfileArray(wavyError(100, action), 0);
        QCOMPARE(e.FilterDepth, depths[action]);
    }
    // The next scanner profile is filtered with the depth reached.
    DoubleArray raw(100);
    for (int i = 0; i < 100; ++i)
        raw[i] = 45.0 + std::sin(0.2 * i);
    QVERIFY(e.CheckScannerProfileRawArray(toVArray(raw), 0));
    e.clearCalls();
    QVERIFY(e.CalculateScannerProfileArray());
    QCOMPARE(e.callCount("UpdateChangesFilteredProfileArray"), 1);
}

void TestCdProfiles::mappedTargetRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("zone3"); // active row element 2 afterwards

    // Table element p holds 100 + p.
    QTest::newRow("whole table, row 2") << 2 << 0 << 60 << 122.0;
    QTest::newRow("row 0") << 0 << 0 << 60 << 102.0;
    QTest::newRow("partial") << 2 << 21 << 3 << 122.0;
    QTest::newRow("other row") << 2 << 0 << 20 << 0.0;
}

void TestCdProfiles::mappedTargetRow()
{
    QFETCH(int, row);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(double, zone3);

    RecordingCalculations e;
    startModel(e);
    e.MappedTargetProfileIndex = row;
    TarnVArray values;
    for (int p = start; p < start + count; ++p)
        values.append(100.0 + p);
    e.clearCalls();
    e.ControlCounter = 0;
    e.CheckMappedTargetProfileArray(values, start);
    QCOMPARE(e.MappedTargetProfileArray[2], zone3);
    if (zone3 == 0.0) {
        QCOMPARE(e.callCount("UpdateChangesCdControlTargetProfileArray"), 0);
        QCOMPARE(e.ControlCounter, 0);
        return;
    }
    // The zone targets are spread onto the databoxes through the response shape.
    for (int j = 1; j <= 100; j += 9) {
        double expected = 0.0;
        for (int i = 0; i < 10; ++i)
            expected += e.ResponseShape(j - e.CdControlMapping[i], 0, 1) * e.MappedTargetProfileArray[i];
        QVERIFY(std::fabs(e.CdControlTargetProfileArray[j - 1] - expected) < 1e-9);
    }
    QCOMPARE(e.callCount("UpdateChangesCdControlTargetProfileArray"), 1);
    QCOMPARE(e.ControlCounter, e.FilterDepth);
}

void TestCdProfiles::selectedTargetRowTakesNothingFromTheRowBefore_data()
{
    QTest::addColumn<QVariant>("unusable");

    QTest::newRow("no number") << QVariant(qQNaN());
    QTest::newRow("infinity") << QVariant(qInf());
    QTest::newRow("beyond a double") << QVariant(QStringLiteral("1e400"));
    QTest::newRow("empty") << QVariant();
    // What an empty value requested of the table, or a NULL read back, arrives as.
    QTest::newRow("empty of the table's type") << QVariant(QVariant::Double);
}

// The engine holds the selected row of the target table only. A row selected afterwards whose
// element for a zone is unusable has no target for that zone; the zone must not keep the target
// of the row selected before, while the other zones take the new row.
void TestCdProfiles::selectedTargetRowTakesNothingFromTheRowBefore()
{
    QFETCH(QVariant, unusable);

    RecordingCalculations e;
    startModel(e);
    routeTargetUpdates(e);
    TarnVArray first;
    for (int i = 0; i < 10; ++i)
        first.append(10.0 + i);
    e.CheckMappedTargetProfileArray(first, 0);
    QCOMPARE(e.MappedTargetProfileArray[3], 13.0);

    // Row 1 selected, as its stored values come in from the table.
    e.MappedTargetProfileIndex = 1;
    TarnVArray second;
    for (int i = 0; i < 10; ++i)
        second.append(i == 3 ? unusable : QVariant(-5.0 - i));
    e.CheckMappedTargetProfileArray(second, 10);
    QCOMPARE(e.MappedTargetProfileArray[2], -7.0);
    QCOMPARE(e.MappedTargetProfileArray[3], 0.0);
    for (int j = 1; j <= 100; ++j) {
        double expected = 0.0;
        for (int i = 0; i < 10; ++i)
            expected += e.ResponseShape(j - e.CdControlMapping[i], 0, 1) * e.MappedTargetProfileArray[i];
        QVERIFY(std::fabs(e.CdControlTargetProfileArray[j - 1] - expected) < 1e-9);
    }

    // Within the row in force, an unusable element written later keeps the target in force.
    TarnVArray edit{unusable};
    e.CheckMappedTargetProfileArray(edit, 12);
    QCOMPARE(e.MappedTargetProfileArray[2], -7.0);
}

void TestCdProfiles::sampleAndClearTarget()
{
    RecordingCalculations e;
    startModel(e);
    // Before any filtered profile there is nothing to sample.
    e.SampleMappedTargetProfile();
    QCOMPARE(maxAbs(e.MappedTargetProfileArray), 0.0);
    // Nor with a target in force (kept from the last run, say), or a mapped profile whose
    // statistics found no valid zone: the target in force stays.
    TarnVArray kept;
    for (int z = 0; z < e.NbrZones; ++z)
        kept.append(QVariant(0.5 * z - 2.0));
    e.CheckMappedTargetProfileArray(kept, 0);
    const DoubleArray keptRow = e.MappedTargetProfileArray;
    const DoubleArray keptTarget = e.CdControlTargetProfileArray;
    QVERIFY(maxAbs(keptTarget) > 0.0);
    for (const bool failedStatistics : {false, true}) {
        if (failedStatistics) {
            e.MappedProfileStats.resize(13);
            std::fill(e.MappedProfileStats.begin(), e.MappedProfileStats.end(), 0.0);
        }
        e.SampleMappedTargetProfile();
        QCOMPARE(e.MappedTargetProfileArray, keptRow);
        QCOMPARE(e.CdControlTargetProfileArray, keptTarget);
    }
    e.MappedProfileStats.clear();
    e.ClearMappedTargetProfile();

    e.CheckFilteredProfileArray(toVArray(flatOnSheet(100, 45.0)), 0);
    QVERIFY(e.MappedProfileStats[3] > 44.0);
    e.SampleMappedTargetProfile();
    QVERIFY(maxAbs(e.MappedTargetProfileArray) < 1e-9); // a flat profile gives a flat target

    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = 45.0 + 0.05 * i;
    e.CheckFilteredProfileArray(toVArray(profile), 0);
    e.ControlCounter = 0;
    e.SampleMappedTargetProfile();
    const int first = int(e.MappedProfileStats[0]) - 1;
    const int last = int(e.MappedProfileStats[1]) - 1;
    for (int i = first; i <= last; ++i)
        QCOMPARE(e.MappedTargetProfileArray[i], e.MappedProfileArray[i] - e.MappedProfileStats[3]);
    QCOMPARE(e.ControlCounter, e.FilterDepth);

    e.ControlCounter = 0;
    e.ClearMappedTargetProfile();
    QCOMPARE(maxAbs(e.MappedTargetProfileArray), 0.0);
    QCOMPARE(maxAbs(e.CdControlTargetProfileArray), 0.0);
    QCOMPARE(e.ControlCounter, e.FilterDepth);
}

void TestCdProfiles::targetInForceAfterRepeatedAction_data()
{
    QTest::addColumn<QString>("actions");

    // A second sample of an unchanged profile publishes an unchanged row.
    QTest::newRow("sample twice") << "sample,sample";
    // The databox target was written directly; the row was already clear.
    QTest::newRow("clear after a written target") << "clear,write,clear";
}

// After the operator's triggers the databox target in force is the spread of the active row,
// and the published databox target is the one in force.
void TestCdProfiles::targetInForceAfterRepeatedAction()
{
    QFETCH(QString, actions);

    RecordingCalculations e;
    startModel(e);
    e.MappedTargetProfileIndex = 1;
    routeTargetUpdates(e);
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = 45.0 + 0.05 * i;
    e.CheckFilteredProfileArray(toVArray(profile), 0);

    for (const QString& action : actions.split(QLatin1Char(','))) {
        if (action == QLatin1String("sample")) {
            e.SampleMappedTargetProfile();
        } else if (action == QLatin1String("clear")) {
            e.ClearMappedTargetProfile();
        } else {
            DoubleArray written(100);
            for (int i = 0; i < 100; ++i)
                written[i] = 0.1 * (i - 50);
            e.UpdateChangesCdControlTargetProfileArray(written, 0, 0);
            QVERIFY(maxAbs(e.CdControlTargetProfileArray) > 1.0);
        }
    }

    QVector<double> spread(100, 0.0);
    for (int j = 1; j <= 100; ++j)
        for (int i = 0; i < 10; ++i)
            spread[j - 1] += e.ResponseShape(j - e.CdControlMapping[i], 0, 1) * e.MappedTargetProfileArray[i];
    QVector<double> inForce;
    for (double x : e.CdControlTargetProfileArray)
        inForce.append(x);
    QCOMPARE(inForce.size(), 100);
    for (int j = 0; j < 100; ++j)
        QVERIFY2(std::fabs(inForce[j] - spread[j]) < 1e-9, qPrintable(QString::number(j)));
    QCOMPARE(RecordingCalculations::toDoubles(e.publication("UpdateChangesCdControlTargetProfileArray")), inForce);
}

namespace {
enum ModelChange {
    ResponseWidened,   // the response width setting, as its slot applies it
    ResponseShaped,    // the response mode setting, as its slot applies it
    BumpTestMoved,     // a bump-test databox, as its slot applies it: a new ratio
    MappingRebuilt,    // the bump-test point moved and the model rebuilt, as the identification does
    EdgeZonesNarrowed, // edge zones set, and the model rebuilt
};
} // namespace

void TestCdProfiles::targetFollowsAChangedModel_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("writtenDirectly"); // the databox target was written by another

    QTest::newRow("response widened") << int(ResponseWidened) << false;
    QTest::newRow("response shaped") << int(ResponseShaped) << false;
    QTest::newRow("bump test moved") << int(BumpTestMoved) << false;
    QTest::newRow("mapping rebuilt") << int(MappingRebuilt) << false;
    QTest::newRow("edge zones narrowed") << int(EdgeZonesNarrowed) << false;
    QTest::newRow("mapping rebuilt, target written directly") << int(MappingRebuilt) << true;
    QTest::newRow("response widened, target written directly") << int(ResponseWidened) << true;
}

// A row of the target table is in force, spread onto the databoxes through the model, while the
// loop runs; then the model changes. The databox target the control works to is the spread of
// the row in force over the model in force, not over the one before, whose zone shapes no longer
// lie where the zones act. A databox target another wrote directly is that one's, and stays.
void TestCdProfiles::targetFollowsAChangedModel()
{
    QFETCH(int, change);
    QFETCH(bool, writtenDirectly);

    RecordingCalculations e;
    startModel(e);
    routeTargetUpdates(e);
    e.routes.insert("UpdateChangesFilteredProfileArray",
                    [&e](const TarnVArray& v, int i) { e.CheckFilteredProfileArray(v, i); });
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = 45.0 + std::sin(0.15 * i);
    e.CheckFilteredProfileArray(toVArray(profile), 0);
    TarnVArray row;
    for (int i = 0; i < 10; ++i)
        row.append(i % 3 == 0 ? 1.5 : -0.5);
    e.CheckMappedTargetProfileArray(row, 0);
    DoubleArray written(100);
    for (int i = 0; i < 100; ++i)
        written[i] = 0.02 * (i - 50);
    if (writtenDirectly)
        e.UpdateChangesCdControlTargetProfileArray(written, 0, 0);
    const DoubleArray mappingBefore = e.CdControlMapping;
    const double ratioBefore = e.DataboxesPerZone;

    switch (ModelChange(change)) {
    case ResponseWidened:
        e.ActuatorResponseWidth = 5.0;
        e.CalculateActuatorResponse(0, 0, 1);
        e.CalculateCdControlMatrices();
        break;
    case ResponseShaped:
        e.ActuatorResponseMode = 1.0;
        e.CalculateActuatorResponse(0, 0, 1);
        e.CalculateCdControlMatrices();
        break;
    case BumpTestMoved:
        e.BumpTestDataboxHigh -= 6.0;
        e.CalculateZoneToDataboxRatio();
        QVERIFY(e.DataboxesPerZone != ratioBefore);
        break;
    case MappingRebuilt:
        e.BumpTestDataboxHigh -= 6.0;
        e.RecalculateModel(0);
        QVERIFY(std::fabs(e.CdControlMapping[8] - mappingBefore[8]) > 1.0);
        break;
    case EdgeZonesNarrowed:
        e.EdgeZoneNbrPerSide = 2;
        e.EdgeZoneWidthPercent = 50.0;
        e.RecalculateModel(0);
        QVERIFY2(std::fabs(e.CdControlMapping[0] - mappingBefore[0]) > 0.5,
                 qPrintable(QString("%1 -> %2").arg(mappingBefore[0]).arg(e.CdControlMapping[0])));
        break;
    }

    QVector<double> expected(100, 0.0);
    for (int j = 1; j <= 100; ++j) {
        if (writtenDirectly) {
            expected[j - 1] = written[j - 1];
            continue;
        }
        for (int i = 0; i < 10; ++i)
            expected[j - 1] += e.ResponseShape(j - e.CdControlMapping[i], 0, 1) * e.MappedTargetProfileArray[i];
    }
    for (int j = 0; j < 100; ++j)
        QVERIFY2(std::fabs(e.CdControlTargetProfileArray[j] - expected[j]) < 1e-9,
                 qPrintable(QString("databox %1: %2, not %3").arg(j + 1).arg(e.CdControlTargetProfileArray[j]).arg(expected[j])));
    const QVector<double> shown = RecordingCalculations::toDoubles(e.publication("UpdateChangesCdControlTargetProfileArray"));
    QCOMPARE(shown.size(), 100);
    for (int j = 0; j < 100; ++j)
        QVERIFY(std::fabs(shown[j] - expected[j]) < 1e-9);

    // The next profile is controlled to that target.
    e.CheckFilteredProfileArray(toVArray(profile), 0);
    DoubleArray targetStats;
    QVERIFY(tarl::ProfileStatistics::CalculateProfileStatistics(e.CdControlTargetProfileArray, targetStats, 0,
                                                                int(e.FilteredProfileStats[0]),
                                                                int(e.FilteredProfileStats[1])));
    const int k = 40;
    QVERIFY(std::fabs(publishedDoubles(e, "UpdateChangesCdControlErrorProfileArray").value(k)
                      - (profile[k] - e.FilteredProfileStats[3] - expected[k] + targetStats[3]))
            < 1e-9);
}

void TestCdProfiles::zoneCentreFarOutside_data()
{
    QTest::addColumn<double>("centre");
    // Beyond int a centre turned into the lowest int and ran the zone's window over every row
    // of the model, past its end.
    QTest::newRow("beyond int") << 3e9;
    QTest::newRow("below int") << -3e9;
    QTest::newRow("largest finite") << std::numeric_limits<double>::max();
    QTest::newRow("lowest finite") << -std::numeric_limits<double>::max();
}

// A mapping written from outside may put a zone anywhere: far from the profile, the zone maps
// nothing and carries no target, exactly as one just off the profile.
void TestCdProfiles::zoneCentreFarOutside()
{
    QFETCH(double, centre);
    const auto run = [](RecordingCalculations& e, double zone4) {
        startModel(e);
        TarnVArray mapping = toVArray(e.CdControlMapping);
        mapping[3] = zone4;
        e.SetCdControlMapping(mapping, 0);
        QCOMPARE(e.CdControlMapping[3], zone4);
        DoubleArray profile(100);
        for (int i = 0; i < 100; ++i)
            profile[i] = 45.0 + 0.05 * i + std::sin(0.2 * i);
        e.CheckFilteredProfileArray(toVArray(profile), 0);
        TarnVArray targets;
        for (int i = 0; i < 10; ++i)
            targets.append(1.0 + i);
        e.CheckMappedTargetProfileArray(targets, 0);
    };
    RecordingCalculations far;
    run(far, centre);
    RecordingCalculations near;
    run(near, -500.0);
    QCOMPARE(far.MappedProfileArray, near.MappedProfileArray);
    QCOMPARE(far.MappedProfileAdjusted, near.MappedProfileAdjusted);
    QCOMPARE(far.CdControlTargetProfileArray, near.CdControlTargetProfileArray);
    QVERIFY(maxAbs(far.MappedProfileArray) > 40.0);
    QVERIFY(maxAbs(far.CdControlTargetProfileArray) > 0.5);
}

// Very narrow edge zones between the bump-test zones make tens of millions of databoxes per zone;
// smoothed over a hundred zones, the sensor delta's reach no longer fits an int. It still covers
// the whole profile, as any reach beyond the profile does.
void TestCdProfiles::sensorDeltaReachBeyondInt()
{
    const auto run = [](RecordingCalculations& e, double databoxesPerZone, double filter) {
        startModel(e);
        DoubleArray reference(100);
        for (int i = 0; i < 100; ++i)
            reference[i] = 45.0 + std::sin(0.2 * i);
        e.CheckFilteredProfileArray(toVArray(reference), 0);
        e.MachineRemainingDelayExpired();
        e.DataboxesPerZone = databoxesPerZone;
        e.CdControlSensorDeltaFilter = filter;
        DoubleArray profile = reference;
        for (int i = 0; i < 100; ++i)
            profile[i] += 0.5 * std::cos(0.3 * i) + 0.01 * i;
        e.CheckFilteredProfileArray(toVArray(profile), 0);
    };
    RecordingCalculations far;
    run(far, 4.95e7, 100.0);
    RecordingCalculations whole;
    run(whole, 200.0, 1.0);
    RecordingCalculations unsmoothed;
    run(unsmoothed, 200.0, 0.0);
    QCOMPARE(far.callCount("UpdateChangesCdControlSensorDeltaArray"), 1);
    QCOMPARE(far.CdControlSensorDeltaArray, whole.CdControlSensorDeltaArray);
    QVERIFY(far.CdControlSensorDeltaArray != unsmoothed.CdControlSensorDeltaArray);
    // Averaged over the whole profile, every databox carries the same change.
    for (double d : far.CdControlSensorDeltaArray)
        QCOMPARE(d, far.CdControlSensorDeltaArray[0]);
}

// A profile written straight into the filtered profile may hold any finite values. Changes near
// the largest double overflow the smoothing sum; the sensor delta still carries their mean, and
// no databox is infinite.
void TestCdProfiles::sensorDeltaNearTheLargestDouble()
{
    RecordingCalculations e;
    startModel(e);
    DoubleArray reference(100);
    for (int i = 0; i < 100; ++i)
        reference[i] = 45.0 + std::sin(0.2 * i);
    e.CheckFilteredProfileArray(toVArray(reference), 0);
    e.MachineRemainingDelayExpired();
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = (i < 50 ? 1.5e308 : -1.5e308) * (1.0 - 0.001 * (i % 7));
    e.CheckFilteredProfileArray(toVArray(profile), 0);
    QCOMPARE(e.callCount("UpdateChangesCdControlSensorDeltaArray"), 1);
    const QVector<double> delta =
        RecordingCalculations::toDoubles(e.lastCall("UpdateChangesCdControlSensorDeltaArray")->values);
    QCOMPARE(delta.size(), 100);
    for (int i = 0; i < 100; ++i)
        QVERIFY2(std::isfinite(delta[i]), qPrintable(QString("databox %1: %2").arg(i + 1).arg(delta[i])));
    // Far from the step the smoothed change is about the profile itself.
    QVERIFY(std::fabs(delta[10] / 1.5e308 - 1.0) < 0.01);
    QVERIFY(std::fabs(delta[90] / -1.5e308 - 1.0) < 0.01);
}

// Most of the sheet far below and a few databoxes far above: the deviation of those few from the
// average lies beyond any double, though the profile and its statistics are finite.
void TestCdProfiles::errorProfileNearTheLargestDouble()
{
    RecordingCalculations e;
    startModel(e);
    e.routes.insert("UpdateChangesCdControlErrorProfileArray",
                    [&](const TarnVArray& v, int i) { e.CheckCdControlErrorProfileArray(v, i); });
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = (i >= 40 && i < 50 ? 1.5e308 : -1.5e308) * (1.0 - 0.001 * (i % 7));
    e.CheckFilteredProfileArray(toVArray(profile), 0);
    QVERIFY(std::isfinite(e.FilteredProfileStats[3]) && e.FilteredProfileStats[6] > 1e-6);
    QCOMPARE(e.callCount("UpdateChangesCdControlErrorProfileArray"), 1);
    const QVector<double> error =
        RecordingCalculations::toDoubles(e.lastCall("UpdateChangesCdControlErrorProfileArray")->values);
    QCOMPARE(error.size(), 100);
    for (int i = 0; i < 100; ++i) {
        QVERIFY2(std::isfinite(error[i]), qPrintable(QString("databox %1: %2").arg(i + 1).arg(error[i])));
        // What the engine works on is what was published.
        QCOMPARE(e.CdControlErrorProfileArray[i], error[i]);
    }
    // The far-below part keeps its deviation from the average.
    QVERIFY(std::fabs(error[10] / (profile[10] - e.FilteredProfileStats[3]) - 1.0) < 1e-9);
    QVERIFY(std::isfinite(e.CdControlErrorProfileStats[6]));
}

void TestCdProfiles::targetNearTheLargestDouble_data()
{
    QTest::addColumn<QString>("way");
    // Every zone's target near the largest double: where neighbouring zones overlap, their
    // shares add up past it.
    QTest::newRow("written row") << "write";
    // A mapped profile spread wider than a double holds: its deviation from the average is
    // beyond one.
    QTest::newRow("sampled profile") << "sample";
    // A mapping written with every zone centred within one databox: all their shares add up at
    // the same databoxes.
    QTest::newRow("written row, overlapping zones") << "overlap";
}

void TestCdProfiles::targetNearTheLargestDouble()
{
    QFETCH(QString, way);

    RecordingCalculations e;
    startModel(e);
    routeTargetUpdates(e);
    if (way == QLatin1String("overlap")) {
        TarnVArray mapping;
        for (int i = 0; i < 10; ++i)
            mapping.append(50.0 + 0.1 * i);
        e.SetCdControlMapping(mapping, 0);
        QCOMPARE(e.CdControlMapping[9], 50.9);
    }
    if (way != QLatin1String("sample")) {
        TarnVArray row;
        for (int i = 0; i < 10; ++i)
            row.append(1.7e308);
        e.CheckMappedTargetProfileArray(row, 0);
    } else {
        DoubleArray profile(100);
        for (int i = 0; i < 100; ++i)
            profile[i] = (i >= 30 && i < 60 ? 1.5e308 : -1.5e308) * (1.0 - 0.001 * (i % 7));
        e.CheckFilteredProfileArray(toVArray(profile), 0);
        e.SampleMappedTargetProfile();
    }
    QVERIFY(maxAbs(e.MappedTargetProfileArray) > 1e307);
    for (int i = 0; i < 10; ++i)
        QVERIFY2(std::isfinite(e.MappedTargetProfileArray[i]), qPrintable(QString("zone %1").arg(i + 1)));
    QCOMPARE(e.CdControlTargetProfileArray.size(), 100);
    for (int j = 0; j < 100; ++j)
        QVERIFY2(std::isfinite(e.CdControlTargetProfileArray[j]),
                 qPrintable(QString("databox %1: %2").arg(j + 1).arg(e.CdControlTargetProfileArray[j])));
    QVERIFY(maxAbs(e.CdControlTargetProfileArray) > 1e307);
    // Where the shares pass the largest double the target stays as high as a double goes.
    if (way == QLatin1String("overlap"))
        QCOMPARE(e.CdControlTargetProfileArray[49], std::numeric_limits<double>::max());
}


void TestCdProfiles::modelDeltaOfFarFeedbacks_data()
{
    QTest::addColumn<QVector<double>>("mapping"); // empty: the fitted one
    QTest::addColumn<QVector<double>>("reference");
    QTest::addColumn<QVector<double>>("feedback");
    QTest::addColumn<double>("level"); // of the filtered profile, which the gain follows
    QTest::addColumn<bool>("expected"); // whether an effect is computed

    QVector<double> far;
    for (int i = 0; i < 10; ++i)
        far.append((i < 5 ? 1.5e308 : -1.5e308) * (1.0 - 0.01 * i));
    // Half the zones moved down across more than a double holds; spread over the web, the
    // effect of each move lies well inside one.
    QTest::newRow("moves beyond a double, effect inside")
        << QVector<double>{} << QVector<double>(10, 1.5e308) << far << 45.0 << true;
    // Five zones centred on one databox moved up that far, five others down: their effects add
    // up beyond any double.
    QVector<double> twoPlaces;
    for (int i = 0; i < 10; ++i)
        twoPlaces.append((i < 5 ? 30.0 : 70.0) + 0.1 * i);
    QVector<double> opposite;
    for (double x : far)
        opposite.append(-x);
    QTest::newRow("effect beyond a double") << twoPlaces << opposite << far << 0.45 << false;
}

// Feedbacks are taken as they come, so they may lie anywhere a double goes.
void TestCdProfiles::modelDeltaOfFarFeedbacks()
{
    QFETCH(QVector<double>, mapping);
    QFETCH(QVector<double>, reference);
    QFETCH(QVector<double>, feedback);
    QFETCH(double, level);
    QFETCH(bool, expected);

    const auto values = [](const QVector<double>& v) {
        TarnVArray a;
        for (double x : v)
            a.append(x);
        return a;
    };
    RecordingCalculations e;
    startModel(e);
    if (!mapping.isEmpty())
        e.SetCdControlMapping(values(mapping), 0);
    e.CheckActuatorFeedbackArray(values(reference), 0);
    e.FeedbackReference = e.ActuatorFeedbackArray;
    e.FeedbackReferenceStats = e.ActuatorFeedbackStats;
    e.CheckActuatorFeedbackArray(values(feedback), 0);
    DoubleArray profile(100);
    for (int i = 0; i < 100; ++i)
        profile[i] = level * (1.0 + 0.02 * std::sin(0.2 * i));
    e.clearCalls();
    e.CheckFilteredProfileArray(toVArray(profile), 0);
    // The error profile came after the place of the model delta.
    QCOMPARE(e.callCount("UpdateChangesCdControlErrorProfileArray"), 1);

    for (double d : e.CdControlModelDeltaArray)
        QVERIFY2(std::isfinite(d), qPrintable(QString::number(d)));
    for (double r : e.CdControlRemainingErrorArray)
        QVERIFY2(std::isfinite(r), qPrintable(QString::number(r)));
    if (!expected) {
        QCOMPARE(e.callCount("UpdateChangesCdControlModelDeltaArray"), 0);
        QCOMPARE(e.callCount("UpdateChangesCdControlRemainingErrorArray"), 0);
        QCOMPARE(maxAbs(e.CdControlModelDeltaArray), 0.0);
        return;
    }
    QCOMPARE(e.callCount("UpdateChangesCdControlModelDeltaArray"), 1);
    const QVector<double> delta =
        RecordingCalculations::toDoubles(e.lastCall("UpdateChangesCdControlModelDeltaArray")->values);
    QCOMPARE(delta.size(), 100);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(delta[i], e.CdControlModelDeltaArray[i]);
    // Zones moved down lower the expected profile where they act, and the others raise it.
    const int down = int(e.CdControlMapping[8]) - 1;
    const int up = int(e.CdControlMapping[1]) - 1;
    QVERIFY2(delta[down] < -1e305 && delta[up] > 1e305,
             qPrintable(QString("%1 %2").arg(delta[down]).arg(delta[up])));
    QVERIFY(std::isfinite(e.CdControlModelDeltaStats[6]));
}

QTEST_GUILESS_MAIN(TestCdProfiles)
#include "tst_cdprofiles.moc"
