// The per-zone tables of the steam-box link: sizes and defaults after a resize.

#include "tmodbuscommon.h"

#include <QtTest>

#include <limits>

using tarl::TModBusCommon;

// Qt Test runs the private slots in order of declaration and calls resize() once for each row of
// resize_data(). Every test builds its own holder, so none relies on what another left behind.
class TestTModBusCommon : public QObject {
    Q_OBJECT
private slots:
    void freshObject();
    void resize_data();
    void resize();
    void resizeResetsOldValues();
    void resizedAgainAndAgain();
};

namespace {

// A holder of the tables that notes what they held when told of a resize.
class Watching : public TModBusCommon {
public:
    // Runs while ResizeZoneTables is still at work. Noting the state here, not after the call
    // returns, is what shows whether the tables were already complete when the holder was told:
    // one table sized by zones, one by slaves, and one element whose default is not 0.
    void ZoneTablesResized() override
    {
        ++calls;
        seenZones = setPosition.size();
        seenSlaves = parameter17.size();
        // An empty table has no last element to read, so -1 stands for it; a filled one should
        // give the default 1.
        seenLast = beamPosition.isEmpty() ? -1 : beamPosition.last();
    }
    int calls = 0;
    int seenZones = -1;
    int seenSlaves = -1;
    // Differs from the -1 noted for an empty table, so a resize to no zones cannot pass on the
    // initial value.
    int seenLast = -2;
};

} // namespace

// Before any resize the zone and slave tables are empty, while the alarm table already has its
// full 600 elements.
void TestTModBusCommon::freshObject()
{
    TModBusCommon c;
    QCOMPARE(c.alarmData.size(), 600);
    for (int v : c.alarmData)
        QCOMPARE(v, 0);
    QCOMPARE(c.setPosition.size(), 0);
    QCOMPARE(c.parameter17.size(), 0);
    QCOMPARE(c.addressTable.size(), 0);
    QCOMPARE(c.pollCycle, 10000);
    QCOMPARE(c.linkTimeout, 10000);
    QCOMPARE(c.positionSlope, 100.0);
    QCOMPARE(c.positionDeadBand, 0.5);
    QCOMPARE(c.actuatorSystem, 40);
    QVERIFY(!c.linkUp);
}

void TestTModBusCommon::resize_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("slaves");
    // In each row with zones the slave count is the zones divided by 8, rounded up: 20 zones give
    // 3, 300 give 38, 496 give 62.
    QTest::newRow("8 zones, one slave") << 8 << 1;
    QTest::newRow("20 zones, three slaves") << 20 << 3;
    QTest::newRow("300 zones, beyond the inline storage") << 300 << 38;
    QTest::newRow("no zones, the per-slave tables still sized") << 0 << 1;
    QTest::newRow("the largest link, 496 zones on 62 slaves") << 496 << 62;
}

void TestTModBusCommon::resize()
{
    QFETCH(int, zones);
    QFETCH(int, slaves);
    TModBusCommon c;
    // Set before the resize, which is handed only the zone count: the per-slave tables take their
    // length from this field.
    c.slaveCount = slaves;
    c.ResizeZoneTables(zones);
    QCOMPARE(c.zoneCount, zones);

    // Points at the table in the holder, so nothing is copied, and carries the name because a
    // failure inside the shared loop would not tell which table was wrong.
    struct IntRow {
        const tarl::IntTable* table;
        int def;
        const char* name;
    };
    const IntRow ints[] = {
        {&c.setCommand, 10, "setCommand"},
        {&c.resetFaults, 0, "resetFaults"},
        {&c.zeroDrift, 0, "zeroDrift"},
        {&c.autoResetEnable, 1, "autoResetEnable"},
        {&c.autoResetManual, 0, "autoResetManual"},
        {&c.extraPulsesFaultLimit, 4, "extraPulsesFaultLimit"},
        {&c.openOrCloseStopLimit, 2000, "openOrCloseStopLimit"},
        {&c.driftAlarmLimit, 5, "driftAlarmLimit"},
        {&c.startCalibration, 0, "startCalibration"},
        {&c.stopCalibration, 0, "stopCalibration"},
        {&c.pulseControlEnable, 1, "pulseControlEnable"},
        {&c.pulsesFullStroke, 300, "pulsesFullStroke"},
        {&c.beamPosition, 1, "beamPosition"},
        {&c.actStatus, 0, "actStatus"},
        {&c.actStatusBits, 0, "actStatusBits"},
        {&c.availability, 0, "availability"},
        {&c.doesNotCalibrate, 0, "doesNotCalibrate"},
        {&c.closeStopFault, 0, "closeStopFault"},
        {&c.extraPulsesFault, 0, "extraPulsesFault"},
        {&c.openStopFault, 0, "openStopFault"},
        {&c.generalFault, 0, "generalFault"},
        {&c.calibrationOn, 0, "calibrationOn"},
        {&c.eceCommStatus, 0, "eceCommStatus"},
        {&c.driftAlarm, 0, "driftAlarm"},
        {&c.notCalibrated, 0, "notCalibrated"},
        {&c.drifting, 0, "drifting"},
        {&c.driftingMin, 0, "driftingMin"},
        {&c.driftingMax, 0, "driftingMax"},
        {&c.openLimit, 300, "openLimit"},
        {&c.openLimitMin, 300, "openLimitMin"},
        {&c.openLimitMax, 300, "openLimitMax"},
        {&c.driftInAutoReset, 0, "driftInAutoReset"},
    };
    for (const IntRow& row : ints) {
        // Checked apart from the values: with no zones the loop below has nothing to visit, and
        // the size is all that is tested.
        QVERIFY2(row.table->size() == zones, row.name);
        for (int v : *row.table)
            QVERIFY2(v == row.def, row.name);
    }
    struct DoubleRow {
        const tarl::DoubleTable* table;
        double def;
        const char* name;
    };
    const DoubleRow doubles[] = {
        {&c.setPosition, 0.0, "setPosition"}, {&c.openAlarmLimit, 95.0, "openAlarmLimit"},
        {&c.hysteresis, 0.9, "hysteresis"},   {&c.motorSpeed, 2.0, "motorSpeed"},
        {&c.actPosition, 0.0, "actPosition"}, {&c.temperature, 35.0, "temperature"},
        {&c.voltage, 24.0, "voltage"},        {&c.voltageMin, 23.5, "voltageMin"},
    };
    for (const DoubleRow& row : doubles) {
        QVERIFY2(row.table->size() == zones, row.name);
        for (double v : *row.table)
            QVERIFY2(v == row.def, row.name);
    }
    QCOMPARE(c.parameter16.size(), slaves);
    QCOMPARE(c.parameter17.size(), slaves);
    QCOMPARE(c.parameter18.size(), slaves);
    QCOMPARE(c.parameter16.value(0), 0);
    QCOMPARE(c.parameter17.value(0), 50);
    // Reads the last slave's element, index 61 for 62 slaves, so a table filled only at its start
    // would fail.
    QCOMPARE(c.parameter18.value(slaves - 1), 100);
    QCOMPARE(c.alarmData.size(), 600);
    QCOMPARE(c.addressTable.size(), 0);
}

void TestTModBusCommon::resizeResetsOldValues()
{
    TModBusCommon c;
    c.ResizeZoneTables(8);
    c.setPosition[3] = 42.0;
    c.hysteresis[0] = 5.0;
    c.addressTable.append(7);
    c.alarmData[5] = 1;
    c.ResizeZoneTables(12);
    QCOMPARE(c.setPosition.size(), 12);
    QCOMPARE(c.setPosition[3], 0.0);
    QCOMPARE(c.hysteresis[0], 0.9);
    QCOMPARE(c.addressTable.size(), 1);
    QCOMPARE(c.alarmData[5], 1);
}

// One holder through a run of resizes: past the inline storage with values of every kind in
// the tables (NaN and the type's extremes among them), back to a few zones with another slave
// count, to none, and past the inline storage again. Each resize leaves every element at its
// default, sized to the zones and slaves of that moment, and the tables are complete by the time
// the holder is told.
void TestTModBusCommon::resizedAgainAndAgain()
{
    Watching c;
    // The order matters, since each step starts from the tables the one before left: shrinking,
    // emptying, growing from nothing, then one zone fewer (257 to 256).
    const struct Step {
        int zones;
        int slaves;
    } steps[] = {{300, 38}, {8, 2}, {0, 1}, {257, 33}, {256, 32}, {1, 1}};
    int calls = 0;
    for (const Step& step : steps) {
        const QByteArray at = QByteArray::number(step.zones) + " zones";
        // What the previous part of the run left in the tables.
        for (int z = 0; z < c.setPosition.size(); ++z) {
            // NaN equals nothing, itself included, so an element left over fails the check against
            // 0.0. The other values written here likewise differ from their tables' defaults. On
            // the first step the tables are still empty and the loop does nothing.
            c.setPosition[z] = std::numeric_limits<double>::quiet_NaN();
            c.hysteresis[z] = -std::numeric_limits<double>::infinity();
            c.setCommand[z] = std::numeric_limits<int>::min();
            c.openLimitMax[z] = std::numeric_limits<int>::max();
            c.beamPosition[z] = 0;
            c.voltageMin[z] = std::numeric_limits<double>::max();
        }
        for (int s = 0; s < c.parameter18.size(); ++s)
            c.parameter18[s] = -1;
        // The last of the 600 alarms, there before the first resize too; a resize that cut or
        // refilled the table would lose the 7.
        c.alarmData[599] = 7;
        c.slaveCount = step.slaves;
        c.ResizeZoneTables(step.zones);
        ++calls;
        // Exactly one notice per resize, the one to no zones included.
        QVERIFY2(c.calls == calls, at.constData());
        QVERIFY2(c.seenZones == step.zones, at.constData());
        QVERIFY2(c.seenSlaves == step.slaves, at.constData());
        // The loop above left 0 in every beam position, so seeing 1 in the hook means the defaults
        // were in place before the call. For the step to 0 zones the hook notes -1.
        QVERIFY2(c.seenLast == (step.zones > 0 ? 1 : -1), at.constData());
        QVERIFY2(c.zoneCount == step.zones, at.constData());
        for (int z = 0; z < step.zones; ++z) {
            QVERIFY2(c.setPosition[z] == 0.0, at.constData());
            QVERIFY2(c.hysteresis[z] == 0.9, at.constData());
            QVERIFY2(c.setCommand[z] == 10, at.constData());
            QVERIFY2(c.openLimitMax[z] == 300, at.constData());
            QVERIFY2(c.beamPosition[z] == 1, at.constData());
            QVERIFY2(c.voltageMin[z] == 23.5, at.constData());
        }
        // These two tables were not overwritten above, so only their sizes are checked here.
        QVERIFY2(c.actStatus.size() == step.zones && c.temperature.size() == step.zones, at.constData());
        QVERIFY2(c.parameter18.size() == step.slaves, at.constData());
        for (int v : c.parameter18)
            QVERIFY2(v == 100, at.constData());
        // The alarms are nobody's zones: kept as they stood.
        QVERIFY2(c.alarmData.size() == 600 && c.alarmData[599] == 7, at.constData());
    }
}

// Runs without a QCoreApplication: the tests call the holder directly and need no event loop.
QTEST_APPLESS_MAIN(TestTModBusCommon)
#include "tst_tmodbuscommon.moc"
