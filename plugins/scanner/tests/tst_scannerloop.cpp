// The scanner controller and the Beckhoff I/O plug-in (loaded from its file) in process, closed over the
// simulated head: every step the head takes the last output image the unit was sent, moves for 10 ms of
// simulated time and its input image is polled. The operator presses on-sheet; the head finds the preset
// switch (first crossed the wrong way, then turned back), is calibrated, standardizes at 220 mm,
// scans between the turn-around positions and publishes whole profiles; then it goes off sheet and
// takes a sample. Back on sheet, the whole platform is shut down while it scans: the drive must be
// left unpowered and the shutter closed. Time is simulated: the clock is a fake and the single
// shots run when due.

#include "headmodel.h"
#include "time/monotonicclock.h"
#include "publication.h"
#include "scannercontroller.h"
#include "scannertestutil.h"
#include "tcatiosim.h"
#include "testsupport.h"

#include <QtTest>

#include <memory>

using beckhoffsim::HeadModel;
using beckhoffsim::HeadSettings;
using scannertest::array;
using scannertest::valueOf;
using tarl::Publication;
using tarl::ScannerController;
using tarl::test::PlatformHarness;
using tarl::test::runIn;
using tcatio::SimulatedUnit;
using SC = ScannerController;

namespace {

constexpr double StepSeconds = 0.01;
// Bounds of the simulated run: far more than the cycle needs, so a stuck controller fails.
constexpr int MaxSteps = 20000;

struct Shot {
    double due;
    void (SC::*slot)();
};

} // namespace

class TestScannerLoop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scanCycle();
    void shutDownWhileScanning();
    void shutDownWithTheIoPluginListedLast();

private:
    // A platform with the head at rest at the drive-end stop, the I/O plug-in and the controller
    // registered in the order given.
    void start(bool ioPluginFirst);
    void loadIoPlugin();
    void loadController();
    QString name(SC::Pub p) const { return QStringLiteral("loop") + QLatin1String(SC::publicationName(p)); }
    int state(SC::Pub p) { return valueOf(ctl, name(p)).toInt(); }
    double value(SC::Pub p) { return valueOf(ctl, name(p)).toDouble(); }
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            runIn(ctl, [] {});
            runIn(beckhoff, [] {});
        }
    }
    void setting(SC::Pub p, const QVariant& v)
    {
        QVERIFY(harness->requestUpdate(name(p), array({v}), 0));
        settle();
    }
    // The command byte of the last output image sent: bit 0 forward, 1 drive power, 3 shutter.
    int commandBits()
    {
        const QList<QByteArray> sent = SimulatedUnit::sentImages();
        const QByteArray image = sent.isEmpty() ? lastOutput : sent.last();
        return image.size() > 8 ? uchar(image.at(8)) : 0;
    }
    // One step of simulated time; returns the major state after it.
    int step();
    // Steps until the predicate holds; false when the bound is reached first.
    template <typename F> bool runUntil(F done)
    {
        for (int i = 0; i < MaxSteps; ++i) {
            step();
            if (done())
                return true;
        }
        return false;
    }

    std::unique_ptr<PlatformHarness> harness;
    std::unique_ptr<HeadModel> head;
    tarl::PluginInterface* beckhoff = nullptr;
    ScannerController* ctl = nullptr;
    QByteArray lastOutput;
    QList<Shot> shots;
    QList<int> majors;
    QList<double> turns;
    double simTime = 0.0;
    qint64 now = 1000000;
    int profiles = 0;
};

void TestScannerLoop::initTestCase()
{
    tarl::MonotonicClock::setFake(&now);
    start(true);
}

void TestScannerLoop::start(bool ioPluginFirst)
{
    SimulatedUnit::reset();
    HeadSettings s;
    // 240 mm/s at 5 V and 96 mm/s crawling with 0.24 mm a count: a few millimetres a step.
    s.countsPerVoltSecond = 200.0;
    head = std::make_unique<HeadModel>(s);
    SimulatedUnit::setFieldInput(head->inputImage());
    lastOutput.clear();
    shots.clear();
    majors.clear();
    turns.clear();
    profiles = 0;
    harness = std::make_unique<PlatformHarness>();
    if (ioPluginFirst) {
        loadIoPlugin();
        loadController();
    }
    else {
        loadController();
        loadIoPlugin();
    }
    settle();
    setting(SC::StandardizationTimeSeconds, 1);
    setting(SC::SampleTimeSeconds, 1);
    runIn(ctl, [this] {
        QObject::connect(ctl->bwProfile(), &Publication::NotifyUpdateSignal, ctl, [this] { ++profiles; });
    });
}

void TestScannerLoop::loadIoPlugin()
{
    beckhoff =
        harness->loadPlugin(PlatformHarness::pluginFile(QStringLiteral("beckhoff")), QStringLiteral("loop"));
    QVERIFY(beckhoff);
}

void TestScannerLoop::loadController()
{
    ctl = new ScannerController;
    ctl->SetLocalPluginFileName(QStringLiteral("tarnscannercontroller.so"));
    ctl->setSingleShot([this](int ms, void (SC::*slot)()) { shots.append({simTime + ms / 1000.0, slot}); });
    harness->registerPlugin(ctl, QStringLiteral("loop"));
}

void TestScannerLoop::cleanupTestCase()
{
    harness.reset();
    tarl::MonotonicClock::setFake(nullptr);
}

int TestScannerLoop::step()
{
    const QList<QByteArray> sent = SimulatedUnit::sentImages();
    if (!sent.isEmpty()) {
        lastOutput = sent.last().left(HeadModel::OutputBytes);
        SimulatedUnit::clearSentImages();
    }
    head->applyOutput(lastOutput);
    head->advance(StepSeconds);
    simTime += StepSeconds;
    now += qint64(StepSeconds * 1000);
    SimulatedUnit::setFieldInput(head->inputImage());
    runIn(beckhoff, [this] { QMetaObject::invokeMethod(beckhoff, "slot_timeout", Qt::DirectConnection); });
    settle();
    for (int i = 0; i < shots.size(); ++i) {
        if (shots.at(i).due <= simTime) {
            const auto slot = shots.takeAt(i--).slot;
            // The controller's thread is handed the controller, not the test object to read it from.
            runIn(ctl, [c = ctl, slot] { (c->*slot)(); });
            settle();
        }
    }
    const int major = state(SC::MajorStatePub);
    if (majors.isEmpty() || majors.last() != major)
        majors.append(major);
    double target = 0.0;
    runIn(ctl, [&] { target = ctl->targetPositionMm(); });
    if (major == SC::Scanning && (turns.isEmpty() || turns.last() != target))
        turns.append(target);
    return major;
}

void TestScannerLoop::scanCycle()
{
    // Powered: DUMB, on the way to standardize and park.
    step();
    QCOMPARE(state(SC::MajorStatePub), int(SC::Dumb));
    QCOMPARE(state(SC::MajorStateTarget), int(SC::StdzGoingOffSheet));

    // On-sheet for a moment: the head leaves the drive-end stop, crosses the preset switch going
    // forward (the wrong way), turns back when it leaves it and is calibrated crossing it again.
    head->setButtons(1u << HeadModel::OnSheetBtn);
    step();
    head->setButtons(0);
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Smart; }));
    runIn(ctl, [this] { QVERIFY(!ctl->isNotCalibrated()); });
    // Calibrated to 50 mm on the count the controller held when the switch closed: the input array
    // of that poll comes after the contact, so the head has moved on by up to a step.
    QVERIFY2(qAbs(value(SC::Position) - 50.0) <= 3.0, qPrintable(QString::number(value(SC::Position))));
    // The switch's upper edge, within a step.
    QVERIFY2(qAbs(head->position() - 650.0) <= 3.0, qPrintable(QString::number(head->position())));

    // To the standardize position, crawling at the end; STDZ there with the shutter open.
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Stdz; }));
    QVERIFY2(qAbs(value(SC::Position) - 220.0) <= 3.0, qPrintable(QString::number(value(SC::Position))));
    QCOMPARE(commandBits() & 0x0a, 0x08);
    // One second later: scanning. The detectors now read half the standardization voltage.
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Scanning; }));
    head->setAdcVolts(0, 2.5);
    // Two passes: out to the distant turn-around and back.
    QVERIFY(runUntil([this] { return profiles >= 2; }));
    QCOMPARE(majors.mid(0, 4), QList<int>({SC::Dumb, SC::Smart, SC::Stdz, SC::Scanning}));
    QVERIFY2(turns.size() >= 3, qPrintable(QString::number(turns.size())));
    QCOMPARE(turns.mid(0, 3), QList<double>({250.0, 2500.0, 250.0}));
    QCOMPARE(value(SC::BwNowValue), 663.23);
    const tarl::TarnVArray profile =
        scannertest::valuesOf(ctl, QStringLiteral("loop.ScannerController.BW.NowProfile"));
    QCOMPARE(profile.size(), 512);
    QVERIFY(qAbs(profile.at(256).toDouble() - 663.229978) < 1e-6);

    // Off sheet, then a sample there.
    head->setButtons(1u << HeadModel::OffSheetBtn);
    step();
    head->setButtons(0);
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
    QVERIFY2(qAbs(value(SC::Position) - 200.0) <= 3.0, qPrintable(QString::number(value(SC::Position))));
    QCOMPARE(commandBits() & 0x0a, 0x00);
    head->setButtons(1u << HeadModel::SampleBtn);
    step();
    head->setButtons(0);
    QCOMPARE(state(SC::MajorStatePub), int(SC::Sample));
    QCOMPARE(commandBits() & 0x08, 0x08);
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::OffSheet; }));
    QCOMPARE(state(SC::MajorStateTarget), int(SC::OffSheet));
}

void TestScannerLoop::shutDownWhileScanning()
{
    // Back on sheet from the sample position: standardize, then scan with the drive powered.
    head->setButtons(1u << HeadModel::OnSheetBtn);
    step();
    head->setButtons(0);
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Scanning; }));
    step();
    QCOMPARE(commandBits() & 0x02, 0x02);
    SimulatedUnit::clearSentImages();

    // The whole platform shut down as at SIGTERM, the I/O plug-in registered before the
    // controller: what the controller asks at its Unload reaches the unit before the I/O
    // plug-in goes, so the last image sent has the drive off and the shutter closed.
    harness.reset();
    ctl = nullptr;
    beckhoff = nullptr;
    const QList<QByteArray> sent = SimulatedUnit::sentImages();
    QVERIFY(!sent.isEmpty());
    QVERIFY(sent.last().size() > 8);
    QCOMPARE(uchar(sent.last().at(8)) & 0x0a, 0x00);
    QVERIFY(!SimulatedUnit::isOpen());
}

// The controller listed before the I/O plug-in: at shut-down the I/O plug-in goes first, and the
// stop the controller asks for at its own Unload reaches no unit. The unit must still be left with
// the drive unpowered and the shutter closed, and the head must stand.
void TestScannerLoop::shutDownWithTheIoPluginListedLast()
{
    start(false);
    step();
    QCOMPARE(state(SC::MajorStatePub), int(SC::Dumb));
    head->setButtons(1u << HeadModel::OnSheetBtn);
    step();
    head->setButtons(0);
    QVERIFY(runUntil([this] { return state(SC::MajorStatePub) == SC::Scanning; }));
    step();
    QCOMPARE(commandBits() & 0x0a, 0x0a);

    harness.reset();
    ctl = nullptr;
    beckhoff = nullptr;
    QVERIFY(!SimulatedUnit::isOpen());
    // What the unit holds drives the head on after the platform has gone.
    QCOMPARE(commandBits() & 0x0a, 0x00);
    const QList<QByteArray> sent = SimulatedUnit::sentImages();
    head->applyOutput(sent.isEmpty() ? lastOutput : sent.last().left(HeadModel::OutputBytes));
    const double stoppedAt = head->position();
    for (int i = 0; i < 100; ++i)
        head->advance(StepSeconds);
    QCOMPARE(head->position(), stoppedAt);
}

QTEST_GUILESS_MAIN(TestScannerLoop)
#include "tst_scannerloop.moc"
