// The CD control as it runs on a machine: loaded from its file through the real loader as "cd1"
// with the simulation off, raw scanner profiles written into its raw-profile publication by
// requested update, as a scanner plug-in writes them. The control counter runs down, a control
// action publishes the position delta and new setpoints, the remaining delay counts down, and
// when profiles stop coming the scanner time-out raises the sheet break and its alarm line.

#include "cdtestutil.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <cmath>
#include <memory>

using namespace cdtest;
using tarl::TarnVArray;
using tarl::test::PlatformHarness;

namespace {

const QString Instance = QStringLiteral("cd1");

// A scan of 100 databoxes around 45 with a bump in the middle; each scan differs a little, as
// an identical profile is refused as a frozen scanner.
TarnVArray scan(int n)
{
    TarnVArray values;
    for (int i = 0; i < 100; ++i) {
        const double bump = 3.0 * std::exp(-std::pow((i - 50) / 8.0, 2));
        const double ripple = 0.2 * std::sin(0.7 * i + 0.9 * n);
        values.append(QVariant(45.0 + bump + ripple));
    }
    return values;
}

bool anyNonZero(const TarnVArray& values)
{
    for (const QVariant& v : values)
        if (std::fabs(v.toDouble()) > 1e-9)
            return true;
    return false;
}

bool allFinite(const TarnVArray& values)
{
    for (const QVariant& v : values)
        if (!std::isfinite(v.toDouble()))
            return false;
    return true;
}

} // namespace

class TestCdEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rawProfilesRunTheChain();
    void scannerTimeoutRaisesSheetBreak();

private:
    QVariant value(const QString& name) const { return observe(plugin, Instance + name).values.value(0); }
    TarnVArray values(const QString& name) const { return observe(plugin, Instance + name).values; }
    void request(const QString& name, const QVariant& v)
    {
        TarnVArray a;
        a.append(v);
        QVERIFY(harness->requestUpdate(Instance + name, a, 0, QVariant(QStringLiteral("test"))));
    }

    std::unique_ptr<PlatformHarness> harness;
    tarl::PluginInterface* plugin = nullptr;
};

void TestCdEndToEnd::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    plugin = harness->loadPlugin(PlatformHarness::pluginFile(QStringLiteral("cdcontrol")), Instance);
    QVERIFY(plugin);
    QVERIFY(harness->waitForPublication(Instance + QStringLiteral(".Scanner.Profile.RawArray")));

    // The simulation is on for a fresh instance; this test is the scanner.
    request(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Simulation.ScannerCycleTime")).toDouble(), 0.0, 30000);
    // A short machine: 10 m of web at 300 m/min gives a transport delay of a few seconds.
    request(QStringLiteral(".Machine.WebLength"), 10);
    request(QStringLiteral(".Machine.ReelSpeed"), 300.0);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Machine.TransportDelay")).toDouble() < 10.0, 30000);
    // A scanner profile time-out well beyond the pace of this test's scans.
    request(QStringLiteral(".Scanner.Profile.Timeout"), 3.0);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Scanner.Profile.Timeout")).toDouble(), 3.0, 30000);
    QCOMPARE(value(QStringLiteral(".Actuator.GlobalMode")).toInt(), 0);
}

void TestCdEndToEnd::cleanupTestCase()
{
    harness.reset();
}

void TestCdEndToEnd::rawProfilesRunTheChain()
{
    const TarnVArray setpointsBefore = values(QStringLiteral(".Actuator.Setpoint.Array"));
    QCOMPARE(setpointsBefore.size(), 10);
    const int depth = value(QStringLiteral(".CdControl.Counter")).toInt();
    QVERIFY2(depth >= 1, qPrintable(QString::number(depth)));

    // Scans until a control action: the counter runs down by one per accepted profile.
    QList<int> counters;
    bool acted = false;
    for (int n = 0; n < 3 * depth + 6 && !acted; ++n) {
        const TarnVArray raw = scan(n);
        QVERIFY(harness->requestUpdate(Instance + QStringLiteral(".Scanner.Profile.RawArray"), raw, 0,
                                       QVariant(QStringLiteral("scanner"))));
        // The chain runs inside the raw profile's update; the scan has been handled once the
        // counter has run down by one, or a control action has reloaded it.
        const int before = counters.isEmpty() ? depth : counters.last();
        QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".CdControl.Counter")).toInt() != before ||
                                     value(QStringLiteral(".Machine.RemainingDelay")).toDouble() > 0.0,
                                 30000);
        counters.append(value(QStringLiteral(".CdControl.Counter")).toInt());
        // A reloaded counter comes with the action's remaining delay.
        if (counters.last() > before)
            QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Machine.RemainingDelay")).toDouble() > 0.0, 30000);
        acted = value(QStringLiteral(".Machine.RemainingDelay")).toDouble() > 0.0;
    }
    QStringList seen;
    for (int c : qAsConst(counters))
        seen << QString::number(c);
    QVERIFY2(acted, qPrintable(QStringLiteral("counter: ") + seen.join(QLatin1Char(' '))));
    // The counter ran down one by one before the action, and was reloaded by it.
    QVERIFY2(counters.size() >= depth, qPrintable(seen.join(QLatin1Char(' '))));
    for (int i = 1; i + 1 < counters.size(); ++i)
        QVERIFY2(counters.at(i) == counters.at(i - 1) - 1 || counters.at(i - 1) == 0,
                 qPrintable(QStringLiteral("%1 then %2").arg(counters.at(i - 1)).arg(counters.at(i))));
    QCOMPARE(counters.last(), depth);

    // The position delta and the new setpoints are out, finite and within the actuator range.
    const TarnVArray delta = values(QStringLiteral(".CdControl.PositionDelta.Array"));
    QCOMPARE(delta.size(), 10);
    QVERIFY(anyNonZero(delta));
    QVERIFY(allFinite(delta));
    const TarnVArray setpoints = values(QStringLiteral(".Actuator.Setpoint.Array"));
    QVERIFY(allFinite(setpoints));
    QVERIFY(vlist(setpoints) != vlist(setpointsBefore));
    const double maximum = value(QStringLiteral(".Actuator.Position.Maximum")).toDouble();
    const double minimum = value(QStringLiteral(".Actuator.Position.Minimum")).toDouble();
    for (const QVariant& v : setpoints)
        QVERIFY(v.toDouble() >= minimum && v.toDouble() <= maximum);

    // The remaining delay counts down second by second to 0.
    const double start = value(QStringLiteral(".Machine.RemainingDelay")).toDouble();
    QVERIFY(start >= 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Machine.RemainingDelay")).toDouble() < start, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Machine.RemainingDelay")).toDouble(), 0.0,
                              int(start * 1000) + 2500);
}

void TestCdEndToEnd::scannerTimeoutRaisesSheetBreak()
{
    auto sendScan = [this](int n) {
        QVERIFY(harness->requestUpdate(Instance + QStringLiteral(".Scanner.Profile.RawArray"), scan(n), 0,
                                       QVariant(QStringLiteral("scanner"))));
    };
    auto breakLines = [this] {
        int lines = 0;
        for (const QVariant& line : values(QStringLiteral(".Alarms.History")))
            lines +=
                line.toString().endsWith(QStringLiteral("*** scanner profile timeout --> sheet break ***"))
                    ? 1
                    : 0;
        return lines;
    };
    // A valid profile (the countdown above may have outlasted the time-out) restarts the watch.
    sendScan(500);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Machine.SheetBreak")).toBool(), false, 30000);
    const int linesBefore = breakLines();

    // No more profiles: after the 3 s time-out the sheet break is raised and logged.
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Machine.SheetBreak")).toBool(), true, 30000);
    QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(
        values(QStringLiteral(".Alarms.History"))
            .value(0)
            .toString()
            .endsWith(QStringLiteral("  LOG     *** scanner profile timeout --> sheet break ***")),
        30000);
    QCOMPARE(breakLines(), linesBefore + 1);
    // In auto mode the counter goes back to the minimum filter depth (published after the line).
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".CdControl.Counter")).toInt(), 4, 30000);

    // The time-out timer stopped: a longer silence adds no second line.
    QTest::qWait(3500);
    QCOMPARE(breakLines(), linesBefore + 1);

    // The first valid profile after the break clears it with its own line.
    sendScan(1000);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Machine.SheetBreak")).toBool(), false, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        values(QStringLiteral(".Alarms.History"))
            .value(0)
            .toString()
            .endsWith(QStringLiteral("^^^ first valid scanner profile array after sheet break ^^^")),
        30000);
}

QTEST_MAIN(TestCdEndToEnd)
#include "tst_cdendtoend.moc"
