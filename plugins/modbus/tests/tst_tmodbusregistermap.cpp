// The register map of a steam-box slave board: block addresses and counts, where every field
// sits, how it is scaled, and which status register sets which bit.

#include "tmodbusregistermap.h"

#include <QtTest>

#include <array>

using namespace tarl::tmodbusmap;
using tarl::TModBusCommon;

namespace {

// Zone tables with a value of its own in every field of every zone.
TModBusCommon distinctTables(int zones, int group)
{
    // The slave count rounds up, so a last board with a partial group still counts: 10 zones in
    // groups of 8 give (10 + 7) / 8 = 2, and 20 zones give 3.
    TModBusCommon c;
    c.groupSize = group;
    c.slaveCount = (zones + group - 1) / group;
    // Sizing comes before the loops below, which write by index. The whole-number fields start 100
    // apart, so with fewer than 100 zones no two of them share a value and a swapped pair of
    // fields shows.
    c.ResizeZoneTables(zones);
    for (int z = 0; z < zones; ++z) {
        c.setPosition[z] = 10.0 + z + 0.25;
        c.resetFaults[z] = 100 + z;
        c.zeroDrift[z] = 200 + z;
        c.autoResetEnable[z] = 300 + z;
        c.autoResetManual[z] = 400 + z;
        c.extraPulsesFaultLimit[z] = 500 + z;
        c.openOrCloseStopLimit[z] = 600 + z;
        c.driftAlarmLimit[z] = 700 + z;
        c.openAlarmLimit[z] = 80.0 + z;
        c.startCalibration[z] = 800 + z;
        c.stopCalibration[z] = 900 + z;
        c.pulseControlEnable[z] = 1000 + z;
        c.hysteresis[z] = 0.5 + z / 100.0;
        c.motorSpeed[z] = 1.5 + z / 10.0;
        c.pulsesFullStroke[z] = 1100 + z;
        c.beamPosition[z] = 1200 + z;
    }
    // These three tables are indexed by slave, not by zone, and get one value per board.
    for (int s = 0; s < c.slaveCount; ++s) {
        c.parameter16[s] = 1300 + s;
        c.parameter17[s] = 1400 + s;
        c.parameter18[s] = 1500 + s;
    }
    return c;
}

} // namespace

// Checks the map on plain register buffers, with no link open. QtTest runs the private slots and
// calls the slot of the same name ending in _data first, for the rows that QFETCH reads.
class TestTModBusRegisterMap : public QObject {
    Q_OBJECT
private slots:
    void spans_data();
    void spans();
    void largestGroup();
    void writeBlocks_data();
    void writeBlocks();
    void readBlocks_data();
    void readBlocks();
    void scaling_data();
    void scaling();
    void statusBits_data();
    void statusBits();
    void readPositionNeedsSlope();
};

void TestTModBusRegisterMap::spans_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    // A count is fields times group size plus the single registers of the slave: 8 * 8 = 64 here,
    // 7 * 8 + 1 = 57 for block 2 and 8 + 2 = 10 for block 3.
    QTest::newRow("g8 write 1") << 8 << int(WriteBlock1) << 999 << 64;
    QTest::newRow("g8 write 2") << 8 << int(WriteBlock2) << 1063 << 57;
    QTest::newRow("g8 write 3") << 8 << int(WriteBlock3) << 1120 << 10;
    QTest::newRow("g8 read 1") << 8 << int(ReadBlock1) << 1999 << 64;
    QTest::newRow("g8 read 2") << 8 << int(ReadBlock2) << 2063 << 64;
    QTest::newRow("g8 read 3") << 8 << int(ReadBlock3) << 2127 << 40;
    // With one zone per slave the first two blocks take 8 registers each, so the third starts at
    // 999 + 8 + 8 = 1015.
    QTest::newRow("g1 write 3") << 1 << int(WriteBlock3) << 1015 << 3;
    QTest::newRow("g16 read 1") << 16 << int(ReadBlock1) << 1999 << 128;
}

void TestTModBusRegisterMap::spans()
{
    QFETCH(int, group);
    QFETCH(int, block);
    QFETCH(int, address);
    QFETCH(int, count);
    const BlockSpan s = span(Block(block), group);
    QCOMPARE(s.address, address);
    QCOMPARE(s.count, count);
    // The write blocks join without a gap, up to 1001 + 16g.
    const BlockSpan w1 = span(WriteBlock1, group), w2 = span(WriteBlock2, group),
                    w3 = span(WriteBlock3, group);
    QCOMPARE(w1.address + w1.count, w2.address);
    QCOMPARE(w2.address + w2.count, w3.address);
    // The last address is inclusive, hence the - 1: for a group of 8, 1120 + 10 - 1 = 1129 = 1001
    // + 128.
    QCOMPARE(w3.address + w3.count - 1, 1001 + 16 * group);
    const BlockSpan r3 = span(ReadBlock3, group);
    // The 21 is the 8 + 8 + 5 fields of the three read blocks. For a group of 8 the end is 2127 +
    // 40 - 1 = 2166 = 1998 + 168.
    QCOMPARE(r3.address + r3.count - 1, 1998 + 21 * group);
}

void TestTModBusRegisterMap::largestGroup()
{
    // Modbus allows at most 125 registers in one read. Eight fields of 15 zones make 120, while 16
    // zones would make 128, although span() still computes that block.
    QCOMPARE(largestPollableGroup(), 15);
}

void TestTModBusRegisterMap::writeBlocks_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("slave");
    QTest::newRow("8 zones, slave 1") << 8 << 1;
    QTest::newRow("10 zones, slave 1") << 10 << 1;
    QTest::newRow("10 zones, slave 2 (two zones)") << 10 << 2;
    QTest::newRow("20 zones, slave 2") << 20 << 2;
    QTest::newRow("20 zones, slave 3 (four zones)") << 20 << 3;
}

void TestTModBusRegisterMap::writeBlocks()
{
    QFETCH(int, zones);
    QFETCH(int, slave);
    const int g = 8;
    const TModBusCommon c = distinctTables(zones, g);
    // The buffers start at zero, which the checks past the end of each block rely on.
    std::array<uint16_t, RegisterBufferSize> w1{}, w2{}, w3{};
    fillWriteBlock(WriteBlock1, c, slave, w1.data());
    fillWriteBlock(WriteBlock2, c, slave, w2.data());
    fillWriteBlock(WriteBlock3, c, slave, w3.data());
    for (int i = 0; i < g; ++i) {
        // Slaves count from 1 and zones from 0: position 1 of slave 2 is zone 9. With 10 zones,
        // positions 2 to 7 of that slave have no zone and their registers must be 0.
        const int z = (slave - 1) * g + i;
        const bool zone = z < zones;
        auto expect = [&](int v) { return zone ? v : 0; };
        // The tables leave slope and offset at their defaults, which have to act as 100 and 0
        // here: zone 9 is set to 19.25 and goes out as 1925.
        QCOMPARE(int(w1[i]), expect(int(1000 + 100 * z + 25)));
        QCOMPARE(int(w1[g + i]), expect(100 + z));
        QCOMPARE(int(w1[2 * g + i]), expect(200 + z));
        QCOMPARE(int(w1[3 * g + i]), expect(300 + z));
        QCOMPARE(int(w1[4 * g + i]), expect(400 + z));
        QCOMPARE(int(w1[5 * g + i]), expect(500 + z));
        QCOMPARE(int(w1[6 * g + i]), expect(600 + z));
        QCOMPARE(int(w1[7 * g + i]), expect(700 + z));
        QCOMPARE(int(w2[i]), expect(8000 + 100 * z));
        QCOMPARE(int(w2[g + i]), expect(800 + z));
        QCOMPARE(int(w2[2 * g + i]), expect(900 + z));
        QCOMPARE(int(w2[3 * g + i]), expect(1000 + z));
        // Hysteresis and motor speed go out in hundredths: zone 9 has 0.59 and 2.4, sent as 59 and
        // 240.
        QCOMPARE(int(w2[4 * g + i]), expect(50 + z));
        QCOMPARE(int(w2[5 * g + i]), expect(150 + 10 * z));
        QCOMPARE(int(w2[6 * g + i]), expect(1100 + z));
        QCOMPARE(int(w3[i]), expect(1200 + z));
    }
    // The per-slave value follows the seven zone fields, at index 56 for a group of 8, and stays
    // filled even when the slave has fewer zones than positions.
    QCOMPARE(int(w2[7 * g]), 1300 + slave - 1);
    QCOMPARE(int(w3[g]), 1400 + slave - 1);
    QCOMPARE(int(w3[g + 1]), 1500 + slave - 1);
    // Nothing beyond each block.
    QCOMPARE(int(w1[8 * g]), 0);
    QCOMPARE(int(w2[7 * g + 1]), 0);
    QCOMPARE(int(w3[g + 2]), 0);
}

void TestTModBusRegisterMap::readBlocks_data()
{
    writeBlocks_data();
}

void TestTModBusRegisterMap::readBlocks()
{
    QFETCH(int, zones);
    QFETCH(int, slave);
    const int g = 8;
    TModBusCommon c = distinctTables(zones, g);
    // A copy from before the reads, to show that zones of other slaves keep their values.
    TModBusCommon before = c;
    std::array<uint16_t, RegisterBufferSize> r1{}, r2{}, r3{};
    for (int i = 0; i < g; ++i) {
        r1[i] = uint16_t(2000 + i);
        for (int k = 1; k < 8; ++k)
            r1[k * g + i] = uint16_t(k * 10 + i);
        for (int k = 0; k < 8; ++k)
            r2[k * g + i] = uint16_t(100 + k * 10 + i);
        // This must follow the loop above, which has just put 140 + i in the same register. For i
        // = 0 it holds 65531, to be read back as -5.
        r2[4 * g + i] = uint16_t(-5 - i); // drifting minimum, negative
        for (int k = 0; k < 5; ++k)
            r3[k * g + i] = uint16_t(3000 + k * 100 + i);
    }
    storeReadBlock(ReadBlock1, c, slave, r1.data());
    storeReadBlock(ReadBlock2, c, slave, r2.data());
    storeReadBlock(ReadBlock3, c, slave, r3.data());
    for (int z = 0; z < zones; ++z) {
        // Position of the zone within this slave's group. Below 0 or from g on, the zone belongs
        // to another board: zone 9 gives 9 for slave 1 but 1 for slave 2.
        const int i = z - (slave - 1) * g;
        if (i < 0 || i >= g) {
            // One field from each read block is enough to show that none of the three stores
            // reached a foreign zone.
            QCOMPARE(c.actPosition[z], before.actPosition[z]);
            QCOMPARE(c.temperature[z], before.temperature[z]);
            QCOMPARE(c.openLimit[z], before.openLimit[z]);
            continue;
        }
        QCOMPARE(c.actPosition[z], (2000 + i) / 100.0);
        QCOMPARE(c.availability[z], 10 + i);
        QCOMPARE(c.doesNotCalibrate[z], 20 + i);
        QCOMPARE(c.closeStopFault[z], 30 + i);
        QCOMPARE(c.extraPulsesFault[z], 40 + i);
        QCOMPARE(c.openStopFault[z], 50 + i);
        QCOMPARE(c.generalFault[z], 60 + i);
        QCOMPARE(c.calibrationOn[z], 70 + i);
        QCOMPARE(c.eceCommStatus[z], 100 + i);
        QCOMPARE(c.driftAlarm[z], 110 + i);
        QCOMPARE(c.notCalibrated[z], 120 + i);
        QCOMPARE(c.drifting[z], 130 + i);
        QCOMPARE(c.driftingMin[z], -5 - i);
        QCOMPARE(c.driftingMax[z], 150 + i);
        QCOMPARE(c.openLimit[z], 160 + i);
        QCOMPARE(c.openLimitMin[z], 170 + i);
        // The open limit fields straddle two blocks: the maximum is the first field of block 3,
        // right after the minimum that ends block 2.
        QCOMPARE(c.openLimitMax[z], 3000 + i);
        QCOMPARE(c.driftInAutoReset[z], 3100 + i);
        QCOMPARE(c.temperature[z], (3200 + i) / 100.0);
        QCOMPARE(c.voltage[z], (3300 + i) / 100.0);
        QCOMPARE(c.voltageMin[z], (3400 + i) / 100.0);
        // All ten status registers were non-zero. Block 1 sets the low seven bits and block 2 the
        // next three, so storing the second block must keep the bits of the first.
        QCOMPARE(c.actStatusBits[z], 0x3FF);
    }
}

void TestTModBusRegisterMap::scaling_data()
{
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("reg");
    QTest::newRow("37.25 % at slope 100") << 37.25 << 100.0 << 0.0 << 3725;
    // (10 + 2.5) * 100 = 1250; adding the offset after scaling would give 1002.5 instead.
    QTest::newRow("offset added before scaling") << 10.0 << 100.0 << 2.5 << 1250;
    QTest::newRow("half rounds up") << 0.125 << 100.0 << 0.0 << 13;
    QTest::newRow("negative slope, two's complement") << 20.0 << -50.0 << 0.0 << 65536 - 1000;
    // 70000 - 65536 = 4464 is what goes out, so this setpoint does not survive the way back: it
    // reads as 44.64.
    QTest::newRow("beyond 16 bits: the low 16 bits") << 700.0 << 100.0 << 0.0 << (70000 & 0xFFFF);
    QTest::newRow("negative setpoint") << -0.01 << 100.0 << 0.0 << 65535;
}

void TestTModBusRegisterMap::scaling()
{
    QFETCH(double, setpoint);
    QFETCH(double, slope);
    QFETCH(double, offset);
    QFETCH(int, reg);
    TModBusCommon c;
    c.ResizeZoneTables(8);
    c.positionSlope = slope;
    c.positionOffset = offset;
    c.setPosition[0] = setpoint;
    c.openAlarmLimit[0] = 95.0;
    c.hysteresis[0] = 0.9;
    c.motorSpeed[0] = 2.5;
    std::array<uint16_t, RegisterBufferSize> w{};
    fillWriteBlock(WriteBlock1, c, 1, w.data());
    QCOMPARE(int(w[0]), reg);
    std::array<uint16_t, RegisterBufferSize> w2{};
    fillWriteBlock(WriteBlock2, c, 1, w2.data());
    // These three keep their fixed factor of 100 in every row, also at slope -50: slope and offset
    // apply to positions only.
    QCOMPARE(int(w2[0]), 9500);
    QCOMPARE(int(w2[4 * 8]), 90);
    QCOMPARE(int(w2[5 * 8]), 250);

    // Read back: signed register / slope - offset, two decimals.
    std::array<uint16_t, RegisterBufferSize> r{};
    r[0] = uint16_t(reg);
    storeReadBlock(ReadBlock1, c, 1, r.data());
    // The cast to int16_t restores the sign: 64536 becomes -1000, and -1000 / -50 gives 20 again.
    // The half-step row comes back as 0.13, not 0.125.
    const double expected = qRound(100.0 * (int16_t(uint16_t(reg)) / slope - offset)) / 100.0;
    QCOMPARE(c.actPosition[0], expected);
}

void TestTModBusRegisterMap::statusBits_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("bit");
    QTest::newRow("availability") << int(ReadBlock1) << 1 << 0x0001;
    QTest::newRow("does not calibrate") << int(ReadBlock1) << 2 << 0x0002;
    QTest::newRow("close stop fault") << int(ReadBlock1) << 3 << 0x0004;
    QTest::newRow("extra pulses fault") << int(ReadBlock1) << 4 << 0x0008;
    QTest::newRow("open stop fault") << int(ReadBlock1) << 5 << 0x0010;
    QTest::newRow("general fault") << int(ReadBlock1) << 6 << 0x0020;
    QTest::newRow("calibration on") << int(ReadBlock1) << 7 << 0x0040;
    // The bits run on from block 1, whose last one is 0x0040, although the field numbers start
    // again at 0.
    QTest::newRow("ECE communication") << int(ReadBlock2) << 0 << 0x0080;
    QTest::newRow("drift alarm") << int(ReadBlock2) << 1 << 0x0100;
    QTest::newRow("not calibrated") << int(ReadBlock2) << 2 << 0x0200;
    QTest::newRow("position: none") << int(ReadBlock1) << 0 << 0;
    QTest::newRow("drifting: none") << int(ReadBlock2) << 3 << 0;
}

void TestTModBusRegisterMap::statusBits()
{
    QFETCH(int, block);
    QFETCH(int, field);
    QFETCH(int, bit);
    QCOMPARE(statusBit(Block(block), field), bit);
    // A field without a status bit has nothing to set or clear, so its row ends here.
    if (bit == 0)
        return;
    TModBusCommon c;
    c.ResizeZoneTables(8);
    // The tested bit starts clear and the other nine set, so only the store can set it: for 0x0004
    // the start value is 0x83FB.
    c.actStatusBits[2] = 0x8000 | (0x3FF & ~bit); // bits the cycle never touches stay
    std::array<uint16_t, RegisterBufferSize> r{};
    // Zone 2 of the field, such as register 26 for field 3. The value 7 shows that any non-zero
    // register, not just 1, sets the bit.
    r[field * 8 + 2] = 7;
    storeReadBlock(Block(block), c, 1, r.data());
    QVERIFY(c.actStatusBits[2] & bit);
    QVERIFY(c.actStatusBits[2] & 0x8000);
    // The bit follows the latest read and does not latch: a zero register clears it again.
    r[field * 8 + 2] = 0;
    storeReadBlock(Block(block), c, 1, r.data());
    QVERIFY(!(c.actStatusBits[2] & bit));
    QVERIFY(c.actStatusBits[2] & 0x8000);
}

void TestTModBusRegisterMap::readPositionNeedsSlope()
{
    TModBusCommon c;
    c.ResizeZoneTables(8);
    c.actPosition[0] = 12.5;
    // Reading divides by the slope, and 4000 / 0.000001 would give a position of four thousand
    // million. With a slope this close to zero the old position stays.
    c.positionSlope = 0.000001;
    std::array<uint16_t, RegisterBufferSize> r{};
    r[0] = 4000;
    storeReadBlock(ReadBlock1, c, 1, r.data());
    QCOMPARE(c.actPosition[0], 12.5);
}

// The tests need no event loop or application object, so the main function creates none.
QTEST_APPLESS_MAIN(TestTModBusRegisterMap)
#include "tst_tmodbusregistermap.moc"
