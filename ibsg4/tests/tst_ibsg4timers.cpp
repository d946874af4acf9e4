// The driver on its own timers: the first start bus 2000 ms after the start, and a bus that stops
// started again by the reconnect timer.
//
// Each wait is bounded on both sides: a timer never fires early, and the upper bound is several
// times the nominal time (the timer plus the seven poll cycles of a start bus), room for a machine
// whose cores are all busy, yet short of what a timer started with the wrong time would take.

#include "boardcontrol.h"
#include "testdriver.h"

#include <QElapsedTimer>
#include <QtTest>

using ibsg4::IbsG4Driver;

class TestIbsG4Timers : public QObject {
    Q_OBJECT

private slots:
    void reconnectStartsTheBus();
    void runningBusIsNotStartedAgain();
    void runningBusFoundAtTheStartAndNotStarted();
    void fastTimersThroughAStory();
};

namespace {
// A reset board of the SBX modules, with the driver's module list and reference configuration.
bool prepare(TestDriver& driver, BoardControl& board)
{
    if (!board.isValid() || !board("reset"))
        return false;
    driver.updateIbsModuleList(TestDriver::sbxModuleList());
    driver.updateIbsBusConfigRef(TestDriver::reference({0, 3, 5, 4}));
    return true;
}
} // namespace

void TestIbsG4Timers::reconnectStartsTheBus()
{
    TestDriver driver;
    BoardControl board(driver.libraryFileName());
    QVERIFY(prepare(driver, board));

    QElapsedTimer clock;
    clock.start();
    driver.startIbsG4Driver(20, 300, QStringLiteral("IBB1N1"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusRunning, 30000);
    // The first attempt waited its 2000 ms, not the reconnect time, nor much longer.
    const qint64 first = clock.elapsed();
    QVERIFY2(first >= 2000 && first <= 6000, qPrintable(QString::number(first)));

    // The last cycle in which the bus runs is made here by hand, so that the clock starts with
    // it: noticed by the test only when the stop has been seen, under load it can lie well before.
    driver.setPollCycleTimer(0);
    clock.restart();
    driver.pump();
    QVERIFY(board("stop"));
    driver.setPollCycleTimer(20);
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusStopped, 30000);
    driver.log.clear();
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusRunning, 30000);
    // The reconnect time counts from the last cycle in which the bus ran; a timer left at the
    // first attempt's 2000 ms would go past the upper bound.
    const qint64 again = clock.elapsed();
    QVERIFY2(again >= 250 && again <= 1900, qPrintable(QString::number(again)));
    QVERIFY(driver.log.contains(QStringLiteral("command 2")));

    // Polling with a cycle of 0 stops everything the timer drives.
    driver.setPollCycleTimer(0);
    QVERIFY(!driver.pollTimer->isActive());
    driver.stopIbsG4Driver();
}

// A reconnect time at or below the poll cycle lets the reconnect timer fire between two cycles of
// a running bus, before a cycle could push it back. Each firing is called here by hand, as the
// timer would: a running bus stays running, a stopped one is started again.
void TestIbsG4Timers::runningBusIsNotStartedAgain()
{
    TestDriver driver;
    BoardControl board(driver.libraryFileName());
    QVERIFY(prepare(driver, board));
    driver.startPumped();

    // The first firing starts the bus and builds the actual configuration.
    driver.ReconnectTimerTriggered();
    QCOMPARE(driver.busCommand, IbsG4Driver::IbsCmdStartBus);
    QVERIFY(driver.pumpUntilIdle() > 0);
    driver.pump();
    QCOMPARE(driver.busStatus, IbsG4Driver::IbsBusRunning);
    const QString act = driver.actRows();
    QVERIFY(driver.outputWords > 0);

    board.sent();
    driver.log.clear();
    driver.ReconnectTimerTriggered();
    QCOMPARE(driver.busCommand, IbsG4Driver::IbsCmdNone);
    driver.pump(3);
    QCOMPARE(driver.busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(board.sent(), QStringList());
    QCOMPARE(driver.log, QStringList());
    QCOMPARE(driver.actRows(), act);
    // The timer still runs, for the bus that stops.
    QVERIFY(driver.reconnectTimer->isActive());
    driver.setReconnectTimer(0);

    QVERIFY(board("stop"));
    driver.pump();
    QCOMPARE(driver.busStatus, IbsG4Driver::IbsBusStopped);
    driver.ReconnectTimerTriggered();
    QCOMPARE(driver.busCommand, IbsG4Driver::IbsCmdStartBus);
    QVERIFY(driver.pumpUntilIdle() > 0);
    driver.pump();
    QCOMPARE(driver.busStatus, IbsG4Driver::IbsBusRunning);
    driver.stopIbsG4Driver();
}

// A bus the board kept running from before the start (a program that ended without stopping it)
// runs with no actual configuration of this driver: no module is mapped to the process image.
// When the first start of the bus fails (a confirmation that never comes) the bus goes on running
// so, shown running, and the reconnect timer starts it again until a start has built the
// configuration; only a bus started so is left alone.
void TestIbsG4Timers::runningBusFoundAtTheStartAndNotStarted()
{
    {
        TestDriver before;
        BoardControl board(before.libraryFileName());
        QVERIFY(prepare(before, board));
        before.startPumped();
        before.ReconnectTimerTriggered();
        QVERIFY(before.pumpUntilIdle() > 0);
        before.pump();
        QCOMPARE(before.busStatus, IbsG4Driver::IbsBusRunning);
        // Gone without stopping the bus.
    }
    TestDriver driver;
    BoardControl board(driver.libraryFileName());
    QVERIFY(board("withhold 8750"));
    driver.updateIbsModuleList(TestDriver::sbxModuleList());
    driver.updateIbsBusConfigRef(TestDriver::reference({0, 3, 5, 4}));
    driver.startIbsG4Driver(20, 300, QStringLiteral("IBB1N1"));
    // The first start waits for the set value confirmation in vain and ends by its time-out.
    auto firstStartEnded = [&driver] {
        const int started = driver.log.indexOf(QStringLiteral("command 2"));
        return started >= 0 && driver.log.indexOf(QStringLiteral("command 0"), started) > started;
    };
    QTRY_VERIFY_WITH_TIMEOUT(firstStartEnded(), 30000);
    QCOMPARE(driver.busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(driver.outputWords, 0);
    QVERIFY(board("withhold none"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.outputWords > 0 && driver.busCommand == IbsG4Driver::IbsCmdNone &&
                                 driver.busStatus == IbsG4Driver::IbsBusRunning,
                             30000);
    QCOMPARE(driver.actRows(), QStringLiteral("0,0,-1,0,-1,0 | 3,5,0,1,0,1 | 5,4,-1,0,1,1 | 4,2,-1,0,2,4"));
    driver.stopIbsG4Driver();
}

// The driver on its own timers, with a reconnect time below the poll cycle, through a story: the
// first start, words given while the bus runs, a bus that stops by itself, the poll cycle and the
// reconnect time changed while it runs, a command of the owner, and a stop at the end. The bus
// is never started again while it runs, and the board holds the owner's words whenever it runs.
void TestIbsG4Timers::fastTimersThroughAStory()
{
    TestDriver driver;
    BoardControl board(driver.libraryFileName());
    QVERIFY(prepare(driver, board));
    const auto array = [](std::initializer_list<quint16> words) {
        QVarLengthArray<quint16, 256> a;
        for (quint16 w : words)
            a.append(w);
        return a;
    };
    driver.updateIbsDigitalOutputs(array({0x0102, 0x0304}));
    driver.updateIbsAnalogOutputs(array({5, 6, 7, 8}));
    driver.startIbsG4Driver(5, 3, QStringLiteral("IBB1N1"));
    QTRY_VERIFY_WITH_TIMEOUT(driver.busStatus == IbsG4Driver::IbsBusRunning &&
                                 driver.busCommand == IbsG4Driver::IbsCmdNone &&
                                 board.outputs(6) == (QVector<quint16>{0x0102, 0x0304, 5, 6, 7, 8}),
                             30000);
    const auto starts = [&driver] { return driver.log.count(QStringLiteral("command 2")); };
    const int startsWhenRunning = starts();
    // Words given while the bus runs go out at once.
    driver.updateIbsAnalogOutputs(array({9, 10, 11, 12}));
    QCOMPARE(board.outputs(6), (QVector<quint16>{0x0102, 0x0304, 9, 10, 11, 12}));
    // Many reconnect times and poll cycles later the bus has not been started again.
    const int readsBefore = board.report("status").section(QLatin1String("reads="), 1).section(QLatin1Char(' '), 0, 0).toInt();
    QTRY_VERIFY_WITH_TIMEOUT(
        board.report("status").section(QLatin1String("reads="), 1).section(QLatin1Char(' '), 0, 0).toInt() > readsBefore + 50,
        30000);
    QCOMPARE(starts(), startsWhenRunning);
    QCOMPARE(driver.busStatus, IbsG4Driver::IbsBusRunning);

    // The bus stops by itself; words given while it stands reach it once it runs again.
    QVERIFY(board("stop"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusStopped, 30000);
    driver.updateIbsDigitalOutputs(array({0x0506, 0x0708}));
    QTRY_VERIFY_WITH_TIMEOUT(driver.busStatus == IbsG4Driver::IbsBusRunning &&
                                 driver.busCommand == IbsG4Driver::IbsCmdNone &&
                                 board.outputs(6) == (QVector<quint16>{0x0506, 0x0708, 9, 10, 11, 12}),
                             30000);

    // Times changed while the bus runs, then a command of the owner on the running bus with words
    // given during it.
    driver.setPollCycleTimer(2);
    driver.setReconnectTimer(1);
    const int startsBeforeCommand = starts();
    QVERIFY(driver.runIbsBusCommand(IbsG4Driver::IbsCmdResetModuleError));
    driver.updateIbsAnalogOutputs(array({13, 14, 15, 16}));
    QTRY_VERIFY_WITH_TIMEOUT(driver.busCommand == IbsG4Driver::IbsCmdNone &&
                                 board.outputs(6) == (QVector<quint16>{0x0506, 0x0708, 13, 14, 15, 16}),
                             30000);
    QCOMPARE(driver.busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(starts(), startsBeforeCommand);
    driver.stopIbsG4Driver();
    QCOMPARE(board.report("status").section(QLatin1String("running="), 1, 1).left(1), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestIbsG4Timers)
#include "tst_ibsg4timers.moc"
