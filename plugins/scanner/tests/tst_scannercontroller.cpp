// The scanner controller in process, fed by a stand-in for the I/O plug-in: the harness's probe
// publishes the contacts, the input array and the four command publications under the same prefix
// and takes the controller's requests. Single-shot timers are recorded, not run; the clock is a
// fake the tests advance.

#include "time/monotonicclock.h"
#include "messagecapture.h"
#include "pluginfixture.h"
#include "publication.h"
#include "scannercontroller.h"
#include "scannertestutil.h"
#include "sqlpublication.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using scannertest::array;
using scannertest::propertyOf;
using scannertest::valueOf;
using scannertest::valuesOf;
using tarl::Publication;
using tarl::ScannerController;
using tarl::TarnVArray;
using tarl::UserDataProperty;
using tarl::test::PlatformHarness;
using tarl::test::runIn;
using SC = ScannerController;

namespace {

// The I/O side: what the I/O plug-in publishes, with its start values.
struct IoSpec {
    SC::Sub sub;
    QVariant start;
};

const IoSpec ioSpecs[] = {
    {SC::MainPowerBtn, false},     {SC::DistantEndCrashSw, false}, {SC::DriveEndCrashSw, false},
    {SC::DistantEndVaneSw, false}, {SC::DriveEndVaneSw, false},    {SC::BeckhoffValues, QVariant()},
    {SC::OffSheetBtn, false},      {SC::SampleBtn, false},         {SC::OnSheetBtn, false},
    {SC::RefBtn, false},           {SC::SinglePointBtn, false},    {SC::PresetSw, false},
    {SC::CurrentDirection, false}, {SC::DrivePower, false},        {SC::DriveSpeed, 0.0},
    {SC::ShutterOut, false},
};

} // namespace

class TestScannerController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void publicationsAndDefaults();
    void slotsInOrder();
    void storedSettingsWin();
    void wholeSettingsSurviveARestart_data();
    void wholeSettingsSurviveARestart();
    void measuringSettingsSurviveARestart();
    void withoutItsDatabase();
    void unloadReadsNoSetting();
    void refusedSettingKeepsTheStoredValue();
    void emptyRequestOverZeroKeepsZero_data();
    void emptyRequestOverZeroKeepsZero();
    void emptyStoredSettingKeepsTheDefault_data();
    void emptyStoredSettingKeepsTheDefault();
    void airProfileBesideTheDatabase_data();
    void airProfileBesideTheDatabase();
    void noAirProfileForADatabaseInMemory_data();
    void noAirProfileForADatabaseInMemory();
    void requestsOfOthers();
    void stateTextWrittenFromOutside_data();
    void stateTextWrittenFromOutside();
    void requestsPastTheirElements_data();
    void requestsPastTheirElements();
    void requestedReadingsAreNumbers_data();
    void requestedReadingsAreNumbers();
    void publishIfChangedRounds_data();
    void publishIfChangedRounds();
    void requestHeldOnlyWhenDifferent();
    void commandOverAnEmptyValueIsSent_data();
    void commandOverAnEmptyValueIsSent();
    void decisionBetweenTheAnswersOfTwoRequests();
    void events_data();
    void events();
    void startUp_data();
    void startUp();
    void startStopsADriveLeftRunning_data();
    void startStopsADriveLeftRunning();
    void unloadStopsTheHead_data();
    void unloadStopsTheHead();
    void calibration();
    void wrongWayOverPresetTurnsBack();
    void emptyPresetSwitchEndsNoCrossing_data();
    void emptyPresetSwitchEndsNoCrossing();
    void emptyDirectionOnThePresetSwitch();
    void noCalibrationOnADamagedCount_data();
    void noCalibrationOnADamagedCount();
    void noCalibrationOnTheCountOfAnArrayGone();
    void resolutionBeyondADouble();
    void resolutionChangedAfterCalibration_data();
    void resolutionChangedAfterCalibration();
    void turnAround_data();
    void turnAround();
    void requestedStateOfAnotherType_data();
    void requestedStateOfAnotherType();
    void requestedStateShowsItsText_data();
    void requestedStateShowsItsText();
    void requestedMinorStateOfAnotherType_data();
    void requestedMinorStateOfAnotherType();
    void emptyRequestedStateKeepsTheState_data();
    void emptyRequestedStateKeepsTheState();
    void emptyRequestedMinorStateKeepsItsBits();
    void arrivalAndCrawl_data();
    void arrivalAndCrawl();
    void nonFiniteSettingMovesNothing_data();
    void nonFiniteSettingMovesNothing();
    void standardizeThenScanAndInterval();
    void standardizationEndingInCrashMovesNothing_data();
    void standardizationEndingInCrashMovesNothing();
    void scanningBeforeStandardizeStartsClock();
    void scanningWrittenFromOutsideStartsClock_data();
    void scanningWrittenFromOutsideStartsClock();
    void intervalOfAnotherValue_data();
    void intervalOfAnotherValue();
    void sampleMeans();
    void meansNearTheLargestDouble();
    void timerLengths_data();
    void timerLengths();
    void damagedInputIsSkipped_data();
    void damagedInputIsSkipped();
    void brokenVoltageWhileScanning();
    void databoxLine_data();
    void databoxLine();
    void databoxLineBeyondADouble();
    void singlePointBeyondADouble();
    void basisWeightAndMoisture();
    void readingOfZeroOverAnEmptyValue_data();
    void readingOfZeroOverAnEmptyValue();
    void refusedMoistureSettingKeepsTheCalibration_data();
    void refusedMoistureSettingKeepsTheCalibration();
    void refusedBasisWeightValueKeepsTheTable_data();
    void refusedBasisWeightValueKeepsTheTable();
    void passAndTurnPublishProfile();
    void noValueLeavesAGap_data();
    void noValueLeavesAGap();
    void sameDataboxCountKeepsTheScan();
    void partialCycleTime_data();
    void partialCycleTime();
    void newDataboxCountRecreatesProfiles_data();
    void newDataboxCountRecreatesProfiles();
    void passWithFewDataboxes_data();
    void passWithFewDataboxes();
    void databoxCountThatIsNoNumber_data();
    void databoxCountThatIsNoNumber();
    void airScanFlagWritesFile();
    void airScanStandardizedHalfWay();
    void airScanEndedWithoutATurn();
    void adcProfilesResumedAfterTheBypass();
    void passStoppedHalfWay_data();
    void passStoppedHalfWay();
    void lineChangedDuringAPass_data();
    void lineChangedDuringAPass();
    void ioPluginGoneAndBackWhileScanning();
    void readingTakenOnce_data();
    void readingTakenOnce();

private:
    QString full(const char* relative) const { return instance + QLatin1String(relative); }
    QString pubName(SC::Pub p) const { return instance + QLatin1String(SC::publicationName(p)); }
    // The I/O plug-in's array is made again (another I/O plug-in under the same name) with the
    // given size, holding the given values when there are any.
    void replaceIoArray(int size, const TarnVArray& values)
    {
        runIn(harness->probe(), [&] {
            delete ioPubs[SC::BeckhoffValues];
            auto* p = new Publication(harness->probe(), full(SC::subscriptionName(SC::BeckhoffValues)),
                                      UserDataProperty(QStringLiteral("io"), size, 1, QVariant::Double, true));
            if (!values.isEmpty()) {
                TarnVArray v = values;
                p->Update(v, 0, QVariant(QStringLiteral("publisher")));
            }
            ioPubs[SC::BeckhoffValues] = p;
        });
    }
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            runIn(harness->probe(), [] {});
            runIn(ctl, [] {});
        }
    }
    // The I/O plug-in publishes a new value; the controller's slot for it runs.
    void io(SC::Sub sub, const QVariant& value)
    {
        runIn(harness->probe(),
              [&] { ioPubs[sub]->Update(value, 0, QVariant(QStringLiteral("publisher"))); });
        settle();
    }
    void input(double tac, double adc1 = 0.0, double adc2 = 0.0, double adc3 = 0.0, bool shutterIn = false)
    {
        runIn(harness->probe(), [&] {
            TarnVArray values = array({adc1, adc2, adc3, 0.0, tac, tac, shutterIn});
            ioPubs[SC::BeckhoffValues]->Update(values, 0, QVariant(QStringLiteral("publisher")));
        });
        settle();
    }
    QVariant command(SC::Sub sub) { return valueOf(harness->probe(), full(SC::subscriptionName(sub))); }
    QVariant pub(SC::Pub p) { return valueOf(ctl, pubName(p)); }
    void setting(SC::Pub p, const QVariant& v)
    {
        QVERIFY(harness->requestUpdate(pubName(p), array({v}), 0));
        settle();
    }
    // The head scans at 1000 mm; the reference button sends it to the standardize position,
    // where it arrives (220 mm): the controller standardizes.
    void standardizeWhileScanning()
    {
        setting(SC::TacResolution, 0.1);
        input(10000.0);
        states(7, 7);
        io(SC::RefBtn, true);
        input(2200.0);
    }
    void states(int major, int target, int minor = 0)
    {
        runIn(ctl, [&] {
            ctl->publishIfChanged(SC::MajorStatePub, major);
            ctl->publishIfChanged(SC::MajorStateTarget, target);
            ctl->publishIfChanged(SC::MinorState, minor);
            ctl->publishIfChanged(SC::MajorStateTXT, SC::majorStateText(major));
            ctl->publishIfChanged(SC::MajorStateTargetTXT, SC::majorStateText(target));
            ctl->publishIfChanged(SC::MinorStateTXT, SC::minorStateText(minor));
        });
    }
    void position(double mm)
    {
        runIn(ctl, [&] { ctl->publishIfChanged(SC::Position, mm); });
    }
    // Off the preset switch, moving back, and over it again at count 200 with the resolution
    // 0.24: the crossing calibrates the head, whose position is then 50 mm.
    void calibrateAtCount200()
    {
        io(SC::PresetSw, false);
        io(SC::CurrentDirection, false);
        input(200.0);
        io(SC::PresetSw, true);
        runIn(ctl, [this] {
            QVERIFY(!ctl->isNotCalibrated());
            QCOMPARE(ctl->tacOffsetMm(), 2.0);
        });
        QCOMPARE(pub(SC::Position).toDouble(), 50.0);
    }
    void loadController(const QString& database = QString());

    std::unique_ptr<PlatformHarness> harness;
    ScannerController* ctl = nullptr;
    tarl::PLUGINID ctlId = -1;
    Publication* ioPubs[SC::SubscriptionCount] = {};
    QString instance;
    QStringList shots;
    qint64 now = 5000000;
    int loads = 0;
};

void TestScannerController::initTestCase()
{
    tarl::MonotonicClock::setFake(&now);
    harness = std::make_unique<PlatformHarness>();
}

void TestScannerController::cleanupTestCase()
{
    harness.reset();
    tarl::MonotonicClock::setFake(nullptr);
}

void TestScannerController::loadController(const QString& database)
{
    ctl = new ScannerController;
    ctl->SetLocalPluginFileName(QStringLiteral("tarnscannercontroller.so"));
    ctl->setSingleShot([this](int ms, void (SC::*slot)()) {
        shots << QStringLiteral("%1 %2").arg(slot == &SC::slot_stdzover ? "stdzover" : "sampleover").arg(ms);
    });
    ctlId = harness->registerPlugin(ctl, instance, database);
    settle();
}

void TestScannerController::init()
{
    instance = QStringLiteral("scan%1").arg(++loads);
    shots.clear();
    runIn(harness->probe(), [this] {
        for (const IoSpec& spec : ioSpecs) {
            const bool array7 = spec.sub == SC::BeckhoffValues;
            auto* p = new Publication(
                harness->probe(), full(SC::subscriptionName(spec.sub)),
                UserDataProperty(QStringLiteral("io"), array7 ? 7 : 1, 1, QVariant::Double, true));
            TarnVArray values = array7 ? array({0.0, 0.0, 0.0, 0.0, 0, 0, false}) : array({spec.start});
            p->Update(values, 0, QVariant(QStringLiteral("publisher")));
            ioPubs[spec.sub] = p;
        }
    });
    loadController();
}

void TestScannerController::cleanup()
{
    harness->unload(ctlId);
    runIn(harness->probe(), [this] {
        for (Publication*& p : ioPubs) {
            delete p;
            p = nullptr;
        }
    });
    ctl = nullptr;
}

void TestScannerController::publicationsAndDefaults()
{
    QCOMPARE(ctl->RequestLocalPluginDesc(), QStringLiteral("Indev ScannerController"));
    for (const char* file :
         {"scannercontroller.html", "interpolation-algorithm.png", "scannercontroller.gif"})
        QVERIFY(QFile::exists(QStringLiteral(":/scannercontroller/") + QLatin1String(file)));
    const struct {
        SC::Pub pub;
        const char* description;
        int columns;
        int rows;
        QVariant value;
    } expected[] = {
        {SC::TacResolution, "ScannerController Tac Resolution", 1, 1, 0.24},
        {SC::NbrDataBoxes, "ScannerController Number Of Databoxes", 1, 1, 512},
        {SC::ReverseDataBoxes, "ScannerController 0=forward, 1=reverse Databoxes", 1, 1, false},
        {SC::DistanceA, "ScannerController Distance A, for Databox 1", 1, 1, 250},
        {SC::OffSheetPosition, "ScannerController Offsheet Position ", 1, 1, 200.0},
        {SC::StandardizePosition, "ScannerController STDZ Postion ", 1, 1, 220.0},
        {SC::StandardizationIntervalMinutes, "ScannerController Length Of Time Between Standardization", 1, 1,
         300},
        {SC::PartialProfileCycleTime, "ScannerController Partial Profile Cycle Time ms", 1, 1, 500},
        {SC::DirectionA, "ScannerController Direction To Begin Limo", 1, 1, 1},
        {SC::DriveCrawlSpace, "ScannerController Crawl Space ", 1, 1, 2},
        {SC::DriveTurnAroundPosition, "ScannerController Distant End Turn Around Position", 1, 1, 250},
        {SC::Position, "ScannerController Position ", 1, 1, 1.0},
        {SC::MajorStateTXT, "ScannerController State Machine Major State", 1, 1, "CRASH"},
        {SC::MajorStateTarget, "ScannerController State Machine Major State Target", 1, 1, 6},
        {SC::MajorStateTargetTXT, "ScannerController State Machine Major State Target", 1, 1,
         "STDZ GOING OFFSHEET"},
        {SC::MinorStateTXT, "ScannerController State Machine Minor State", 1, 1, "HARDWARE OK"},
        {SC::AdcSampleMean, "ScannerController Voltage Mean Durring Standardization", 4, 1, 0},
        {SC::AirScanCalibration, "ScannerController Air Scan In Progress ", 1, 1, false},
        {SC::CorrectedBeckhoffValues,
         "ScannerController Corrected For Beam Distortion 4 ADC Readings, DATABOXNO, MM, BWSHUTTER ", 6, 1,
         0},
        {SC::BwCoeff, "ScannerController BW Coeff", 4, 40, 0.0001},
        {SC::MoiDrySampleRatio, "ScannerController Moisture Sample Dry Ratio", 1, 1, 0.998},
        {SC::MoiNowValue, "ScannerController Moisture Now Value", 1, 1, 0.0},
    };
    for (const auto& e : expected) {
        const UserDataProperty p = propertyOf(ctl, pubName(e.pub));
        QCOMPARE(p.description, QString::fromLatin1(e.description));
        QCOMPARE(p.columns, e.columns);
        QCOMPARE(p.rows, e.rows);
        QVERIFY(p.global);
        QCOMPARE(pub(e.pub), e.value);
    }
    // Every one of the 40 exists under the prefix.
    for (int p = 0; p < SC::PublicationCount; ++p)
        QVERIFY2(scannertest::hasPublication(ctl, pubName(SC::Pub(p))), SC::publicationName(SC::Pub(p)));
    QCOMPARE(valuesOf(ctl, pubName(SC::BwCoeff)).size(), 160);
    QCOMPARE(valuesOf(ctl, pubName(SC::CorrectedBeckhoffValues)).size(), 7);
    // The databox count is an integer, the distances are published as integers too.
    QCOMPARE(pub(SC::DistanceB).userType(), int(QMetaType::Int));
    // The current databox starts as a text, which reads as databox 0.
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), 0.0);
    // The profiles and the air ratios.
    for (const char* name : {".ScannerController.BW.PartialProfile", ".ScannerController.MOI.PartialProfile",
                             ".ScannerController.BW.NowProfile", ".ScannerController.MOI.NowProfile",
                             ".ScanController.ADC1.Profile", ".ScanController.ADC4.Profile"}) {
        QCOMPARE(valuesOf(ctl, full(name)).size(), 512);
        QCOMPARE(propertyOf(ctl, full(name)).columns, 512);
    }
    QCOMPARE(valuesOf(ctl, full(".ScannerController.VoltageRatio.3.FB")).size(), 1000);
    QVERIFY(ctl->timerRunning());
}

void TestScannerController::slotsInOrder()
{
    const QStringList expected = {
        "slot_distant_crash(TarnVArray,int,QVariant)",
        "slot_distant_vane(TarnVArray,int,QVariant)",
        "slot_drive_crash(TarnVArray,int,QVariant)",
        "slot_drive_vane(TarnVArray,int,QVariant)",
        "slot_main_power(TarnVArray,int,QVariant)",
        "slot_newtac(TarnVArray,int,QVariant)",
        "slot_offsheet(TarnVArray,int,QVariant)",
        "slot_preset(TarnVArray,int,QVariant)",
        "slot_reference(TarnVArray,int,QVariant)",
        "slot_sampleover()",
        "slot_sample(TarnVArray,int,QVariant)",
        "slot_scan(TarnVArray,int,QVariant)",
        "slot_singlepoint(TarnVArray,int,QVariant)",
        "slot_stdzover()",
        "slot_timeout()",
        "slot_major_state_change(PLUGINID,TARNID,TarnVArray,int,int,QVariant)",
        "slot_minor_state_change(PLUGINID,TARNID,TarnVArray,int,int,QVariant)",
        "slot_NbrDbxChanged(TarnVArray,int,QVariant)",
        "slot_computerSlopeIntercept(TarnVArray,int,QVariant)",
        "slot_coeff_change(PLUGINID,TARNID,TarnVArray,int,int,QVariant)",
        "slot_moist_coeff_change(PLUGINID,TARNID,TarnVArray,int,int,QVariant)",
        "slot_airscanflag(PLUGINID,TARNID,TarnVArray,int,int,QVariant)",
    };
    const QMetaObject& mo = ScannerController::staticMetaObject;
    QStringList seen;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Slot)
            seen << QString::fromLatin1(mo.method(i).methodSignature());
    QCOMPARE(seen, expected);
}

void TestScannerController::storedSettingsWin()
{
    const QString database = harness->tempPath() + QStringLiteral("/stored%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    QCOMPARE(pub(SC::TacResolution).toDouble(), 0.24);
    setting(SC::TacResolution, 0.5);
    setting(SC::NbrDataBoxes, 100);
    QCOMPARE(pub(SC::TacResolution).toDouble(), 0.5);
    harness->unload(ctlId);
    loadController(database);
    QCOMPARE(pub(SC::TacResolution).toDouble(), 0.5);
    QCOMPARE(pub(SC::NbrDataBoxes).toInt(), 100);
    QCOMPARE(valuesOf(ctl, full(".ScannerController.BW.NowProfile")).size(), 100);
    // Live values start from their defaults at every start.
    QCOMPARE(pub(SC::MajorStateTargetTXT).toString(), QStringLiteral("STDZ GOING OFFSHEET"));
}

void TestScannerController::wholeSettingsSurviveARestart_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("inForce");
    QTest::newRow("standardization time 20 s")
        << int(SC::StandardizationTimeSeconds) << QVariant(20) << QVariant(20);
    QTest::newRow("standardization time 20.0 s")
        << int(SC::StandardizationTimeSeconds) << QVariant(20.0) << QVariant(20.0);
    QTest::newRow("standardization time 14.6 s")
        << int(SC::StandardizationTimeSeconds) << QVariant(14.6) << QVariant(15);
    QTest::newRow("sample time 3e9 s") << int(SC::SampleTimeSeconds) << QVariant(3e9) << QVariant(15);
    QTest::newRow("sample time 2^32 + 5 s")
        << int(SC::SampleTimeSeconds) << QVariant(qlonglong(4294967301LL)) << QVariant(15);
    QTest::newRow("interval 299.6") << int(SC::StandardizationIntervalMinutes) << QVariant(299.6)
                                    << QVariant(300);
    QTest::newRow("partial cycle 3e9 ms")
        << int(SC::PartialProfileCycleTime) << QVariant(3e9) << QVariant(500);
    QTest::newRow("partial cycle text 250.5")
        << int(SC::PartialProfileCycleTime) << QVariant(QStringLiteral("250.5")) << QVariant(500);
    // On (not 0) while running, it would be stored as 0, off.
    QTest::newRow("direction A 0.3") << int(SC::DirectionA) << QVariant(0.3) << QVariant(1);
    QTest::newRow("direction A 0.0") << int(SC::DirectionA) << QVariant(0.0) << QVariant(0.0);
    // An empty value reads as 0 while running, and the head would go the other way than its
    // target; stored as NULL, it would come back as the default at the next start.
    QTest::newRow("direction A empty") << int(SC::DirectionA) << QVariant(QVariant::Int) << QVariant(1);
    QTest::newRow("direction A empty switch") << int(SC::DirectionA) << QVariant(QVariant::Bool) << QVariant(1);
    QTest::newRow("background count 2.5 s")
        << int(SC::BackgroundCountTimeSeconds) << QVariant(2.5) << QVariant(15);
}

// The times kept as whole numbers take only whole numbers within int: what is in force is what
// stands in the publication and what the next start finds stored, not a value the database turns
// into another.
void TestScannerController::wholeSettingsSurviveARestart()
{
    QFETCH(int, setting);
    QFETCH(QVariant, value);
    QFETCH(QVariant, inForce);
    const SC::Pub p = SC::Pub(setting);
    const QString database = harness->tempPath() + QStringLiteral("/whole%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    this->setting(p, value);
    QCOMPARE(pub(p), inForce);
    if (p == SC::StandardizationTimeSeconds) {
        standardizeWhileScanning();
        QCOMPARE(shots, QStringList{QStringLiteral("stdzover %1").arg(inForce.toInt() * 1000)});
    }
    if (p == SC::DirectionA) {
        // Away from the drive end: toward the distant end, the direction that A names.
        io(SC::DriveEndVaneSw, true);
        QCOMPARE(command(SC::CurrentDirection).toBool(), inForce.toDouble() != 0.0);
    }
    harness->unload(ctlId);
    loadController(database);
    QCOMPARE(pub(p).toDouble(), inForce.toDouble());
}

// The settings of the databoxes, the basis-weight table and the moisture calibration changed
// while running are stored; the next start places, weighs and files its readings by them, as the
// run before did after the change.
void TestScannerController::measuringSettingsSurviveARestart()
{
    const QString database = harness->tempPath() + QStringLiteral("/measuring%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    auto measure = [this] {
        setting(SC::TacResolution, 1.0);
        states(7, 7);
        runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
        input(1250.0, 0.5, 1.0, 1.0, true);
    };
    setting(SC::NbrDataBoxes, 100);
    setting(SC::ReverseDataBoxes, true);
    setting(SC::DistanceA, 500);
    setting(SC::DistanceB, 2000);
    // Row 19 (the segment of a ratio of 0.5) weighs twice, and the sample holds half the water.
    QVERIFY(harness->requestUpdate(pubName(SC::BwCoeff), array({2.0}), 4 * 19 + 2));
    setting(SC::MoiWaterWeight, 0.9);
    for (int run = 0; run < 2; ++run) {
        measure();
        // Databox 100 at 500 mm, 1 at 2000 mm.
        QCOMPARE(pub(SC::CurrentDataBox).toDouble(), 50.5);
        QCOMPARE(pub(SC::BwNowValue).toDouble(), 1326.46);
        // 0.9 / 1326.46 of the weight, in percent.
        QCOMPARE(pub(SC::MoiNowValue).toDouble(), 0.07);
        for (const char* name : {".ScannerController.BW.NowProfile", ".ScannerController.BW.PartialProfile",
                                 ".ScanController.ADC2.Profile"})
            QCOMPARE(valuesOf(ctl, full(name)).size(), 100);
        harness->unload(ctlId);
        loadController(database);
    }
}

void TestScannerController::emptyRequestOverZeroKeepsZero_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QVariant>("zero");
    QTest::addColumn<QVariant>("empty");
    QTest::newRow("direction A") << int(SC::DirectionA) << QVariant(0) << QVariant(QVariant::Int);
    QTest::newRow("direction A, empty switch") << int(SC::DirectionA) << QVariant(0) << QVariant(QVariant::Bool);
    QTest::newRow("off-sheet position") << int(SC::OffSheetPosition) << QVariant(0.0) << QVariant(QVariant::Double);
    QTest::newRow("drive deadband") << int(SC::DriveDeadband) << QVariant(0.0) << QVariant(QVariant::Double);
    QTest::newRow("sample time") << int(SC::SampleTimeSeconds) << QVariant(0) << QVariant(QVariant::Int);
}

// An empty request over a setting of 0 in force leaves 0 in force: it must stand in the
// publication as 0 too, not as the empty value, which is stored as NULL and comes back at the
// next start as the default (direction A on, the off-sheet position at 200 mm).
void TestScannerController::emptyRequestOverZeroKeepsZero()
{
    QFETCH(int, setting);
    QFETCH(QVariant, zero);
    QFETCH(QVariant, empty);
    const SC::Pub p = SC::Pub(setting);
    const QString database = harness->tempPath() + QStringLiteral("/emptyzero%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    this->setting(p, zero);
    QCOMPARE(pub(p).toDouble(), 0.0);
    this->setting(p, empty);
    QVERIFY(!pub(p).isNull());
    QCOMPARE(pub(p).toDouble(), 0.0);
    harness->unload(ctlId);
    loadController(database);
    QVERIFY(!pub(p).isNull());
    QCOMPARE(pub(p).toDouble(), 0.0);
}

// A database that cannot be made leaves the controller loaded with nothing of its own: inputs
// and its timer find no publication to act on, and it unloads cleanly.
void TestScannerController::withoutItsDatabase()
{
    harness->unload(ctlId);
    const QString database = harness->tempPath() + QStringLiteral("/missing%1/none/scan.db").arg(loads);
    loadController(database);
    QVERIFY(!QFile::exists(database));
    QVERIFY(pub(SC::MajorStatePub).isNull());
    io(SC::MainPowerBtn, true);
    io(SC::OnSheetBtn, true);
    io(SC::PresetSw, true);
    input(500.0, 1.0, 2.0, 3.0);
    io(SC::DriveEndCrashSw, true);
    runIn(ctl, [this] {
        ctl->startUp();
        ctl->slot_timeout();
        ctl->slot_stdzover();
        ctl->slot_sampleover();
    });
    QVERIFY(command(SC::DrivePower).toDouble() == 0.0);
}

// The settings taken down at unload are no values written to them: nothing reads them as refused.
void TestScannerController::unloadReadsNoSetting()
{
    {
        tarl::test::MessageCapture lines("tarn.scanner.controller");
        harness->unload(ctlId);
        QVERIFY(!lines.containing(QStringLiteral("Unload")).isEmpty());
        QCOMPARE(lines.containing(QStringLiteral("no finite number")), QStringList());
    }
    loadController();
}

// A stored setting is the one in force from the start, before anything has read it: a value that
// is no number, requested then, leaves it in force and in the publication, and it is still stored
// at the next start.
void TestScannerController::refusedSettingKeepsTheStoredValue()
{
    const QString database = harness->tempPath() + QStringLiteral("/refused%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    setting(SC::DriveSpeedScanning, 3.0);
    harness->unload(ctlId);
    loadController(database);
    setting(SC::DriveSpeedScanning, std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(pub(SC::DriveSpeedScanning), QVariant(3.0));
    setting(SC::TacResolution, 0.1);
    input(10000.0);
    states(7, 7);
    io(SC::RefBtn, true);
    QCOMPARE(command(SC::DriveSpeed).toDouble(), 3.0);
    harness->unload(ctlId);
    loadController(database);
    QCOMPARE(pub(SC::DriveSpeedScanning), QVariant(3.0));
}

void TestScannerController::emptyStoredSettingKeepsTheDefault_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<double>("inForce");
    QTest::newRow("tac resolution") << int(SC::TacResolution) << QStringLiteral("double") << 0.24;
    QTest::newRow("distance to the preset") << int(SC::DistanceP) << QStringLiteral("int") << 50.0;
    QTest::newRow("databox count") << int(SC::NbrDataBoxes) << QStringLiteral("int") << 512.0;
    QTest::newRow("standardization time") << int(SC::StandardizationTimeSeconds) << QStringLiteral("int")
                                          << 15.0;
    QTest::newRow("direction A") << int(SC::DirectionA) << QStringLiteral("int") << 1.0;
}

// A stored setting row whose value is empty (NULL, as a damaged or hand-edited database holds) is
// no number: it would read as 0, a resolution of 0 leaving the head at one place wherever it
// runs, a count of 0 databoxes leaving no profile. The value in force stays and is written back.
void TestScannerController::emptyStoredSettingKeepsTheDefault()
{
    QFETCH(int, setting);
    QFETCH(QString, storedType);
    QFETCH(double, inForce);
    const SC::Pub p = SC::Pub(setting);
    const QString database = harness->tempPath() + QStringLiteral("/empty%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    harness->unload(ctlId);
    QVERIFY(tarl::test::storeSetting(database, QString::fromLatin1(SC::publicationName(p)), {QVariant()},
                                     storedType));
    loadController(database);
    QCOMPARE(pub(p).toDouble(), inForce);
    QVERIFY(!pub(p).isNull());
    if (p == SC::TacResolution) {
        input(1000.0);
        QCOMPARE(pub(SC::Position).toDouble(), 240.0);
    }
    if (p == SC::NbrDataBoxes)
        QCOMPARE(valuesOf(ctl, full(".ScannerController.BW.NowProfile")).size(), 512);
    harness->unload(ctlId);
    loadController(database);
    QCOMPARE(pub(p).toDouble(), inForce);
}

void TestScannerController::airProfileBesideTheDatabase_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("path") << QStringLiteral("%1");
    QTest::newRow("file: name") << QStringLiteral("file:%1");
    QTest::newRow("file: URI with a query") << QStringLiteral("file://%1?cache=private");
    QTest::newRow("link to the database") << QStringLiteral("%1.link");
}

void TestScannerController::airProfileBesideTheDatabase()
{
    // The calibration of an earlier air scan lies beside the database file, however the database
    // is named: its first forward ratio of ADC 1 is 1.5.
    QFETCH(QString, spelling);
    const QString database = harness->tempPath() + QStringLiteral("/air%1.db").arg(loads);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint32(1) << QVariant(1.5) << qint32(0);
        for (int n = 1; n < 4; ++n)
            out << qint32(0) << qint32(0);
    }
    QFile air(database + QStringLiteral(".airprofile"));
    QVERIFY(air.open(QIODevice::WriteOnly));
    air.write(bytes);
    air.close();
    const QString name = spelling.arg(database);
    if (name.endsWith(QLatin1String(".link")))
        QVERIFY(QFile::link(database, name));
    harness->unload(ctlId);
    loadController(name);
    QCOMPARE(valueOf(ctl, full(".ScannerController.VoltageRatio.1.BF"), 0).toDouble(), 1.5);
}

void TestScannerController::noAirProfileForADatabaseInMemory_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow(":memory:") << QStringLiteral(":memory:");
    QTest::newRow("file: name in memory") << QStringLiteral("file:scanmem?mode=memory");
}

// A database in memory has no file to keep a calibration beside: the air scan keeps its ratios
// in memory, as the settings are, and reads or writes no file of that name in the working folder
// (which another such controller would share).
void TestScannerController::noAirProfileForADatabaseInMemory()
{
    QFETCH(QString, database);
    const QString folder = harness->tempPath() + QStringLiteral("/working%1").arg(loads);
    QVERIFY(QDir().mkpath(folder));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint32(1) << QVariant(1.5) << qint32(0);
        for (int n = 1; n < 4; ++n)
            out << qint32(0) << qint32(0);
    }
    const QString stray = folder + QLatin1Char('/') + database + QStringLiteral(".airprofile");
    {
        QFile air(stray);
        QVERIFY(air.open(QIODevice::WriteOnly));
        air.write(bytes);
    }
    harness->unload(ctlId);
    loadController(database);
    const double first = valueOf(ctl, full(".ScannerController.VoltageRatio.1.BF"), 0).toDouble();
    setting(SC::AirScanCalibration, true);
    setting(SC::AirScanCalibration, false);
    QFile air(stray);
    const bool opened = air.open(QIODevice::ReadOnly);
    const QByteArray after = air.readAll();
    const QStringList others = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(first, 1.0);
    QVERIFY(opened);
    QCOMPARE(after, bytes);
    QCOMPARE(others, QStringList{QFileInfo(stray).fileName()});
}

void TestScannerController::requestsOfOthers()
{
    QSignalSpy slotRuns(ctl->publication(SC::MajorStatePub), &Publication::NotifyUpdatePluginsSignal);
    for (SC::Pub p : {SC::Position, SC::CurrentDataBox, SC::AdcSampleMean}) {
        const QVariant before = pub(p);
        setting(p, 77.0);
        QCOMPARE(pub(p), before);
    }
    setting(SC::MajorStatePub, 4);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 4);
    QCOMPARE(slotRuns.count(), 1);
    // Nothing else follows from it but its text, which names the state now held.
    QCOMPARE(pub(SC::MajorStateTXT).toString(), QStringLiteral("OFFSHEET"));
    QCOMPARE(pub(SC::MajorStateTargetTXT).toString(), QStringLiteral("STDZ GOING OFFSHEET"));
}

// The texts name the states the controller holds: a text written by another plug-in or window
// over one of them would show a state the head is not in.
void TestScannerController::stateTextWrittenFromOutside_data()
{
    QTest::addColumn<int>("text");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("major") << int(SC::MajorStateTXT) << QVariant(QStringLiteral("SCANNING"));
    QTest::newRow("target") << int(SC::MajorStateTargetTXT) << QVariant(QStringLiteral("OFFSHEET"));
    QTest::newRow("minor") << int(SC::MinorStateTXT) << QVariant(QStringLiteral("HARDWARE OK"));
    QTest::newRow("major as a number") << int(SC::MajorStateTXT) << QVariant(7);
}

void TestScannerController::stateTextWrittenFromOutside()
{
    QFETCH(int, text);
    QFETCH(QVariant, written);
    states(1, 6, 1);
    const QVariant before = pub(SC::Pub(text));
    QVERIFY(harness->requestUpdate(pubName(SC::Pub(text)), array({written}), 0));
    settle();
    QCOMPARE(pub(SC::Pub(text)), before);
    QCOMPARE(pub(SC::MajorStateTXT).toString(), QStringLiteral("DUMB"));
    QCOMPARE(pub(SC::MajorStateTargetTXT).toString(), QStringLiteral("STDZ GOING OFFSHEET"));
    QCOMPARE(pub(SC::MinorStateTXT).toString(), QStringLiteral("HARDWARE DISABLED"));
}

// Each setting and state holds one value, the basis-weight table its rows: a change written past
// them is not taken, and not shown beside the values in force as if it were.
void TestScannerController::requestsPastTheirElements_data()
{
    QTest::addColumn<int>("pub");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("held");
    QTest::newRow("setting") << int(SC::TacResolution) << 1 << 1;
    QTest::newRow("state") << int(SC::MajorStatePub) << 1 << 1;
    QTest::newRow("basis-weight table past its last row") << int(SC::BwCoeff) << 160 << 160;
}

void TestScannerController::requestsPastTheirElements()
{
    QFETCH(int, pub);
    QFETCH(int, index);
    QFETCH(int, held);
    const SC::Pub p = SC::Pub(pub);
    const QVariant before = this->pub(p);
    QVERIFY(harness->requestUpdate(pubName(p), array({7}), index));
    settle();
    QCOMPARE(tarl::test::observe(ctl, pubName(p)).values.size(), held);
    QCOMPARE(this->pub(p), before);
}

void TestScannerController::publishIfChangedRounds_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("published");
    QTest::newRow("2.0000004 equals 2.0") << 2.0000004 << false;
    QTest::newRow("2.000001 differs") << 2.000001 << true;
    QTest::newRow("2.0 itself") << 2.0 << false;
}

void TestScannerController::publishIfChangedRounds()
{
    QFETCH(double, value);
    QFETCH(bool, published);
    position(2.0);
    QSignalSpy updates(ctl->publication(SC::Position), &Publication::NotifyUpdateSignal);
    position(value);
    QCOMPARE(updates.count(), published ? 1 : 0);
}

void TestScannerController::requestHeldOnlyWhenDifferent()
{
    QSignalSpy speedUpdates(ioPubs[SC::DriveSpeed], &Publication::NotifyUpdateSignal);
    runIn(ctl, [this] { ctl->requestHeld(SC::DriveSpeed, 0.0); });
    settle();
    QCOMPARE(speedUpdates.count(), 0);
    runIn(ctl, [this] { ctl->requestHeld(SC::DriveSpeed, 2.50000004); });
    settle();
    QCOMPARE(speedUpdates.count(), 1);
    QCOMPARE(command(SC::DriveSpeed).toDouble(), 2.5);
    runIn(ctl, [this] { ctl->requestHeld(SC::DriveSpeed, 2.5); });
    settle();
    QCOMPARE(speedUpdates.count(), 1);
    // A missing index reads as false.
    QVariant beyond;
    runIn(ctl, [&] { beyond = ctl->readHeld(SC::DriveSpeed, 3); });
    QCOMPARE(beyond, QVariant(false));
}

void TestScannerController::commandOverAnEmptyValueIsSent_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QVariant>("empty");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("drive power off") << int(SC::DrivePower) << QVariant(QVariant::Double) << QVariant(false);
    QTest::newRow("drive power 0") << int(SC::DrivePower) << QVariant(QVariant::Int) << QVariant(0);
    QTest::newRow("drive speed 0") << int(SC::DriveSpeed) << QVariant(QVariant::Double) << QVariant(0.0);
    QTest::newRow("shutter closed") << int(SC::ShutterOut) << QVariant(QVariant::Bool) << QVariant(false);
    QTest::newRow("direction") << int(SC::CurrentDirection) << QVariant(QVariant::Double) << QVariant(false);
}

// A command held empty (the start image of an I/O plug-in made again, a client's empty entry) is
// no command: Qt calls it equal to 0 or off of its type, and a stop of the drive or a closing of
// the shutter compared with it would never be sent.
void TestScannerController::commandOverAnEmptyValueIsSent()
{
    QFETCH(int, command);
    QFETCH(QVariant, empty);
    QFETCH(QVariant, value);
    const SC::Sub sub = SC::Sub(command);
    io(sub, empty);
    QVERIFY(this->command(sub).isNull());
    QSignalSpy updates(ioPubs[sub], &Publication::NotifyUpdateSignal);
    runIn(ctl, [&] { ctl->requestHeld(sub, value); });
    QVERIFY(updates.count() > 0 || updates.wait(30000));
    QVERIFY(!this->command(sub).isNull());
    QCOMPARE(this->command(sub).toDouble(), value.toDouble());
}

// Two requests of one command in one event (the shutter closed by SMART and opened again by
// STDZ) come back as two updates. A decision taken after the first of them and before the
// second must still be sent: compared with the value the first one brought, it was dropped, and
// the second update left the command as the earlier event had ended it.
void TestScannerController::decisionBetweenTheAnswersOfTwoRequests()
{
    io(SC::ShutterOut, true);
    bool posted = false;
    // Runs in the I/O plug-in's thread at the first update, when the controller already has
    // that update queued and the second request is not yet taken.
    QMetaObject::Connection hook = connect(
        ioPubs[SC::ShutterOut], &Publication::NotifyUpdateSignal, ioPubs[SC::ShutterOut],
        [this, &posted](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int, int, const QVariant&) {
            if (posted || values.value(0) != QVariant(false))
                return;
            posted = true;
            QMetaObject::invokeMethod(ctl, [this] { ctl->requestHeld(SC::ShutterOut, false); },
                                      Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QSignalSpy updates(ioPubs[SC::ShutterOut], &Publication::NotifyUpdateSignal);
    runIn(ctl, [this] {
        ctl->requestHeld(SC::ShutterOut, false);
        ctl->requestHeld(SC::ShutterOut, true);
    });
    // false, true, and the later decision false.
    QTRY_VERIFY_WITH_TIMEOUT(updates.count() >= 3, 30000);
    settle();
    disconnect(hook);
    QVERIFY(posted);
    QCOMPARE(command(SC::ShutterOut), QVariant(false));
}

void TestScannerController::events_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("minor");
    QTest::addColumn<double>("mm");
    QTest::addColumn<QVariantList>("held"); // pairs of subscription and value, set before the event
    QTest::addColumn<int>("event");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("after"); // "major/target/minor power direction speed shutter"

    auto row = [](const char* name, int major, int target, int minor, double mm, QVariantList held,
                  SC::Sub event, QVariant value, const char* after) {
        QTest::newRow(name) << major << target << minor << mm << held << int(event) << value
                            << QString::fromLatin1(after);
    };
    row("main power on", 0, 1, 1, 1000, {}, SC::MainPowerBtn, true, "1/6/1 false false 0 false");
    row("main power off", 7, 7, 0, 1000, {SC::DrivePower, true, SC::MainPowerBtn, true}, SC::MainPowerBtn,
        false, "0/7/0 false false 0 false");
    row("drive crash", 7, 7, 0, 1000, {SC::DrivePower, true, SC::MainPowerBtn, true}, SC::DriveEndCrashSw,
        true, "0/7/1 false true 0 false");
    row("distant crash", 7, 7, 0, 1000,
        {SC::DrivePower, true, SC::CurrentDirection, true, SC::MainPowerBtn, true}, SC::DistantEndCrashSw,
        true, "0/7/1 false false 0 false");
    row("crash cleared with power", 0, 6, 1, 1000, {SC::MainPowerBtn, true}, SC::DriveEndCrashSw, false,
        "1/6/0 false true 0 false");
    row("crash cleared without power", 0, 6, 1, 1000, {}, SC::DriveEndCrashSw, false,
        "0/6/0 false true 0 false");
    // An empty crash switch (a client's empty entry) is not known to be clear: the hardware stays
    // disabled, and a scanning head is stopped as by the switch itself.
    row("crash switch emptied", 0, 6, 1, 1000, {SC::MainPowerBtn, true, SC::DriveEndCrashSw, true},
        SC::DriveEndCrashSw, QVariant(), "0/6/1 false true 0 false");
    row("distant crash switch emptied while scanning", 7, 7, 0, 1000,
        {SC::DrivePower, true, SC::CurrentDirection, true, SC::MainPowerBtn, true}, SC::DistantEndCrashSw,
        QVariant(), "0/7/1 false false 0 false");
    row("drive crash of 0.4", 7, 7, 0, 1000, {SC::DrivePower, true, SC::MainPowerBtn, true}, SC::DriveEndCrashSw,
        0.4, "0/7/1 false true 0 false");
    row("main power of -0.3", 0, 1, 1, 1000, {}, SC::MainPowerBtn, -0.3, "1/6/1 false false 0 false");
    row("distant vane", 7, 7, 0, 1000, {SC::CurrentDirection, true}, SC::DistantEndVaneSw, true,
        "7/7/0 false false 0 false");
    row("drive vane off", 7, 7, 0, 1000, {}, SC::DriveEndVaneSw, false, "7/7/0 false true 0 false");
    row("off-sheet while dumb", 1, 6, 0, 1000, {}, SC::OffSheetBtn, true, "1/4/0 true false 0 false");
    row("off-sheet while dumb at the distant vane", 1, 6, 0, 1000, {SC::DriveEndVaneSw, true},
        SC::OffSheetBtn, true, "1/4/0 true true 0 false");
    row("off-sheet while crashed", 0, 6, 1, 1000, {}, SC::OffSheetBtn, true, "0/6/1 false false 0 false");
    // Main power came back while the head sits on a crash switch: DUMB with the hardware disabled.
    // As the on-sheet button, the off-sheet button does not seek with the drive, which would run
    // the head into the drive-end switch.
    row("off-sheet while dumb on a crash switch", 1, 6, 1, 1000, {SC::DriveEndCrashSw, true}, SC::OffSheetBtn, true,
        "1/4/1 false true 0 false");
    row("on-sheet while dumb on a crash switch", 1, 6, 1, 1000, {SC::DriveEndCrashSw, true}, SC::OnSheetBtn, true,
        "1/6/1 false true 0 false");
    row("off-sheet while scanning", 7, 7, 0, 1000, {SC::CurrentDirection, true}, SC::OffSheetBtn, true,
        "2/4/0 true false 5 false");
    row("off-sheet released", 7, 7, 0, 1000, {}, SC::OffSheetBtn, false, "7/7/0 false false 0 false");
    row("on-sheet while dumb", 1, 6, 0, 1000, {}, SC::OnSheetBtn, true, "1/5/0 true false 0 false");
    row("on-sheet while crashed", 0, 6, 1, 1000, {}, SC::OnSheetBtn, true, "0/6/1 false false 0 false");
    row("on-sheet while scanning", 7, 7, 0, 1000, {}, SC::OnSheetBtn, true, "7/7/0 false false 0 false");
    row("on-sheet while off sheet", 4, 4, 0, 200, {}, SC::OnSheetBtn, true, "2/5/0 true true 5 false");
    row("on-sheet at single point", 9, 9, 0, 1000, {}, SC::OnSheetBtn, true, "7/7/0 true false 5 true");
    row("reference while scanning", 7, 7, 0, 1000, {}, SC::RefBtn, true, "2/5/0 true false 5 false");
    row("reference released while off sheet", 4, 4, 0, 200, {}, SC::RefBtn, false, "2/6/0 true true 5 false");
    row("reference at single point", 9, 9, 0, 1000, {}, SC::RefBtn, true, "9/9/0 true false 5 false");
    row("reference while dumb", 1, 6, 0, 1000, {}, SC::RefBtn, true, "1/6/0 false false 0 false");
    row("sample off sheet", 4, 4, 0, 200, {}, SC::SampleBtn, true, "10/10/0 false false 0 true");
    row("sample while smart", 2, 4, 0, 200, {}, SC::SampleBtn, true, "2/4/0 false false 0 false");
    row("sample while scanning", 7, 7, 0, 1000, {}, SC::SampleBtn, true, "7/7/0 false false 0 false");
    // A sample under way is ended by the off-sheet button with the shutter closed; the reference
    // button leaves it running, its head parked off the sheet.
    row("off-sheet while sampling", 10, 10, 0, 200, {SC::ShutterOut, true}, SC::OffSheetBtn, true,
        "4/4/0 false true 0 false");
    row("reference while sampling", 10, 10, 0, 200, {SC::ShutterOut, true}, SC::RefBtn, true,
        "10/10/0 false false 0 true");
    row("single point while sampling", 10, 10, 0, 200, {SC::ShutterOut, true}, SC::SinglePointBtn, true,
        "10/10/0 false false 0 true");
    row("single point off sheet", 4, 4, 0, 200, {}, SC::SinglePointBtn, true, "2/9/0 true true 5 false");
    row("single point near it", 4, 4, 0, 248, {}, SC::SinglePointBtn, true, "9/9/0 false false 0 true");
    // The state passes through SMART (shutter closed) back to the state it had (shutter open)
    // within one event: the shutter ends open, as the state says.
    row("single point again at single point", 9, 9, 0, 248, {SC::ShutterOut, true}, SC::SinglePointBtn, true,
        "9/9/0 false false 0 true");
    // Aimed back at the off-sheet position from just past it, and arrived: the direction at rest is
    // direction A, the last of the two requests.
    row("off-sheet arriving from just past it", 2, 6, 0, 201, {SC::CurrentDirection, true}, SC::OffSheetBtn, true,
        "4/4/0 false true 0 false");
    row("reference while scanning at the standardize position", 7, 7, 0, 220, {SC::ShutterOut, true}, SC::RefBtn,
        true, "8/5/0 false false 2 true");
    row("single point while dumb", 1, 6, 0, 200, {}, SC::SinglePointBtn, true, "1/6/0 false false 0 false");
}

void TestScannerController::events()
{
    QFETCH(int, major);
    QFETCH(int, target);
    QFETCH(int, minor);
    QFETCH(double, mm);
    QFETCH(QVariantList, held);
    QFETCH(int, event);
    QFETCH(QVariant, value);
    QFETCH(QString, after);
    for (int i = 0; i + 1 < held.size(); i += 2)
        io(SC::Sub(held.at(i).toInt()), held.at(i + 1));
    states(major, target, minor);
    position(mm);
    io(SC::Sub(event), value);
    const QString seen = QStringLiteral("%1/%2/%3 %4 %5 %6 %7")
                             .arg(pub(SC::MajorStatePub).toInt())
                             .arg(pub(SC::MajorStateTarget).toInt())
                             .arg(pub(SC::MinorState).toInt())
                             .arg(command(SC::DrivePower).toBool() ? "true" : "false")
                             .arg(command(SC::CurrentDirection).toBool() ? "true" : "false")
                             .arg(command(SC::DriveSpeed).toDouble())
                             .arg(command(SC::ShutterOut).toBool() ? "true" : "false");
    QCOMPARE(seen, after);
    QCOMPARE(pub(SC::MajorStateTXT).toString(), SC::majorStateText(pub(SC::MajorStatePub)));
    QCOMPARE(pub(SC::MinorStateTXT).toString(), SC::minorStateText(pub(SC::MinorState)));
    if (QByteArray(QTest::currentDataTag()) == "sample off sheet")
        QCOMPARE(shots, QStringList{QStringLiteral("sampleover 15000")});
}

void TestScannerController::startUp_data()
{
    QTest::addColumn<bool>("power");
    QTest::addColumn<QVariant>("crash");
    QTest::addColumn<bool>("preset");
    QTest::addColumn<QVariant>("major");
    QTest::addColumn<QString>("minorText");
    QTest::addColumn<double>("mm");
    QTest::newRow("power, no crash") << true << QVariant(false) << false << QVariant(1) << "HARDWARE OK" << 0.0;
    QTest::newRow("no power") << false << QVariant(false) << false << QVariant("CRASH") << "HARDWARE OK" << 0.0;
    QTest::newRow("crash") << true << QVariant(true) << false << QVariant(0) << "HARDWARE DISABLED" << 0.0;
    // A crash switch holding an empty value is not known to be clear.
    QTest::newRow("crash switch empty") << true << QVariant() << false << QVariant(0) << "HARDWARE DISABLED" << 0.0;
    QTest::newRow("on the preset switch")
        << true << QVariant(false) << true << QVariant(2) << "HARDWARE OK" << 50.0;
}

void TestScannerController::startUp()
{
    QFETCH(bool, power);
    QFETCH(QVariant, crash);
    QFETCH(bool, preset);
    QFETCH(QVariant, major);
    QFETCH(QString, minorText);
    QFETCH(double, mm);
    io(SC::DriveEndCrashSw, crash);
    io(SC::PresetSw, preset);
    io(SC::MainPowerBtn, power);
    input(1000.0);
    // Back to the creation values, then the start state from what is held.
    runIn(ctl, [&] {
        const QVariant text(QStringLiteral("CRASH"));
        ctl->publishIfChanged(SC::MajorStatePub, text);
        ctl->publishIfChanged(SC::MajorStateTarget, text);
        ctl->publishIfChanged(SC::MinorState, 0);
        ctl->publishIfChanged(SC::MinorStateTXT, SC::minorStateText(0));
        ctl->publishIfChanged(SC::Position, 0.0);
        ctl->startUp();
    });
    QCOMPARE(pub(SC::MajorStatePub), major);
    QCOMPARE(pub(SC::MajorStateTarget), QVariant(6));
    QCOMPARE(pub(SC::MinorStateTXT).toString(), minorText);
    QCOMPARE(pub(SC::Position).toDouble(), mm);
    // On the switch the start only calibrates: no minor bit, nothing started.
    QCOMPARE(command(SC::DrivePower).toBool(), false);
}

void TestScannerController::startStopsADriveLeftRunning_data()
{
    QTest::addColumn<bool>("preset");
    QTest::addColumn<bool>("power");
    QTest::addColumn<int>("major");
    QTest::newRow("off the preset switch") << false << true << 1;
    QTest::newRow("on the preset switch") << true << true << 2;
    // Main power gone with the reload: CRASH, in which the shutter is closed as well.
    QTest::newRow("main power off") << false << false << 0;
}

// The controller is loaded again while the I/O plug-in still drives the head as the last run
// left it (scanning: power on, shutter open). The new run has no target for the head: the drive
// is stopped, as the shutter is closed, and the head waits for the operator.
void TestScannerController::startStopsADriveLeftRunning()
{
    QFETCH(bool, preset);
    QFETCH(bool, power);
    QFETCH(int, major);
    harness->unload(ctlId);
    runIn(harness->probe(), [this, preset, power] {
        const QVariant tag(QStringLiteral("publisher"));
        for (SC::Sub sub : {SC::DrivePower, SC::ShutterOut, SC::CurrentDirection})
            ioPubs[sub]->Update(QVariant(true), 0, tag);
        ioPubs[SC::MainPowerBtn]->Update(QVariant(power), 0, tag);
        ioPubs[SC::PresetSw]->Update(QVariant(preset), 0, tag);
        ioPubs[SC::DriveSpeed]->Update(QVariant(5.0), 0, tag);
        TarnVArray values = array({0.0, 0.0, 0.0, 0.0, 200.0, 200.0, true});
        ioPubs[SC::BeckhoffValues]->Update(values, 0, tag);
    });
    loadController();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), major);
    QCOMPARE(pub(SC::MajorStateTXT).toString(), SC::majorStateText(major));
    QCOMPARE(command(SC::ShutterOut), QVariant(false));
    QCOMPARE(command(SC::DrivePower), QVariant(false));
    // Nothing else moves it: the next count leaves it stopped.
    input(210.0);
    QCOMPARE(command(SC::DrivePower), QVariant(false));
}

void TestScannerController::unloadStopsTheHead_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("target");
    QTest::newRow("scanning") << 7 << 7;
    QTest::newRow("on the way to standardize") << 2 << 5;
    QTest::newRow("standardizing") << 8 << 5;
}

// The controller unloaded while it drives the head: nothing turns the head at the ends of its
// pass any more, nor stops it on arrival. The drive is stopped and the shutter closed as it
// goes, not left as they were until some later start.
void TestScannerController::unloadStopsTheHead()
{
    QFETCH(int, major);
    QFETCH(int, target);
    setting(SC::TacResolution, 1.0);
    input(1000.0);
    states(major, target);
    io(SC::DrivePower, true);
    io(SC::ShutterOut, true);
    io(SC::DriveSpeed, 5.0);
    harness->unload(ctlId);
    QTRY_COMPARE_WITH_TIMEOUT(command(SC::DrivePower), QVariant(false), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(command(SC::ShutterOut), QVariant(false), 30000);
    loadController();
}

void TestScannerController::calibration()
{
    io(SC::MainPowerBtn, true);
    input(1000.0);
    QCOMPARE(pub(SC::Position).toDouble(), 240.0);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 1);
    // The operator asks for scanning: the head seeks the preset switch (direction false).
    io(SC::OnSheetBtn, true);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
    QCOMPARE(command(SC::CurrentDirection).toBool(), false);
    // Crossed with direction false (not DirectionA): calibrated at tac 200.
    input(200.0);
    io(SC::PresetSw, true);
    runIn(ctl, [this] {
        QVERIFY(!ctl->isNotCalibrated());
        QCOMPARE(ctl->tacOffsetMm(), 2.0);
        QCOMPARE(ctl->targetPositionMm(), 220.0);
    });
    QCOMPARE(pub(SC::Position).toDouble(), 50.0);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 2);
    QCOMPARE(pub(SC::MinorStateTXT).toString(), QStringLiteral("PRESET SWITCH"));
    // Toward the standardize position at scanning speed, power on.
    QCOMPARE(command(SC::CurrentDirection).toBool(), true);
    QCOMPARE(command(SC::DrivePower).toBool(), true);
    QCOMPARE(command(SC::DriveSpeed).toDouble(), 5.0);
    io(SC::PresetSw, false);
    QCOMPARE(pub(SC::MinorState).toInt(), 0);
    input(1000.0);
    QCOMPARE(pub(SC::Position).toDouble(), 242.0);
}

void TestScannerController::emptyPresetSwitchEndsNoCrossing_data()
{
    QTest::addColumn<bool>("calibrated");
    QTest::newRow("calibrated, crossing in the calibrating direction") << true;
    QTest::newRow("uncalibrated, crossing the wrong way") << false;
}

// The preset switch holds an empty value (a client's empty entry) while the head is on it, and the
// I/O plug-in's next image says on again: the crossing goes on. Neither is the position re-zeroed
// where the head then stands, nor is an uncalibrated head turned round in the middle of the switch.
void TestScannerController::emptyPresetSwitchEndsNoCrossing()
{
    QFETCH(bool, calibrated);
    if (calibrated) {
        calibrateAtCount200();
        io(SC::CurrentDirection, false);
        input(210.0);
        QCOMPARE(pub(SC::Position).toDouble(), 52.4);
    }
    else {
        io(SC::MainPowerBtn, true);
        io(SC::CurrentDirection, true);
        input(300.0);
        io(SC::PresetSw, true);
    }
    io(SC::PresetSw, QVariant());
    io(SC::PresetSw, true);
    QCOMPARE(pub(SC::MinorState).toInt(), 2);
    if (calibrated) {
        runIn(ctl, [this] { QCOMPARE(ctl->tacOffsetMm(), 2.0); });
        input(220.0);
        QCOMPARE(pub(SC::Position).toDouble(), 54.8);
    }
    else {
        QCOMPARE(command(SC::CurrentDirection).toBool(), true);
        // Leaving the switch turns it back, as it would have without the empty value.
        io(SC::PresetSw, false);
        QCOMPARE(command(SC::CurrentDirection).toBool(), false);
        runIn(ctl, [this] { QVERIFY(ctl->isNotCalibrated()); });
    }
}

// The direction holds an empty value (a client's empty entry, not yet put back by the I/O plug-in)
// as the head, calibrated, reaches the preset switch going the DirectionA way: that edge of the
// switch is no place to re-zero the position, whatever way the empty value is read.
void TestScannerController::emptyDirectionOnThePresetSwitch()
{
    calibrateAtCount200();
    io(SC::PresetSw, false);
    io(SC::CurrentDirection, true);
    input(230.0);
    QCOMPARE(pub(SC::Position).toDouble(), 57.2);
    io(SC::CurrentDirection, QVariant());
    io(SC::PresetSw, true);
    QCOMPARE(pub(SC::MinorState).toInt(), 2);
    runIn(ctl, [this] { QCOMPARE(ctl->tacOffsetMm(), 2.0); });
    input(240.0);
    QCOMPARE(pub(SC::Position).toDouble(), 59.6);
}

void TestScannerController::wrongWayOverPresetTurnsBack()
{
    io(SC::MainPowerBtn, true);
    io(SC::CurrentDirection, true);
    input(300.0);
    io(SC::PresetSw, true);
    runIn(ctl, [this] { QVERIFY(ctl->isNotCalibrated()); });
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 1);
    QCOMPARE(pub(SC::MinorState).toInt(), 2);
    QCOMPARE(command(SC::CurrentDirection).toBool(), true);
    io(SC::PresetSw, false);
    QCOMPARE(command(SC::CurrentDirection).toBool(), false);
    QCOMPARE(pub(SC::MinorState).toInt(), 0);
}

void TestScannerController::noCalibrationOnADamagedCount_data()
{
    // The count the I/O plug-in holds; an invalid one: its array ends before the count.
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<bool>("atStart");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN on the switch") << QVariant(nan) << false;
    QTest::newRow("-inf on the switch") << QVariant(-inf) << false;
    QTest::newRow("NaN at start") << QVariant(nan) << true;
    QTest::newRow("a text on the switch") << QVariant(QStringLiteral("many")) << false;
    QTest::newRow("a text at start") << QVariant(QStringLiteral("many")) << true;
    QTest::newRow("no count on the switch") << QVariant() << false;
    QTest::newRow("no count at start") << QVariant() << true;
    // The I/O plug-in's first image still to come: the elements are there, without values.
    QTest::newRow("count not yet filled on the switch") << QVariant(QVariant::Double) << false;
    QTest::newRow("count not yet filled at start") << QVariant(QVariant::Double) << true;
}

// The preset switch is reached while the count the I/O plug-in holds is NaN, infinite, a text,
// not yet filled or missing (its array ends before it): that count gives no offset, where a text,
// an empty element or a missing one would read as the count 0. The head stays uncalibrated (so it turns back when it leaves the switch
// and crosses it again), and the next good crossing calibrates as usual.
void TestScannerController::noCalibrationOnADamagedCount()
{
    QFETCH(QVariant, count);
    QFETCH(bool, atStart);
    tarl::test::MessageCapture said("tarn.scanner.controller");
    if (!count.isValid()) {
        // The controller is loaded against an I/O publication that holds the four voltages only.
        harness->unload(ctlId);
        replaceIoArray(4, array({0.0, 0.0, 0.0, 0.0}));
        loadController();
    }
    io(SC::MainPowerBtn, true);
    if (count.isValid()) {
        input(1000.0);
        runIn(harness->probe(), [&] {
            TarnVArray damaged = array({0.0, 0.0, 0.0, 0.0, count, count, false});
            ioPubs[SC::BeckhoffValues]->Update(damaged, 0, QVariant(QStringLiteral("publisher")));
        });
    }
    settle();
    const QVariant before = pub(SC::Position);
    if (atStart) {
        io(SC::PresetSw, true);
        runIn(ctl, [this] {
            ctl->publishIfChanged(SC::MinorState, 0);
            ctl->startUp();
        });
    }
    else {
        io(SC::OnSheetBtn, true);
        QCOMPARE(command(SC::CurrentDirection).toBool(), false);
        io(SC::PresetSw, true);
    }
    runIn(ctl, [this] {
        QVERIFY(ctl->isNotCalibrated());
        QCOMPARE(ctl->tacOffsetMm(), 0.0);
    });
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 1);
    QCOMPARE(pub(SC::Position), before);
    QCOMPARE(command(SC::DrivePower).toBool(), !atStart);
    QCOMPARE(said.containing(QStringLiteral("not calibrated")).size(), 1);
    // Uncalibrated: the resolution times the count, with no offset taken on the switch.
    input(1000.0);
    QCOMPARE(pub(SC::Position).toDouble(), 240.0);

    // Off the switch and over it again with a good count, the calibrating way.
    calibrateAtCount200();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 2);
}

// The I/O plug-in's array is replaced by one that ends before the count (another I/O plug-in
// under the same name): the count the old array held is no count of the head now. Taken on the
// preset switch, it would give an offset as far off as the head has moved since.
void TestScannerController::noCalibrationOnTheCountOfAnArrayGone()
{
    io(SC::MainPowerBtn, true);
    input(1000.0);
    QCOMPARE(pub(SC::Position).toDouble(), 240.0);
    replaceIoArray(4, array({1.0, 2.0, 3.0, 4.0}));
    settle();
    io(SC::OnSheetBtn, true);
    QCOMPARE(command(SC::CurrentDirection).toBool(), false);
    io(SC::PresetSw, true);
    runIn(ctl, [this] {
        QVERIFY(ctl->isNotCalibrated());
        QCOMPARE(ctl->tacOffsetMm(), 0.0);
    });
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 1);
    QCOMPARE(pub(SC::Position).toDouble(), 240.0);

    // The whole array back: the next crossing the calibrating way calibrates.
    replaceIoArray(7, TarnVArray());
    calibrateAtCount200();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 2);
}

// A tac resolution that is finite but so large (1e308) that the count times it passes the largest
// double gives no position: the input is skipped, said once, and the published position keeps its
// last value instead of turning infinite, or NaN once an offset is taken from it. Nor is the head
// calibrated from such a count; with a resolution that fits, the next crossing calibrates.
void TestScannerController::resolutionBeyondADouble()
{
    tarl::test::MessageCapture said("tarn.scanner.controller");
    io(SC::MainPowerBtn, true);
    input(1000.0);
    const QVariant before = pub(SC::Position);
    QCOMPARE(before.toDouble(), 240.0);
    setting(SC::TacResolution, 1e308);
    input(1001.0);
    input(1002.0);
    QCOMPARE(pub(SC::Position), before);
    QCOMPARE(said.containing(QStringLiteral("is no finite position: the input is skipped")).size(), 1);

    io(SC::OnSheetBtn, true);
    QCOMPARE(command(SC::CurrentDirection).toBool(), false);
    io(SC::PresetSw, true);
    runIn(ctl, [this] {
        QVERIFY(ctl->isNotCalibrated());
        QCOMPARE(ctl->tacOffsetMm(), 0.0);
    });
    QCOMPARE(pub(SC::Position), before);
    QCOMPARE(said.containing(QStringLiteral("the head is not calibrated")).size(), 1);

    setting(SC::TacResolution, 0.24);
    calibrateAtCount200();
    input(1000.0);
    QCOMPARE(pub(SC::Position).toDouble(), 242.0);
}

void TestScannerController::resolutionChangedAfterCalibration_data()
{
    QTest::addColumn<QVariantList>("resolutions"); // set in turn after the calibration at count 200
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("mm");
    QTest::newRow("finer, on the switch") << QVariantList{0.25} << 200.0 << 50.0;
    QTest::newRow("finer, 800 counts on") << QVariantList{0.25} << 1000.0 << 250.0;
    QTest::newRow("coarser, before the switch") << QVariantList{0.1} << 100.0 << 40.0;
    QTest::newRow("changed and put back") << QVariantList{0.25, 0.24} << 1000.0 << 242.0;
    // A resolution that makes no finite position skips the input; one after it places the head
    // from the switch again.
    QTest::newRow("beyond a double, then finer") << QVariantList{1e308, 0.25} << 1000.0 << 250.0;
}

// The resolution corrected after the head was calibrated on the preset switch: the switch stays
// at its distance and the head is placed from there with the new resolution, not moved by the
// change times the whole count.
void TestScannerController::resolutionChangedAfterCalibration()
{
    QFETCH(QVariantList, resolutions);
    QFETCH(double, count);
    QFETCH(double, mm);
    io(SC::MainPowerBtn, true);
    calibrateAtCount200();
    for (const QVariant& r : resolutions) {
        setting(SC::TacResolution, r);
        input(count + 1.0);
    }
    input(count);
    QCOMPARE(pub(SC::Position).toDouble(), mm);
    runIn(ctl, [this] { QVERIFY(!ctl->isNotCalibrated()); });
}

void TestScannerController::turnAround_data()
{
    QTest::addColumn<double>("tac");
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("direction");
    QTest::newRow("249.9 turns toward the distant end") << 2499.0 << 2500.0 << true;
    QTest::newRow("2500.0 turns toward the drive end") << 25000.0 << 250.0 << false;
}

void TestScannerController::turnAround()
{
    QFETCH(double, tac);
    QFETCH(double, target);
    QFETCH(bool, direction);
    setting(SC::TacResolution, 0.1);
    input(10000.0);
    io(SC::CurrentDirection, !direction);
    states(7, 7);
    input(tac);
    runIn(ctl, [&] { QCOMPARE(ctl->targetPositionMm(), target); });
    QCOMPARE(command(SC::CurrentDirection).toBool(), direction);
    // The speed is left as it was.
    QCOMPARE(command(SC::DriveSpeed).toDouble(), 0.0);
}

// Another plug-in or a window may request the states in any type; a state is a state only when
// it equals the state's number, so 7.4 or a number beyond int that ends in 7 is no SCANNING.
void TestScannerController::requestedReadingsAreNumbers_data()
{
    QTest::addColumn<int>("pub");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("held");
    const struct {
        SC::Pub pub;
        int index;
        const char* name;
    } readings[] = {{SC::BwNowValue, 0, "basis weight"},
                    {SC::MoiNowValue, 0, "moisture"},
                    {SC::CorrectedBeckhoffValues, 5, "corrected position"}};
    for (const auto& r : readings) {
        QTest::addRow("%s, a word", r.name) << int(r.pub) << r.index << QVariant(QStringLiteral("abc")) << QVariant();
        QTest::addRow("%s, a switch", r.name) << int(r.pub) << r.index << QVariant(true) << QVariant();
        QTest::addRow("%s, empty", r.name) << int(r.pub) << r.index << QVariant(QVariant::Double) << QVariant();
        QTest::addRow("%s, NaN", r.name) << int(r.pub) << r.index << QVariant(qQNaN()) << QVariant();
        QTest::addRow("%s, infinity", r.name) << int(r.pub) << r.index << QVariant(qInf()) << QVariant();
        QTest::addRow("%s, a number as text", r.name)
            << int(r.pub) << r.index << QVariant(QStringLiteral("12.5")) << QVariant(12.5);
        QTest::addRow("%s, a whole number", r.name) << int(r.pub) << r.index << QVariant(7) << QVariant(7.0);
    }
}

// The now values and the corrected readings are numbers, as the controller makes them: another
// plug-in or a window may write one, but a value that is no finite number is refused and the
// reading in force kept; a number is held as a double.
void TestScannerController::requestedReadingsAreNumbers()
{
    QFETCH(int, pub);
    QFETCH(int, index);
    QFETCH(QVariant, value);
    QFETCH(QVariant, held);
    const SC::Pub p = SC::Pub(pub);
    const TarnVArray before = tarl::test::observe(ctl, pubName(p)).values;
    QVERIFY(harness->requestUpdate(pubName(p), array({value}), index));
    settle();
    const TarnVArray after = tarl::test::observe(ctl, pubName(p)).values;
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        const QVariant expected = i == index && held.isValid() ? held : before.at(i);
        // Qt calls an empty value equal to 0.
        QCOMPARE(after.at(i).isNull(), expected.isNull());
        QCOMPARE(after.at(i), expected);
        QCOMPARE(after.at(i).userType(), expected.userType());
    }
}

void TestScannerController::requestedStateOfAnotherType_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("scanning");
    QTest::newRow("7") << QVariant(7) << true;
    QTest::newRow("7.0") << QVariant(7.0) << true;
    QTest::newRow("7.4") << QVariant(7.4) << false;
    QTest::newRow("6.6") << QVariant(6.6) << false;
    QTest::newRow("2^32 + 7") << QVariant(qlonglong(4294967303LL)) << false;
    QTest::newRow("2^32 + 7 as a real") << QVariant(4294967303.0) << false;
}

void TestScannerController::requestedStateOfAnotherType()
{
    QFETCH(QVariant, state);
    QFETCH(bool, scanning);
    setting(SC::TacResolution, 0.1);
    input(10000.0);
    io(SC::CurrentDirection, false);
    setting(SC::MajorStatePub, state);
    setting(SC::MajorStateTarget, state);
    QCOMPARE(pub(SC::MajorStatePub), state);
    // At the drive-end turn-around point a scanning head turns toward the distant end.
    input(2499.0);
    runIn(ctl, [&] { QCOMPARE(ctl->targetPositionMm() == 2500.0, scanning); });
    QCOMPARE(command(SC::CurrentDirection).toBool(), scanning);
}

void TestScannerController::requestedStateShowsItsText_data()
{
    // A state written by another plug-in or window is acted on as if the controller had written
    // it; its text twin, which windows show, says the state acted on, not the one before it.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    const int major = SC::MajorStatePub;
    const int target = SC::MajorStateTarget;
    const int minor = SC::MinorState;
    QTest::newRow("major 7") << major << int(SC::MajorStateTXT) << QVariant(7) << "SCANNING";
    QTest::newRow("major 4.0") << major << int(SC::MajorStateTXT) << QVariant(4.0) << "OFFSHEET";
    // No whole number is no state the controller acts on, though Qt would round it to one.
    QTest::newRow("major 7.4") << major << int(SC::MajorStateTXT) << QVariant(7.4) << "Befuddled";
    QTest::newRow("major 11") << major << int(SC::MajorStateTXT) << QVariant(11) << "Befuddled";
    QTest::newRow("target 9") << target << int(SC::MajorStateTargetTXT) << QVariant(9) << "SINGLE PT";
    QTest::newRow("target 5") << target << int(SC::MajorStateTargetTXT) << QVariant(5) << "STDZ GOING SCAN";
    QTest::newRow("minor 2") << minor << int(SC::MinorStateTXT) << QVariant(2) << "PRESET SWITCH";
    QTest::newRow("minor 1.6") << minor << int(SC::MinorStateTXT) << QVariant(1.6) << "HARDWARE OK";
}

void TestScannerController::requestedStateShowsItsText()
{
    QFETCH(int, state);
    QFETCH(int, text);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    setting(SC::Pub(state), value);
    QCOMPARE(pub(SC::Pub(state)), value);
    QCOMPARE(pub(SC::Pub(text)).toString(), shown);
    // The controller's own change afterwards shows its own text again.
    if (state == SC::MajorStatePub) {
        io(SC::MainPowerBtn, true);
        QCOMPARE(pub(SC::MajorStateTXT).toString(), QStringLiteral("DUMB"));
    }
}

void TestScannerController::requestedMinorStateOfAnotherType_data()
{
    // A minor state written by another plug-in or window holds its bits only when it is a whole
    // number in int: a fraction or a number beyond int is no bit set, not its rounded low bits.
    QTest::addColumn<QVariant>("minor");
    QTest::addColumn<bool>("calibrates");
    QTest::newRow("0") << QVariant(0) << true;
    QTest::newRow("2, the preset bit") << QVariant(2) << false;
    QTest::newRow("2.0") << QVariant(2.0) << false;
    QTest::newRow("1.6") << QVariant(1.6) << true;
    QTest::newRow("2.4") << QVariant(2.4) << true;
    QTest::newRow("2^32 + 2") << QVariant(qlonglong(4294967298LL)) << true;
    QTest::newRow("2^32 + 2 as a real") << QVariant(4294967298.0) << true;
}

void TestScannerController::requestedMinorStateOfAnotherType()
{
    QFETCH(QVariant, minor);
    QFETCH(bool, calibrates);
    io(SC::MainPowerBtn, true);
    input(1000.0);
    io(SC::OnSheetBtn, true);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
    setting(SC::MinorState, minor);
    QCOMPARE(pub(SC::MinorState), minor);
    // Crossing the preset switch the calibrating way calibrates unless the preset bit is held.
    input(200.0);
    io(SC::PresetSw, true);
    runIn(ctl, [&] { QCOMPARE(!ctl->isNotCalibrated(), calibrates); });
    QCOMPARE(pub(SC::MajorStatePub).toInt(), calibrates ? 2 : 1);
}

void TestScannerController::emptyRequestedStateKeepsTheState_data()
{
    // An empty state (a client's empty entry) would read as 0, CRASH: a scanning head would no
    // longer turn and run on, drive powered, into the end of the beam.
    QTest::addColumn<int>("state");
    QTest::addColumn<QVariant>("empty");
    QTest::newRow("major, empty int") << int(SC::MajorStatePub) << QVariant(QVariant::Int);
    QTest::newRow("major, empty real") << int(SC::MajorStatePub) << QVariant(QVariant::Double);
    QTest::newRow("major, no value") << int(SC::MajorStatePub) << QVariant();
    QTest::newRow("target, empty int") << int(SC::MajorStateTarget) << QVariant(QVariant::Int);
    QTest::newRow("target, empty text") << int(SC::MajorStateTarget) << QVariant(QString());
}

void TestScannerController::emptyRequestedStateKeepsTheState()
{
    QFETCH(int, state);
    QFETCH(QVariant, empty);
    setting(SC::TacResolution, 0.1);
    input(10000.0);
    io(SC::CurrentDirection, false);
    states(7, 7);
    setting(SC::Pub(state), empty);
    QCOMPARE(pub(SC::Pub(state)), QVariant(7));
    // At the drive-end turn-around point the scanning head still turns toward the distant end.
    input(2499.0);
    runIn(ctl, [&] { QCOMPARE(ctl->targetPositionMm(), 2500.0); });
    QCOMPARE(command(SC::CurrentDirection).toBool(), true);
}

void TestScannerController::emptyRequestedMinorStateKeepsItsBits()
{
    // Main power came back with the head on a crash switch: DUMB with the hardware disabled. An
    // empty minor state would read as no bit set, and the on-sheet button would seek with the
    // drive powered, into the switch.
    io(SC::MainPowerBtn, true);
    input(1000.0);
    states(1, 6, 1);
    setting(SC::MinorState, QVariant(QVariant::Int));
    QCOMPARE(pub(SC::MinorState), QVariant(1));
    io(SC::OnSheetBtn, true);
    QCOMPARE(command(SC::DrivePower).toBool(), false);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 6);
}

void TestScannerController::arrivalAndCrawl_data()
{
    QTest::addColumn<double>("tac");
    QTest::addColumn<int>("major");
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("power");
    QTest::newRow("216.9 not arrived") << 2169.0 << 2 << 5.0 << true;
    QTest::newRow("217.0 arrived, outside the crawl band") << 2170.0 << 8 << 5.0 << false;
    QTest::newRow("217.9 arrived") << 2179.0 << 8 << 5.0 << false;
    QTest::newRow("218.0 arrived, crawling") << 2180.0 << 8 << 2.0 << false;
    QTest::newRow("222.0 arrived, crawling") << 2220.0 << 8 << 2.0 << false;
    QTest::newRow("223.1 not arrived") << 2231.0 << 2 << 5.0 << true;
}

void TestScannerController::arrivalAndCrawl()
{
    QFETCH(double, tac);
    QFETCH(int, major);
    QFETCH(double, speed);
    QFETCH(bool, power);
    setting(SC::TacResolution, 0.1);
    input(10000.0);
    states(7, 7);
    // The reference button sends the scanning head to the standardize position, 220 mm.
    io(SC::RefBtn, true);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
    input(tac);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), major);
    QCOMPARE(command(SC::DriveSpeed).toDouble(), speed);
    QCOMPARE(command(SC::DrivePower).toBool(), power);
    QCOMPARE(shots, major == 8 ? QStringList{QStringLiteral("stdzover 15000")} : QStringList());
    // STDZ opens the shutter.
    QCOMPARE(command(SC::ShutterOut).toBool(), major == 8);
}

void TestScannerController::nonFiniteSettingMovesNothing_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QVariant>("value");
    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    const QVariant inf(std::numeric_limits<double>::infinity());
    const QVariant minusInf(-std::numeric_limits<double>::infinity());
    QTest::newRow("scanning speed NaN") << int(SC::DriveSpeedScanning) << nan;
    QTest::newRow("scanning speed inf") << int(SC::DriveSpeedScanning) << inf;
    QTest::newRow("crawl speed -inf") << int(SC::DriveSpeedCrawl) << minusInf;
    QTest::newRow("standardize position NaN") << int(SC::StandardizePosition) << nan;
    QTest::newRow("deadband NaN") << int(SC::DriveDeadband) << nan;
    QTest::newRow("crawl space inf") << int(SC::DriveCrawlSpace) << inf;
    QTest::newRow("tac resolution NaN") << int(SC::TacResolution) << nan;
    QTest::newRow("direction A inf") << int(SC::DirectionA) << inf;
    // Qt reads a text that is no number as 0: the head would stand at 0 mm whatever the count.
    QTest::newRow("tac resolution text") << int(SC::TacResolution) << QVariant(QStringLiteral("fine"));
    QTest::newRow("crawl speed text") << int(SC::DriveSpeedCrawl) << QVariant(QStringLiteral("1,5"));
    // Qt reads a switch as 1 or 0: a check box would become a speed, a position or a resolution.
    QTest::newRow("scanning speed a switch") << int(SC::DriveSpeedScanning) << QVariant(true);
    QTest::newRow("standardize position a switch") << int(SC::StandardizePosition) << QVariant(true);
    QTest::newRow("tac resolution a switch") << int(SC::TacResolution) << QVariant(true);
    QTest::newRow("crawl speed a switch off") << int(SC::DriveSpeedCrawl) << QVariant(false);
}

// A setting that is no finite number (from a client, a peer or the database) is never turned
// into a drive command or a target: the value in force before it stays, here the defaults.
void TestScannerController::nonFiniteSettingMovesNothing()
{
    QFETCH(int, setting);
    QFETCH(QVariant, value);
    this->setting(SC::TacResolution, 0.1);
    input(10000.0);
    states(7, 7);
    if (setting == SC::TacResolution)
        this->setting(SC::TacResolution, 0.1);
    const QVariant inForce = pub(SC::Pub(setting));
    this->setting(SC::Pub(setting), value);
    // The refused value does not stand in the publication: the one in force is written back.
    QCOMPARE(pub(SC::Pub(setting)), inForce);
    // As arrivalAndCrawl's first rows: the head at 1000.0, then 218.0 (crawling) and 216.9.
    io(SC::RefBtn, true);
    runIn(ctl, [&] { QCOMPARE(ctl->targetPositionMm(), 220.0); });
    QCOMPARE(command(SC::DriveSpeed).toDouble(), 5.0);
    QCOMPARE(command(SC::CurrentDirection).toBool(), false);
    QCOMPARE(command(SC::DrivePower).toBool(), true);
    input(setting == SC::TacResolution ? 10000.0 : 2180.0);
    if (setting != SC::TacResolution) {
        QCOMPARE(pub(SC::MajorStatePub).toInt(), 8);
        QCOMPARE(command(SC::DriveSpeed).toDouble(), 2.0);
    }
    else {
        QCOMPARE(pub(SC::Position).toDouble(), 1000.0);
    }
    QVERIFY(std::isfinite(pub(SC::Position).toDouble()));
}

void TestScannerController::standardizeThenScanAndInterval()
{
    standardizeWhileScanning();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 8);
    runIn(ctl, [this] { ctl->slot_stdzover(); });
    settle();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 7);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    QCOMPARE(command(SC::DrivePower).toBool(), true);
    QCOMPARE(command(SC::DriveSpeed).toDouble(), 5.0);
    QCOMPARE(command(SC::CurrentDirection).toBool(), true);
    QCOMPARE(command(SC::ShutterOut).toBool(), true);
    input(10000.0);
    // The interval counts seconds from the end of the standardization.
    now += 299999;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    now += 1;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    settle();
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 2);
}

// A standardization whose time ends while a crash switch is held, or main power is off, starts
// nothing: the drive stays off and the shutter closed, as for every other event in CRASH.
void TestScannerController::standardizationEndingInCrashMovesNothing_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::newRow("drive-end crash switch") << int(SC::DriveEndCrashSw) << QVariant(true) << false << 0 << 1;
    QTest::newRow("distant-end crash switch") << int(SC::DistantEndCrashSw) << QVariant(true) << false << 0 << 1;
    QTest::newRow("main power lost") << int(SC::MainPowerBtn) << QVariant(false) << false << 0 << 0;
    // Cleared before the time is over: DUMB, where nothing starts on its own either; the head
    // began to scan, drive powered, right after the crash.
    QTest::newRow("crash switch cleared again") << int(SC::DriveEndCrashSw) << QVariant(true) << true << 1 << 0;
}

void TestScannerController::standardizationEndingInCrashMovesNothing()
{
    QFETCH(int, event);
    QFETCH(QVariant, value);
    QFETCH(bool, cleared);
    QFETCH(int, major);
    QFETCH(int, minor);
    io(SC::MainPowerBtn, true);
    standardizeWhileScanning();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 8);
    QCOMPARE(shots, QStringList{QStringLiteral("stdzover 15000")});
    io(SC::Sub(event), value);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 0);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
    if (cleared)
        io(SC::Sub(event), !value.toBool());
    QCOMPARE(pub(SC::MajorStatePub).toInt(), major);
    runIn(ctl, [this] { ctl->slot_stdzover(); });
    settle();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), major);
    QCOMPARE(pub(SC::MajorStateTXT).toString(), SC::majorStateText(major));
    QCOMPARE(pub(SC::MinorState).toInt(), minor);
    QCOMPARE(command(SC::DrivePower).toBool(), false);
    QCOMPARE(command(SC::ShutterOut).toBool(), false);
}

void TestScannerController::scanningBeforeStandardizeStartsClock()
{
    input(1000.0);
    states(9, 9);
    runIn(ctl, [this] { QVERIFY(!ctl->standardizeStopwatch().isValid()); });
    io(SC::OnSheetBtn, true);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 7);
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    now += 300000;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
}

// A window that puts the head into SCANNING writes the state and its target; the controller
// takes it as its own entry into scanning, and the interval counts from there. Before, the clock
// stayed unstarted and the head scanned on without ever standardizing.
void TestScannerController::scanningWrittenFromOutsideStartsClock_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("stateFirst");
    QTest::newRow("target, then state") << QVariant(7) << false;
    QTest::newRow("state, then target") << QVariant(7) << true;
    QTest::newRow("as a real") << QVariant(7.0) << false;
}

void TestScannerController::scanningWrittenFromOutsideStartsClock()
{
    QFETCH(QVariant, state);
    QFETCH(bool, stateFirst);
    io(SC::MainPowerBtn, true);
    input(1000.0);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 1);
    if (stateFirst)
        setting(SC::MajorStatePub, state);
    setting(SC::MajorStateTarget, state);
    if (!stateFirst)
        setting(SC::MajorStatePub, state);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 7);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    now += 299000;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    now += 1000;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    settle();
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 2);
    QCOMPARE(command(SC::DrivePower).toBool(), true);
}

// The interval is read as a number of seconds: NaN and infinities are refused and the interval in
// force (300 s) stays; a number beyond int is that many seconds, not its low bits.
void TestScannerController::intervalOfAnotherValue_data()
{
    QTest::addColumn<QVariant>("interval");
    QTest::addColumn<qint64>("lateMs");
    QTest::newRow("NaN") << QVariant(std::nan("")) << qint64(300000);
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << qint64(300000);
    QTest::newRow("-infinity") << QVariant(-std::numeric_limits<double>::infinity()) << qint64(300000);
    // Beyond int: no value the database keeps as an int (wholeSettingsSurviveARestart); refused,
    // neither cut to its low bits nor taken as that long.
    QTest::newRow("2^32 + 5") << QVariant(qlonglong(4294967301LL)) << qint64(300000);
    QTest::newRow("3e9 as a real") << QVariant(3e9) << qint64(300000);
}

void TestScannerController::intervalOfAnotherValue()
{
    QFETCH(QVariant, interval);
    QFETCH(qint64, lateMs);
    input(1000.0);
    states(9, 9);
    io(SC::OnSheetBtn, true);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 7);
    setting(SC::StandardizationIntervalMinutes, interval);
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    now += 10000;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    now += lateMs - 10000 - 1000;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 7);
    now += 1000;
    runIn(ctl, [this] { ctl->slot_timeout(); });
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 5);
}

void TestScannerController::timerLengths_data()
{
    QTest::addColumn<bool>("sample");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shot");
    const int largest = std::numeric_limits<int>::max();
    QTest::newRow("standardization 15 s") << false << 15 << "stdzover 15000";
    QTest::newRow("standardization, largest int") << false << largest << "stdzover 2147483647";
    QTest::newRow("standardization, 2147484 s") << false << 2147484 << "stdzover 2147483647";
    QTest::newRow("standardization, negative") << false << -5 << "stdzover 0";
    QTest::newRow("sample, largest int") << true << largest << "sampleover 2147483647";
    QTest::newRow("sample, smallest int") << true << std::numeric_limits<int>::min() << "sampleover 0";
}

// A time in seconds beyond what a timer holds in milliseconds waits as long as a timer can, not
// no time at all.
void TestScannerController::timerLengths()
{
    QFETCH(bool, sample);
    QFETCH(int, seconds);
    QFETCH(QString, shot);
    if (sample) {
        setting(SC::SampleTimeSeconds, seconds);
        states(4, 4);
        position(200.0);
        io(SC::SampleBtn, true);
        QCOMPARE(pub(SC::MajorStatePub).toInt(), 10);
    }
    else {
        setting(SC::StandardizationTimeSeconds, seconds);
        standardizeWhileScanning();
        QCOMPARE(pub(SC::MajorStatePub).toInt(), 8);
    }
    QCOMPARE(shots, QStringList{shot});
}

void TestScannerController::sampleMeans()
{
    setting(SC::SensorVoltageByPass, true);
    states(4, 4);
    position(200.0);
    io(SC::SampleBtn, true);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 10);
    input(900.0, 1.0, 2.0, 3.0);
    input(901.0, 3.0, 4.0, 5.0);
    runIn(ctl, [this] { QCOMPARE(ctl->samples(), 2.0); });
    runIn(ctl, [this] { ctl->slot_sampleover(); });
    settle();
    const TarnVArray means = valuesOf(ctl, pubName(SC::AdcSampleMean));
    QCOMPARE(means.size(), 4);
    QCOMPARE(means.at(0).toDouble(), 2.0);
    QCOMPARE(means.at(2).toDouble(), 4.0);
    QCOMPARE(command(SC::ShutterOut).toBool(), false);
    // Back off sheet: position 216 mm is not the off-sheet position, so the head is sent there.
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 4);
    // The corrected array carried each reading.
    const TarnVArray corrected = valuesOf(ctl, pubName(SC::CorrectedBeckhoffValues));
    QCOMPARE(corrected.size(), 7);
    QCOMPARE(corrected.at(0).toDouble(), 3.0);
}

// Readings near the largest double are finite readings: their standardization and sample means
// are finite too, where the plain sum of two of them passes the largest double.
void TestScannerController::meansNearTheLargestDouble()
{
    states(8, 5);
    runIn(ctl, [this] { ctl->setStandardization(0.0, 0.0); });
    input(4004.0, 1e308, 1.5e308, 1.5e308, true);
    input(4005.0, 1e308, 1.5e308, 1.5e308, true);
    input(4006.0, 1e308, 1.5e308, 1.5e308, true);
    runIn(ctl, [this] {
        QCOMPARE(ctl->standardizationReference(), 1e308);
        QCOMPARE(ctl->standardizationRatio(), 1.0);
    });

    setting(SC::SensorVoltageByPass, true);
    states(4, 4);
    position(200.0);
    io(SC::SampleBtn, true);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 10);
    input(900.0, 1e308, 1.7e308, -1.7e308);
    input(901.0, 1e308, 1.7e308, -1.7e308);
    runIn(ctl, [this] { ctl->slot_sampleover(); });
    settle();
    const TarnVArray means = valuesOf(ctl, pubName(SC::AdcSampleMean));
    QCOMPARE(means.size(), 4);
    QCOMPARE(means.at(0).toDouble(), 1e308);
    QCOMPARE(means.at(1).toDouble(), 1.7e308);
    QCOMPARE(means.at(2).toDouble(), -1.7e308);
    QCOMPARE(means.at(3).toDouble(), 0.0);
}

void TestScannerController::damagedInputIsSkipped_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<QVariant>("value");
    // Whether the head is placed by the count of the array all the same.
    QTest::addColumn<bool>("placed");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("count NaN") << int(SC::CorrectedTac) << QVariant(nan) << false;
    QTest::newRow("count inf") << int(SC::CorrectedTac) << QVariant(inf) << false;
    QTest::newRow("ADC 1 NaN") << int(SC::Adc1) << QVariant(nan) << true;
    QTest::newRow("ADC 3 -inf") << int(SC::Adc3) << QVariant(-inf) << true;
    QTest::newRow("ADC 4 NaN") << int(SC::Adc4) << QVariant(nan) << true;
    QTest::newRow("count text") << int(SC::CorrectedTac) << QVariant(QStringLiteral("many")) << false;
    QTest::newRow("ADC 2 text") << int(SC::Adc2) << QVariant(QStringLiteral("volts")) << true;
    QTest::newRow("shutter bit NaN") << int(SC::ShutterIn) << QVariant(nan) << true;
    QTest::newRow("shutter bit text") << int(SC::ShutterIn) << QVariant(QStringLiteral("off")) << true;
    // The start image of an I/O publication holds empty reals: no voltage or count was read.
    QTest::newRow("count empty") << int(SC::CorrectedTac) << QVariant(QVariant::Double) << false;
    QTest::newRow("ADC 2 empty") << int(SC::Adc2) << QVariant(QVariant::Double) << true;
}

// An input array with NaN or an infinity among its voltages, its count or its shutter bit (from a
// client's or a peer's write to the I/O publication) is no reading: no standardization, sample
// value or profile cell comes of it, and it is said once for a run of them. A good count in it
// still places the head (and the databox), so that the head is turned where it is; a damaged
// count places it nowhere.
void TestScannerController::damagedInputIsSkipped()
{
    QFETCH(int, element);
    QFETCH(QVariant, value);
    QFETCH(bool, placed);
    tarl::test::MessageCapture said("tarn.scanner.controller");
    auto damagedInput = [&](double tac, bool shutterIn) {
        runIn(harness->probe(), [&] {
            TarnVArray damaged = array({7.0, 7.0, 7.0, 7.0, tac, tac, shutterIn});
            damaged[element] = value;
            ioPubs[SC::BeckhoffValues]->Update(damaged, 0, QVariant(QStringLiteral("publisher")));
        });
        settle();
    };
    setting(SC::TacResolution, 1.0);
    setting(SC::SensorVoltageByPass, true);
    states(8, 5);
    runIn(ctl, [this] { ctl->setStandardization(0.0, 0.0); });
    input(1000.0, 2.0, 1.0, 2.0, true);
    const QVariant position = pub(SC::Position);
    const QVariant databox = pub(SC::CurrentDataBox);
    const TarnVArray corrected = valuesOf(ctl, pubName(SC::CorrectedBeckhoffValues));
    damagedInput(3000.0, true);
    damagedInput(1200.0, true);
    QCOMPARE(pub(SC::Position), placed ? QVariant(1200.0) : position);
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), placed ? 216.755556 : databox.toDouble());
    // Nor are its voltages shown as corrected readings.
    QCOMPARE(valuesOf(ctl, pubName(SC::CorrectedBeckhoffValues)), corrected);
    input(1001.0, 4.0, 3.0, 2.0, true);
    runIn(ctl, [this] {
        QCOMPARE(ctl->standardizationReference(), 3.0);
        QCOMPARE(ctl->standardizationRatio(), 1.0);
    });
    QCOMPARE(said.containing(QStringLiteral("no finite number")).size(), 1);

    // Taking samples: the means are those of the good readings.
    states(4, 4);
    io(SC::SampleBtn, true);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 10);
    input(900.0, 1.0, 2.0, 3.0);
    damagedInput(901.0, false);
    input(902.0, 3.0, 4.0, 5.0);
    runIn(ctl, [this] { ctl->slot_sampleover(); });
    settle();
    const TarnVArray means = valuesOf(ctl, pubName(SC::AdcSampleMean));
    QCOMPARE(means.size(), 4);
    QCOMPARE(means.at(0).toDouble(), 2.0);
    QCOMPARE(means.at(2).toDouble(), 4.0);
    QCOMPARE(means.at(3).toDouble(), 0.0);
    QCOMPARE(said.containing(QStringLiteral("no finite number")).size(), 2);
}

// A voltage that stays NaN while the head scans (ADC 4 broken, or its input open) leaves the head
// followed by its count: it turns at the distant turn-around as ever, instead of running on to the
// crash switch; the profiles take nothing from those arrays, and scan on when the voltage is back.
void TestScannerController::brokenVoltageWhileScanning()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    setting(SC::TacResolution, 1.0);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    io(SC::CurrentDirection, true);
    QSignalSpy profiles(ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    for (double mm = 1000.0; mm <= 2000.0; mm += 5.0)
        input(mm, 0.5, 1.0, 1.0, true);
    auto broken = [&](double mm) {
        runIn(harness->probe(), [&] {
            TarnVArray values = array({0.5, 1.0, 1.0, nan, mm, mm, true});
            ioPubs[SC::BeckhoffValues]->Update(values, 0, QVariant(QStringLiteral("publisher")));
        });
        settle();
    };
    for (double mm = 2005.0; mm <= 2500.0; mm += 5.0)
        broken(mm);
    QCOMPARE(pub(SC::Position).toDouble(), 2500.0);
    QCOMPARE(command(SC::CurrentDirection).toBool(), false);
    runIn(ctl, [&] { QCOMPARE(ctl->targetPositionMm(), 250.0); });
    // The head on its way back, the voltage good again: the pass of readings before the break is
    // published at the turn the profile sees, and never a cell of the broken stretch.
    for (double mm = 2495.0; mm >= 2300.0; mm -= 5.0)
        broken(mm);
    QCOMPARE(profiles.count(), 0);
    for (double mm = 2295.0; mm >= 1500.0; mm -= 5.0)
        input(mm, 0.5, 1.0, 1.0, true);
    QCOMPARE(profiles.count(), 1);
    const TarnVArray profile = profiles.first().at(2).value<TarnVArray>();
    // Databox 171 lies at 1000 mm, 398 at 2000 mm; the broken stretch from there to the turn and
    // back to 2295 mm (databox 465, where the readings resumed) is empty.
    QCOMPARE(profile.at(180).toDouble(), 663.229978);
    QCOMPARE(profile.at(390).toDouble(), 663.229978);
    for (int i = 400; i < 464; ++i)
        QVERIFY2(profile.at(i).toDouble() == 0.0, qPrintable(QStringLiteral("databox %1: %2").arg(i + 1).arg(profile.at(i).toDouble())));
    QCOMPARE(pub(SC::BwNowValue).toDouble(), 663.23);
}

void TestScannerController::databoxLine_data()
{
    QTest::addColumn<QVariant>("reverse");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<double>("tac");
    QTest::addColumn<double>("databox");
    const QVariant b2500(2500);
    QTest::newRow("200 mm is outside") << QVariant(false) << b2500 << 200.0 << 0.0;
    QTest::newRow("250 mm is databox 1") << QVariant(false) << b2500 << 250.0 << 1.0;
    QTest::newRow("2500 mm is databox 512") << QVariant(false) << b2500 << 2500.0 << 512.0;
    QTest::newRow("3000 mm is held at 512") << QVariant(false) << b2500 << 3000.0 << 512.0;
    QTest::newRow("reversed: 250 mm is 512") << QVariant(true) << b2500 << 250.0 << 512.0;
    QTest::newRow("reversed: 2500 mm is 1") << QVariant(true) << b2500 << 2500.0 << 1.0;
    QTest::newRow("A equal to B: the position itself") << QVariant(false) << QVariant(250) << 300.0 << 300.0;
    // Qt reads an infinity as true.
    QTest::newRow("reverse flag infinite is no reversal: 250 mm is 1")
        << QVariant(std::numeric_limits<double>::infinity()) << b2500 << 250.0 << 1.0;
    // Nor a fraction as its rounded whole number: 0.4 is not 0.
    QTest::newRow("reverse flag 0.4 is a reversal: 250 mm is 512") << QVariant(0.4) << b2500 << 250.0 << 512.0;
    // Nor a text that is no number as 0 mm: distance B stays 2500.
    QTest::newRow("distance B as text is refused: 2500 mm is 512")
        << QVariant(false) << QVariant(QStringLiteral("far")) << 2500.0 << 512.0;
}

void TestScannerController::databoxLine()
{
    QFETCH(QVariant, reverse);
    QFETCH(QVariant, b);
    QFETCH(double, tac);
    QFETCH(double, databox);
    setting(SC::TacResolution, 1.0);
    setting(SC::ReverseDataBoxes, reverse);
    setting(SC::DistanceB, b);
    // A distance that is no number is not left standing: the one in force is written back.
    if (b.userType() == QMetaType::QString)
        QCOMPARE(pub(SC::DistanceB).toDouble(), 2500.0);
    input(tac);
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), databox);
    if (b == QVariant(250))
        runIn(ctl, [this] {
            QCOMPARE(ctl->slope(), 1.0);
            QCOMPARE(ctl->intercept(), 0.0);
        });
    else {
        // Reversed, the line runs down from databox 512 at distance A.
        const bool reversed = (tac <= 250.0 && databox == 512.0) || (tac >= 2500.0 && databox == 1.0);
        runIn(ctl, [&] { QCOMPARE(ctl->slope(), (reversed ? -511.0 : 511.0) / 2250.0); });
    }
}

// Distances A and B so close (1e-307 apart) that the databoxes over them pass the largest double
// give no databox line: the line in force stays, said once, and no NaN databox is published.
void TestScannerController::databoxLineBeyondADouble()
{
    tarl::test::MessageCapture said("tarn.scanner.controller");
    setting(SC::TacResolution, 1.0);
    setting(SC::DistanceA, 0.0);
    setting(SC::DistanceB, 1e-307);
    setting(SC::DistanceB, 2e-307);
    // The line of A 0 and B 2500 stays: 300 mm is databox 1 + 511 / 2500 * 300.
    input(300.0);
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), 62.32);
    runIn(ctl, [this] { QCOMPARE(ctl->slope(), 511.0 / 2500.0); });
    QCOMPARE(said.containing(QStringLiteral("no databox line")).size(), 1);
    setting(SC::DistanceA, 250.0);
    setting(SC::DistanceB, 2500.0);
    input(2500.0);
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), 512.0);
    // Distances so far apart that B - A passes the largest double would give a flat line, every
    // position the last databox: the line in force stays, from databox 1 at 250 mm on.
    setting(SC::DistanceB, 1e308);
    setting(SC::DistanceA, -1e308);
    input(1375.0);
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), 1.0);
    runIn(ctl, [this] { QCOMPARE(ctl->slope(), 511.0 / (1e308 - 250.0)); });
    QCOMPARE(said.containing(QStringLiteral("no databox line")).size(), 2);
}

void TestScannerController::singlePointBeyondADouble()
{
    tarl::test::MessageCapture said("tarn.scanner.controller");
    // Two databoxes on a line of slope 1 / 1.5e308: databox 2.9 lies beyond the largest double.
    setting(SC::NbrDataBoxes, 2);
    setting(SC::DistanceA, 0.0);
    setting(SC::DistanceB, 1.5e308);
    setting(SC::SinglePointPosition, 2.9);
    states(4, 4);
    position(200.0);
    io(SC::SinglePointBtn, true);
    // No target at infinity: the head stays parked, the drive off.
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 4);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 4);
    QCOMPARE(command(SC::DrivePower).toBool(), false);
    runIn(ctl, [this] { QVERIFY(std::isfinite(ctl->targetPositionMm())); });
    QCOMPARE(said.containing(QStringLiteral("no finite position")).size(), 1);
    // On a line of 2500 mm databox 2.9 lies at 4750 mm: the head goes there.
    io(SC::SinglePointBtn, false);
    setting(SC::DistanceB, 2500.0);
    io(SC::SinglePointBtn, true);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 2);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 9);
    QCOMPARE(command(SC::DrivePower).toBool(), true);
    runIn(ctl, [this] { QCOMPARE(ctl->targetPositionMm(), 4750.0); });
}

void TestScannerController::basisWeightAndMoisture()
{
    // Calibration that makes the sample ratio the moisture example's 0.92.
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    // An infinite air-scan flag keeps the flag in force (off): Qt would read it as on, and the
    // readings over the sheet would go into the air profile instead.
    setting(SC::AirScanCalibration, std::numeric_limits<double>::infinity());
    input(4000.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(pub(SC::BwNowValue).toDouble(), 663.23);
    // c = 0.92: the moisture is the sample's water weight over the basis weight.
    QCOMPARE(pub(SC::MoiNowValue).toDouble(), 0.27);
    // Without the shutter open nothing is computed.
    input(4001.0, 0.25, 1.0, 1.0, false);
    QCOMPARE(pub(SC::BwNowValue).toDouble(), 663.23);
    // A ratio at or below 0 publishes nothing.
    input(4002.0, -0.5, 1.0, 1.0, true);
    QCOMPARE(pub(SC::BwNowValue).toDouble(), 663.23);
    // During an air scan nothing is computed either.
    setting(SC::AirScanCalibration, true);
    input(4003.0, 0.25, 1.0, 1.0, true);
    QCOMPARE(pub(SC::BwNowValue).toDouble(), 663.23);
    // Standardizing averages ADC 1 to 3.
    states(8, 5);
    runIn(ctl, [this] { ctl->setStandardization(0.0, 0.0); });
    input(4004.0, 2.0, 1.0, 2.0, true);
    input(4005.0, 4.0, 3.0, 2.0, true);
    runIn(ctl, [this] {
        QCOMPARE(ctl->standardizationReference(), 3.0);
        QCOMPARE(ctl->standardizationRatio(), 1.0);
    });
}

void TestScannerController::readingOfZeroOverAnEmptyValue_data()
{
    QTest::addColumn<int>("reading");
    QTest::addColumn<double>("adc1");
    QTest::addColumn<double>("ratio");
    // ADC 1 at the standardization reference: a ratio of 1, the table's offset 0.
    QTest::newRow("basis weight") << int(SC::BwNowValue) << 1.0 << 0.92;
    // The sample ratio at the dry ratio: no water.
    QTest::newRow("moisture") << int(SC::MoiNowValue) << 0.5 << 0.998;
}

// A client may write into the now values. An empty value written there is no reading, though Qt
// calls it equal to 0: it is refused, so the value is never left blank for the windows and the CD
// control, and the next reading of 0 is published as ever.
void TestScannerController::readingOfZeroOverAnEmptyValue()
{
    QFETCH(int, reading);
    QFETCH(double, adc1);
    QFETCH(double, ratio);
    const SC::Pub p = SC::Pub(reading);
    states(7, 7);
    runIn(ctl, [&] { ctl->setStandardization(1.0, ratio); });
    input(4000.0, adc1, 1.0, 1.0, true);
    QVERIFY(!pub(p).isNull());
    QCOMPARE(pub(p).toDouble(), 0.0);
    setting(p, QVariant(QVariant::Double));
    QVERIFY(!pub(p).isNull());
    QCOMPARE(pub(p).toDouble(), 0.0);
    input(4001.0, adc1, 1.0, 1.0, true);
    QVERIFY(!pub(p).isNull());
    QCOMPARE(pub(p).toDouble(), 0.0);
}

void TestScannerController::refusedMoistureSettingKeepsTheCalibration_data()
{
    QTest::addColumn<double>("inForce");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("NaN") << 0.9 << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << 0.9 << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("text") << 0.9 << QVariant(QStringLiteral("0,9"));
    // The ratio in force is written back as it was, not cut to the decimals of a reading.
    QTest::newRow("NaN after a ratio of many decimals")
        << 0.91234567891 << QVariant(std::numeric_limits<double>::quiet_NaN());
}

// A moisture sample setting that is no number is refused, and does not stand in the publication
// either: stored there, the next start would read it and fall back to the default calibration.
void TestScannerController::refusedMoistureSettingKeepsTheCalibration()
{
    QFETCH(double, inForce);
    QFETCH(QVariant, value);
    const QString database = harness->tempPath() + QStringLiteral("/moisture%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    setting(SC::MoiDrySampleRatio, inForce);
    double offset = 0.0;
    double factor = 0.0;
    runIn(ctl, [&] {
        offset = ctl->moistureConstants().offset();
        factor = ctl->moistureConstants().factor();
    });
    QCOMPARE(offset, std::log(inForce));
    setting(SC::MoiDrySampleRatio, value);
    QCOMPARE(pub(SC::MoiDrySampleRatio), QVariant(inForce));
    // Read again on a change of another of the three: the one refused holds the ratio in force.
    setting(SC::MoiWaterWeight, 1.8);
    runIn(ctl, [&] {
        QCOMPARE(ctl->moistureConstants().offset(), offset);
        QCOMPARE(ctl->moistureConstants().factor(), factor);
    });
    harness->unload(ctlId);
    loadController(database);
    QCOMPARE(pub(SC::MoiDrySampleRatio), QVariant(inForce));
    runIn(ctl, [&] {
        QCOMPARE(ctl->moistureConstants().offset(), offset);
        QCOMPARE(ctl->moistureConstants().factor(), factor);
    });
}

void TestScannerController::refusedBasisWeightValueKeepsTheTable_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity());
    QTest::newRow("text") << QVariant(QStringLiteral("1,5"));
    QTest::newRow("empty") << QVariant(QVariant::Double);
    QTest::newRow("a switch") << QVariant(true);
}

// A basis-weight table value that is no number is refused: taken, its row would drop out of the
// table in force, and the value would stand in the publication and the database for the next
// start. The y of row 20 bounds the segment a ratio of 0.5 falls in.
void TestScannerController::refusedBasisWeightValueKeepsTheTable()
{
    QFETCH(QVariant, value);
    const QString database = harness->tempPath() + QStringLiteral("/table%1.db").arg(loads);
    harness->unload(ctlId);
    loadController(database);
    const TarnVArray before = valuesOf(ctl, pubName(SC::BwCoeff));
    const auto weightAtHalf = [this] {
        states(7, 7);
        runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
        input(4000.0, 0.25, 1.0, 1.0, true);
        input(4001.0, 0.5, 1.0, 1.0, true);
        return pub(SC::BwNowValue).toDouble();
    };
    QCOMPARE(weightAtHalf(), 663.23);

    QVERIFY(harness->requestUpdate(pubName(SC::BwCoeff), array({value}), 81));
    settle();
    // A later change of the table has been taken: the refused one has run before it.
    QVERIFY(harness->requestUpdate(pubName(SC::BwCoeff), array({0.5}), 159));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(ctl, pubName(SC::BwCoeff)).at(159).toDouble(), 0.5, 30000);
    TarnVArray expected = before;
    expected[159] = QVariant(0.5);
    QCOMPARE(valuesOf(ctl, pubName(SC::BwCoeff)), expected);
    QCOMPARE(weightAtHalf(), 663.23);

    harness->unload(ctlId);
    loadController(database);
    const TarnVArray stored = valuesOf(ctl, pubName(SC::BwCoeff));
    QCOMPARE(stored.size(), expected.size());
    for (int i = 0; i < stored.size(); ++i)
        QVERIFY2(stored.at(i).toDouble() == expected.at(i).toDouble(), qPrintable(QString::number(i)));
    QCOMPARE(weightAtHalf(), 663.23);
}

void TestScannerController::passAndTurnPublishProfile()
{
    setting(SC::TacResolution, 1.0);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    QSignalSpy profileUpdates(ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    // One pass from 300 to 700 mm, then the head turns.
    for (double mm = 300.0; mm <= 700.0; mm += 2.0)
        input(mm, 0.5, 1.0, 1.0, true);
    QCOMPARE(profileUpdates.count(), 0);
    input(698.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(profileUpdates.count(), 1);
    const TarnVArray profile = profileUpdates.first().at(2).value<TarnVArray>();
    QCOMPARE(profile.size(), 512);
    // Databoxes about 12 to 102 lie between 300 and 700 mm.
    // The profile keeps 6 decimals of the unrounded weight.
    QCOMPARE(profile.at(50).toDouble(), 663.229978);
    QCOMPARE(profile.at(5).toDouble(), 0.0);
    // The partial profile followed the head.
    const TarnVArray partial = valuesOf(ctl, full(".ScannerController.BW.PartialProfile"));
    QCOMPARE(partial.at(50).toDouble(), 663.229978);
}

void TestScannerController::noValueLeavesAGap_data()
{
    QTest::addColumn<bool>("moistureProfile");
    QTest::addColumn<double>("adc1");
    QTest::addColumn<double>("adc2");
    // ADC 1 at 0 V: a ratio of 0 weighs nothing.
    QTest::newRow("basis weight, ADC 1 at 0 V") << false << 0.0 << 1.0;
    // ADC 1 at the reference: a weight of 0, no moisture of it.
    QTest::newRow("moisture, basis weight 0") << true << 1.0 << 1.0;
    // ADC 2 at 0 V: a ratio of 0 gives no moisture; the basis weight is still there.
    QTest::newRow("moisture, ADC 2 at 0 V") << true << 0.5 << 0.0;
}

// Readings that give no basis weight or no moisture over a stretch of a pass (a detector at 0 V,
// no weight) leave that stretch empty in the profile: it is not filled with values made up from
// the last value before and the first after it. The readings on either side are kept.
void TestScannerController::noValueLeavesAGap()
{
    QFETCH(bool, moistureProfile);
    QFETCH(double, adc1);
    QFETCH(double, adc2);
    setting(SC::TacResolution, 1.0);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    QSignalSpy profiles(moistureProfile ? ctl->moiProfile() : ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    // From 300 to 700 mm, the readings between 400 and 600 mm give no value; the moisture
    // before the gap is 0.27 %, after it 2.58 % (ADC 2 at 2 V), so a ramp would show.
    for (double mm = 300.0; mm <= 700.0; mm += 2.0) {
        const bool gap = mm > 400.0 && mm < 600.0;
        input(mm, gap ? adc1 : 0.5, gap ? adc2 : (mm < 500.0 ? 1.0 : 2.0), 1.0, true);
    }
    input(698.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(profiles.count(), 1);
    const TarnVArray profile = profiles.first().at(2).value<TarnVArray>();
    // Databox 35 lies at 400 mm, 80 at 600 mm.
    const double before = moistureProfile ? 0.271399 : 663.229978;
    const double after = moistureProfile ? 2.58303 : 663.229978;
    for (int i = 20; i < 33; ++i)
        QVERIFY2(qAbs(profile.at(i).toDouble() - before) < 1e-5,
                 qPrintable(QStringLiteral("databox %1: %2").arg(i + 1).arg(profile.at(i).toDouble())));
    for (int i = 36; i < 79; ++i)
        QVERIFY2(profile.at(i).toDouble() == 0.0,
                 qPrintable(QStringLiteral("databox %1: %2").arg(i + 1).arg(profile.at(i).toDouble())));
    for (int i = 82; i < 100; ++i)
        QVERIFY2(qAbs(profile.at(i).toDouble() - after) < 1e-5,
                 qPrintable(QStringLiteral("databox %1: %2").arg(i + 1).arg(profile.at(i).toDouble())));
}

// The count the profiles already have, written again (a window writing back what it shows), keeps
// the profiles: made anew in mid-pass, the complete profile would lack the first half of the scan.
void TestScannerController::sameDataboxCountKeepsTheScan()
{
    setting(SC::TacResolution, 1.0);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    for (double mm = 300.0; mm <= 500.0; mm += 2.0)
        input(mm, 0.5, 1.0, 1.0, true);
    const Publication* profileBefore = ctl->bwProfile();
    setting(SC::NbrDataBoxes, 512);
    setting(SC::NbrDataBoxes, 512.0);
    QCOMPARE(ctl->bwProfile(), profileBefore);
    QSignalSpy profileUpdates(ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    for (double mm = 502.0; mm <= 700.0; mm += 2.0)
        input(mm, 0.5, 1.0, 1.0, true);
    input(698.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(profileUpdates.count(), 1);
    const TarnVArray profile = profileUpdates.first().at(2).value<TarnVArray>();
    QCOMPARE(profile.size(), 512);
    // Databox 51 lies at about 470 mm, before the count was written.
    QCOMPARE(profile.at(50).toDouble(), 663.229978);
    QCOMPARE(profile.at(80).toDouble(), 663.229978);
}

void TestScannerController::partialCycleTime_data()
{
    QTest::addColumn<QVariant>("cycle");
    QTest::addColumn<int>("interval");
    QTest::newRow("250 ms") << QVariant(250) << 250;
    QTest::newRow("0 means 100 ms") << QVariant(0) << 100;
    // Cut to its low bits, 3e9 would be a negative number and so 100 ms; beyond int it is
    // refused, and the time in force stays.
    QTest::newRow("beyond int keeps the time in force") << QVariant(3e9) << 500;
    QTest::newRow("NaN keeps the time in force") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 500;
}

void TestScannerController::partialCycleTime()
{
    QFETCH(QVariant, cycle);
    QFETCH(int, interval);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    setting(SC::PartialProfileCycleTime, cycle);
    input(4000.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(pub(SC::BwNowValue).toDouble(), 663.23);
    int actual = -1;
    runIn(ctl, [&] { actual = ctl->bwProfile()->minimumPublishInterval(); });
    QCOMPARE(actual, interval);
}

void TestScannerController::newDataboxCountRecreatesProfiles_data()
{
    QTest::addColumn<QVariant>("boxes");
    QTest::addColumn<int>("held");
    QTest::newRow("256") << QVariant(256) << 256;
    // More than a profile is made for: the count in force is what the profiles hold, so that
    // distance B still falls on the last databox of every profile.
    QTest::newRow("beyond what a profile holds") << QVariant(20000) << int(SC::MaxDataboxes);
    QTest::newRow("beyond int") << QVariant(1e12) << int(SC::MaxDataboxes);
    // The line and the profiles count the same whole databoxes.
    QTest::newRow("fraction") << QVariant(255.6) << 256;
}

void TestScannerController::newDataboxCountRecreatesProfiles()
{
    QFETCH(QVariant, boxes);
    QFETCH(int, held);
    setting(SC::NbrDataBoxes, boxes);
    QCOMPARE(pub(SC::NbrDataBoxes).toInt(), held);
    for (const char* name : {".ScannerController.BW.PartialProfile", ".ScannerController.BW.NowProfile",
                             ".ScannerController.MOI.NowProfile", ".ScanController.ADC4.Profile"}) {
        QCOMPARE(propertyOf(ctl, full(name)).columns, held);
        const TarnVArray values = valuesOf(ctl, full(name));
        QCOMPARE(values.size(), held);
        QCOMPARE(values.at(held - 1), QVariant(0.0));
    }
    runIn(ctl, [&] { QCOMPARE(ctl->slope(), (held - 1) / 2250.0); });
    setting(SC::TacResolution, 1.0);
    input(2500.0);
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), double(held));
}

void TestScannerController::passWithFewDataboxes_data()
{
    QTest::addColumn<QVariant>("boxes");
    QTest::addColumn<int>("held");
    QTest::newRow("none") << QVariant(0) << 0;
    QTest::newRow("one") << QVariant(1) << 1;
    QTest::newRow("negative") << QVariant(-3) << 0;
    QTest::newRow("below int") << QVariant(-1e12) << 0;
    QTest::newRow("ten, set in the middle of a pass") << QVariant(10) << 10;
}

// A profile of no databox or of one, or a count changed in the middle of a pass: the pass and its
// turn publish a profile of that size with finite values, and the head keeps being tracked.
void TestScannerController::passWithFewDataboxes()
{
    QFETCH(QVariant, boxes);
    QFETCH(int, held);
    const bool midPass = QByteArray(QTest::currentDataTag()).contains("middle");
    setting(SC::TacResolution, 1.0);
    if (!midPass)
        setting(SC::NbrDataBoxes, boxes);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    for (double mm = 300.0; mm <= 500.0; mm += 10.0)
        input(mm, 0.5, 1.0, 1.0, true);
    if (midPass)
        setting(SC::NbrDataBoxes, boxes);
    QSignalSpy profileUpdates(ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    for (double mm = 510.0; mm <= 700.0; mm += 10.0)
        input(mm, 0.5, 1.0, 1.0, true);
    input(690.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(propertyOf(ctl, full(".ScannerController.BW.NowProfile")).columns, held);
    for (const QVariant& v : profileUpdates.isEmpty() ? TarnVArray() : profileUpdates.last().at(2).value<TarnVArray>())
        QVERIFY(std::isfinite(v.toDouble()));
    QVERIFY(std::isfinite(pub(SC::CurrentDataBox).toDouble()));
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 7);
}

void TestScannerController::databoxCountThatIsNoNumber_data()
{
    QTest::addColumn<QVariant>("boxes");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("text") << QVariant(QStringLiteral("many"));
    QTest::newRow("a switch") << QVariant(true);
}

// A count that is no number, set in the middle of a pass, is refused: the profiles keep their
// size and the readings taken so far, and the pass is published whole at its turn.
void TestScannerController::databoxCountThatIsNoNumber()
{
    QFETCH(QVariant, boxes);
    setting(SC::TacResolution, 1.0);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    for (double mm = 300.0; mm <= 500.0; mm += 10.0)
        input(mm, 0.5, 1.0, 1.0, true);
    setting(SC::NbrDataBoxes, boxes);
    QSignalSpy profileUpdates(ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    for (double mm = 510.0; mm <= 700.0; mm += 10.0)
        input(mm, 0.5, 1.0, 1.0, true);
    input(690.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(propertyOf(ctl, full(".ScannerController.BW.NowProfile")).columns, 512);
    QVERIFY(!profileUpdates.isEmpty());
    const TarnVArray profile = profileUpdates.last().at(2).value<TarnVArray>();
    QCOMPARE(profile.size(), 512);
    // 300 mm lies in databox 12, 700 mm in databox 103.
    int first = -1;
    int last = -1;
    for (int i = 0; i < profile.size(); ++i) {
        if (profile.at(i).toDouble() != 0.0) {
            last = i;
            if (first < 0)
                first = i;
        }
    }
    QVERIFY2(first >= 0 && first <= 13, qPrintable(QString::number(first)));
    QVERIFY2(last >= 100, qPrintable(QString::number(last)));
    input(2500.0);
    QCOMPARE(pub(SC::CurrentDataBox).toDouble(), 512.0);
    // The count in force stands in the publication again.
    QCOMPARE(pub(SC::NbrDataBoxes), QVariant(512));
}

void TestScannerController::airScanFlagWritesFile()
{
    const QString file =
        QFileInfo(ctl->GetPluginDatabaseName()).absoluteFilePath() + QStringLiteral(".airprofile");
    QVERIFY(!QFile::exists(file));
    setting(SC::AirScanCalibration, true);
    QVERIFY(!QFile::exists(file));
    // Nor does an infinite flag end the air scan and save it half done.
    setting(SC::AirScanCalibration, std::numeric_limits<double>::infinity());
    QVERIFY(!QFile::exists(file));
    // Nor a text that is no switch, which Qt would read as off.
    setting(SC::AirScanCalibration, QStringLiteral("on"));
    QVERIFY(!QFile::exists(file));
    // Nor an empty value, which Qt reads as off as well.
    setting(SC::AirScanCalibration, QVariant(QVariant::Bool));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(pub(SC::AirScanCalibration), QVariant(true));
    // An air scan: standardize at 220 mm with 4 V, scan with 2 V.
    setting(SC::TacResolution, 1.0);
    states(8, 5);
    input(220.0, 4.0, 4.0, 4.0, true);
    states(7, 7);
    for (double mm = 230.0; mm <= 400.0; mm += 5.0)
        input(mm, 2.0, 2.0, 2.0, true);
    input(395.0, 2.0, 2.0, 2.0, true);
    setting(SC::AirScanCalibration, false);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.size(), qint64(104032));
    const QByteArray bytes = f.readAll();
    // ADC 1, forward ratio of cell 30 (300 mm): 4 V / 2 V.
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    qint32 count = 0;
    in >> count;
    QCOMPARE(count, 1000);
    QVariant v;
    for (int i = 0; i <= 30; ++i)
        in >> v;
    QCOMPARE(v.toDouble(), 2.0);
    QCOMPARE(valueOf(ctl, full(".ScannerController.VoltageRatio.1.BF"), 30).toDouble(), 2.0);
}


// An air scan that the interval sends to standardize half way through a rising pass: back from
// the standardize position, the pass takes every cell it crosses with the new reference, and the
// turn at its end publishes them.
void TestScannerController::airScanStandardizedHalfWay()
{
    setting(SC::AirScanCalibration, true);
    setting(SC::TacResolution, 1.0);
    states(8, 5);
    input(220.0, 4.0, 4.0, 4.0, true);
    states(7, 7);
    for (double mm = 230.0; mm <= 1500.0; mm += 10.0)
        input(mm, 2.0, 2.0, 2.0, true);
    // To the standardize position and back, with the shutter closed on the way.
    states(2, 5);
    for (double mm = 1490.0; mm >= 230.0; mm -= 10.0)
        input(mm, 2.0, 2.0, 2.0, false);
    states(8, 5);
    input(220.0, 3.0, 3.0, 3.0, true);
    states(7, 7);
    for (double mm = 230.0; mm <= 2000.0; mm += 10.0)
        input(mm, 1.0, 1.0, 1.0, true);
    input(1990.0, 1.0, 1.0, 1.0, true);
    const TarnVArray ratios = valuesOf(ctl, full(".ScannerController.VoltageRatio.1.BF"));
    QVERIFY(ratios.size() > 200);
    for (int cell = 23; cell < 199; ++cell)
        QVERIFY2(ratios.at(cell).toDouble() == 3.0,
                 qPrintable(QStringLiteral("cell %1: %2").arg(cell).arg(ratios.at(cell).toDouble())));
}

void TestScannerController::passStoppedHalfWay_data()
{
    QTest::addColumn<bool>("standardize");
    QTest::addColumn<int>("profiles");
    // The head leaves the pass at about databox 56 to standardize at 220 mm and scans again
    // from the drive end: the half pass is published when the readings resume, then the new
    // pass whole at its turn.
    QTest::newRow("sent to standardize") << true << 2;
    // The shutter closes for a moment at about databox 56 and the head moves on: one pass.
    QTest::newRow("shutter closed for a moment") << false << 1;
}

// Readings that stop in the middle of a pass and resume are no turn of the head in themselves:
// every profile published holds a pass of readings, never one reading taken for a pass.
void TestScannerController::passStoppedHalfWay()
{
    QFETCH(bool, standardize);
    QFETCH(int, profiles);
    setting(SC::TacResolution, 1.0);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    QSignalSpy profileUpdates(ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    for (double mm = 300.0; mm <= 500.0; mm += 10.0)
        input(mm, 0.5, 1.0, 1.0, true);
    if (standardize) {
        states(8, 8);
        for (double mm = 490.0; mm >= 220.0; mm -= 10.0)
            input(mm, 0.5, 1.0, 1.0, true);
        // The references of the first pass, whatever the standardization read.
        runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
        states(7, 7);
        for (double mm = 230.0; mm <= 700.0; mm += 10.0)
            input(mm, 0.5, 1.0, 1.0, true);
    }
    else {
        input(505.0, 0.5, 1.0, 1.0, false);
        input(508.0, 0.5, 1.0, 1.0, false);
        for (double mm = 510.0; mm <= 700.0; mm += 10.0)
            input(mm, 0.5, 1.0, 1.0, true);
    }
    input(690.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(profileUpdates.count(), profiles);
    // 300 mm lies in databox 12, 500 mm in databox 57 and 700 mm in databox 103.
    for (int k = 0; k < profileUpdates.count(); ++k) {
        const TarnVArray profile = profileUpdates.at(k).at(2).value<TarnVArray>();
        QCOMPARE(profile.size(), 512);
        int filled = 0;
        for (const QVariant& v : profile)
            filled += v.toDouble() != 0.0 ? 1 : 0;
        QVERIFY2(filled >= 40, qPrintable(QStringLiteral("profile %1 holds %2 readings").arg(k).arg(filled)));
    }
    const TarnVArray last = profileUpdates.last().at(2).value<TarnVArray>();
    QCOMPARE(last.at(20).toDouble(), 663.229978);
    QCOMPARE(last.at(100).toDouble(), 663.229978);
}

using CellRanges = QVector<QPair<int, int>>;

void TestScannerController::lineChangedDuringAPass_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QVariant>("value");
    // The cells each published profile may hold, in the order of publication. The head scans
    // from 300 to 500 mm (databoxes 12 to 57 of the default line), the setting changes, and it
    // scans on to 700 mm and turns.
    QTest::addColumn<CellRanges>("passes");
    // Databox 57 becomes 453 at 510 mm, and 409 at 700 mm.
    QTest::newRow("reverse flag") << int(SC::ReverseDataBoxes) << QVariant(true)
                                  << CellRanges{{12, 57}, {409, 452}};
    // 510 mm becomes databox 133 and 700 mm databox 230.
    QTest::newRow("distance B") << int(SC::DistanceB) << QVariant(1250.0) << CellRanges{{12, 57}, {133, 230}};
    // The count 510 becomes 255 mm (databox 2), 700 becomes 350 mm (databox 23).
    QTest::newRow("tac resolution") << int(SC::TacResolution) << QVariant(0.5) << CellRanges{{12, 57}, {2, 23}};
}

// The cells of one profile are placed by one databox line: a line changed while the head scans
// (reverse flag, distances, tac resolution) ends the pass filled under the old line, and the
// readings after it make a new pass. Carried on, the filter would fill the cells between the
// old databox and the new one with readings taken nowhere near them, or take the jump for a
// turn and publish one reading as a scan.
void TestScannerController::lineChangedDuringAPass()
{
    QFETCH(int, setting);
    QFETCH(QVariant, value);
    QFETCH(CellRanges, passes);
    this->setting(SC::TacResolution, 1.0);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    QSignalSpy profileUpdates(ctl->bwProfile(), &Publication::NotifyUpdateSignal);
    for (double tac = 300.0; tac <= 500.0; tac += 10.0)
        input(tac, 0.5, 1.0, 1.0, true);
    this->setting(SC::Pub(setting), value);
    for (double tac = 510.0; tac <= 700.0; tac += 10.0)
        input(tac, 0.5, 1.0, 1.0, true);
    input(690.0, 0.5, 1.0, 1.0, true);
    QCOMPARE(profileUpdates.count(), passes.size());
    for (int k = 0; k < passes.size(); ++k) {
        const TarnVArray profile = profileUpdates.at(k).at(2).value<TarnVArray>();
        QCOMPARE(profile.size(), 512);
        const int from = passes.at(k).first;
        const int to = passes.at(k).second;
        int filled = 0;
        for (int i = 0; i < profile.size(); ++i) {
            if (profile.at(i).toDouble() == 0.0)
                continue;
            ++filled;
            QVERIFY2(i >= from - 1 && i <= to + 1,
                     qPrintable(QStringLiteral("profile %1 holds databox %2").arg(k).arg(i)));
        }
        QVERIFY2(filled * 2 >= to - from,
                 qPrintable(QStringLiteral("profile %1 holds %2 readings").arg(k).arg(filled)));
    }
}


// The I/O plug-in goes away while the head scans and comes back (reloaded, its command
// publications restored as the last run left them: drive powered, shutter open). Its contacts
// coming back are a main-power update: the head has lost its reference and waits, uncalibrated
// and stopped, for the operator; nothing drives it on from the counts that follow.
void TestScannerController::ioPluginGoneAndBackWhileScanning()
{
    io(SC::MainPowerBtn, true);
    standardizeWhileScanning();
    runIn(ctl, [this] { ctl->slot_stdzover(); });
    settle();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 7);
    QCOMPARE(command(SC::DrivePower).toBool(), true);
    runIn(harness->probe(), [this] {
        for (Publication*& p : ioPubs) {
            delete p;
            p = nullptr;
        }
    });
    settle();
    runIn(harness->probe(), [this] {
        for (const IoSpec& spec : ioSpecs) {
            const bool array7 = spec.sub == SC::BeckhoffValues;
            auto* p = new Publication(
                harness->probe(), full(SC::subscriptionName(spec.sub)),
                UserDataProperty(QStringLiteral("io"), array7 ? 7 : 1, 1, QVariant::Double, true));
            QVariant held = spec.start;
            if (spec.sub == SC::MainPowerBtn || spec.sub == SC::DrivePower || spec.sub == SC::ShutterOut)
                held = true;
            else if (spec.sub == SC::DriveSpeed)
                held = 5.0;
            TarnVArray values = array7 ? array({0.0, 0.0, 0.0, 0.0, 10000.0, 10000.0, true}) : array({held});
            p->Update(values, 0, QVariant(QStringLiteral("publisher")));
            ioPubs[spec.sub] = p;
        }
    });
    settle();
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 1);
    QCOMPARE(pub(SC::MajorStateTarget).toInt(), 6);
    QCOMPARE(pub(SC::MajorStateTXT).toString(), QStringLiteral("DUMB"));
    runIn(ctl, [this] { QVERIFY(ctl->isNotCalibrated()); });
    QCOMPARE(command(SC::DrivePower), QVariant(false));
    QCOMPARE(command(SC::ShutterOut), QVariant(false));
    input(10100.0);
    input(2200.0);
    QCOMPARE(pub(SC::MajorStatePub).toInt(), 1);
    QCOMPARE(command(SC::DrivePower), QVariant(false));
    QCOMPARE(command(SC::ShutterOut), QVariant(false));
}

void TestScannerController::readingTakenOnce_data()
{
    QTest::addColumn<bool>("arrayGone");
    QTest::newRow("distance to the preset switch changed") << false;
    QTest::newRow("I/O array gone and back") << true;
}

// The controller runs its input slot again without a new input array: a new distance to the
// preset switch, or the I/O plug-in's array going away. The array still held is a reading
// already taken: it is not counted again in the standardization or the sample means.
void TestScannerController::readingTakenOnce()
{
    QFETCH(bool, arrayGone);
    auto again = [&](double distanceP) {
        if (!arrayGone) {
            setting(SC::DistanceP, distanceP);
            QCOMPARE(pub(SC::DistanceP).toDouble(), distanceP);
            return;
        }
        runIn(harness->probe(), [this] {
            delete ioPubs[SC::BeckhoffValues];
            ioPubs[SC::BeckhoffValues] = nullptr;
        });
        settle();
        // Back with its start image, before anything is read: no reading either.
        replaceIoArray(7, TarnVArray());
        settle();
    };
    states(8, 5);
    runIn(ctl, [this] { ctl->setStandardization(0.0, 0.0); });
    input(4004.0, 2.0, 1.0, 2.0, true);
    input(4005.0, 4.0, 3.0, 2.0, true);
    again(60.0);
    input(4006.0, 6.0, 2.0, 2.0, true);
    runIn(ctl, [this] {
        QCOMPARE(ctl->standardizationReference(), 4.0);
        QCOMPARE(ctl->standardizationRatio(), 1.0);
    });

    setting(SC::SensorVoltageByPass, true);
    states(10, 10);
    input(900.0, 1.0, 2.0, 3.0);
    again(70.0);
    input(901.0, 3.0, 4.0, 5.0);
    runIn(ctl, [this] { QCOMPARE(ctl->samples(), 2.0); });
    runIn(ctl, [this] { ctl->slot_sampleover(); });
    settle();
    const TarnVArray means = valuesOf(ctl, pubName(SC::AdcSampleMean));
    QCOMPARE(means.size(), 4);
    QCOMPARE(means.at(0).toDouble(), 2.0);
    QCOMPARE(means.at(2).toDouble(), 4.0);
}

QTEST_GUILESS_MAIN(TestScannerController)
#include "tst_scannercontroller.moc"


// The operator ends the air scan with the head at the end of a rising pass, before it turns: the
// ratios shown are those saved, up to the last cell the head reached, as after a turn.
void TestScannerController::airScanEndedWithoutATurn()
{
    const QString file =
        QFileInfo(ctl->GetPluginDatabaseName()).absoluteFilePath() + QStringLiteral(".airprofile");
    setting(SC::AirScanCalibration, true);
    setting(SC::TacResolution, 1.0);
    states(8, 5);
    input(220.0, 4.0, 4.0, 4.0, true);
    states(7, 7);
    for (double mm = 230.0; mm <= 405.0; mm += 5.0)
        input(mm, 2.0, 2.0, 2.0, true);
    setting(SC::AirScanCalibration, false);

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QDataStream in(f.readAll());
    in.setVersion(QDataStream::Qt_4_6);
    qint32 count = 0;
    in >> count;
    QCOMPARE(count, 1000);
    QList<double> saved;
    for (int i = 0; i < 45; ++i) {
        QVariant v;
        in >> v;
        saved << v.toDouble();
    }
    const TarnVArray shown = valuesOf(ctl, full(".ScannerController.VoltageRatio.1.BF"));
    QCOMPARE(shown.size(), 1000);
    for (int cell = 0; cell < 45; ++cell) {
        const double expected = cell >= 22 && cell <= 40 ? 2.0 : 1.0;
        QVERIFY2(saved.at(cell) == expected && shown.at(cell).toDouble() == expected,
                 qPrintable(QStringLiteral("cell %1: saved %2, shown %3")
                                .arg(cell)
                                .arg(saved.at(cell))
                                .arg(shown.at(cell).toDouble())));
    }
}

// The ADC profiles read only while the sensor voltage bypass is on. Off for a while in the middle
// of a rising pass, and on again when the head comes back: no databox of the stretch never read
// is made up from the readings at either end of it.
void TestScannerController::adcProfilesResumedAfterTheBypass()
{
    setting(SC::TacResolution, 1.0);
    setting(SC::SensorVoltageByPass, true);
    states(7, 7);
    runIn(ctl, [this] { ctl->setStandardization(1.0, 0.92); });
    tarl::Publication* adc = nullptr;
    runIn(ctl, [&] { adc = ctl->adcProfile(0); });
    QVERIFY(adc);
    QSignalSpy updates(adc, &Publication::NotifyUpdateSignal);
    // 300 mm lies in databox 12, 500 mm in databox 57 and 700 mm in databox 103.
    for (double mm = 300.0; mm <= 500.0; mm += 10.0)
        input(mm, 1.0, 1.0, 1.0, true);
    setting(SC::SensorVoltageByPass, false);
    for (double mm = 510.0; mm <= 1500.0; mm += 10.0)
        input(mm, 5.0, 1.0, 1.0, true);
    for (double mm = 1490.0; mm >= 710.0; mm -= 10.0)
        input(mm, 5.0, 1.0, 1.0, true);
    setting(SC::SensorVoltageByPass, true);
    for (double mm = 700.0; mm >= 300.0; mm -= 10.0)
        input(mm, 3.0, 1.0, 1.0, true);
    input(310.0, 3.0, 1.0, 1.0, true);

    QCOMPARE(updates.count(), 2);
    const TarnVArray first = updates.at(0).at(2).value<TarnVArray>();
    for (int box = 12; box <= 57; ++box)
        QCOMPARE(first.at(box).toDouble(), 1.0);
    for (int box = 58; box < 103; ++box)
        QVERIFY2(first.at(box).toDouble() == 0.0,
                 qPrintable(QStringLiteral("databox %1 holds %2").arg(box).arg(first.at(box).toDouble())));
    const TarnVArray second = updates.at(1).at(2).value<TarnVArray>();
    for (int box = 12; box <= 100; ++box)
        QCOMPARE(second.at(box).toDouble(), 3.0);
}
