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

    board("stop");
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusStopped, 30000);
    clock.restart();
    driver.log.clear();
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusRunning, 30000);
    // The reconnect time counts from the last cycle in which the bus ran, a cycle before the stop
    // was seen; a timer left at the first attempt's 2000 ms would go past the upper bound.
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

QTEST_GUILESS_MAIN(TestIbsG4Timers)
#include "tst_ibsg4timers.moc"
