// The Voith SBX link in-process on our simulated InterBus board (found by name through the run
// path): commissioning (the bus as found becomes the reference, the bus starts against it), the
// setpoint and the watchdog in the board's output image, the beam input, and the bus started
// again after it stopped.

#include "voithsbxfixture.h"

#include "boardcontrol.h"
#include "ibsg4driver.h"
#include "messagecapture.h"

#include <QTimer>
#include <QtTest>

using namespace voithsbxtest;

namespace {

// A bound for events, not a duration: on a quiet machine each wait ends within a few seconds, but
// the sequencer walks every zone on real timers, which a machine loaded past its cores stretches.
const int WaitMs = 60000;

QVariantList firstOf(const TarnVArray& values, int n)
{
    return vlist(values).mid(0, n);
}

} // namespace

class TestVoithSbxBoard : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commissioning();
    void beamInput();
    void busStartedAgain_data();
    void busStartedAgain();
    void busStartedAgainAfterACommand_data();
    void busStartedAgainAfterACommand();
    void moduleGoneBehindAnUnknownDevice();
    void busLeftRunningBeforeTheLoad();
    void unloadedDuringABusCommand();
    void commandNeverConfirmed_data();
    void commandNeverConfirmed();
    void reconnectStoppedWhileTheBusRuns();
    void pollingPausedWhileTheBusRuns();
    void timeoutRightAfterTheLoad_data();
    void timeoutRightAfterTheLoad();
    void moduleTableChangedWhileTheBusRuns();
    void pollingPausedDuringACommand();
    void loadedWithPollingOff();
    void settingsChangedWhileTheBoardIsSilent();
    void randomStory_data();
    void randomStory();

private:
    std::unique_ptr<BoardControl> board;
    // Loads with short sequence delays and zone 0 at 50 %; returns once the bus runs.
    void loadRunning(const QMap<QString, QVariant>& extra = {});
    // Whether the bits of mask in word of the board's output image take the value. The sequencer
    // opens a valve only while it serves the zone, parks the converter's word whenever the link
    // is not connected, and the watchdog toggles: a value is to reach the image, not to be found
    // there at two reads in a row.
    bool imageReaches(int word, quint16 mask, quint16 value)
    {
        return QTest::qWaitFor([&] { return (board->outputs(word + 1).value(word) & mask) == value; }, WaitMs);
    }
};

void TestVoithSbxBoard::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
    useBoardLibrary(true);
    board.reset(new BoardControl(QStringLiteral("ibddiwnt")));
    QVERIFY(board->isValid());
}

void TestVoithSbxBoard::init()
{
    QVERIFY((*board)("reset"));
    freshHarness();
}

void TestVoithSbxBoard::cleanup()
{
    dropHarness();
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestVoithSbxBoard::loadRunning(const QMap<QString, QVariant>& extra)
{
    QMap<QString, QVariant> settings = extra;
    for (const char* delay : {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                              ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"})
        settings.insert(QString::fromLatin1(delay), 5);
    settings.insert(QStringLiteral(".Set.Position"), 50.0);
    store(settings);
    load();
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    // The bus runs before the start-bus command has taken its last confirmation.
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
}

void TestVoithSbxBoard::commissioning()
{
    loadRunning();
    // As delivered the reference holds no module: the bus runs, but nothing is mapped.
    QCOMPARE(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 6), (QVariantList{-1, 0, -1, 0, -1, 0}));

    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{4});
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Ref")), 8),
                              (QVariantList{0, 1, 3, 1, 5, 1, 4, 1}), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);

    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    // Coupler; digital in/out at input and output word 0; digital out at output word 1; analog
    // out at output words 2 to 5.
    const QVariantList actual{0, 0, -1, 0, -1, 0, 3, 5, 0, 1, 0, 1, 5, 4, -1, 0, 1, 1, 4, 2, -1, 0, 2, 4};
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24), actual, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);

    // Zone 0 at 50 %: 16384 on the converter's analog output, word 2 of the image; its valve is
    // bit 0 of the digital output module's word (image word 1).
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    QVERIFY(imageReaches(1, 1, 1));
    // The watchdog, digital output word 0 bit 0, toggles in the image of the digital in/out module.
    QVERIFY(imageReaches(0, 1, 1));
    QVERIFY(imageReaches(0, 1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.Position")).toDouble(), 50.0, WaitMs);

    // The reference is kept: the next load starts the bus against it at once.
    unload();
    QVERIFY((*board)("reset"));
    load();
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24), actual, WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
}

void TestVoithSbxBoard::beamInput()
{
    // A reference that maps the board's digital in/out module.
    loadRunning({{QStringLiteral(".Ibs.BusConfig.Ref"), 0}});
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 12).value(7).toInt(), 5,
                              WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QVERIFY((*board)("input 0 8000"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.DigitalInputs")).toInt(), 0x8000, WaitMs);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), false);
    QVERIFY((*board)("input 0 0001"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.BeamRetracted")).toBool(), true, WaitMs);
}

void TestVoithSbxBoard::busStartedAgain_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("mended"); // the line that ends the fault, if it lasts
    QTest::newRow("bus stopped") << "stop" << "";
    // A board that no longer answers shows the link down, not connected for good.
    QTest::newRow("board silent") << "silent-diagnostics on" << "silent-diagnostics off";
}

void TestVoithSbxBoard::busStartedAgain()
{
    QFETCH(QString, fault);
    QFETCH(QString, mended);
    loadRunning({{QStringLiteral(".Link.Timeout"), 500}});
    UpdateLog link;
    record(VoithSbxInstance::LinkConnected, link);
    QVERIFY((*board)(qPrintable(fault)));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusStatus")).toInt(), 0, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!link.element(0).isEmpty(), WaitMs);
    QCOMPARE(link.element(0).first(), QVariant(false));
    if (!mended.isEmpty())
        QVERIFY((*board)(qPrintable(mended)));
    // The reconnect timer starts the bus again.
    QTRY_COMPARE_WITH_TIMEOUT(link.element(0), (QVariantList{false, true}), WaitMs);
    QCOMPARE(value(QStringLiteral(".Ibs.BusStatus")).toInt(), 1);
}

void TestVoithSbxBoard::busStartedAgainAfterACommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("fault");  // a board line before the command, if any
    QTest::addColumn<QString>("mended"); // the line that ends the fault, if it lasts
    // The cold start also clears the board's output image.
    QTest::newRow("cold start") << 3 << "" << "";
    QTest::newRow("stop bus") << 1 << "" << "";
    // The analog module is gone: the start finds one module too few and the bus stays down until
    // the module is back.
    QTest::newRow("start bus, a module gone") << 2 << "modules 0008 0103 0101" << "modules 0008 0103 0101 047d";
}

// A bus command that leaves the bus down, on a bus that ran the box: the link shows it down, the
// reconnect timer starts the bus again, and the converter's value and the watchdog reach the
// board's image again, without a change of the setpoint.
void TestVoithSbxBoard::busStartedAgainAfterACommand()
{
    QFETCH(int, command);
    QFETCH(QString, fault);
    QFETCH(QString, mended);
    loadRunning({{QStringLiteral(".Link.Timeout"), 500}});
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);

    UpdateLog link;
    record(VoithSbxInstance::LinkConnected, link);
    if (!fault.isEmpty())
        QVERIFY((*board)(qPrintable(fault)));
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{command});
    QTRY_VERIFY_WITH_TIMEOUT(!link.element(0).isEmpty(), WaitMs);
    QCOMPARE(link.element(0).first(), QVariant(false));
    if (!mended.isEmpty())
        QVERIFY((*board)(qPrintable(mended)));
    QTRY_COMPARE_WITH_TIMEOUT(link.element(0), (QVariantList{false, true}), WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    QVERIFY(imageReaches(0, 1, 1));
    QVERIFY(imageReaches(0, 1, 0));
    QVERIFY((*board)("input 0 8000"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.BeamRetracted")).toBool(), false, WaitMs);
}

// A bus with a device of a type the module list does not know: read as the reference, its place
// expects no module. A module that is gone at the next load leaves the bus short of the modules
// the reference expects, and the bus is not started without it, also though the unknown device's
// place lies before the module's.
void TestVoithSbxBoard::moduleGoneBehindAnUnknownDevice()
{
    QVERIFY((*board)("modules 0008 0103 0abc 0101 047d"));
    loadRunning({{QStringLiteral(".Link.Timeout"), 500}});
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{4});
    const QVariantList reference{0, 1, 3, 1, 0, 0, 5, 1, 4, 1};
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Ref")), 10), reference, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    unload();

    QVERIFY((*board)("modules 0008 0103 0abc 0101"));
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false\ntarn.ibsg4.debug=true"));
    tarl::test::MessageCapture log("tarn.ibsg4");
    load();
    QCOMPARE(firstOf(values(QStringLiteral(".Ibs.BusConfig.Ref")), 10), reference);
    QTRY_VERIFY_WITH_TIMEOUT(
        !log.containing(QStringLiteral("not enough Interbus-S modules available on bus..")).isEmpty(), WaitMs);
    QVERIFY(log.containing(QStringLiteral("success start bus command..")).isEmpty());
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(value(QStringLiteral(".Ibs.BusStatus")).toInt(), 0);

    // With the module back, the reconnect timer starts the bus against the reference.
    QVERIFY((*board)("modules 0008 0103 0abc 0101 047d"));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 30),
                              (QVariantList{0, 0, -1, 0, -1, 0, 3, 5, 0, 1, 0, 1, -1, 0, -1, 0, -1, 0,
                                            5, 4, -1, 0, 1, 1, 4, 2, -1, 0, 2, 4}),
                              WaitMs);
}

// A bus the board kept running from before the load (a program that ended without stopping it),
// and a first start of the link that fails: the link does not stay on that bus, running with no
// module mapped, but starts it again until its own start has mapped the modules, and the
// converter's value reaches the board.
void TestVoithSbxBoard::busLeftRunningBeforeTheLoad()
{
    store({{QStringLiteral(".Link.Timeout"), 500},
           {QStringLiteral(".Set.Position"), 50.0},
           {QStringLiteral(".Setup.IPConverterSettleDelay"), 5},
           {QStringLiteral(".Setup.SteamValveSettleDelay"), 5}});
    load();
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    unload();
    {
        ibsg4::IbsG4Driver before;
        before.startIbsG4Driver(20, 10000, QStringLiteral("IBB1N1"));
        before.setPollCycleTimer(0);
        before.setReconnectTimer(0);
        before.ReconnectTimerTriggered();
        for (int cycle = 0; cycle < 100 && !board->report("status").contains(QLatin1String("running=1")); ++cycle)
            before.PollCycleTimerTriggered();
        QVERIFY(board->report("status").contains(QLatin1String("running=1")));
        // Gone without stopping the bus.
    }
    QVERIFY((*board)("withhold 8750"));
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false\ntarn.ibsg4.debug=true"));
    tarl::test::MessageCapture log("tarn.ibsg4");
    load();
    // The first start waits for a confirmation that never comes; the bus runs on meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(!log.containing(QStringLiteral("timeout set value request command..")).isEmpty(), WaitMs);
    QVERIFY(board->report("status").contains(QLatin1String("running=1")));
    QVERIFY((*board)("withhold none"));
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24).value(7).toInt(), 5, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
}

// Unloaded while a bus command is still out: the bus is stopped with the driver, nothing of the
// command stands at the next load, which starts the bus again on its own.
void TestVoithSbxBoard::unloadedDuringABusCommand()
{
    loadRunning();
    // The board keeps the command's answer back, so the command is still out at the unload
    // however late this thread comes to it.
    QVERIFY((*board)("withhold 830B"));
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{4});
    QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 4);
    board->sent(); // read from here on
    unload();
    // The driver stopped the bus as it went.
    QCOMPARE(board->sent().filter(QStringLiteral("1303")).size(), 1);
    QVERIFY((*board)("withhold none"));
    load();
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QCOMPARE(value(QStringLiteral(".Ibs.BusStatus")).toInt(), 1);
}

void TestVoithSbxBoard::commandNeverConfirmed_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("withheld");
    QTest::newRow("read configuration") << 4 << "830B";
    QTest::newRow("reset module error") << 5 << "8714";
    QTest::newRow("stop bus") << 1 << "9303";
}

// A command whose confirmation never comes ends by its time-out: the link shows no command under
// way any more, the reference stays as it was, and the next command is taken and carried out.
void TestVoithSbxBoard::commandNeverConfirmed()
{
    QFETCH(int, command);
    QFETCH(QString, withheld);
    loadRunning({{QStringLiteral(".Link.Timeout"), 500}});
    const TarnVArray reference = values(QStringLiteral(".Ibs.BusConfig.Ref"));
    QVERIFY((*board)(qPrintable(QStringLiteral("withhold ") + withheld)));
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{command});
    QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")).toInt(), command);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QCOMPARE(values(QStringLiteral(".Ibs.BusConfig.Ref")), reference);
    QVERIFY((*board)("withhold none"));
    // The bus runs (again, after a stop, by the reconnect timer) and takes the next command.
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{4});
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Ref")), 8),
                              (QVariantList{0, 1, 3, 1, 5, 1, 4, 1}), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
}

// A link timeout of 0 stops reconnecting, also when it is set while the bus runs, as when it is
// read at load: the cycles of the running bus do not start the timer again, and a bus that stops
// then stays stopped. A timeout given again starts the bus.
void TestVoithSbxBoard::reconnectStoppedWhileTheBusRuns()
{
    loadRunning({{QStringLiteral(".Link.Timeout"), 500}});
    // The reconnect timer is the instance's only single-shot timer.
    auto reconnectPending = [this] {
        bool pending = false;
        inPlugin([&](VoithSbxInstance* i) {
            for (QTimer* t : i->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
                if (t->isSingleShot())
                    pending = pending || t->isActive();
        });
        return pending;
    };
    QVERIFY(reconnectPending());
    request(QStringLiteral(".Link.Timeout"), TarnVArray{0});
    // Every cycle of the running bus reads the inputs: a few of them have gone by.
    auto reads = [this] {
        return board->report("status").section(QStringLiteral("reads="), 1).section(QLatin1Char(' '), 0, 0).toInt();
    };
    const int before = reads();
    QTRY_VERIFY_WITH_TIMEOUT(reads() >= before + 3, WaitMs);
    QVERIFY(!reconnectPending());

    QVERIFY((*board)("stop"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusStatus")).toInt(), 0, WaitMs);
    QVERIFY(!reconnectPending());
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);

    request(QStringLiteral(".Link.Timeout"), TarnVArray{500});
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
}

// Polling paused while the bus runs, and the beam input and a setpoint changed meanwhile: the
// setpoint reaches the board at once (outputs are written when handed over), the input once the
// poll cycle is given back; the link stays connected throughout.
void TestVoithSbxBoard::pollingPausedWhileTheBusRuns()
{
    loadRunning();
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);

    auto reads = [this] {
        return board->report("status").section(QStringLiteral("reads="), 1).section(QLatin1Char(' '), 0, 0).toInt();
    };
    request(QStringLiteral(".Link.PollCycle"), TarnVArray{0});
    QCOMPARE(in()->pollCycle, 0);
    const int paused = reads();
    QVERIFY((*board)("input 0 8000"));
    request(QStringLiteral(".Set.Position"), TarnVArray{100.0});
    QVERIFY(imageReaches(2, 0xFFFF, 32767));
    QCOMPARE(reads(), paused);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);

    request(QStringLiteral(".Link.PollCycle"), TarnVArray{20});
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.DigitalInputs")).toInt(), 0x8000, WaitMs);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), false);
    QVERIFY(reads() > paused);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
}

void TestVoithSbxBoard::timeoutRightAfterTheLoad_data()
{
    QTest::addColumn<int>("timeout");
    QTest::newRow("no reconnecting") << 0;
    QTest::newRow("a minute") << 60000;
}

// A link timeout that comes right after the load (from a source the setting is linked to, or a
// window) takes effect as one read at load does: the driver's first start of the bus still comes
// shortly after the load, and the timeout counts from there on, instead of a bus left unstarted
// for the whole timeout, or for good with a timeout of 0.
void TestVoithSbxBoard::timeoutRightAfterTheLoad()
{
    QFETCH(int, timeout);
    store({});
    load();
    request(QStringLiteral(".Link.Timeout"), TarnVArray{timeout});
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), 30000);
    // From then on the reconnect timer runs with the timeout, or not at all.
    int interval = -1;
    inPlugin([&](VoithSbxInstance* i) {
        for (QTimer* t : i->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isSingleShot() && t->isActive())
                interval = t->interval();
    });
    QCOMPARE(interval, timeout > 0 ? timeout : -1);
}

void TestVoithSbxBoard::randomStory_data()
{
    QTest::addColumn<uint>("seed");
    QTest::newRow("story 1") << 1u;
    QTest::newRow("story 2") << 2u;
}

// A running box through a story drawn from a fixed seed: the board stops its bus, withholds,
// refuses or cuts short its answers, refuses reads and writes, goes silent or never gets ready,
// changes its inputs; bus commands are asked (also ones the driver does not know), the poll cycle
// and the link timeout change (also out of range and of no number), simulation mode goes on and
// off, the setpoint changes and another client writes the digital output words. Once the board
// answers again, the link is connected to its running bus with no command left under way, the
// setpoint and the watchdog reach the board's image and the feedback is the setpoint's.
void TestVoithSbxBoard::randomStory()
{
    QFETCH(uint, seed);
    loadRunning({{QStringLiteral(".Link.Timeout"), 300}});
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    TimerFirings firings;
    inPlugin([&](VoithSbxInstance* i) { firings.attach(i); });

    const char* faults[] = {"stop", "withhold 830B", "withhold 8701", "withhold all", "negative 8701",
                            "short 8701 2", "refuse-writes on", "refuse-reads on", "silent-diagnostics on",
                            "never-ready on", "input 0 8000", "input 0 0001", "fault 0040 0001"};
    const char* cures[] = {"withhold none", "negative none", "short none", "refuse-writes off",
                           "refuse-reads off", "silent-diagnostics off", "never-ready off"};
    quint32 state = seed;
    auto draw = [&](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    };
    for (int k = 0; k < 120; ++k) {
        switch (draw(9)) {
        case 0:
            QVERIFY((*board)(faults[draw(int(sizeof faults / sizeof *faults))]));
            break;
        case 1:
            QVERIFY((*board)(cures[draw(int(sizeof cures / sizeof *cures))]));
            break;
        case 2:
            request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{draw(7) - 1});
            break;
        case 3:
            request(QStringLiteral(".Link.PollCycle"), TarnVArray{QVariantList{0, 5, 20, 1001, qQNaN()}.at(draw(5))});
            break;
        case 4:
            request(QStringLiteral(".Link.Timeout"), TarnVArray{QVariantList{0, 100, 300, 70000}.at(draw(4))});
            break;
        case 5:
            request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{draw(2) == 1});
            break;
        case 6:
            request(QStringLiteral(".Set.Position"), TarnVArray{double(draw(101))});
            break;
        case 7:
            request(QStringLiteral(".Ibs.DigitalOutputs"), TarnVArray{QVariant::fromValue(quint16(draw(65536)))}, draw(2));
            break;
        default:
            break;
        }
        // The link works on for a few of its timers' firings.
        const int target = firings.taken() + 1 + draw(3);
        QTRY_VERIFY_WITH_TIMEOUT(firings.taken() >= target, WaitMs);
    }

    for (const char* cure : cures)
        QVERIFY((*board)(cure));
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{false});
    request(QStringLiteral(".Link.PollCycle"), TarnVArray{20});
    request(QStringLiteral(".Link.Timeout"), TarnVArray{300});
    request(QStringLiteral(".Set.Position"), TarnVArray{25.0});
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 8192));
    QVERIFY(imageReaches(0, 1, 1));
    QVERIFY(imageReaches(0, 1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.Position")).toDouble(), 25.0, WaitMs);
    QCOMPARE(value(QStringLiteral(".Ibs.BusStatus")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Link.PollCycle")).toInt(), 20);
}

QTEST_GUILESS_MAIN(TestVoithSbxBoard)
#include "tst_voithsbxboard.moc"

// The module table changed while the bus runs: the running bus keeps the map it was started with,
// and the converter's value stays where it was; the next start of the bus (after the bus stopped)
// maps the modules by the new table, and the value goes to the analog output's new words.
void TestVoithSbxBoard::moduleTableChangedWhileTheBusRuns()
{
    loadRunning({{QStringLiteral(".Link.Timeout"), 500}});
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    const QVariantList before{0, 0, -1, 0, -1, 0, 3, 5, 0, 1, 0, 1, 5, 4, -1, 0, 1, 1, 4, 2, -1, 0, 2, 4};
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24), before, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 16384));

    // Row 5 (the digital output module 0101) now has two output words, written as the table
    // writes them.
    request(QStringLiteral(".Ibs.ModuleList"), TarnVArray{QStringLiteral("2")}, 5 * 4 + 3);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Ibs.ModuleList")).value(5 * 4 + 3).toString(),
                              QStringLiteral("2"), WaitMs);
    // Nothing is mapped again while the bus runs.
    QVERIFY((*board)("input 0 8000"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.BeamRetracted")).toBool(), false, WaitMs);
    QCOMPARE(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24), before);
    QVERIFY(imageReaches(2, 0xFFFF, 16384));

    UpdateLog link;
    record(VoithSbxInstance::LinkConnected, link);
    QVERIFY((*board)("stop"));
    QTRY_COMPARE_WITH_TIMEOUT(link.element(0), (QVariantList{false, true}), WaitMs);
    const QVariantList after{0, 0, -1, 0, -1, 0, 3, 5, 0, 1, 0, 1, 5, 4, -1, 0, 1, 2, 4, 2, -1, 0, 3, 4};
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24), after, WaitMs);
    // The analog module now begins at output word 3; the inputs still come from the module that
    // has them.
    QVERIFY(imageReaches(3, 0xFFFF, 16384));
    QVERIFY(imageReaches(0, 1, 1));
    QVERIFY(imageReaches(0, 1, 0));
    QVERIFY((*board)("input 0 0000"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.BeamRetracted")).toBool(), true, WaitMs);
}

// Polling stopped while a bus command waits for its answer, and started again: the command is
// carried on from where it stood and ends (here by its time-out, the answer was lost), the link
// stays on its running bus, and the next command is taken and carried out.
void TestVoithSbxBoard::pollingPausedDuringACommand()
{
    loadRunning({{QStringLiteral(".Link.Timeout"), 500}});
    const TarnVArray reference = values(QStringLiteral(".Ibs.BusConfig.Ref"));
    QVERIFY((*board)("withhold 830B"));
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{4});
    QCOMPARE(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 4);
    request(QStringLiteral(".Link.PollCycle"), TarnVArray{0});
    QCOMPARE(value(QStringLiteral(".Link.PollCycle")).toInt(), 0);
    QVERIFY((*board)("withhold none"));
    request(QStringLiteral(".Link.PollCycle"), TarnVArray{20});
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QCOMPARE(values(QStringLiteral(".Ibs.BusConfig.Ref")), reference);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);

    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{4});
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Ref")), 8),
                              (QVariantList{0, 1, 3, 1, 5, 1, 4, 1}), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24).value(23).toInt(), 4,
                              WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    QVERIFY(imageReaches(0, 1, 1));
    QVERIFY(imageReaches(0, 1, 0));
}

// A link loaded on a stored poll cycle of 0 polls nothing: the first start of the bus is sent but
// goes no further, and the link stays down. Polling switched on carries the start on, and the bus
// runs with the modules mapped.
void TestVoithSbxBoard::loadedWithPollingOff()
{
    store({{QStringLiteral(".Link.PollCycle"), 0},
           {QStringLiteral(".Link.Timeout"), 500},
           {QStringLiteral(".Set.Position"), 50.0},
           {QStringLiteral(".Setup.IPConverterSettleDelay"), 5},
           {QStringLiteral(".Setup.SteamValveSettleDelay"), 5}});
    load();
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 2, WaitMs);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(value(QStringLiteral(".Link.PollCycle")).toInt(), 0);

    request(QStringLiteral(".Link.PollCycle"), TarnVArray{20});
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Ibs.BusCommand")).toInt(), 0, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(firstOf(values(QStringLiteral(".Ibs.BusConfig.Act")), 24).value(23).toInt(), 4,
                              WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
}

// Settings changed while the board is silent and the link down: the heart beat and its watchdog
// stand still, every change is taken (or refused and shown in force) at once, and once the board
// answers again the converter is driven by the new scaling alone. The values in force are what
// the next load reads: after a restart on a board that was reset, the bus is started against the
// stored reference and the converter gets the same word.
void TestVoithSbxBoard::settingsChangedWhileTheBoardIsSilent()
{
    loadRunning({{QStringLiteral(".Link.Timeout"), 300}});
    request(QStringLiteral(".Ibs.BusConfig.Ref"), TarnVArray{0, 1, 3, 1, 5, 1, 4, 1});
    request(QStringLiteral(".Ibs.BusCommand"), TarnVArray{2});
    QVERIFY(imageReaches(2, 0xFFFF, 16384));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);

    QVERIFY((*board)("silent-diagnostics on"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), false, WaitMs);
    TimerFirings firings;
    inPlugin([&](VoithSbxInstance* i) { firings.attach(i); });
    const QVariant beat = value(QStringLiteral(".Link.HeartBeat"));
    const int writes = board->writes();

    request(QStringLiteral(".Setup.PositionSlope"), TarnVArray{200.0});
    request(QStringLiteral(".Setup.PositionOffset"), TarnVArray{10.0});
    request(QStringLiteral(".Set.Position"), TarnVArray{40.0});
    request(QStringLiteral(".Setup.PositionDeltaGain"), TarnVArray{150.0});
    request(QStringLiteral(".Setup.PositionClearMask"), TarnVArray{QStringLiteral("abc")});
    request(QStringLiteral(".Setup.SteamValveSettleDelay"), TarnVArray{7.9});
    request(QStringLiteral(".Link.PollCycle"), TarnVArray{1001});
    request(QStringLiteral(".Setup.PositionMinimum"), TarnVArray{qQNaN()});
    QCOMPARE(value(QStringLiteral(".Setup.PositionSlope")).toDouble(), 200.0);
    QCOMPARE(value(QStringLiteral(".Setup.PositionDeltaGain")).toDouble(), 0.0);
    QCOMPARE(value(QStringLiteral(".Setup.PositionClearMask")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Setup.SteamValveSettleDelay")).toInt(), 7);
    QCOMPARE(value(QStringLiteral(".Link.PollCycle")).toInt(), 20);
    QCOMPARE(value(QStringLiteral(".Setup.PositionMinimum")).toDouble(), 0.0);
    inPlugin([](VoithSbxInstance* i) {
        QCOMPARE(i->positionSlope, 200.0);
        QCOMPARE(i->positionOffset, 10.0);
        QCOMPARE(i->positionMinimum, 0.0);
        QCOMPARE(i->steamValveSettleDelay, 7);
        QCOMPARE(i->pollCycle, 20);
    });
    // Several seconds of the link's timers: no beat, nothing written to a board that is not there.
    const int target = firings.taken() + 200;
    QTRY_VERIFY_WITH_TIMEOUT(firings.taken() >= target, WaitMs);
    QCOMPARE(value(QStringLiteral(".Link.HeartBeat")), beat);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(board->writes(), writes);

    // 40 % scaled by 200 and offset by 10.
    QVERIFY((*board)("silent-diagnostics off"));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 8010));
    QVERIFY(imageReaches(0, 1, 1));
    QVERIFY(imageReaches(0, 1, 0));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.Position")).toDouble(), 40.0, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.HeartBeat")) != beat, WaitMs);

    unload();
    QVERIFY((*board)("reset"));
    load();
    for (const auto& setting : QList<QPair<QString, QVariant>>{{QStringLiteral(".Setup.PositionSlope"), 200.0},
                                                                {QStringLiteral(".Setup.PositionOffset"), 10.0},
                                                                {QStringLiteral(".Set.Position"), 40.0},
                                                                {QStringLiteral(".Setup.PositionDeltaGain"), 0.0},
                                                                {QStringLiteral(".Setup.PositionClearMask"), 0},
                                                                {QStringLiteral(".Setup.SteamValveSettleDelay"), 7},
                                                                {QStringLiteral(".Link.PollCycle"), 20},
                                                                {QStringLiteral(".Link.Timeout"), 300},
                                                                {QStringLiteral(".Setup.PositionMinimum"), 0.0}})
        QVERIFY2(value(setting.first).toString() == setting.second.toString(),
                 qPrintable(setting.first + QLatin1String(": ") + value(setting.first).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), WaitMs);
    QVERIFY(imageReaches(2, 0xFFFF, 8010));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Act.Position")).toDouble(), 40.0, WaitMs);
}
