// The driver on its own timers: the first start bus 2000 ms after the start, and a bus that stops
// started again by the reconnect timer.

#include "boardcontrol.h"
#include "testdriver.h"

#include <QElapsedTimer>
#include <QtTest>

using ibsg4::IbsG4Driver;

class TestIbsG4Timers : public QObject {
    Q_OBJECT

private slots:
    void reconnectStartsTheBus();
};

void TestIbsG4Timers::reconnectStartsTheBus()
{
    TestDriver driver;
    BoardControl board(driver.libraryFileName());
    QVERIFY(board.isValid());
    QVERIFY(board("reset"));
    driver.updateIbsModuleList(TestDriver::sbxModuleList());
    driver.updateIbsBusConfigRef(TestDriver::reference({0, 3, 5, 4}));

    QElapsedTimer clock;
    clock.start();
    driver.startIbsG4Driver(20, 500, QStringLiteral("IBB1N1"));
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusRunning, 20000);
    // Timers never fire early: the first attempt waited its 2000 ms.
    QVERIFY(clock.elapsed() >= 2000);

    board("stop");
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusStopped, 10000);
    clock.restart();
    driver.log.clear();
    QTRY_COMPARE_WITH_TIMEOUT(driver.busStatus, IbsG4Driver::IbsBusRunning, 20000);
    QVERIFY(clock.elapsed() >= 400);
    QVERIFY(driver.log.contains(QStringLiteral("command 2")));

    // Polling with a cycle of 0 stops everything the timer drives.
    driver.setPollCycleTimer(0);
    QVERIFY(!driver.pollTimer->isActive());
    driver.stopIbsG4Driver();
}

QTEST_GUILESS_MAIN(TestIbsG4Timers)
#include "tst_ibsg4timers.moc"
