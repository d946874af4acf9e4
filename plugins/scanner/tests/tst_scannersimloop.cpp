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

#include <memory>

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

enum Breach { SimulatorReloaded, ControllerReloaded, MainPowerOffAndOn };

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

QTEST_GUILESS_MAIN(TestScannerSimLoop)
#include "tst_scannersimloop.moc"
