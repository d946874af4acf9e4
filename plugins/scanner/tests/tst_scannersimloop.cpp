// The scanner controller in process over the scanner simulator (loaded from its file), stepped
// by hand: each step runs one 2 ms step of the simulated head and lets the controller take what
// it published. The stories here are those of a run that is broken off: the simulator unloaded
// and loaded again under the controller, or the controller reloaded while the head scans. Time is
// simulated: the clock is a fake and the single shots run when due.

#include "time/monotonicclock.h"
#include "publication.h"
#include "scannercontroller.h"
#include "scannertestutil.h"
#include "testsupport.h"

#include <QTimer>
#include <QtTest>

#include <limits>
#include <memory>
#include <random>

using scannertest::array;
using scannertest::valueOf;
using tarl::PluginInterface;
using tarl::ScannerController;
using tarl::test::PlatformHarness;
using tarl::test::runIn;
using SC = ScannerController;

namespace {

constexpr double StepSeconds = 0.002;
// Far more steps than any stage needs, so that a stuck controller fails instead of hanging.
constexpr int MaxSteps = 60000;
// Where the simulated head rests at the drive-end vane, and its resolution as the controller
// holds it: the preset switch closes there, at DistanceP (50 mm).
constexpr int VaneCounts = 1330;
constexpr double MmPerCount = 0.24;
constexpr qlonglong StartCount = 59369;

enum Breach { SimulatorReloaded, ControllerReloaded, MainPowerOffAndOn, CrashSwitchWrittenFromOutside };

enum Story { OffSheetAndSample, IntervalChangedWhileScanning, SinglePointAndBack, OffSheetFromDumb,
             ResolutionChangedWhileScanning, OffSheetDuringStandardization, SampleCutByMainPower,
             NotANumberWhileScanning, ControllerRestartedOnStoredSettings, DataboxesChangedWhileScanning,
             AirScanKeptOverARestart, SettingsChurn, SensorBesideTheController, EdgesKeptOverARestart,
             GradeAppliedWhileScanning, SinglePointMovedWhileParked };

struct Shot {
    double due;
    void (SC::*slot)();
};

} // namespace

class TestScannerSimLoop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void scanBrokenOff_data();
    void scanBrokenOff();
    void operatorStory_data();
    void operatorStory();

private:
    QString name(const char* relative) const { return instance + QLatin1String(relative); }
    QString name(SC::Pub p) const { return name(SC::publicationName(p)); }
    int state(SC::Pub p) { return valueOf(ctl, name(p)).toInt(); }
    double value(SC::Pub p) { return valueOf(ctl, name(p)).toDouble(); }
    QVariant io(const char* relative) { return valueOf(sim, name(relative)); }
    // The head's place in encoder counts, from the count the simulator publishes (it starts at
    // StartCount with the head at the vane).
    int headCounts() { return VaneCounts + int(io(".ScanController.CorrectedTacCount").toLongLong() - StartCount); }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            if (sim)
                runIn(sim, [] {});
            if (ctl)
                runIn(ctl, [] {});
        }
    }
    void setting(SC::Pub p, const QVariant& v)
    {
        QVERIFY(harness->requestUpdate(name(p), array({v}), 0));
        settle();
    }
    void press(const char* button)
    {
        QVERIFY(harness->requestUpdate(name(button), array({true}), 0));
        settle();
        step();
        QVERIFY(harness->requestUpdate(name(button), array({false}), 0));
        settle();
    }
    void loadSimulator();
    void loadController();
    void step();
    template <typename F> bool runUntil(F done)
    {
        for (int i = 0; i < MaxSteps; ++i) {
            step();
            if (done())
                return true;
        }
        return false;
    }
    // From the press of on-sheet to scanning: calibrated on the preset switch, standardized.
    void onSheetToScanning();

    std::unique_ptr<PlatformHarness> harness;
    PluginInterface* sim = nullptr;
    ScannerController* ctl = nullptr;
    tarl::PLUGINID ctlId = -1;
    QString instance;
    QList<Shot> shots;
    double simTime = 0.0;
    // The controller's 1 s timer, run from the simulated time.
    double nextSecond = 1.0;
    qint64 now = 1000000;
    int runs = 0;
};

void TestScannerSimLoop::initTestCase()
{
    tarl::MonotonicClock::setFake(&now);
    harness = std::make_unique<PlatformHarness>();
}

void TestScannerSimLoop::cleanupTestCase()
{
    harness.reset();
    tarl::MonotonicClock::setFake(nullptr);
}

void TestScannerSimLoop::init()
{
    instance = QStringLiteral("simloop%1").arg(++runs);
    shots.clear();
    nextSecond = simTime + 1.0;
    loadSimulator();
    // The simulator's head has stepped once before the controller starts, as it does within 2 ms
    // of its load: the controller finds it resting on the preset switch.
    step();
    loadController();
    // A short standardization, and the head at the fastest speed while it scans.
    setting(SC::StandardizationTimeSeconds, 1);
    setting(SC::DriveSpeedScanning, 10.0);
}

void TestScannerSimLoop::cleanup()
{
    if (ctl)
        harness->unload(ctlId);
    if (sim)
        harness->unload(sim->GetLocalPluginId());
    sim = nullptr;
    ctl = nullptr;
}

void TestScannerSimLoop::loadSimulator()
{
    sim = harness->loadPlugin(PlatformHarness::pluginFile(QStringLiteral("scannersim")), instance);
    QVERIFY(sim);
    runIn(sim, [this] {
        // Stepped by the test alone.
        if (auto* t = sim->findChild<QTimer*>())
            t->stop();
    });
    settle();
}

void TestScannerSimLoop::loadController()
{
    ctl = new ScannerController;
    ctl->SetLocalPluginFileName(QStringLiteral("tarnscannercontroller.so"));
    ctl->setSingleShot([this](int ms, void (SC::*slot)()) { shots.append({simTime + ms / 1000.0, slot}); });
    ctlId = harness->registerPlugin(ctl, instance);
    settle();
}

void TestScannerSimLoop::step()
{
    runIn(sim, [this] { QMetaObject::invokeMethod(sim, "slot_timeout", Qt::DirectConnection); });
    simTime += StepSeconds;
    now += qint64(StepSeconds * 1000);
    settle();
    if (ctl && simTime >= nextSecond) {
        nextSecond += 1.0;
        runIn(ctl, [c = ctl] { c->slot_timeout(); });
        settle();
    }
    for (int i = 0; i < shots.size(); ++i) {
        if (shots.at(i).due <= simTime) {
            const auto slot = shots.takeAt(i--).slot;
            runIn(ctl, [c = ctl, slot] { (c->*slot)(); });
            settle();
        }
    }
}

void TestScannerSimLoop::onSheetToScanning()
{
    // Waiting for the operator: DUMB, or SMART when the controller started with the head on the
    // preset switch and calibrated there at once.
    QVERIFY(runUntil([this] {
        const int major = state(SC::MajorStatePub);
        return major == SC::Dumb || major == SC::Smart;
    }));
    press(".ScanController.OnSheetBtn");
    QVERIFY2(runUntil([this] { return state(SC::MajorStatePub) == SC::Stdz; }),
             qPrintable(QString::number(state(SC::MajorStatePub))));
    runIn(ctl, [this] { QVERIFY(!ctl->isNotCalibrated()); });
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Scanning; }));
}

void TestScannerSimLoop::scanBrokenOff_data()
{
    QTest::addColumn<int>("breach");
    // A new simulator comes up under the name, its head back at the drive-end vane.
    QTest::newRow("simulator reloaded") << int(SimulatorReloaded);
    QTest::newRow("controller reloaded") << int(ControllerReloaded);
    // A window switches main power off and on again: the head stops where it is.
    QTest::newRow("main power off and on") << int(MainPowerOffAndOn);
    // A window closes the drive-end crash switch, then opens it and gives main power back.
    QTest::newRow("crash switch written from outside") << int(CrashSwitchWrittenFromOutside);
}

// A scan broken off in the middle of a pass: the head stands still until the operator starts
// again, and is then calibrated anew on the preset switch and placed where it is.
void TestScannerSimLoop::scanBrokenOff()
{
    QFETCH(int, breach);
    onSheetToScanning();
    QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
    switch (breach) {
    case SimulatorReloaded:
        harness->unload(sim->GetLocalPluginId());
        sim = nullptr;
        settle();
        loadSimulator();
        break;
    case ControllerReloaded:
        harness->unload(ctlId);
        ctl = nullptr;
        settle();
        // Unloaded, the controller left the drive off and the shutter closed.
        QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
        QCOMPARE(io(".ScanController.BWT.ShutterOut").toBool(), false);
        loadController();
        break;
    case MainPowerOffAndOn:
        QVERIFY(harness->requestUpdate(name(".ScanController.MainPowerBtn"), array({false}), 0));
        settle();
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Crash; }));
        QVERIFY(harness->requestUpdate(name(".ScanController.MainPowerBtn"), array({true}), 0));
        settle();
        break;
    case CrashSwitchWrittenFromOutside:
        QVERIFY(harness->requestUpdate(name(".ScanController.DriveEndCrashSw"), array({true}), 0));
        settle();
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Crash; }));
        QCOMPARE(io(".ScanController.MainPowerBtn").toBool(), false);
        QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
        QVERIFY(harness->requestUpdate(name(".ScanController.DriveEndCrashSw"), array({false}), 0));
        settle();
        step();
        QCOMPARE(state(SC::MajorStatePub), int(SC::Crash));
        QVERIFY(harness->requestUpdate(name(".ScanController.MainPowerBtn"), array({true}), 0));
        settle();
        break;
    }
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Dumb; }));
    runIn(ctl, [this] { QVERIFY(ctl->isNotCalibrated()); });
    const int stoppedAt = headCounts();
    for (int i = 0; i < 50; ++i)
        step();
    QCOMPARE(headCounts(), stoppedAt);
    QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
    QCOMPARE(io(".ScanController.BWT.ShutterIn").toBool(), false);
    onSheetToScanning();
    QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
    QVERIFY2(qAbs(value(SC::Position) - (50.0 + (headCounts() - VaneCounts) * MmPerCount)) <= 2.0,
             qPrintable(QStringLiteral("%1 mm at %2 counts").arg(value(SC::Position)).arg(headCounts())));
}

void TestScannerSimLoop::operatorStory_data()
{
    QTest::addColumn<int>("story");
    // Off sheet in the middle of a pass, a sample taken there, and the head back off sheet.
    QTest::newRow("off sheet and a sample") << int(OffSheetAndSample);
    // The interval shortened while scanning brings a standardization; lengthened during it, it
    // brings no further one.
    QTest::newRow("interval changed while scanning") << int(IntervalChangedWhileScanning);
    // Parked on a databox from a scan, and scanning again from there.
    QTest::newRow("single point and back") << int(SinglePointAndBack);
    // Off sheet asked before any calibration: the head seeks the preset switch, then parks.
    QTest::newRow("off sheet from dumb") << int(OffSheetFromDumb);
    // The resolution corrected in the middle of a pass: the head stays placed from where it was
    // calibrated, and scans on between the turn-around positions.
    QTest::newRow("tac resolution changed while scanning") << int(ResolutionChangedWhileScanning);
    // Off sheet asked while standardizing: the head parks, and the standardization's time running
    // out later moves nothing.
    QTest::newRow("off sheet during a standardization") << int(OffSheetDuringStandardization);
    // Main power lost while sampling: no means from the broken sample, and the head waits for
    // the operator; off sheet again after it, calibrated anew.
    QTest::newRow("sample cut by main power") << int(SampleCutByMainPower);
    // NaN written into the turn-around positions and the scanning speed, and into the drive
    // speed command itself: the head scans on between the positions in force, at the speed in
    // force.
    QTest::newRow("NaN while scanning") << int(NotANumberWhileScanning);
    // Resolution and turn-around positions changed in one run of the controller are those the
    // next run scans with, from its own calibration.
    QTest::newRow("controller restarted on stored settings") << int(ControllerRestartedOnStoredSettings);
    // The databox count and then their order changed in the middle of a pass: every whole pass
    // after each change gives a complete profile of the new count, filled from end to end.
    QTest::newRow("databoxes changed while scanning") << int(DataboxesChangedWhileScanning);
    // An air scan over the simulated beam, ended by the operator: the ratios are saved, and the
    // controller started again on them corrects the readings with them.
    QTest::newRow("air scan kept over a restart") << int(AirScanKeptOverARestart);
    // The operator and other clients write the measuring settings, the basis-weight table and the
    // moisture calibration with one of a set of values (numbers, extremes, NaN, switches) every
    // 300 ms while the head scans: the databox stays within the profiles, nothing published is no
    // number, the head keeps scanning; everything set back, the scans are whole again.
    QTest::newRow("measuring settings churned while scanning") << int(SettingsChurn);
    // The basis-weight plug-in under the same instance name: it weighs the readings as the
    // controller does, a calibration written to the name reaches both, and reloaded while the
    // head scans it weighs again from the next standardization.
    QTest::newRow("sensor beside the controller") << int(SensorBesideTheController);
    // No databoxes and a line of one point (distance A at distance B) set while scanning, the
    // resolution written as NaN, and the controller started again on what was stored: it scans
    // on with what was in force, and a count and line set back give whole profiles again.
    QTest::newRow("edges kept over a restart") << int(EdgesKeptOverARestart);
    // A grade applied by the grade change plug-in while the head scans, holding a NaN, a text and
    // a number past the largest double among its settings: those keep what is in force, the
    // others take effect; the grade saved then holds what is in force, and the controller started
    // again scans by it.
    QTest::newRow("grade applied while scanning") << int(GradeAppliedWhileScanning);
    // Parked on a databox from a scan; a second client picks another databox and presses while
    // the head is still on its way (refused: it is not parked yet); pressed again once parked,
    // the head moves on to the second one and stands there.
    QTest::newRow("single point moved while parked") << int(SinglePointMovedWhileParked);
}

// Longer runs of an operator's buttons over the simulated head: at the end of each, the states,
// the drive, the shutter and the position agree with where the head stands.
void TestScannerSimLoop::operatorStory()
{
    QFETCH(int, story);
    const double deadband = 3.0;
    double mmPerCount = MmPerCount;
    switch (story) {
    case OffSheetAndSample: {
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        setting(SC::SampleTimeSeconds, 1);
        setting(SC::SensorVoltageByPass, true);
        press(".ScanController.OffSheetBtn");
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
        QCOMPARE(state(SC::MajorStateTarget), int(SC::OffSheet));
        QVERIFY2(qAbs(value(SC::Position) - 200.0) <= deadband, qPrintable(QString::number(value(SC::Position))));
        QVERIFY(runUntil([this] { return io(".ScanController.BWT.ShutterIn").toBool() == false; }));
        press(".ScanController.SampleBtn");
        QCOMPARE(state(SC::MajorStatePub), int(SC::Sample));
        QVERIFY(runUntil([this] { return io(".ScanController.BWT.ShutterIn").toBool(); }));
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
        QCOMPARE(state(SC::MajorStateTarget), int(SC::OffSheet));
        // The simulated head reads as on sheet while it samples.
        const tarl::TarnVArray means = scannertest::valuesOf(ctl, name(SC::AdcSampleMean));
        QCOMPARE(means.size(), 4);
        const double expected[3] = {7.0, 6.85, 5.5};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(means.at(i).toDouble() - expected[i]) < 0.1,
                     qPrintable(QStringLiteral("ADC %1: %2").arg(i + 1).arg(means.at(i).toDouble())));
        QVERIFY(runUntil([this] { return io(".ScanController.BWT.ShutterIn").toBool() == false; }));
        break;
    }
    case IntervalChangedWhileScanning: {
        onSheetToScanning();
        setting(SC::StandardizationIntervalMinutes, 2);
        QVERIFY(runUntil([this] { return state(SC::MajorStateTarget) == SC::StdzGoingScan; }));
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Stdz; }));
        setting(SC::StandardizationIntervalMinutes, 300);
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Scanning; }));
        for (int i = 0; i < 2000; ++i) {
            step();
            QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        }
        break;
    }
    case SinglePointAndBack: {
        onSheetToScanning();
        setting(SC::SinglePointPosition, 256);
        press(".ScanController.SinglePointBtn");
        QCOMPARE(state(SC::MajorStateTarget), int(SC::SinglePoint));
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::SinglePoint; }));
        const double at = 250.0 + 255.0 * (2500.0 - 250.0) / 511.0;
        QVERIFY2(qAbs(value(SC::Position) - at) <= deadband, qPrintable(QString::number(value(SC::Position))));
        QVERIFY(runUntil([this] { return io(".ScanController.BWT.ShutterIn").toBool(); }));
        QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
        const int parkedAt = headCounts();
        for (int i = 0; i < 50; ++i)
            step();
        QCOMPARE(headCounts(), parkedAt);
        press(".ScanController.OnSheetBtn");
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        QVERIFY(runUntil([this] { return value(SC::Position) <= 250.0; }));
        QVERIFY(runUntil([this] { return value(SC::Position) >= 2500.0; }));
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        break;
    }
    case OffSheetFromDumb: {
        QVERIFY(runUntil([this] {
            const int major = state(SC::MajorStatePub);
            return major == SC::Dumb || major == SC::Smart;
        }));
        press(".ScanController.OffSheetBtn");
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
        QCOMPARE(state(SC::MajorStateTarget), int(SC::OffSheet));
        QVERIFY2(qAbs(value(SC::Position) - 200.0) <= deadband, qPrintable(QString::number(value(SC::Position))));
        break;
    }
    case ResolutionChangedWhileScanning: {
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        mmPerCount = 0.25;
        setting(SC::TacResolution, mmPerCount);
        step();
        QVERIFY2(qAbs(value(SC::Position) - (50.0 + (headCounts() - VaneCounts) * mmPerCount)) <= 2.0,
                 qPrintable(QStringLiteral("%1 mm at %2 counts").arg(value(SC::Position)).arg(headCounts())));
        // Turned at the distant end, and at the drive end within its deadband of 250 mm.
        QVERIFY(runUntil([this] { return value(SC::Position) >= 2500.0; }));
        double nearest = 1e9;
        QVERIFY(runUntil([&] {
            nearest = qMin(nearest, value(SC::Position));
            return value(SC::Position) > 1000.0 && nearest < 1000.0;
        }));
        QVERIFY2(qAbs(nearest - 250.0) <= deadband, qPrintable(QString::number(nearest)));
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        break;
    }
    case OffSheetDuringStandardization: {
        setting(SC::StandardizationTimeSeconds, 2);
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        press(".ScanController.RefBtn");
        QCOMPARE(state(SC::MajorStateTarget), int(SC::StdzGoingScan));
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Stdz; }));
        press(".ScanController.OffSheetBtn");
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
        const int parkedAt = headCounts();
        // Past the end of the standardization's time.
        for (int i = 0; i < 1500; ++i)
            step();
        QCOMPARE(state(SC::MajorStatePub), int(SC::OffSheet));
        QCOMPARE(state(SC::MajorStateTarget), int(SC::OffSheet));
        QCOMPARE(headCounts(), parkedAt);
        QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
        QCOMPARE(io(".ScanController.BWT.ShutterIn").toBool(), false);
        QVERIFY2(qAbs(value(SC::Position) - 200.0) <= deadband, qPrintable(QString::number(value(SC::Position))));
        break;
    }
    case SampleCutByMainPower: {
        setting(SC::SampleTimeSeconds, 1);
        setting(SC::SensorVoltageByPass, true);
        QVERIFY(runUntil([this] {
            const int major = state(SC::MajorStatePub);
            return major == SC::Dumb || major == SC::Smart;
        }));
        press(".ScanController.OffSheetBtn");
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
        press(".ScanController.SampleBtn");
        QCOMPARE(state(SC::MajorStatePub), int(SC::Sample));
        QVERIFY(runUntil([this] { return io(".ScanController.BWT.ShutterIn").toBool(); }));
        QVERIFY(harness->requestUpdate(name(".ScanController.MainPowerBtn"), array({false}), 0));
        settle();
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Crash; }));
        QVERIFY(harness->requestUpdate(name(".ScanController.MainPowerBtn"), array({true}), 0));
        settle();
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Dumb; }));
        // Past the end of the sample's time.
        for (int i = 0; i < 750; ++i)
            step();
        QCOMPARE(state(SC::MajorStatePub), int(SC::Dumb));
        for (const QVariant& mean : scannertest::valuesOf(ctl, name(SC::AdcSampleMean)))
            QCOMPARE(mean.toDouble(), 0.0);
        QCOMPARE(io(".ScanController.BWT.ShutterIn").toBool(), false);
        QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
        press(".ScanController.OffSheetBtn");
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
        runIn(ctl, [this] { QVERIFY(!ctl->isNotCalibrated()); });
        QVERIFY2(qAbs(value(SC::Position) - 200.0) <= deadband, qPrintable(QString::number(value(SC::Position))));
        break;
    }
    case NotANumberWhileScanning: {
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        setting(SC::DriveTurnAroundPosition, nan);
        setting(SC::DistantTurnAroundPosition, nan);
        setting(SC::DriveSpeedScanning, nan);
        QVERIFY(harness->requestUpdate(name(".ScanController.DriveSpeed"), array({nan}), 0));
        settle();
        double farthest = 0.0;
        QVERIFY(runUntil([&] {
            farthest = qMax(farthest, value(SC::Position));
            return value(SC::Position) < farthest - 100.0;
        }));
        QVERIFY2(qAbs(farthest - 2500.0) <= deadband, qPrintable(QString::number(farthest)));
        double nearest = farthest;
        QVERIFY(runUntil([&] {
            nearest = qMin(nearest, value(SC::Position));
            return value(SC::Position) > nearest + 100.0;
        }));
        QVERIFY2(qAbs(nearest - 250.0) <= deadband, qPrintable(QString::number(nearest)));
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        QCOMPARE(io(".ScanController.DriveSpeed").toDouble(), 10.0);
        break;
    }
    case ControllerRestartedOnStoredSettings: {
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        mmPerCount = 0.25;
        setting(SC::TacResolution, mmPerCount);
        setting(SC::DriveTurnAroundPosition, 400.0);
        setting(SC::DistantTurnAroundPosition, 1500.0);
        harness->unload(ctlId);
        ctl = nullptr;
        settle();
        loadController();
        QCOMPARE(value(SC::TacResolution), mmPerCount);
        onSheetToScanning();
        double farthest = 0.0;
        QVERIFY(runUntil([&] {
            farthest = qMax(farthest, value(SC::Position));
            return value(SC::Position) < farthest - 100.0;
        }));
        QVERIFY2(qAbs(farthest - 1500.0) <= deadband, qPrintable(QString::number(farthest)));
        double nearest = farthest;
        QVERIFY(runUntil([&] {
            nearest = qMin(nearest, value(SC::Position));
            return value(SC::Position) > nearest + 100.0;
        }));
        QVERIFY2(qAbs(nearest - 400.0) <= deadband, qPrintable(QString::number(nearest)));
        break;
    }
    case DataboxesChangedWhileScanning: {
        onSheetToScanning();
        // The weight of the simulated sheet (ADC 1 about 7.0 V against 7.5 V off sheet, with
        // noise): the mean of the weights one whole pass puts into the profile.
        double weight = 0.0;
        {
            QSignalSpy profiles(ctl->bwProfile(), &tarl::Publication::NotifyUpdateSignal);
            QVERIFY(runUntil([&] { return profiles.count() >= 2; }));
            const tarl::TarnVArray profile = profiles.at(1).at(2).value<tarl::TarnVArray>();
            for (int i = 1; i < profile.size() - 1; ++i)
                weight += profile.at(i).toDouble() / (profile.size() - 2);
        }
        QVERIFY2(weight > 10.0, qPrintable(QString::number(weight)));
        const struct {
            SC::Pub setting;
            QVariant value;
            int databoxes;
        } changes[] = {{SC::NbrDataBoxes, 256, 256}, {SC::ReverseDataBoxes, true, 256}, {SC::NbrDataBoxes, 100, 100}};
        for (const auto& change : changes) {
            QVERIFY(runUntil([this] { return value(SC::Position) > 1200.0; }));
            setting(change.setting, change.value);
            QSignalSpy profiles(ctl->bwProfile(), &tarl::Publication::NotifyUpdateSignal);
            // The pass under way, then two whole ones.
            QVERIFY(runUntil([&] { return profiles.count() >= 3; }));
            for (int k = 1; k < 3; ++k) {
                const tarl::TarnVArray profile = profiles.at(k).at(2).value<tarl::TarnVArray>();
                QCOMPARE(profile.size(), change.databoxes);
                for (int i = 1; i < change.databoxes - 1; ++i)
                    QVERIFY2(qAbs(profile.at(i).toDouble() - weight) < 0.1 * weight,
                             qPrintable(QStringLiteral("pass %1, databox %2: %3")
                                            .arg(k)
                                            .arg(i + 1)
                                            .arg(profile.at(i).toDouble())));
            }
            QCOMPARE(scannertest::valuesOf(ctl, name(".ScannerController.BW.PartialProfile")).size(),
                     change.databoxes);
            QCOMPARE(scannertest::valuesOf(ctl, name(".ScannerController.MOI.NowProfile")).size(),
                     change.databoxes);
        }
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        break;
    }
    case SettingsChurn: {
        onSheetToScanning();
        setting(SC::SensorVoltageByPass, true);
        std::mt19937 random(7);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QVariant choices[] = {0, 1, 2, 3, 100, 512, 1e9, -5, nan, 250, 2500, 1500.5, true, false};
        const SC::Pub pubs[] = {SC::NbrDataBoxes, SC::ReverseDataBoxes, SC::DistanceA, SC::DistanceB,
                                SC::PartialProfileCycleTime, SC::AirScanCalibration, SC::SensorVoltageByPass,
                                SC::MoiWaterWeight, SC::MoiSampleRatio, SC::MoiDrySampleRatio};
        for (int round = 0; round < 60; ++round) {
            for (int i = 0; i < 150; ++i)
                step();
            const int which = int(random() % 11);
            const QVariant v = choices[random() % 14];
            if (which == 10)
                QVERIFY(harness->requestUpdate(name(SC::BwCoeff), array({v}), int(random() % 160)));
            else
                setting(pubs[which], v);
            // The next readings place the head by what is now in force.
            step();
            step();
            const double n = value(SC::NbrDataBoxes);
            const double box = value(SC::CurrentDataBox);
            QVERIFY2(box >= 0.0 && box <= n,
                     qPrintable(QStringLiteral("round %1: databox %2 of %3").arg(round).arg(box).arg(n)));
            for (const char* profile : {".ScannerController.BW.NowProfile", ".ScannerController.MOI.NowProfile",
                                        ".ScannerController.BW.PartialProfile", ".ScanController.ADC1.Profile"}) {
                QCOMPARE(scannertest::propertyOf(ctl, name(profile)).columns, int(n));
                for (const QVariant& x : scannertest::valuesOf(ctl, name(profile)))
                    QVERIFY2(std::isfinite(x.toDouble()), profile);
            }
            for (SC::Pub p : {SC::BwNowValue, SC::MoiNowValue, SC::Position})
                QVERIFY(std::isfinite(value(p)));
            QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        }
        // Everything set back: the scans are whole again.
        setting(SC::AirScanCalibration, false);
        setting(SC::NbrDataBoxes, 512);
        setting(SC::ReverseDataBoxes, false);
        setting(SC::DistanceA, 250);
        setting(SC::DistanceB, 2500);
        setting(SC::PartialProfileCycleTime, 500);
        setting(SC::SensorVoltageByPass, true);
        setting(SC::MoiWaterWeight, 1.8);
        setting(SC::MoiSampleRatio, 0.92);
        setting(SC::MoiDrySampleRatio, 0.998);
        tarl::TarnVArray table;
        for (int k = 0; k < 40; ++k)
            table << QVariant(0.0001 + 0.025 * k) << QVariant(150.0 + 40.35 * k) << QVariant(1.0) << QVariant(0);
        QVERIFY(harness->requestUpdate(name(SC::BwCoeff), table, 0));
        settle();
        QSignalSpy profiles(ctl->bwProfile(), &tarl::Publication::NotifyUpdateSignal);
        QSignalSpy adcProfiles(ctl->adcProfile(0), &tarl::Publication::NotifyUpdateSignal);
        // The pass under way when the line was set back is published as it stands, then the one
        // after it ends at a turn in the middle of the beam; two whole passes follow.
        QVERIFY(runUntil([&] { return profiles.count() >= 4 && adcProfiles.count() >= 4; }));
        for (int k = 2; k < 4; ++k) {
            const tarl::TarnVArray profile = profiles.at(k).at(2).value<tarl::TarnVArray>();
            const tarl::TarnVArray adc = adcProfiles.at(k).at(2).value<tarl::TarnVArray>();
            QCOMPARE(profile.size(), 512);
            for (int i = 1; i < 511; ++i) {
                QVERIFY2(qAbs(profile.at(i).toDouble() - 114.0) < 25.0,
                         qPrintable(QStringLiteral("pass %1 databox %2: %3").arg(k).arg(i + 1).arg(profile.at(i).toDouble())));
                QVERIFY2(qAbs(adc.at(i).toDouble() - 7.0) < 0.3,
                         qPrintable(QStringLiteral("ADC pass %1 databox %2: %3").arg(k).arg(i + 1).arg(adc.at(i).toDouble())));
            }
        }
        break;
    }
    case EdgesKeptOverARestart: {
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        setting(SC::NbrDataBoxes, 0);
        setting(SC::DistanceA, 1000);
        setting(SC::DistanceB, 1000);
        setting(SC::TacResolution, std::numeric_limits<double>::quiet_NaN());
        for (int i = 0; i < 500; ++i)
            step();
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        QCOMPARE(value(SC::TacResolution), MmPerCount);
        harness->unload(ctlId);
        ctl = nullptr;
        settle();
        loadController();
        QCOMPARE(value(SC::NbrDataBoxes), 0.0);
        QCOMPARE(value(SC::DistanceA), 1000.0);
        QCOMPARE(value(SC::TacResolution), MmPerCount);
        QCOMPARE(scannertest::propertyOf(ctl, name(".ScannerController.BW.NowProfile")).columns, 0);
        onSheetToScanning();
        for (int i = 0; i < 1000; ++i) {
            step();
            QCOMPARE(value(SC::CurrentDataBox), 0.0);
        }
        setting(SC::NbrDataBoxes, 300);
        setting(SC::DistanceA, 250);
        setting(SC::DistanceB, 2500);
        QSignalSpy profiles(ctl->bwProfile(), &tarl::Publication::NotifyUpdateSignal);
        QVERIFY(runUntil([&] { return profiles.count() >= 3; }));
        for (int k = 1; k < 3; ++k) {
            const tarl::TarnVArray profile = profiles.at(k).at(2).value<tarl::TarnVArray>();
            QCOMPARE(profile.size(), 300);
            for (int i = 1; i < 299; ++i)
                QVERIFY2(qAbs(profile.at(i).toDouble() - 114.0) < 25.0,
                         qPrintable(QStringLiteral("pass %1 databox %2: %3").arg(k).arg(i + 1).arg(profile.at(i).toDouble())));
        }
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        break;
    }
    case GradeAppliedWhileScanning: {
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        const QString grades = harness->tempPath() + QStringLiteral("/grades/");
        QVERIFY(QDir().mkpath(grades));
        auto write = [&](const QString& file, const QStringList& lines) {
            QFile f(grades + file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            for (const QString& line : lines)
                f.write((line + QLatin1Char('\n')).toUtf8());
        };
        const QStringList settings = {name(SC::TacResolution), name(SC::NbrDataBoxes),
                                      name(SC::DriveTurnAroundPosition), name(SC::DistantTurnAroundPosition)};
        write(instance + QStringLiteral(".templ"), settings);
        write(instance + QStringLiteral(".gdr"),
              {settings.at(0) + QStringLiteral(";nan"), settings.at(1) + QStringLiteral(";abc"),
               settings.at(2) + QStringLiteral(";400"), settings.at(3) + QStringLiteral(";1.79769313486232e+308")});
        const QString gdrName = instance + QStringLiteral("grades");
        PluginInterface* gdr = harness->loadPlugin(PlatformHarness::pluginFile(QStringLiteral("gdr")), gdrName,
                                                   harness->tempPath() + QLatin1Char('/') + gdrName + QStringLiteral(".db"));
        QVERIFY(gdr);
        auto command = [&](const char* relative, const QString& file) {
            QVERIFY(harness->requestUpdate(gdrName + QLatin1String(relative), array({file}), 0));
            QTRY_COMPARE_WITH_TIMEOUT(valueOf(gdr, gdrName + QLatin1String(relative)).toString(), file, 30000);
            runIn(gdr, [] {});
            settle();
        };
        command(".GradeChange.MasterTemplateFile", instance + QStringLiteral(".templ"));
        command(".GradeChange.LoadFile", instance + QStringLiteral(".gdr"));
        QCOMPARE(value(SC::TacResolution), MmPerCount);
        QCOMPARE(value(SC::NbrDataBoxes), 512.0);
        QCOMPARE(value(SC::DriveTurnAroundPosition), 400.0);
        QCOMPARE(value(SC::DistantTurnAroundPosition), 2500.0);
        auto turns = [&](double drive, double distant) {
            double farthest = 0.0;
            QVERIFY(runUntil([&] {
                farthest = qMax(farthest, value(SC::Position));
                return value(SC::Position) < farthest - 100.0;
            }));
            QVERIFY2(qAbs(farthest - distant) <= deadband, qPrintable(QString::number(farthest)));
            double nearest = farthest;
            QVERIFY(runUntil([&] {
                nearest = qMin(nearest, value(SC::Position));
                return value(SC::Position) > nearest + 100.0;
            }));
            QVERIFY2(qAbs(nearest - drive) <= deadband, qPrintable(QString::number(nearest)));
        };
        turns(400.0, 2500.0);
        // The values the subscriptions of the grade change plug-in hold now are those in force.
        settle();
        runIn(gdr, [] {});
        command(".GradeChange.SaveAsFile", instance + QStringLiteral("-saved.gdr"));
        QFile saved(grades + instance + QStringLiteral("-saved.gdr"));
        QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList lines = QString::fromUtf8(saved.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.sort();
        QStringList expected = {settings.at(0) + QStringLiteral(";0.24"), settings.at(1) + QStringLiteral(";512"),
                                settings.at(2) + QStringLiteral(";400"), settings.at(3) + QStringLiteral(";2500")};
        expected.sort();
        QCOMPARE(lines, expected);
        harness->unload(gdr->GetLocalPluginId());
        harness->unload(ctlId);
        ctl = nullptr;
        settle();
        loadController();
        QCOMPARE(value(SC::TacResolution), MmPerCount);
        onSheetToScanning();
        turns(400.0, 2500.0);
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        break;
    }
    case SensorBesideTheController: {
        PluginInterface* sensor =
            harness->loadPlugin(PlatformHarness::pluginFile(QStringLiteral("sensormain")), instance);
        QVERIFY(sensor);
        auto sensorWeight = [&] { return valueOf(sensor, name(".ScannerController.BW.NowValue")).toDouble(); };
        auto sameWeight = [&](double factor) {
            // The sensor has taken what was sent to it so far.
            runIn(sensor, [] {});
            const double w = value(SC::BwNowValue);
            // About 114 over the simulated sheet, noise and all.
            QVERIFY2(w > 85.0 * factor && w < 145.0 * factor && qAbs(sensorWeight() - w) < 0.001,
                     qPrintable(QStringLiteral("controller %1, sensor %2").arg(w).arg(sensorWeight())));
            // Moisture likewise, the controller's rounded to 2 decimals.
            const double m = value(SC::MoiNowValue);
            const double sensorMoisture = valueOf(sensor, name(".ScannerController.MOI.NowValue")).toDouble();
            QVERIFY2(m != 0.0 && qAbs(sensorMoisture - m) <= 0.005 + 1e-9,
                     qPrintable(QStringLiteral("controller %1 %, sensor %2 %").arg(m).arg(sensorMoisture)));
        };
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        sameWeight(1.0);
        // Rows 36 to 38 (the segments of ratios about 0.93) weigh twice.
        for (int row = 36; row <= 38; ++row)
            QVERIFY(harness->requestUpdate(name(SC::BwCoeff), array({2.0}), 4 * row + 2));
        settle();
        for (int i = 0; i < 10; ++i)
            step();
        sameWeight(2.0);
        // The sensor reloaded: no weight until it has standardized again.
        harness->unload(sensor->GetLocalPluginId());
        settle();
        sensor = harness->loadPlugin(PlatformHarness::pluginFile(QStringLiteral("sensormain")), instance);
        QVERIFY(sensor);
        for (int i = 0; i < 100; ++i)
            step();
        QCOMPARE(sensorWeight(), 0.0);
        press(".ScanController.RefBtn");
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Stdz; }));
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Scanning; }));
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        sameWeight(2.0);
        harness->unload(sensor->GetLocalPluginId());
        break;
    }
    case AirScanKeptOverARestart: {
        onSheetToScanning();
        const QString file = QFileInfo(ctl->GetPluginDatabaseName()).absoluteFilePath() +
                             QStringLiteral(".airprofile");
        QVERIFY(!QFile::exists(file));
        setting(SC::AirScanCalibration, true);
        // A pass each way. The simulated gap holds no sheet during an air scan: the readings are
        // about those of the standardization, their ratios steady along the beam.
        double farthest = 0.0;
        QVERIFY(runUntil([&] {
            farthest = qMax(farthest, value(SC::Position));
            return value(SC::Position) < farthest - 100.0;
        }));
        double nearest = farthest;
        QVERIFY(runUntil([&] {
            nearest = qMin(nearest, value(SC::Position));
            return value(SC::Position) > nearest + 100.0;
        }));
        QVERIFY(runUntil([this] { return value(SC::Position) > 1300.0; }));
        setting(SC::AirScanCalibration, false);
        QVERIFY(QFile::exists(file));
        QCOMPARE(QFileInfo(file).size(), qint64(104032));
        QStringList lists;
        for (int adc = 1; adc <= 4; ++adc)
            for (const char* way : {"BF", "FB"})
                lists << QStringLiteral(".ScannerController.VoltageRatio.%1.%2").arg(adc).arg(QLatin1String(way));
        QList<tarl::TarnVArray> saved;
        for (const QString& list : lists) {
            saved << scannertest::valuesOf(ctl, instance + list);
            QCOMPARE(saved.last().size(), 1000);
            // ADC 4 of the simulator reads random bits.
            if (list.contains(QLatin1String(".4.")))
                continue;
            // Every cell the head crossed on the sheet holds a ratio of the pass, noise and all.
            int taken = 0;
            const double middle = saved.last().at(135).toDouble();
            QVERIFY2(middle > 0.8 && middle < 1.2, qPrintable(QString::number(middle)));
            for (int cell = 30; cell < 240; ++cell) {
                const double r = saved.last().at(cell).toDouble();
                QVERIFY2(qAbs(r - middle) < 0.05, qPrintable(QStringLiteral("%1 cell %2: %3").arg(list).arg(cell).arg(r)));
                taken += r != 1.0;
            }
            QVERIFY2(taken > 150, qPrintable(QStringLiteral("%1: %2 cells").arg(list).arg(taken)));
        }
        harness->unload(ctlId);
        ctl = nullptr;
        settle();
        loadController();
        for (int i = 0; i < lists.size(); ++i)
            QCOMPARE(scannertest::valuesOf(ctl, instance + lists.at(i)), saved.at(i));
        // Scanning on the ratios loaded: the corrected readings are the readings times the
        // forward ratio of the cell before the head.
        setting(SC::SensorVoltageByPass, true);
        onSheetToScanning();
        QVERIFY(runUntil([this] { return value(SC::Position) > 1000.0; }));
        const tarl::TarnVArray corrected = scannertest::valuesOf(ctl, name(SC::CorrectedBeckhoffValues));
        const tarl::TarnVArray raw = scannertest::valuesOf(sim, name(".ScannerController.Beckhoff.values"));
        const int cell = int(corrected.at(5).toDouble() / 10.0) - 1;
        QCOMPARE(corrected.at(0).toDouble(), raw.at(0).toDouble() * saved.at(0).at(cell).toDouble());
        QCOMPARE(state(SC::MajorStatePub), int(SC::Scanning));
        break;
    }
    case SinglePointMovedWhileParked: {
        onSheetToScanning();
        const auto databoxAt = [](int s) { return 250.0 + (s - 1) * (2500.0 - 250.0) / 511.0; };
        setting(SC::SinglePointPosition, 100);
        press(".ScanController.SinglePointBtn");
        QCOMPARE(state(SC::MajorStateTarget), int(SC::SinglePoint));
        QCOMPARE(state(SC::MajorStatePub), int(SC::Smart));
        setting(SC::SinglePointPosition, 400);
        press(".ScanController.SinglePointBtn");
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::SinglePoint; }));
        QVERIFY2(qAbs(value(SC::Position) - databoxAt(100)) <= deadband,
                 qPrintable(QString::number(value(SC::Position))));
        QVERIFY(runUntil([this] { return io(".ScanController.BWT.ShutterIn").toBool(); }));
        press(".ScanController.SinglePointBtn");
        QCOMPARE(state(SC::MajorStatePub), int(SC::Smart));
        QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::SinglePoint; }));
        QVERIFY2(qAbs(value(SC::Position) - databoxAt(400)) <= deadband,
                 qPrintable(QString::number(value(SC::Position))));
        QVERIFY(runUntil([this] { return io(".ScanController.BWT.ShutterIn").toBool(); }));
        QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
        const int parkedAt = headCounts();
        for (int i = 0; i < 500; ++i)
            step();
        QCOMPARE(state(SC::MajorStatePub), int(SC::SinglePoint));
        QCOMPARE(state(SC::MajorStateTarget), int(SC::SinglePoint));
        QCOMPARE(headCounts(), parkedAt);
        QCOMPARE(io(".ScanController.DrivePower").toInt(), 0);
        QCOMPARE(io(".ScanController.BWT.ShutterIn").toBool(), true);
        break;
    }
    }
    // Wherever the story ends, the position is that of the head on the simulated beam.
    QVERIFY2(qAbs(value(SC::Position) - (50.0 + (headCounts() - VaneCounts) * mmPerCount)) <= 2.0,
             qPrintable(QStringLiteral("%1 mm at %2 counts").arg(value(SC::Position)).arg(headCounts())));
}

QTEST_GUILESS_MAIN(TestScannerSimLoop)
#include "tst_scannersimloop.moc"
