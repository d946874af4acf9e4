// Command frames of the LVM ring, byte for byte: the block check, addresses of 2 and 3 digits,
// simulated reply forms, limits of the position field, and every command 0 to 110 read back by
// the ring simulator's own codec (check digits, character, data width, ETX bytes).

#include "ringtestutil.h"

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

// ETX bytes beyond the two of every frame, and the data widths, as the ring expects them.
int expectedTrailer(int c)
{
    // Commands are matched by number from here down, and what no case takes ends at 0. Command 24
    // is in this list, so its frame must close with 2 + 10 = 12 ETX bytes.
    const QList<int> ten{1, 3, 5, 7, 11, 13, 16, 18, 24, 27};
    if (ten.contains(c))
        return 10;
    if (c >= 43 && c <= 45)
        return 50;
    if ((c >= 52 && c <= 54) || c == 63)
        return 25;
    // The last condition has no upper end: each command from 88 on expects 20, so a new one past
    // 110 would too unless it gets a case of its own. Commands 86 and 87 are left out here and
    // reach the 40 further down.
    if ((c >= 55 && c <= 62) || (c >= 73 && c <= 75) || c == 84 || c == 85 || c >= 88)
        return 20;
    if ((c >= 64 && c <= 71) || (c >= 76 && c <= 78))
        return 60;
    if ((c >= 79 && c <= 83) || c == 86 || c == 87)
        return 40;
    // Command 10 ends up here, which is why the worked example closes with just two ETX bytes.
    return 0;
}

// Width of the data field in characters, blanks included. A short value is padded: the "?" of
// command 10 goes out as one character and seven blanks.
int expectedWidth(int c)
{
    if (QList<int>{0, 2, 8, 9, 14, 15, 17}.contains(c))
        return 0;
    if (QList<int>{19, 22, 24, 86}.contains(c))
        return 63;
    return c == 21 ? 36 : 8;
}

// Indexed by command number, 0 to 101: entry 10 is 'P' and entry 86 is '%'. A blank at 2, 8, 9,
// 14, 15 and 17 is the expected character itself, not a gap, so inserting or dropping one shifts
// every later command.
const char* const LineChars =
    "?A DDEEI  PGGW  H C!KL$N#RSSUZJJYVTTTTTXXXXXXXXXKKKKKKKKKKKKKKKKKKKKKKKKBKKKKKKXXXQMMM%MMMMMMMMKKKMIKO";

} // namespace

// One plug-in instance is loaded for the whole run and shared by the tests, which write its fields
// directly, build frames and compare them with fixed bytes or with what the simulator's codec
// reads. Qt Test runs the slots in the order of their declaration, each one once per row of its
// _data function. Most changed fields are put back afterwards, but simulationMode is not: a test
// that builds frames has to set it first.
class TestVoithLvmFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void blockCheck_data();
    void blockCheck();
    void workedExample_data();
    void workedExample();
    void frames_data();
    void frames();
    void lvdtSetupWrite_data();
    void lvdtSetupWrite();
    void triggerDelayWrite_data();
    void triggerDelayWrite();
    void everyCommand_data();
    void everyCommand();
    void refusedCommands();
    void absentZoneBecomesQuery();

private:
    PlatformHarness* harness = nullptr;
    // Borrowed from the load in initTestCase; no method of this class deletes it.
    VoithLvm* plugin = nullptr;
    TraceCapture* traces = nullptr;
};

void TestVoithLvmFrame::initTestCase()
{
    // The capture is created before the plug-in is loaded and deleted after the harness, so it is
    // there for the harness's whole life.
    traces = new TraceCapture;
    harness = new PlatformHarness;
    plugin = loadWithStored(*harness, QStringLiteral("F"), harness->tempPath() + QStringLiteral("/f.voithlvm.db"),
                            {QVariantMap{{QStringLiteral(".Link.Settings"), QString()}}});
    QVERIFY(plugin);
}

void TestVoithLvmFrame::cleanupTestCase()
{
    delete harness;
    delete traces;
}

void TestVoithLvmFrame::blockCheck_data()
{
    QTest::addColumn<bool>("lrc");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("check");
    QTest::newRow("crc of the check string") << false << QByteArray("123456789") << 0x20;
    // The LRC is the exclusive or of all bytes. Digits 1 to 9 leave 1 in the low half, and nine
    // times 0x30 leaves 0x30, hence 0x31.
    QTest::newRow("lrc of the check string") << true << QByteArray("123456789") << 0x31;
    QTest::newRow("crc of nothing") << false << QByteArray() << 0;
    // These are the bytes of the worked example below from the leading 02 through the 3A. The
    // block check covers exactly this stretch, not its own two digits or the ETX bytes.
    QTest::newRow("crc of the worked example")
        << false << QByteArray::fromHex("023031503F202020202020203A") << 0x3E;
    QTest::newRow("lrc of the worked example")
        << true << QByteArray::fromHex("023031503F202020202020203A") << 0x76;
}

void TestVoithLvmFrame::blockCheck()
{
    QFETCH(bool, lrc);
    QFETCH(QByteArray, bytes);
    QFETCH(int, check);
    // No row expects -1, so the comparison fails if the instance code does not run.
    int got = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->lrcBlockCheck = lrc;
        got = lvm->BlockCheck(bytes);
        lvm->lrcBlockCheck = false;
    });
    QCOMPARE(got, check);
    // The simulator's codec is held to the same constant. Otherwise the plug-in and the simulator
    // could share one mistake and still agree in everyCommand.
    QCOMPARE(int(lvmsim::RingFrameCodec::crc(bytes, lrc)), check);
}

void TestVoithLvmFrame::workedExample_data()
{
    QTest::addColumn<bool>("lrc");
    QTest::addColumn<QByteArray>("frame");
    // Read in order: 02, address "01", character 'P', "?" with seven blanks, 3A, the check as two
    // hexadecimal digits in ASCII, and two ETX. Check 0x3E becomes the bytes 33 45, and 0x76 in
    // the LRC row 37 36.
    QTest::newRow("crc") << false << QByteArray::fromHex("023031503F202020202020203A33450303");
    QTest::newRow("lrc") << true << QByteArray::fromHex("023031503F202020202020203A37360303");
}

void TestVoithLvmFrame::workedExample()
{
    QFETCH(bool, lrc);
    QFETCH(QByteArray, frame);
    QByteArray got;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->simulationMode = false;
        lvm->lrcBlockCheck = lrc;
        got = lvm->BuildCommandFrame(10, 1);
        lvm->lrcBlockCheck = false;
    });
    QCOMPARE(got.toHex(' '), frame.toHex(' '));
}

void TestVoithLvmFrame::frames_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("frame"); // as the simulator reads it

    QTest::newRow("rack address has three digits") << 9 << false << 10 << 1 << 0.0 << 0.0 << 100.0 << "001 P ?";
    QTest::newRow("all actuators of a rack ring") << 9 << false << 24 << 0xFFF << 0.0 << 0.0 << 100.0
                                                  << "FFF # " + QString(63, '@');
    // The position field is six hexadecimal digits of (target + offset) * slope. With offset 20
    // and slope 100, target 50 gives 70 * 100 = 7000 = 0x1B58. A reply shows the line character in
    // lower case.
    QTest::newRow("simulated position goes out as reply")
        << 3 << true << 1 << 1 << 50.0 << 0.0 << 100.0 << "01 a 001B58";
    QTest::newRow("simulated read carries the target") << 3 << true << 10 << 1 << 50.0 << 0.0 << 100.0 << "01 p 001B58";
    // Each data character carries four zones in its low bits. 'O' has all four set and 'C' two, so
    // "OOC" stands for 4 + 4 + 2 = 10 zones, and '@' for none.
    QTest::newRow("simulated query of ten zones")
        << 3 << true << 24 << 0xFF << 0.0 << 0.0 << 100.0 << "FF # OOC" + QString(60, '@');
    QTest::newRow("query on the line") << 3 << false << 24 << 0xFF << 0.0 << 0.0 << 100.0
                                       << "FF # " + QString(63, '@');
    QTest::newRow("zone 0 leaves the data blank") << 3 << false << 1 << 0 << 50.0 << 0.0 << 100.0 << "00 A";
    // 150 is cut to the maximum 100 before scaling: (100 + 20) * 100 = 12000 = 0x2EE0.
    QTest::newRow("position above the maximum is limited")
        << 3 << false << 1 << 2 << 150.0 << 0.0 << 100.0 << "02 A 002EE0";
    // An equal minimum and maximum switches limiting off, so 150 goes through: (150 + 20) * 100 =
    // 17000 = 0x4268.
    QTest::newRow("no limit when minimum equals maximum")
        << 3 << false << 1 << 2 << 150.0 << 50.0 << 50.0 << "02 A 004268";
    // 0x7FFFFF is the largest signed value that six hexadecimal digits hold.
    QTest::newRow("far beyond the field is clamped, not wrapped")
        << 3 << false << 1 << 2 << 1e12 << 0.0 << 0.0 << "02 A 7FFFFF";
    // Minimum and maximum are both 0 to switch the limit off. (-21 + 20) * 100 = -100, which is
    // FFFF9C in 24 bits.
    QTest::newRow("negative position in two's complement")
        << 3 << false << 1 << 2 << -21.0 << 0.0 << 0.0 << "02 A FFFF9C";
    QTest::newRow("initialize on a steambox goes plus") << 4 << false << 7 << 1 << 0.0 << 0.0 << 100.0 << "01 I +";
    QTest::newRow("initialize elsewhere goes minus") << 3 << false << 7 << 1 << 0.0 << 0.0 << 100.0 << "01 I -";
    QTest::newRow("status read") << 3 << false << 26 << 3 << 0.0 << 0.0 << 100.0 << "03 S ?";
    QTest::newRow("simulated status with encoder") << 3 << true << 26 << 3 << 0.0 << 0.0 << 100.0 << "03 s 0000000C";
    QTest::newRow("status reset") << 3 << false << 27 << 3 << 0.0 << 0.0 << 100.0 << "03 S R";
    QTest::newRow("serial number read") << 3 << false << 55 << 4 << 0.0 << 0.0 << 100.0 << "04 K R01";
    QTest::newRow("simulated serial number") << 3 << true << 55 << 4 << 0.0 << 0.0 << 100.0 << "04 k R016404";
    QTest::newRow("count on the line") << 3 << false << 18 << 0xFF << 0.0 << 0.0 << 100.0 << "FF C 0000";
    // Index 5 is asked for, yet the frame is addressed to FFF. everyCommand leaves command 86 out
    // of its address check for this reason.
    QTest::newRow("master status always to all") << 12 << false << 86 << 5 << 0.0 << 0.0 << 100.0
                                                 << "FFF % " + QString(63, '@');
    QTest::newRow("rack broadcast speed keeps the line character")
        << 12 << true << 12 << 0xF01 << 0.0 << 0.0 << 100.0 << "F01 G 0000C8";
}

void TestVoithLvmFrame::frames()
{
    QFETCH(int, system);
    QFETCH(bool, simulation);
    QFETCH(int, command);
    QFETCH(int, index);
    QFETCH(double, target);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, frame);
    QByteArray got;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        const int keepSystem = lvm->actuatorSystem;
        lvm->actuatorSystem = system;
        lvm->simulationMode = simulation;
        lvm->positionMinimum = minimum;
        lvm->positionMaximum = maximum;
        // Only indexes 1 to 10 name a zone with its own slot. Index 0 and broadcast addresses such
        // as 0xFF or 0xF01 put the target into the first slot, which keeps the write inside the
        // array.
        lvm->targetPosition[index > 0 && index <= 10 ? index - 1 : 0] = target;
        lvm->nbrRacks = 2;
        got = lvm->BuildCommandFrame(command, index);
        lvm->actuatorSystem = keepSystem;
        lvm->positionMinimum = 0.0;
        lvm->positionMaximum = 100.0;
        lvm->nbrRacks = 0;
    });
    // Systems 9 to 13 use three-digit addresses. The decoder has to be told, as it would otherwise
    // take the third digit for the line character.
    const bool rack = system >= 9 && system <= 13;
    QCOMPARE(decodeFrames({got}, rack), QStringList{frame});
    // This proves only a lower bound, since a longer run of ETX would pass as well. The exact
    // count is checked in everyCommand.
    QVERIFY(got.endsWith(QByteArray(2 + expectedTrailer(command), '\x03')));
}

// WriteLvdtSetup works the setup value out from the target, the LVDT position, the scale and the
// common LVDT slope. Where that is no number (both terms past the largest double), nothing is
// written into the actuator's setup: the field stays blank, as for a zero slope.
void TestVoithLvmFrame::lvdtSetupWrite_data()
{
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("lvdtSlope");
    QTest::addColumn<QString>("frame");
    // Target and LVDT position scale to 7000 and 6000. The difference, 1000 / 1.56 = 641, is added
    // to the old setup: 256 + 641 = 897 = 0x0381, the last four digits.
    QTest::newRow("target 50, LVDT at 40, setup 256") << 100.0 << 1.56 << "03 K W0D0381";
    QTest::newRow("zero common slope") << 100.0 << 0.0 << "03 K";
    // With slope 1e307 the terms are 70 * 1e307 and 60 * 1e307, both above the double limit of
    // about 1.8e308. Infinity minus infinity is not a number.
    QTest::newRow("both terms past the largest double") << 1e307 << 1.56 << "03 K";
}

void TestVoithLvmFrame::lvdtSetupWrite()
{
    QFETCH(double, slope);
    QFETCH(double, lvdtSlope);
    QFETCH(QString, frame);
    QByteArray got;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->simulationMode = false;
        const double keepSlope = lvm->positionSlope;
        const double keepOffset = lvm->positionOffset;
        const double keepLvdt = lvm->commonLvdtSlope;
        lvm->positionSlope = slope;
        // The offset takes part in the overflow row: it raises the factors to 70 and 60, so that
        // both terms become infinite.
        lvm->positionOffset = 20.0;
        lvm->commonLvdtSlope = lvdtSlope;
        lvm->targetPosition[2] = 50.0;
        lvm->actLvdtPosition[2] = 40.0;
        lvm->actLvdtSetup[2] = 256.0;
        got = lvm->BuildCommandFrame(78, 3);
        lvm->positionSlope = keepSlope;
        lvm->positionOffset = keepOffset;
        lvm->commonLvdtSlope = keepLvdt;
    });
    QCOMPARE(decodeFrames({got}), QStringList{frame});
}

// The trigger delay goes out as the hexadecimal number the setting holds, in full: cut to its
// low four bits, 16 would become 0 and 17 the 60 degrees of 1. The data field holds any int.
void TestVoithLvmFrame::triggerDelayWrite_data()
{
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("frame");
    QTest::newRow("120 degrees") << false << 104 << 1 << 2 << QStringLiteral("001 \u00C4 2");
    QTest::newRow("16 is not 0") << false << 104 << 1 << 16 << QStringLiteral("001 \u00C4 10");
    QTest::newRow("17 is not 1") << false << 104 << 1 << 17 << QStringLiteral("001 \u00C4 11");
    QTest::newRow("to a rack, zone 1's delay") << false << 104 << 0xF00 << 17 << QStringLiteral("F00 \u00C4 11");
    // Eight digits fill the eight-character data field completely, the widest an int of 32 bits
    // can get.
    QTest::newRow("negative, as an unsigned int") << false << 104 << 1 << -1
                                                  << QStringLiteral("001 \u00C4 FFFFFFFF");
    QTest::newRow("simulated read carries the delay") << true << 105 << 1 << 17 << QStringLiteral("001 \u00E4 11");
}

void TestVoithLvmFrame::triggerDelayWrite()
{
    QFETCH(bool, simulation);
    QFETCH(int, command);
    QFETCH(int, index);
    QFETCH(int, delay);
    QFETCH(QString, frame);
    QByteArray got;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        const int keepSystem = lvm->actuatorSystem;
        lvm->actuatorSystem = 10;
        lvm->simulationMode = simulation;
        // Only the first slot is set. The rows for zone 1 and for rack address F00 both have to
        // take their delay from it.
        lvm->setTriggerDelay[0] = delay;
        got = lvm->BuildCommandFrame(command, index);
        lvm->setTriggerDelay[0] = 0;
        lvm->actuatorSystem = keepSystem;
    });
    QCOMPARE(decodeFrames({got}, true), QStringList{frame});
}

void TestVoithLvmFrame::everyCommand_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<bool>("lrc");
    // Eight rows: system 3 stands for two-digit addresses and system 9 for three, each on the line
    // and simulated, with CRC and with LRC.
    for (int system : {3, 9})
        for (bool sim : {false, true})
            for (bool lrc : {false, true})
                QTest::addRow("system %d%s%s", system, sim ? " simulated" : "", lrc ? " lrc" : "")
                    << system << sim << lrc;
}

void TestVoithLvmFrame::everyCommand()
{
    QFETCH(int, system);
    QFETCH(bool, simulation);
    QFETCH(bool, lrc);
    QList<QByteArray> frames;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        const int keepSystem = lvm->actuatorSystem;
        lvm->actuatorSystem = system;
        lvm->simulationMode = simulation;
        lvm->lrcBlockCheck = lrc;
        lvm->firmwareData = QByteArray(64, '\x5A');
        for (int c = 0; c < 111; ++c)
            frames << lvm->BuildCommandFrame(c, 2);
        lvm->actuatorSystem = keepSystem;
        lvm->lrcBlockCheck = false;
        // Building command 7 marked zone 2 as initializing.
        lvm->actStatus[1] = 2;
    });
    const bool rack = system >= 9 && system <= 13;
    for (int c = 0; c < 111; ++c) {
        const QByteArray& f = frames[c];
        QVERIFY2(!f.isEmpty(), qPrintable(QString::number(c)));
        // A new codec for each command keeps leftovers of one frame from completing or spoiling
        // the next.
        lvmsim::RingFrameCodec codec(rack, lrc);
        const QList<lvmsim::RingFrame> read = codec.feed(f);
        QVERIFY2(read.size() == 1 && read[0].checkOk, qPrintable(QStringLiteral("command %1").arg(c)));
        QCOMPARE(read[0].data.size(), expectedWidth(c));
        // raw leaves out the closing ETX bytes, so the difference in size is their number. The
        // count over the whole frame must then be the same, which shows that no ETX byte occurs
        // inside the frame, where it would look like its end.
        const int etx = f.size() - read[0].raw.size();
        QCOMPARE(etx, 2 + expectedTrailer(c));
        QCOMPARE(f.count('\x03'), etx);
        // Simulated frames are skipped because replies change the case of the character, and
        // commands 102 to 110 because LineChars ends at 101.
        if (!simulation && c <= 101)
            QCOMPARE(char(read[0].character), LineChars[c]);
        if (c != 86)
            QCOMPARE(read[0].address, 2);
    }
}

void TestVoithLvmFrame::refusedCommands()
{
    // Drops what earlier tests traced, since the comparison below expects exactly two lines.
    TraceCapture::clear();
    QList<QByteArray> frames;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // -1 and 111 are the nearest numbers outside the valid range 0 to 110.
        frames << lvm->BuildCommandFrame(-1, 1) << lvm->BuildCommandFrame(111, 1);
    });
    QCOMPARE(frames, (QList<QByteArray>{QByteArray(), QByteArray()}));
    QCOMPARE(TraceCapture::with(QStringLiteral("BuildCommandFrame")),
             (QStringList{"command -1 refused: no such command", "command 111 refused: no such command"}));
}

// Runs last. It leaves the zones marked absent, apart from zone 5, and a positioning state
// changed, so a test added after it has to set these itself.
void TestVoithLvmFrame::absentZoneBecomesQuery()
{
    TraceCapture::clear();
    QList<QByteArray> sent;
    // Both flags start as the opposite of what is expected, so a call that never happens fails the
    // test.
    bool result = true;
    bool allowed = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->simulationMode = false;
        lvm->frameTap = &sent;
        tarl::VoithLvmInstance::FillBoolArray(lvm->zonePresent, false);
        // Zone numbers count from 1 and the arrays from 0, so zone 4 is slot 3, still absent here.
        // The position command is replaced by the query to all, and the call returns false.
        result = lvm->ExecuteCommand(1, 4);
        // Present but silent: only the commands that bring an actuator back go out.
        lvm->zonePresent[4] = true;
        lvm->zoneResponding[4] = false;
        lvm->ExecuteCommand(1, 5);
        allowed = lvm->ExecuteCommand(26, 5);
        lvm->zoneResponding[4] = true;
        // The zone is present and responding again, but with positioning state 2 command 30 puts
        // nothing on the line: the list below has no fourth frame, and no further query is traced.
        lvm->positioningState[4] = 2;
        lvm->ExecuteCommand(30, 5);
        // The tap points at a local list. Left set, the instance would write through a dangling
        // pointer at its next frame.
        lvm->frameTap = nullptr;
    });
    QVERIFY(!result);
    QVERIFY(allowed);
    QCOMPARE(decodeFrames(sent),
             (QStringList{"FF # " + QString(63, '@'), "FF # " + QString(63, '@'), "05 S ?"}));
    QCOMPARE(TraceCapture::with(QStringLiteral("ExecuteCommand")),
             (QStringList{"inserting additional query command to all actuators for command 1 to actuator #4",
                          "inserting additional query command to all actuators for command 1 to actuator #5"}));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestVoithLvmFrame)
#include "tst_voithlvmframe.moc"
