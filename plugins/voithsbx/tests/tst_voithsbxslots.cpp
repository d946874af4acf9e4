// The setting slots of the Voith SBX link: what each takes from a request, what it checks and
// writes back (and with which source), and the bus command refused while another one runs.

#include "voithsbxfixture.h"
#include "voithsbxsequencer.h"

#include "linkedrow.h"
#include "messagecapture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using namespace voithsbxtest;

namespace {

using Field = std::function<QVariant(const VoithSbxInstance*)>;

const QMap<QString, Field> fields{
    {"pollCycle", [](const VoithSbxInstance* i) { return QVariant(i->pollCycle); }},
    {"linkTimeout", [](const VoithSbxInstance* i) { return QVariant(i->linkTimeout); }},
    {"positionSlope", [](const VoithSbxInstance* i) { return QVariant(i->positionSlope); }},
    {"positionOffset", [](const VoithSbxInstance* i) { return QVariant(i->positionOffset); }},
    {"positionDeadBand", [](const VoithSbxInstance* i) { return QVariant(i->positionDeadBand); }},
    {"positionDeltaGain", [](const VoithSbxInstance* i) { return QVariant(i->positionDeltaGain); }},
    {"positionClearMask", [](const VoithSbxInstance* i) { return QVariant(int(i->positionClearMask)); }},
    {"solenoidValveOpenDelay", [](const VoithSbxInstance* i) { return QVariant(i->solenoidValveOpenDelay); }},
    {"solenoidValveCloseDelay", [](const VoithSbxInstance* i) { return QVariant(i->solenoidValveCloseDelay); }},
    {"ipConverterSettleDelay", [](const VoithSbxInstance* i) { return QVariant(i->ipConverterSettleDelay); }},
    {"steamValveSettleDelay", [](const VoithSbxInstance* i) { return QVariant(i->steamValveSettleDelay); }},
    {"setPosition[3]", [](const VoithSbxInstance* i) { return QVariant(i->setPosition[3]); }},
    {"actuatorDisable[2]", [](const VoithSbxInstance* i) { return QVariant(i->actuatorDisable[2]); }},
    {"setCommand[1]", [](const VoithSbxInstance* i) { return QVariant(i->setCommand[1]); }},
    {"actStatus[4]", [](const VoithSbxInstance* i) { return QVariant(i->actStatus[4]); }},
    {"ioModuleList[30]", [](const VoithSbxInstance* i) { return QVariant(i->ioModuleList[30]); }},
    {"ioModuleList[28]", [](const VoithSbxInstance* i) { return QVariant(i->ioModuleList[28]); }},
    {"ioModuleNames[8]", [](const VoithSbxInstance* i) { return QVariant(i->ioModuleNames[8]); }},
    {"ioBusConfigRef[1]", [](const VoithSbxInstance* i) { return QVariant(i->ioBusConfigRef[1]); }},
    {"ioDigitalOutputs[1]", [](const VoithSbxInstance* i) { return QVariant(int(i->ioDigitalOutputs[1])); }},
    {"addressTable[4]", [](const VoithSbxInstance* i) { return QVariant(i->addressTable[4]); }},
    {"simulationMode", [](const VoithSbxInstance* i) { return QVariant(i->simulationMode); }},
};

} // namespace

class TestVoithSbxSlots : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void settingSlots_data();
    void settingSlots();
    void statusTakesWholeNumbers_data();
    void statusTakesWholeNumbers();
    void negativeDelays_data();
    void negativeDelays();
    void busCommandRefused_data();
    void busCommandRefused();
    void busCommandNotAWholeNumber_data();
    void busCommandNotAWholeNumber();
    void beamRetracted_data();
    void beamRetracted();
    void inputsNoLongerDelivered_data();
    void inputsNoLongerDelivered();
    void busStatus_data();
    void busStatus();
    void simulationSwitchedOffWithoutBus();
    void simulationSwitchedOnWithoutBus();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
    void linkedSettingWithoutItsSource_data();
    void linkedSettingWithoutItsSource();
    void busTables();
    void busReferenceLeftToALinkedSource();
    void refusedValueNotKept_data();
    void refusedValueNotKept();
    void settingLinkedWithinTheBox_data();
    void settingLinkedWithinTheBox();
    void busStateIsTheLinksAlone_data();
    void busStateIsTheLinksAlone();
    void sameTimingAgain_data();
    void sameTimingAgain();
    void alarmDataTakesWholeNumbers_data();
    void alarmDataTakesWholeNumbers();
    void steamDelayCutKeptOverRestart_data();
    void steamDelayCutKeptOverRestart();
};

void TestVoithSbxSlots::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestVoithSbxSlots::init()
{
    useBoardLibrary(false);
    freshHarness();
}

void TestVoithSbxSlots::cleanup()
{
    dropHarness();
}

void TestVoithSbxSlots::settingSlots_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariantList>("before"); // requested first (empty: nothing)
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("shown");   // the publication's element afterwards
    QTest::addColumn<QString>("updater");  // its last updater (empty: the requester's)
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("taken");

    const QVariantList none;
    QTest::newRow("poll cycle 1001 -> 20") << ".Link.PollCycle" << none << 0 << QVariant(1001) << QVariant(20)
                                           << "publisher" << "pollCycle" << QVariant(20);
    QTest::newRow("poll cycle 50 kept") << ".Link.PollCycle" << none << 0 << QVariant(50) << QVariant(50) << ""
                                        << "pollCycle" << QVariant(50);
    QTest::newRow("poll cycle -1 -> 20") << ".Link.PollCycle" << none << 0 << QVariant(-1) << QVariant(20)
                                         << "publisher" << "pollCycle" << QVariant(20);
    QTest::newRow("timeout 60001 -> 10000") << ".Link.Timeout" << none << 0 << QVariant(60001) << QVariant(10000)
                                            << "publisher" << "linkTimeout" << QVariant(10000);
    // Cut to int it would be 1 ms.
    QTest::newRow("timeout beyond int -> 10000") << ".Link.Timeout" << none << 0 << QVariant(4294967297.0)
                                                 << QVariant(10000) << "publisher" << "linkTimeout" << QVariant(10000);
    // Rounded, a fraction below one half would stop the timer.
    QTest::newRow("poll cycle 0.4 -> 20") << ".Link.PollCycle" << none << 0 << QVariant(0.4) << QVariant(20)
                                          << "publisher" << "pollCycle" << QVariant(20);
    QTest::newRow("timeout 0.4 -> 10000") << ".Link.Timeout" << none << 0 << QVariant(0.4) << QVariant(10000)
                                          << "publisher" << "linkTimeout" << QVariant(10000);
    QTest::newRow("timeout 0 kept") << ".Link.Timeout" << none << 0 << QVariant(0) << QVariant(0) << ""
                                    << "linkTimeout" << QVariant(0);
    QTest::newRow("slope 0.0005 -> 327.67") << ".Setup.PositionSlope" << none << 0 << QVariant(0.0005)
                                            << QVariant(327.67) << "publisher" << "positionSlope" << QVariant(327.67);
    QTest::newRow("slope -0.0005 -> 327.67") << ".Setup.PositionSlope" << none << 0 << QVariant(-0.0005)
                                             << QVariant(327.67) << "publisher" << "positionSlope"
                                             << QVariant(327.67);
    QTest::newRow("slope 200 kept") << ".Setup.PositionSlope" << none << 0 << QVariant(200.0) << QVariant(200.0)
                                    << "" << "positionSlope" << QVariant(200.0);
    QTest::newRow("offset") << ".Setup.PositionOffset" << none << 0 << QVariant(-12.5) << QVariant(-12.5) << ""
                            << "positionOffset" << QVariant(-12.5);
    QTest::newRow("dead band 0.25") << ".Setup.PositionDeadBand" << none << 0 << QVariant(0.25) << QVariant(0.25)
                                    << "" << "positionDeadBand" << QVariant(0.25);
    QTest::newRow("delta gain 10") << ".Setup.PositionDeltaGain" << none << 0 << QVariant(10.0) << QVariant(10.0)
                                   << "" << "positionDeltaGain" << QVariant(10.0);
    QTest::newRow("delta gain 150 keeps 10") << ".Setup.PositionDeltaGain" << QVariantList{10.0} << 0
                                             << QVariant(150.0) << QVariant(10.0) << "voithsbx"
                                             << "positionDeltaGain" << QVariant(10.0);
    QTest::newRow("delta gain text keeps 10") << ".Setup.PositionDeltaGain" << QVariantList{10.0} << 0
                                              << QVariant("fast") << QVariant(10.0) << "voithsbx"
                                              << "positionDeltaGain" << QVariant(10.0);
    QTest::newRow("clear mask abc -> 0") << ".Setup.PositionClearMask" << QVariantList{5} << 0 << QVariant("abc")
                                         << QVariant(0) << "voithsbx" << "positionClearMask" << QVariant(0);
    QTest::newRow("clear mask low 16 bits") << ".Setup.PositionClearMask" << none << 0 << QVariant(0x18001)
                                            << QVariant(0x8001) << "voithsbx" << "positionClearMask"
                                            << QVariant(0x8001);
    QTest::newRow("open delay") << ".Setup.SolenoidValveOpenDelay" << none << 0 << QVariant(40) << QVariant(40)
                                << "" << "solenoidValveOpenDelay" << QVariant(40);
    QTest::newRow("close delay") << ".Setup.SolenoidValveCloseDelay" << none << 0 << QVariant(50) << QVariant(50)
                                 << "" << "solenoidValveCloseDelay" << QVariant(50);
    QTest::newRow("settle delay") << ".Setup.IPConverterSettleDelay" << none << 0 << QVariant(60) << QVariant(60)
                                  << "" << "ipConverterSettleDelay" << QVariant(60);
    // Cut to whole milliseconds, the delay in force is shown (and stored) in place of the fraction.
    QTest::newRow("steam delay cut to ms") << ".Setup.SteamValveSettleDelay" << none << 0 << QVariant(250.7)
                                           << QVariant(250) << "publisher" << "steamValveSettleDelay" << QVariant(250);
    QTest::newRow("setpoint at its index") << ".Set.Position" << none << 3 << QVariant(250.0) << QVariant(250.0)
                                           << "" << "setPosition[3]" << QVariant(250.0);
    QTest::newRow("disable flag") << ".Mode.ActuatorDisable" << none << 2 << QVariant(true) << QVariant(true) << ""
                                  << "actuatorDisable[2]" << QVariant(true);
    QTest::newRow("command") << ".Set.Command" << none << 1 << QVariant(7) << QVariant(7) << "" << "setCommand[1]"
                             << QVariant(7);
    // The 0 a value that is no status stores is what the publication shows, not the value itself.
    QTest::newRow("status not a number -> 0") << ".Act.Status" << QVariantList{} << 4 << QVariant("x")
                                              << QVariant(0) << "voithsbx" << "actStatus[4]" << QVariant(0);
    QTest::newRow("status beyond int -> 0") << ".Act.Status" << QVariantList{} << 4 << QVariant(4294967298.0)
                                            << QVariant(0) << "voithsbx" << "actStatus[4]" << QVariant(0);
    QTest::newRow("status a switch -> 0") << ".Act.Status" << QVariantList{} << 4 << QVariant(true)
                                          << QVariant(0) << "voithsbx" << "actStatus[4]" << QVariant(0);
    QTest::newRow("status 7 taken") << ".Act.Status" << QVariantList{} << 4 << QVariant(7)
                                    << QVariant(7) << "" << "actStatus[4]" << QVariant(7);
    QTest::newRow("module list 10 means 16 words") << ".Ibs.ModuleList" << none << 30 << QVariant("10")
                                                   << QVariant("10") << "" << "ioModuleList[30]" << QVariant(16);
    QTest::newRow("module list ident hex") << ".Ibs.ModuleList" << none << 28 << QVariant("0A1F")
                                           << QVariant("0A1F") << "" << "ioModuleList[28]" << QVariant(0x0A1F);
    QTest::newRow("module name") << ".Ibs.ModuleNames" << none << 8 << QVariant("IB ST 24 AI 4")
                                 << QVariant("IB ST 24 AI 4") << "" << "ioModuleNames[8]" << QVariant("IB ST 24 AI 4");
    QTest::newRow("reference enable") << ".Ibs.BusConfig.Ref" << none << 1 << QVariant(1) << QVariant(1) << ""
                                      << "ioBusConfigRef[1]" << QVariant(1);
    QTest::newRow("digital outputs") << ".Ibs.DigitalOutputs" << none << 1 << QVariant(0x10404) << QVariant(0x10404)
                                     << "" << "ioDigitalOutputs[1]" << QVariant(0x0404);
    QTest::newRow("address table") << ".Setup.AddressTable" << none << 4 << QVariant(2) << QVariant(2) << ""
                                   << "addressTable[4]" << QVariant(2);
    QTest::newRow("simulation mode") << ".Setup.SimulationMode" << none << 0 << QVariant(true) << QVariant(true)
                                     << "" << "simulationMode" << QVariant(true);

    // NaN and infinities, as a telnet "wr" hands them in: refused, the value in force kept and shown.
    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    const QVariant inf(std::numeric_limits<double>::infinity());
    QTest::newRow("poll cycle nan kept") << ".Link.PollCycle" << QVariantList{50} << 0 << nan << QVariant(50)
                                         << "publisher" << "pollCycle" << QVariant(50);
    QTest::newRow("slope nan kept") << ".Setup.PositionSlope" << QVariantList{200.0} << 0 << nan << QVariant(200.0)
                                    << "publisher" << "positionSlope" << QVariant(200.0);
    QTest::newRow("dead band inf kept") << ".Setup.PositionDeadBand" << QVariantList{0.25} << 0 << inf
                                        << QVariant(0.25) << "publisher" << "positionDeadBand" << QVariant(0.25);
    QTest::newRow("clear mask nan kept") << ".Setup.PositionClearMask" << QVariantList{5} << 0 << nan << QVariant(5)
                                         << "voithsbx" << "positionClearMask" << QVariant(5);
    QTest::newRow("clear mask text 1e400 kept") << ".Setup.PositionClearMask" << QVariantList{5} << 0
                                               << QVariant(QStringLiteral("1e400")) << QVariant(5) << "voithsbx"
                                               << "positionClearMask" << QVariant(5);
    QTest::newRow("clear mask text -inf kept") << ".Setup.PositionClearMask" << QVariantList{5} << 0
                                              << QVariant(QStringLiteral("-inf")) << QVariant(5) << "voithsbx"
                                              << "positionClearMask" << QVariant(5);
    QTest::newRow("open delay nan kept") << ".Setup.SolenoidValveOpenDelay" << QVariantList{40} << 0 << nan
                                         << QVariant(40) << "publisher" << "solenoidValveOpenDelay" << QVariant(40);
    QTest::newRow("steam delay inf kept") << ".Setup.SteamValveSettleDelay" << QVariantList{250} << 0 << inf
                                          << QVariant(250) << "publisher" << "steamValveSettleDelay" << QVariant(250);
    QTest::newRow("setpoint nan kept") << ".Set.Position" << QVariantList{250.0} << 3 << nan << QVariant(250.0)
                                       << "voithsbx" << "setPosition[3]" << QVariant(250.0);
    QTest::newRow("command nan kept") << ".Set.Command" << QVariantList{7} << 1 << nan << QVariant(7) << "voithsbx"
                                      << "setCommand[1]" << QVariant(7);
    QTest::newRow("digital outputs inf kept") << ".Ibs.DigitalOutputs" << QVariantList{0x0404} << 1 << inf
                                              << QVariant(0x0404) << "voithsbx" << "ioDigitalOutputs[1]"
                                              << QVariant(0x0404);
    QTest::newRow("disable flag nan kept") << ".Mode.ActuatorDisable" << QVariantList{false} << 2 << nan
                                           << QVariant(false) << "voithsbx" << "actuatorDisable[2]" << QVariant(false);
    QTest::newRow("simulation mode inf kept") << ".Setup.SimulationMode" << QVariantList{false} << 0 << inf
                                              << QVariant(false) << "publisher" << "simulationMode" << QVariant(false);

    // A switch takes a bool or its spelling (true, false, 1, 0): Qt would read any other text as
    // on. A refused value is not left standing: the value in force is shown again.
    QTest::newRow("disable flag 'off' refused") << ".Mode.ActuatorDisable" << QVariantList{false} << 2
                                                << QVariant("off") << QVariant(false) << "voithsbx" << "actuatorDisable[2]"
                                                << QVariant(false);
    QTest::newRow("simulation mode 'off' refused") << ".Setup.SimulationMode" << QVariantList{false} << 0
                                                   << QVariant("off") << QVariant(false) << "publisher" << "simulationMode"
                                                   << QVariant(false);
    QTest::newRow("simulation mode 'true' taken") << ".Setup.SimulationMode" << QVariantList{false} << 0
                                                  << QVariant("true") << QVariant("true") << "" << "simulationMode"
                                                  << QVariant(true);
    // A whole-number setting takes a whole number: rounded, 2.5 would name another valve bit and
    // 2.7 would switch on outputs 0 and 1; -1 is no unsigned word, its low bits all 16 outputs.
    QTest::newRow("address table 2.5 refused") << ".Setup.AddressTable" << QVariantList{2} << 4 << QVariant(2.5)
                                               << QVariant(2) << "voithsbx" << "addressTable[4]" << QVariant(2);
    QTest::newRow("address table text 2.5 refused") << ".Setup.AddressTable" << QVariantList{2} << 4
                                                    << QVariant("2.5") << QVariant(2) << "voithsbx"
                                                    << "addressTable[4]" << QVariant(2);
    QTest::newRow("address table 3.0 taken") << ".Setup.AddressTable" << QVariantList{2} << 4 << QVariant(3.0)
                                             << QVariant(3.0) << "" << "addressTable[4]" << QVariant(3);
    QTest::newRow("command 6.4 refused") << ".Set.Command" << QVariantList{7} << 1 << QVariant(6.4)
                                         << QVariant(7) << "voithsbx" << "setCommand[1]" << QVariant(7);
    QTest::newRow("reference enable 0.6 refused") << ".Ibs.BusConfig.Ref" << QVariantList{0} << 1 << QVariant(0.6)
                                                  << QVariant(0) << "voithsbx" << "ioBusConfigRef[1]" << QVariant(0);
    // Bits 10 and 11 of word 1 are no zone's valve: no sequencer step clears them meanwhile.
    QTest::newRow("digital outputs 2.7 refused") << ".Ibs.DigitalOutputs" << QVariantList{0x0C00} << 1
                                                 << QVariant(2.7) << QVariant(0x0C00) << "voithsbx"
                                                 << "ioDigitalOutputs[1]" << QVariant(0x0C00);
    QTest::newRow("digital outputs -1 refused") << ".Ibs.DigitalOutputs" << QVariantList{0x0C00} << 1
                                                << QVariant(-1) << QVariant(0x0C00) << "voithsbx"
                                                << "ioDigitalOutputs[1]" << QVariant(0x0C00);
    QTest::newRow("digital outputs 2048.0 taken") << ".Ibs.DigitalOutputs" << QVariantList{0x0C00} << 1
                                                  << QVariant(2048.0) << QVariant(2048.0) << ""
                                                  << "ioDigitalOutputs[1]" << QVariant(0x0800);
    // Past the elements the link holds: nothing shown there, nothing taken.
    QTest::newRow("offset at index 1 refused")
        << ".Setup.PositionOffset" << none << 1 << QVariant(3.0) << QVariant() << ""
        << "positionOffset" << QVariant(0.0);
    QTest::newRow("setpoint past the zones refused")
        << ".Set.Position" << none << 4000 << QVariant(250.0) << QVariant() << ""
        << "setPosition[3]" << QVariant(0.0);
    // A delay is a whole number of milliseconds, as its text "100.6" is refused: rounded, 0.4 would
    // be no delay at all and the step would follow at once.
    QTest::newRow("open delay 0.4 refused") << ".Setup.SolenoidValveOpenDelay" << QVariantList{40} << 0
                                            << QVariant(0.4) << QVariant(40) << "publisher"
                                            << "solenoidValveOpenDelay" << QVariant(40);
    QTest::newRow("close delay 100.6 refused") << ".Setup.SolenoidValveCloseDelay" << QVariantList{50} << 0
                                               << QVariant(100.6) << QVariant(50) << "publisher"
                                               << "solenoidValveCloseDelay" << QVariant(50);
    QTest::newRow("settle delay 250.0 taken") << ".Setup.IPConverterSettleDelay" << QVariantList{60} << 0
                                              << QVariant(250.0) << QVariant(250.0) << ""
                                              << "ipConverterSettleDelay" << QVariant(250);
    QTest::newRow("clear mask 2.5 -> 0") << ".Setup.PositionClearMask" << QVariantList{5} << 0 << QVariant(2.5)
                                         << QVariant(0) << "voithsbx" << "positionClearMask" << QVariant(0);
    // A switch (a flag linked in, or written as one) is no number, though Qt reads on as 1: a poll
    // cycle of 1 ms, a setpoint of 1 %, output bit 0. A date is none either.
    const QVariant on(true);
    const QVariant date(QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC));
    QTest::newRow("poll cycle switch -> 20") << ".Link.PollCycle" << QVariantList{50} << 0 << on << QVariant(20)
                                             << "publisher" << "pollCycle" << QVariant(20);
    QTest::newRow("timeout switch -> 10000") << ".Link.Timeout" << QVariantList{5000} << 0 << on << QVariant(10000)
                                            << "publisher" << "linkTimeout" << QVariant(10000);
    QTest::newRow("slope switch refused") << ".Setup.PositionSlope" << QVariantList{200.0} << 0 << on
                                          << QVariant(200.0) << "publisher" << "positionSlope" << QVariant(200.0);
    QTest::newRow("open delay switch refused") << ".Setup.SolenoidValveOpenDelay" << QVariantList{40} << 0 << on
                                               << QVariant(40) << "publisher" << "solenoidValveOpenDelay"
                                               << QVariant(40);
    QTest::newRow("steam delay switch refused") << ".Setup.SteamValveSettleDelay" << QVariantList{250} << 0 << on
                                                << QVariant(250) << "publisher" << "steamValveSettleDelay"
                                                << QVariant(250);
    QTest::newRow("setpoint switch refused") << ".Set.Position" << QVariantList{250.0} << 3 << on << QVariant(250.0)
                                             << "voithsbx" << "setPosition[3]" << QVariant(250.0);
    QTest::newRow("setpoint date refused") << ".Set.Position" << QVariantList{250.0} << 3 << date
                                           << QVariant(250.0) << "voithsbx" << "setPosition[3]" << QVariant(250.0);
    QTest::newRow("address table switch refused") << ".Setup.AddressTable" << QVariantList{2} << 4 << on
                                                  << QVariant(2) << "voithsbx" << "addressTable[4]" << QVariant(2);
    QTest::newRow("digital outputs switch refused") << ".Ibs.DigitalOutputs" << QVariantList{0x0C00} << 1 << on
                                                    << QVariant(0x0C00) << "voithsbx" << "ioDigitalOutputs[1]"
                                                    << QVariant(0x0C00);
    // The gain in force reads as on as well: it is shown again all the same.
    QTest::newRow("delta gain switch keeps 1") << ".Setup.PositionDeltaGain" << QVariantList{1.0} << 0 << on
                                               << QVariant(1.0) << "voithsbx" << "positionDeltaGain" << QVariant(1.0);
    // A mask that does not convert gives 0, as a word does.
    QTest::newRow("clear mask switch -> 0") << ".Setup.PositionClearMask" << QVariantList{5} << 0 << on
                                            << QVariant(0) << "voithsbx" << "positionClearMask" << QVariant(0);
}

void TestVoithSbxSlots::settingSlots()
{
    QFETCH(QString, suffix);
    QFETCH(QVariantList, before);
    QFETCH(int, index);
    QFETCH(QVariant, written);
    QFETCH(QVariant, shown);
    QFETCH(QString, updater);
    QFETCH(QString, field);
    QFETCH(QVariant, taken);
    store(noBoard);
    load();
    for (const QVariant& v : before)
        request(suffix, TarnVArray{v}, index);
    request(suffix, TarnVArray{written}, index);
    const Observed o = observe(suffix);
    QCOMPARE(o.values.value(index).toString(), shown.toString());
    if (!updater.isEmpty())
        QCOMPARE(o.lastUpdater.toString(), updater);
    QVariant got;
    inPlugin([&](VoithSbxInstance* i) { got = fields.value(field)(i); });
    QCOMPARE(got.toString(), taken.toString());
}

void TestVoithSbxSlots::statusTakesWholeNumbers_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<int>("taken");
    QTest::newRow("2.6 does not convert: 0") << QVariant(2.6) << 0;
    QTest::newRow("2.0") << QVariant(2.0) << 2;
    QTest::newRow("text 3") << QVariant(QStringLiteral("3")) << 3;
}

// The slot is called in the plug-in's thread and read back in the same call: a sequencer step,
// which marks every zone of a converter while the link is down, cannot come between.
void TestVoithSbxSlots::statusTakesWholeNumbers()
{
    QFETCH(QVariant, written);
    QFETCH(int, taken);
    store(noBoard);
    load();
    int got = -1;
    inPlugin([&](VoithSbxInstance* i) {
        i->actStatus[4] = 7;
        i->UpdateActStatus(TarnVArray{written}, 4, QVariant());
        got = i->actStatus[4];
    });
    QCOMPARE(got, taken);
}

void TestVoithSbxSlots::negativeDelays_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("field");
    QTest::newRow("open") << ".Setup.SolenoidValveOpenDelay" << "solenoidValveOpenDelay";
    QTest::newRow("close") << ".Setup.SolenoidValveCloseDelay" << "solenoidValveCloseDelay";
    QTest::newRow("converter") << ".Setup.IPConverterSettleDelay" << "ipConverterSettleDelay";
    QTest::newRow("steam") << ".Setup.SteamValveSettleDelay" << "steamValveSettleDelay";
}

void TestVoithSbxSlots::negativeDelays()
{
    QFETCH(QString, suffix);
    QFETCH(QString, field);
    tarl::test::MessageCapture log("tarn.voithsbx");
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.debug=false"));
    store(noBoard);
    load();
    request(suffix, TarnVArray{-250});
    QVariant got;
    inPlugin([&](VoithSbxInstance* i) { got = fields.value(field)(i); });
    QCOMPARE(got.toInt(), 0);
    QCOMPARE(log.containing(QStringLiteral("negative delay -250 ms taken as 0 ms")).size(), 1);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestVoithSbxSlots::busCommandRefused_data()
{
    QTest::addColumn<bool>("board");  // our simulated board found, else no board library
    QTest::addColumn<int>("running"); // the command started first, 0 for none
    QTest::newRow("no board library: the nodes are closed") << false << 0;
    QTest::newRow("another command runs") << true << 1;
}

// The driver refuses a command while its nodes are closed or another command runs; the refusal is
// logged with the number asked for, and the publication shows again the command that runs.
void TestVoithSbxSlots::busCommandRefused()
{
    QFETCH(bool, board);
    QFETCH(int, running);
    useBoardLibrary(board);
    tarl::test::MessageCapture log(nullptr, false);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.debug=false\ntarn.ibsg4.debug=true"));
    // Nothing is polled, so a command once started stays running.
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Link.Settings"), QStringLiteral("IBB1N1"));
    store(settings);
    load();
    QCOMPARE(log.containing(QStringLiteral("unable to load dll..")).isEmpty(), board);
    if (running) {
        request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{running});
        QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")).toInt(), running);
    }
    QCOMPARE(log.containing(QStringLiteral("failed to run Interbus-S command:")), QStringList());
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    QCOMPARE(log.containing(QStringLiteral("failed to run Interbus-S command: 2")).size(), 1);
    QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")).toInt(), running);
    QCOMPARE(observe(QStringLiteral(".Ibs.BusCommand")).lastUpdater.toString(), QStringLiteral("voithsbx"));
    // A number outside 0 to 5 is not passed on at all.
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{6});
    QCOMPARE(log.containing(QStringLiteral("failed to run Interbus-S command:")).size(), 1);
    QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")).toInt(), running);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestVoithSbxSlots::busCommandNotAWholeNumber_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("sent"); // the driver's first request line, empty for none
    QTest::addColumn<int>("shown");    // .Ibs.BusCommand afterwards: the command that runs
    QTest::newRow("2.7 starts nothing") << QVariant(2.7) << QString() << 0;
    // Rounded it would read as the 0 in force, and stand in the publication.
    QTest::newRow("0.4 starts nothing") << QVariant(0.4) << QString() << 0;
    QTest::newRow("text 2.5 starts nothing") << QVariant("2.5") << QString() << 0;
    QTest::newRow("2.0 starts the bus") << QVariant(2.0) << "send set value request command.." << 2;
    QTest::newRow("6 starts nothing") << QVariant(6) << QString() << 0;
    QTest::newRow("text starts nothing") << QVariant("start") << QString() << 0;
    QTest::newRow("empty starts nothing") << QVariant() << QString() << 0;
    // Read as 1, on would stop the bus.
    QTest::newRow("switch starts nothing") << QVariant(true) << QString() << 0;
}

// Rounded, 2.7 would be a cold start of the controller that nobody asked for.
void TestVoithSbxSlots::busCommandNotAWholeNumber()
{
    QFETCH(QVariant, written);
    QFETCH(QString, sent);
    QFETCH(int, shown);
    useBoardLibrary(true);
    tarl::test::MessageCapture log(nullptr, false);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.debug=false\ntarn.ibsg4.debug=true"));
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Link.Settings"), QStringLiteral("IBB1N1"));
    store(settings);
    load();
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{written});
    QStringList requests = log.containing(QStringLiteral("command.."));
    requests = requests.filter(QStringLiteral("send "));
    QCOMPARE(requests.size(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty())
        QVERIFY2(requests.first().contains(sent), qPrintable(requests.first()));
    QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")), QVariant(shown));
    // Ignored, not refused: no command was asked of the driver, so none failed.
    if (sent.isEmpty())
        QCOMPARE(log.containing(QStringLiteral("failed to run Interbus-S command:")), QStringList());
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestVoithSbxSlots::beamRetracted_data()
{
    QTest::addColumn<int>("word0");
    QTest::addColumn<bool>("retracted");
    QTest::newRow("bit 15 set: in") << 0x8001 << false;
    QTest::newRow("bit 15 clear: retracted") << 0x7FFF << true;
}

void TestVoithSbxSlots::beamRetracted()
{
    QFETCH(int, word0);
    QFETCH(bool, retracted);
    store(noBoard);
    load();
    // The driver's notification of changed digital inputs, as its poll cycle makes it.
    inPlugin([&](VoithSbxInstance* i) {
        QVarLengthArray<quint16, 256> inputs;
        inputs.append(quint16(word0));
        i->updateChangesIbsDigitalInputs(inputs);
    });
    QCOMPARE(value(QStringLiteral(".Ibs.DigitalInputs")).toInt(), word0);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), retracted);
    QVariant got;
    inPlugin([&](VoithSbxInstance* i) { got = int(i->ioDigitalInputs.value(0)); });
    QCOMPARE(got.toInt(), word0);
}

void TestVoithSbxSlots::inputsNoLongerDelivered_data()
{
    QTest::addColumn<int>("modules");      // digital input words of the box
    QTest::addColumn<QVariantList>("first"); // words the bus delivers first
    QTest::addColumn<QVariantList>("then");  // then, with a module gone from its configuration
    QTest::addColumn<QVariantList>("shown"); // .Ibs.DigitalInputs afterwards
    QTest::newRow("the only word gone") << 1 << QVariantList{0x8001} << QVariantList{} << QVariantList{0};
    QTest::newRow("second word gone") << 2 << QVariantList{0x8001, 0x0003} << QVariantList{0x0005}
                                      << QVariantList{0x0005, 0};
    QTest::newRow("both delivered again") << 2 << QVariantList{0x8001} << QVariantList{0x0001, 0x0002}
                                          << QVariantList{0x0001, 0x0002};
    // A bus of more input modules than the box has: the publication keeps one word per module.
    QTest::newRow("more words than modules") << 1 << QVariantList{0x0001, 0x0002, 0x0003}
                                             << QVariantList{0x8004, 0x0005} << QVariantList{0x8004};
}

// Words the bus no longer delivers are no inputs: the instance reads them as 0 (the clear mask,
// the beam position), and the publication shows that instead of the last words once read. Words
// beyond the box's input modules do not make the publication longer than its columns.
void TestVoithSbxSlots::inputsNoLongerDelivered()
{
    QFETCH(int, modules);
    QFETCH(QVariantList, first);
    QFETCH(QVariantList, then);
    QFETCH(QVariantList, shown);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrDIModules"), modules);
    store(settings);
    load();
    for (const QVariantList& words : {first, then}) {
        inPlugin([&](VoithSbxInstance* i) {
            QVarLengthArray<quint16, 256> inputs;
            for (const QVariant& w : words)
                inputs.append(quint16(w.toInt()));
            i->updateChangesIbsDigitalInputs(inputs);
        });
    }
    QVariantList got;
    for (const QVariant& v : vlist(values(QStringLiteral(".Ibs.DigitalInputs"))))
        got.append(v.toInt());
    QCOMPARE(got, shown);
    const bool retracted = then.isEmpty() || !(then.at(0).toInt() & 0x8000);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), retracted);
}

void TestVoithSbxSlots::busStatus_data()
{
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<QVariant>("switchedTo"); // simulation mode requested while the bus runs
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("connected");
    const QVariant none;
    QTest::newRow("bus running: connected") << false << none << 1 << true;
    QTest::newRow("bus stopped: not connected") << false << none << 0 << false;
    QTest::newRow("simulation: stays connected") << true << none << 0 << true;
    // The setting is taken at once.
    QTest::newRow("simulation switched on: stays connected") << false << QVariant(true) << 0 << true;
    QTest::newRow("simulation switched off: the bus decides") << true << QVariant(false) << 0 << false;
}

void TestVoithSbxSlots::busStatus()
{
    QFETCH(bool, simulation);
    QFETCH(QVariant, switchedTo);
    QFETCH(int, status);
    QFETCH(bool, connected);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), simulation);
    store(settings);
    load();
    // The bus runs first, then takes the state of the row.
    for (int s : {1, status}) {
        inPlugin([&](VoithSbxInstance* i) {
            auto typed = VoithSbxInstance::IbsBusStatusTyp(s);
            i->updateChangesIbsBusStatus(typed);
        });
        if (s == 1 && switchedTo.isValid())
            request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{switchedTo});
    }
    QCOMPARE(value(QStringLiteral(".Ibs.BusStatus")).toInt(), status);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), connected);
    bool taken = false;
    inPlugin([&](VoithSbxInstance* i) { taken = i->connected; });
    QCOMPARE(taken, connected);
}

void TestVoithSbxSlots::linkedSettingWithoutItsSource_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QString>("field");
    QTest::newRow("poll cycle outside") << ".Link.PollCycle" << QVariant(1001) << QVariant(20) << "pollCycle";
    QTest::newRow("slope too small") << ".Setup.PositionSlope" << QVariant(0.0005) << QVariant(327.67)
                                     << "positionSlope";
}

// Linked to a source that is not there: nothing reaches a source, so a refused value does not
// stand in the setting; it shows the value in force again.
void TestVoithSbxSlots::linkedSettingWithoutItsSource()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, written);
    QFETCH(QVariant, shown);
    QFETCH(QString, field);
    store(noBoard);
    QVERIFY(tarl::test::linkRow(database, suffix, QStringLiteral("absent.Value")));
    load();
    request(suffix, TarnVArray{written});
    QVariant got;
    inPlugin([&](VoithSbxInstance* i) { got = fields.value(field)(i); });
    QCOMPARE(got.toString(), shown.toString());
    QCOMPARE(value(suffix).toString(), shown.toString());
}

void TestVoithSbxSlots::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("stored"); // before the link was made
    QTest::addColumn<QVariant>("held");   // what the source holds
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("taken"); // what the link works with
    QTest::newRow("poll cycle outside") << ".Link.PollCycle" << int(QVariant::Int) << QVariant(50)
                                        << QVariant(1001) << "pollCycle" << QVariant(20);
    QTest::newRow("timeout outside") << ".Link.Timeout" << int(QVariant::Int) << QVariant(500)
                                     << QVariant(70000) << "linkTimeout" << QVariant(10000);
    QTest::newRow("slope too small") << ".Setup.PositionSlope" << int(QVariant::Double) << QVariant(200.0)
                                     << QVariant(0.0005) << "positionSlope" << QVariant(327.67);
}

// A setting that an installer linked to another plug-in's publication follows that source. The
// link works with the value it puts in place of one it cannot take, but does not write it back:
// it would go on to the source, over the value the source holds.
void TestVoithSbxSlots::linkedSettingLeftToItsSource()
{
    QFETCH(QString, suffix);
    QFETCH(int, sourceType);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, held);
    QFETCH(QString, field);
    QFETCH(QVariant, taken);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(suffix, stored);
    store(settings);
    QVERIFY(tarl::test::linkRow(database, suffix, QStringLiteral("machine.Value")));
    tarl::PLUGINID machineId = -1;
    auto* machine = tarl::test::startLinkSource(*harness, QStringLiteral("machine"), sourceType, held, &machineId);
    load();
    // The source's value has reached the slot once the link works with the value put in its place.
    QTRY_COMPARE_WITH_TIMEOUT(([&] {
                                  QVariant got;
                                  inPlugin([&](VoithSbxInstance* i) { got = fields.value(field)(i); });
                                  return got.toString();
                              }()),
                              taken.toString(), 30000);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, held);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(value(suffix).toString(), held.toString());
    unload();
    harness->unload(machineId);
}

// Loaded in simulation mode with no board, then switched off: the bus never ran, so no change of
// its status comes to end the connection that simulation mode set up. The link is not shown
// connected, the beam not shown in, and the watchdog stands still.
void TestVoithSbxSlots::simulationSwitchedOffWithoutBus()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    store(settings);
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), false);
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{false});
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), true);
    int beat = -1;
    inPlugin([&](VoithSbxInstance* i) {
        i->LinkHeartBeatTriggered();
        beat = i->heartBeat;
    });
    const int before = beat;
    inPlugin([&](VoithSbxInstance* i) {
        i->LinkHeartBeatTriggered();
        beat = i->heartBeat;
    });
    QCOMPARE(beat, before);
}

// Switched on while the bus is down, the link counts as connected at once, as when loaded in
// simulation mode: the bus status no longer decides, so it would stay unconnected for good.
void TestVoithSbxSlots::simulationSwitchedOnWithoutBus()
{
    store(noBoard);
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), true);
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{true});
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), false);
    int beat = -1;
    inPlugin([&](VoithSbxInstance* i) {
        // The bus reports itself stopped: no change for a simulated link.
        auto stopped = VoithSbxInstance::IbsBusStatusTyp(0);
        i->updateChangesIbsBusStatus(stopped);
        beat = i->heartBeat;
        i->LinkHeartBeatTriggered();
        beat = i->heartBeat - beat;
    });
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(beat, 1);
}

void TestVoithSbxSlots::busTables()
{
    store(noBoard);
    load();
    inPlugin([](VoithSbxInstance* i) {
        auto command = VoithSbxInstance::IbsCmdReadPhysConfig;
        i->updateChangesIbsBusCommand(command);
        QVarLengthArray<quint16, 256> diagnostics{0x00E0, 0x0000, 0x0000, 0x0012};
        i->updateChangesIbsBusDiagnostics(diagnostics);
        // The bus as found becomes the reference: rows 0, 3, 5 and 4 of the module list, enabled.
        QVarLengthArray<int, 256> reference{0, 1, 3, 1, 5, 1, 4, 1};
        reference.resize(40);
        for (int k = 8; k < 40; ++k)
            reference[k] = 0;
        i->updateChangesIbsBusConfigRef(reference);
        QVarLengthArray<int, 256> actual{4, 2, -1, 0, 2, 4};
        i->updateChangesIbsBusConfigAct(actual);
    });
    QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 4);
    QCOMPARE(vlist(values(QStringLiteral(".Ibs.BusDiagnostics"))),
             (QVariantList{0x00E0, 0x0000, 0x0000, 0x0012}));
    const QVariantList reference = vlist(values(QStringLiteral(".Ibs.BusConfig.Ref")));
    QCOMPARE(reference.mid(0, 8), (QVariantList{0, 1, 3, 1, 5, 1, 4, 1}));
    QVariant kept;
    inPlugin([&](VoithSbxInstance* i) { kept = i->ioBusConfigRef[4]; });
    QCOMPARE(kept.toInt(), 5);
    QCOMPARE(vlist(values(QStringLiteral(".Ibs.BusConfig.Act"))).mid(0, 6), (QVariantList{4, 2, -1, 0, 2, 4}));
    // The reference is a stored setting: the next load starts from it.
    unload();
    load();
    QCOMPARE(vlist(values(QStringLiteral(".Ibs.BusConfig.Ref"))).mid(0, 8), (QVariantList{0, 1, 3, 1, 5, 1, 4, 1}));
}

// A bus reference that an installer linked to another plug-in's publication belongs to that
// source: the bus as found by a read of the physical configuration is worked with, but not
// written back into the source.
void TestVoithSbxSlots::busReferenceLeftToALinkedSource()
{
    store(noBoard);
    QVERIFY(tarl::test::linkRow(database, QStringLiteral(".Ibs.BusConfig.Ref"), QStringLiteral("machine.Value")));
    tarl::PLUGINID machineId = -1;
    auto* machine = tarl::test::startLinkSource(*harness, QStringLiteral("machine"), QVariant::Int, 7, &machineId);
    load();
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusConfig.Ref")).toInt(), 7, 30000);
    inPlugin([](VoithSbxInstance* i) {
        QVarLengthArray<int, 256> reference{0, 1, 3, 1, 5, 1, 4, 1};
        reference.resize(40);
        for (int k = 8; k < 40; ++k)
            reference[k] = 0;
        i->updateChangesIbsBusConfigRef(reference);
    });
    const QString written = tarl::test::writtenIntoSource(plugin, machine, 7);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(value(QStringLiteral(".Ibs.BusConfig.Ref")).toInt(), 7);
    QVariantList kept;
    inPlugin([&](VoithSbxInstance* i) {
        for (int k = 0; k < 8; ++k)
            kept << i->ioBusConfigRef[k];
    });
    QCOMPARE(kept, (QVariantList{0, 1, 3, 1, 5, 1, 4, 1}));
    unload();
    harness->unload(machineId);
}

void TestVoithSbxSlots::settingLinkedWithinTheBox_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<QVariant>("inForce");
    QTest::newRow("slope linked to itself") << ".Setup.PositionSlope" << ".Setup.PositionSlope" << QVariant(0.0005)
                                            << QVariant(327.67);
    QTest::newRow("slope and offset linked to each other")
        << ".Setup.PositionSlope" << ".Setup.PositionOffset" << QVariant(0.0005) << QVariant(327.67);
    QTest::newRow("poll cycle linked to itself") << ".Link.PollCycle" << ".Link.PollCycle" << QVariant(1001)
                                                 << QVariant(20);
    QTest::newRow("delta gain and clear mask linked to each other")
        << ".Setup.PositionDeltaGain" << ".Setup.PositionClearMask" << QVariant(150.0) << QVariant(0.0);
}

// A setting linked to itself, or to another setting of the same box, has no source of its own:
// a value it refuses is replaced and shown, without a storm of write-backs between the two.
void TestVoithSbxSlots::settingLinkedWithinTheBox()
{
    QFETCH(QString, setting);
    QFETCH(QString, partner);
    QFETCH(QVariant, requested);
    QFETCH(QVariant, inForce);
    store(noBoard);
    QVERIFY(tarl::test::linkRow(database, setting, full(partner)));
    if (partner != setting)
        QVERIFY(tarl::test::linkRow(database, partner, full(setting)));
    load();
    request(setting, TarnVArray{requested});
    QCOMPARE(value(setting).toString(), inForce.toString());
    unload();
    load();
    QCOMPARE(value(setting).toString(), inForce.toString());
}

void TestVoithSbxSlots::sameTimingAgain_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("poll cycle") << ".Link.PollCycle";
    QTest::newRow("link timeout") << ".Link.Timeout";
}

// A timing sent again unchanged, as a window applying all its settings or a source publishing
// over and over does, leaves the driver's running timer alone: started again at every request, it
// would put the next poll, or the next start of a bus that is down, off for as long as the value
// keeps coming.
void TestVoithSbxSlots::sameTimingAgain()
{
    QFETCH(QString, suffix);
    // Apart from the heart beat's 1000 ms.
    const int interval = 700;
    store(noBoard);
    load();
    request(suffix, TarnVArray{interval});
    // The driver's reconnect timer is the instance's only single-shot timer; its poll timer the
    // repeating one at the poll cycle.
    const bool reconnect = suffix == QLatin1String(".Link.Timeout");
    // The reconnect timer takes the timeout once the driver's first attempt to start the bus,
    // shortly after the load, has been made.
    auto fired = std::make_shared<QAtomicInt>(0);
    QMetaObject::Connection watched;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 inPlugin([&](VoithSbxInstance* i) {
                                     for (QTimer* t : i->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
                                         if (t->isActive() && t->interval() == interval && t->isSingleShot() == reconnect)
                                             watched = connect(t, &QTimer::timeout, t, [fired] { fired->ref(); },
                                                               Qt::DirectConnection);
                                 });
                                 return bool(watched);
                             }()),
                             30000);
    QElapsedTimer waited;
    waited.start();
    while (fired->loadAcquire() == 0 && waited.elapsed() < 30000)
        request(suffix, TarnVArray{interval});
    QVERIFY2(fired->loadAcquire() > 0, "the timer never fired while its timing kept coming");
}

void TestVoithSbxSlots::busStateIsTheLinksAlone_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("inForce");
    const QVariant word = QVariant::fromValue(quint16(0x8000));
    QTest::newRow("bus that is down shown connected") << ".Link.Connected" << 0 << QVariant(true) << "false";
    QTest::newRow("link status emptied") << ".Link.Connected" << 0 << QVariant(QVariant::Bool) << "false";
    QTest::newRow("heart beat counted by another") << ".Link.HeartBeat" << 0 << QVariant(57) << "0";
    QTest::newRow("bus status shown running") << ".Ibs.BusStatus" << 0 << QVariant(1) << "0";
    QTest::newRow("beam shown in place") << ".Act.BeamRetracted" << 0 << QVariant(false) << "true";
    QTest::newRow("diagnostic word") << ".Ibs.BusDiagnostics" << 0 << QVariant::fromValue(quint16(0x00E0)) << "0";
    QTest::newRow("actual configuration") << ".Ibs.BusConfig.Act" << 1 << QVariant(4) << "0";
    QTest::newRow("digital input") << ".Ibs.DigitalInputs" << 0 << word << "0";
    // The feedback is the value each zone was last served with, and its status bits what the
    // sequencers found: written by another, a zone would show a position it was never given.
    QTest::newRow("position feedback") << ".Act.Position" << 3 << QVariant(55.0) << "0";
    QTest::newRow("position feedback emptied") << ".Act.Position" << 0 << QVariant(QVariant::Double) << "0";
    QTest::newRow("status bits set") << ".Act.StatusBits" << 2 << QVariant(0x10) << "0";
    // The analog words are what the converters were given: a word written there reaches no
    // converter, yet would stand as the pressure the box is set to.
    QTest::newRow("analog output") << ".Ibs.AnalogOutputs" << 0 << QVariant::fromValue(quint16(30000)) << "0";
    QTest::newRow("analog output of no converter") << ".Ibs.AnalogOutputs" << 3 << QVariant::fromValue(quint16(7))
                                                   << "0";
}

// The link status, its heart beat and what the bus reports (status, diagnostics, configuration,
// inputs, the beam position read from them) are the link's own: it writes them only when the bus
// changes them, so a value written there by a client or another plug-in would stand for the bus's
// own (a bus that is down shown connected, a beam shown in place) until then.
void TestVoithSbxSlots::busStateIsTheLinksAlone()
{
    QFETCH(QString, suffix);
    QFETCH(int, index);
    QFETCH(QVariant, written);
    QFETCH(QString, inForce);
    store(noBoard);
    load();
    // The sequencers stand still, so nothing the link writes meanwhile puts the value right.
    inPlugin([](VoithSbxInstance* i) {
        for (tarl::VoithSbxSequencer* s : i->sequencers())
            s->findChild<QTimer*>()->stop();
    });
    QCOMPARE(values(suffix).value(index).toString(), inForce);
    harness->requestUpdate(full(suffix), TarnVArray{written}, index);
    // A later request, carried out once the one above has been.
    request(QStringLiteral(".Setup.PositionOffset"), TarnVArray{2.5});
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Setup.PositionOffset")).toDouble(), 2.5, 30000);
    QCOMPARE(values(suffix).value(index).toString(), inForce);
    QVERIFY(!values(suffix).value(index).isNull());
}

// Other plug-ins and windows fill the alarm table, one whole number per alarm: a text, a fraction
// or a switch would stand as an alarm never raised (or hide one) for every reader. The alarm in
// force stays, shown again; the elements beside a refused one are taken.
void TestVoithSbxSlots::alarmDataTakesWholeNumbers_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<int>("inForce");
    QTest::newRow("a whole number") << QVariant(7) << 7;
    QTest::newRow("a whole real number") << QVariant(3.0) << 3;
    QTest::newRow("a text") << QVariant(QStringLiteral("abc")) << 5;
    QTest::newRow("a fraction") << QVariant(2.5) << 5;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 5;
    QTest::newRow("a switch") << QVariant(true) << 5;
    QTest::newRow("no value") << QVariant() << 5;
    QTest::newRow("an empty number") << QVariant(QVariant::Int) << 5;
}

void TestVoithSbxSlots::alarmDataTakesWholeNumbers()
{
    QFETCH(QVariant, requested);
    QFETCH(int, inForce);
    const QString alarms = QStringLiteral(".AlarmData");
    store(noBoard);
    load();
    request(alarms, TarnVArray{5}, 3);
    request(alarms, TarnVArray{requested, 9}, 3);
    const TarnVArray held = values(alarms);
    QCOMPARE(held.size(), 600);
    if (inForce == 5)
        QCOMPARE(held.at(3).userType(), int(QMetaType::Int));
    QCOMPARE(held.at(3).toInt(), inForce);
    QCOMPARE(held.at(4).toInt(), 9);
    QCOMPARE(held.at(2).toInt(), 0);
    int kept = -1;
    inPlugin([&](VoithSbxInstance* i) { kept = i->alarmData[3]; });
    QCOMPARE(kept, inForce);
}

void TestVoithSbxSlots::steamDelayCutKeptOverRestart_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<int>("taken");
    QTest::newRow("2.5 ms") << QVariant(2.5) << 2;
    QTest::newRow("0.0005 ms") << QVariant(0.0005) << 0;
    QTest::newRow("1e300 ms") << QVariant(1e300) << 2147483647;
    QTest::newRow("-1e300 ms: negative, taken as 0") << QVariant(-1e300) << 0;
    QTest::newRow("-3.9 ms: negative, taken as 0") << QVariant(-3.9) << 0;
}

// A steam settle delay written as a real number runs cut to whole milliseconds, and the same
// delay runs after a restart: the setting holds whole milliseconds, and a fraction left in it is
// not stored, so the next load took the delay stored before it (the default at first) in its place.
void TestVoithSbxSlots::steamDelayCutKeptOverRestart()
{
    QFETCH(QVariant, written);
    QFETCH(int, taken);
    const QString steam = QStringLiteral(".Setup.SteamValveSettleDelay");
    store(noBoard);
    load();
    request(steam, TarnVArray{written});
    QCOMPARE(in()->steamValveSettleDelay, taken);
    QCOMPARE(value(steam).toString(), QString::number(taken));
    unload();
    load();
    QCOMPARE(in()->steamValveSettleDelay, taken);
    QCOMPARE(value(steam).toString(), QString::number(taken));
}

QTEST_GUILESS_MAIN(TestVoithSbxSlots)
#include "tst_voithsbxslots.moc"

void TestVoithSbxSlots::refusedValueNotKept_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("inForce");
    QTest::addColumn<QVariant>("refused");
    QTest::newRow("setpoint as text") << ".Set.Position" << 2 << QVariant(50.0) << QVariant("abc");
    // Read back as an int, 2.5 would name another valve (3).
    QTest::newRow("address 2.5") << ".Setup.AddressTable" << 4 << QVariant(1) << QVariant(2.5);
    QTest::newRow("address as text") << ".Setup.AddressTable" << 4 << QVariant(1) << QVariant("x");
    QTest::newRow("disable flag 'off'") << ".Mode.ActuatorDisable" << 2 << QVariant(true) << QVariant("off");
    QTest::newRow("reference enable 0.6") << ".Ibs.BusConfig.Ref" << 1 << QVariant(0) << QVariant(0.6);
    // Rounded, the refused value would read as the one in force and be left standing.
    QTest::newRow("reference enable 0.4") << ".Ibs.BusConfig.Ref" << 1 << QVariant(0) << QVariant(0.4);
    QTest::newRow("offset as text") << ".Setup.PositionOffset" << 0 << QVariant(5.0) << QVariant("abc");
    QTest::newRow("dead band as text") << ".Setup.PositionDeadBand" << 0 << QVariant(0.25) << QVariant("wide");
    QTest::newRow("open delay as text") << ".Setup.SolenoidValveOpenDelay" << 0 << QVariant(40) << QVariant("abc");
    QTest::newRow("steam delay as text") << ".Setup.SteamValveSettleDelay" << 0 << QVariant(250) << QVariant("abc");
    QTest::newRow("simulation 'off'") << ".Setup.SimulationMode" << 0 << QVariant(false) << QVariant("off");
    // The table's own notation: hexadecimal text.
    QTest::newRow("module word count as text") << ".Ibs.ModuleList" << 30 << QVariant("A") << QVariant("zz");
    QTest::newRow("module ident as text") << ".Ibs.ModuleList" << 4 << QVariant("01BF") << QVariant("1BFG");
    // An empty value (a request of nothing) is neither 0 nor off.
    QTest::newRow("setpoint empty") << ".Set.Position" << 2 << QVariant(50.0) << QVariant();
    QTest::newRow("setpoint NaN") << ".Set.Position" << 2 << QVariant(50.0) << QVariant(qQNaN());
    QTest::newRow("setpoint minus infinity") << ".Set.Position" << 2 << QVariant(50.0) << QVariant(-qInf());
    QTest::newRow("address empty") << ".Setup.AddressTable" << 4 << QVariant(1) << QVariant();
    QTest::newRow("disable flag empty") << ".Mode.ActuatorDisable" << 2 << QVariant(true) << QVariant();
    QTest::newRow("dead band empty") << ".Setup.PositionDeadBand" << 0 << QVariant(0.25) << QVariant();
    QTest::newRow("steam delay empty") << ".Setup.SteamValveSettleDelay" << 0 << QVariant(250) << QVariant();
    QTest::newRow("simulation empty") << ".Setup.SimulationMode" << 0 << QVariant(true) << QVariant();
    QTest::newRow("module word count empty") << ".Ibs.ModuleList" << 30 << QVariant("A") << QVariant();
    // Text beyond any double, which Qt reads as an infinity and reports not converted.
    QTest::newRow("setpoint text 1e400") << ".Set.Position" << 2 << QVariant(50.0) << QVariant("1e400");
    QTest::newRow("address text 1e400") << ".Setup.AddressTable" << 4 << QVariant(1) << QVariant("1e400");
    QTest::newRow("simulation text 1e400") << ".Setup.SimulationMode" << 0 << QVariant(false) << QVariant("1e400");
    QTest::newRow("offset text -1e400") << ".Setup.PositionOffset" << 0 << QVariant(0.0) << QVariant("-1e400");
    QTest::newRow("open delay text 1e400") << ".Setup.SolenoidValveOpenDelay" << 0 << QVariant(0)
                                           << QVariant("1e400");
    QTest::newRow("steam delay text 1e400") << ".Setup.SteamValveSettleDelay" << 0 << QVariant(250)
                                            << QVariant("1e400");
    QTest::newRow("delta gain text 1e400") << ".Setup.PositionDeltaGain" << 0 << QVariant(10.0) << QVariant("1e400");
    // Over a value in force of 0 or off, which Qt calls equal to an empty value of its type.
    QTest::newRow("setpoint empty over 0") << ".Set.Position" << 2 << QVariant(0.0) << QVariant();
    QTest::newRow("address empty over 0") << ".Setup.AddressTable" << 4 << QVariant(0) << QVariant();
    QTest::newRow("disable flag empty over off") << ".Mode.ActuatorDisable" << 2 << QVariant(false) << QVariant();
    QTest::newRow("reference enable empty over 0") << ".Ibs.BusConfig.Ref" << 1 << QVariant(0) << QVariant();
    QTest::newRow("offset empty over 0") << ".Setup.PositionOffset" << 0 << QVariant(0.0) << QVariant();
    QTest::newRow("dead band empty over 0") << ".Setup.PositionDeadBand" << 0 << QVariant(0.0) << QVariant();
    QTest::newRow("open delay empty over 0") << ".Setup.SolenoidValveOpenDelay" << 0 << QVariant(0) << QVariant();
    QTest::newRow("steam delay empty over 0") << ".Setup.SteamValveSettleDelay" << 0 << QVariant(0) << QVariant();
    QTest::newRow("simulation empty over off") << ".Setup.SimulationMode" << 0 << QVariant(false) << QVariant();
    QTest::newRow("delta gain empty over 0") << ".Setup.PositionDeltaGain" << 0 << QVariant(0.0) << QVariant();
    QTest::newRow("module word count empty over 0") << ".Ibs.ModuleList" << 30 << QVariant("0") << QVariant();
    QTest::newRow("digital output empty over 0") << ".Ibs.DigitalOutputs" << 1 << QVariant(0) << QVariant();
}

// A value a setting refuses is not left in the publication: stored, it would come back at the
// next load read as some other value (a text as 0, a fraction rounded).
void TestVoithSbxSlots::refusedValueNotKept()
{
    QFETCH(QString, suffix);
    QFETCH(int, index);
    QFETCH(QVariant, inForce);
    QFETCH(QVariant, refused);
    store(noBoard);
    load();
    request(suffix, TarnVArray{inForce}, index);
    request(suffix, TarnVArray{refused}, index);
    QCOMPARE(values(suffix).value(index).toString(), inForce.toString());
    unload();
    load();
    QCOMPARE(values(suffix).value(index).toString(), inForce.toString());
}
