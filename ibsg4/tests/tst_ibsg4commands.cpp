// The bus commands against the simulated board: the mailbox words each one sends, the actual
// configuration start bus builds from the bus it finds, and the time-outs counted in poll cycles.

#include "boardcontrol.h"
#include "messagecapture.h"
#include "testdriver.h"

#include <QtTest>

using ibsg4::IbsG4Driver;
using tarl::test::MessageCapture;

class TestIbsG4Commands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mailboxWords_data();
    void mailboxWords();
    void notificationsOfStartBus();
    void actualConfiguration_data();
    void actualConfiguration();
    void readConfigurationBecomesReference();
    void readConfigurationOfMoreThanTwentyDevices();
    void shortModuleList();
    void timeouts_data();
    void timeouts();
    void changedTimesTakeEffect();
    void pollCycleChangedWhileWaiting_data();
    void pollCycleChangedWhileWaiting();
    void shortConfirmations_data();
    void shortConfirmations();
    void cutPhysicalConfiguration_data();
    void cutPhysicalConfiguration();
    void resetControllerClearsActualConfiguration();
    void refusedWhileRunning();
    void commandStartedFromTheEndNotification();

private:
    std::unique_ptr<TestDriver> driver;
    std::unique_ptr<BoardControl> board;
};

void TestIbsG4Commands::init()
{
    driver = std::make_unique<TestDriver>();
    QVERIFY2(!driver->libraryFileName().isEmpty(), "the simulated board library was not found");
    board = std::make_unique<BoardControl>(driver->libraryFileName());
    QVERIFY(board->isValid());
    QVERIFY((*board)("reset"));
    driver->updateIbsModuleList(TestDriver::sbxModuleList());
    driver->updateIbsBusConfigRef(TestDriver::reference({0, 3, 5, 4}));
    driver->startPumped();
    board->sent();
}

void TestIbsG4Commands::cleanup()
{
    if (driver)
        driver->stopIbsG4Driver();
    driver.reset();
}

void TestIbsG4Commands::mailboxWords_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("stop bus") << 1 << QStringList{"0x1303 0x0000"};
    QTest::newRow("start bus") << 2
                               << QStringList{"0x0750 0x0004 0x0001 0x2200 0x0600 0x0000",
                                              "0x1303 0x0000",
                                              "0x0710 0x0001 0x0001",
                                              "0x0714 0x0002 0x0004 0x0000",
                                              "0x0760 0x0000",
                                              "0x030b 0x0001 0x0002",
                                              "0x0701 0x0000"};
    QTest::newRow("reset controller") << 3 << QStringList{"0x0956 0x0001 0x0000"};
    QTest::newRow("read physical configuration") << 4 << QStringList{"0x030b 0x0001 0x0002"};
    QTest::newRow("reset module error") << 5 << QStringList{"0x0714 0x0002 0x0004 0x0000", "0x0760 0x0000"};
}

void TestIbsG4Commands::mailboxWords()
{
    QFETCH(int, command);
    QFETCH(QStringList, words);
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->run(IbsG4Driver::IbsBusCommandTyp(command)));
    QCOMPARE(board->sent(), words);
    // The step that ends a command logs its outcome last.
    const QStringList steps = capture.matching(QRegularExpression(QStringLiteral(" command\\.\\.$")));
    QVERIFY(!steps.isEmpty());
    QVERIFY2(steps.last().contains(QLatin1String(" success ")), qPrintable(steps.last()));
    QCOMPARE(capture.containing(QStringLiteral("timeout")), QStringList());
}

// The notifications of a start bus, cycle by cycle as the owner sees them.
void TestIbsG4Commands::notificationsOfStartBus()
{
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdStartBus));
    QVERIFY(driver->pumpUntilIdle() > 0);
    driver->pump();
    // The controller reports ready from the first cycle on, and the bus running once the data
    // transfer has started (the board runs it before it confirms); the command ends with the
    // confirmation, and the cycle after that reads the one digital input word.
    QCOMPARE(driver->log, (QStringList{"command 2", "diag 0x0080 0x0000 0x0000 0x0000", "act", "status 1",
                                       "diag 0x00a0 0x0000 0x0000 0x0000", "command 0", "digital 0x0000"}));
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    // Every confirmation is logged but the set value one.
    QCOMPARE(capture.containing(QStringLiteral("message code: 0x9303")).size(), 1);
    QCOMPARE(capture.containing(QStringLiteral("message code: 0x8701")).size(), 1);
    QCOMPARE(capture.containing(QStringLiteral("message code: 0x8750")), QStringList());
}

void TestIbsG4Commands::actualConfiguration_data()
{
    QTest::addColumn<QList<int>>("reference");
    QTest::addColumn<QString>("modules");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("complaints");
    QTest::addColumn<bool>("running");

    const QString sbxRows = "0,0,-1,0,-1,0 | 3,5,0,1,0,1 | 5,4,-1,0,1,1 | 4,2,-1,0,2,4";
    QTest::newRow("as referenced") << QList<int>{0, 3, 5, 4} << "0008 0103 0101 047d" << sbxRows << QString()
                                   << 0 << true;
    QTest::newRow("length code ignored")
        << QList<int>{0, 3, 5, 4} << "0008 4103 1101 c47d" << sbxRows << QString() << 0 << true;
    QTest::newRow("more found than referenced")
        << QList<int>{0, 3, 5} << "0008 0103 0101 047d"
        << "0,0,-1,0,-1,0 | 3,5,0,1,0,1 | 5,4,-1,0,1,1"
        << "too many Interbus-S modules available on bus.." << 1 << true;
    QTest::newRow("fewer found than referenced")
        << QList<int>{0, 3, 5, 4, 2} << "0008 0103 0101 047d" << sbxRows
        << "not enough Interbus-S modules available on bus.." << 1 << false;
    QTest::newRow("unknown ident skipped")
        << QList<int>{0, 3, 5, 4} << "0008 0abc 0103 0101 047d" << sbxRows
        << "unknown IBS module type 0x0abc in physical configuration.." << 1 << true;
    QTest::newRow("ident only in row 10")
        << QList<int>{0, 3, 5, 4} << "0008 0777 0103 0101 047d" << sbxRows
        << "unknown IBS module type 0x0777 in physical configuration.." << 1 << true;
    // A place where no module is expected (an unknown device when the reference was read) is
    // passed over: it takes no module, nor counts as one found.
    QTest::newRow("place without a module passed over")
        << QList<int>{0, 3, -1, 5, 4} << "0008 0103 0abc 0101 047d"
        << "0,0,-1,0,-1,0 | 3,5,0,1,0,1 | 5,4,-1,0,1,1 | 4,2,-1,0,2,4"
        << "unknown IBS module type 0x0abc in physical configuration.." << 1 << true;
    QTest::newRow("fewer found than referenced past such a place")
        << QList<int>{0, 3, -1, 5, 4} << "0008 0103 0101"
        << "0,0,-1,0,-1,0 | 3,5,0,1,0,1 | 5,4,-1,0,1,1"
        << "not enough Interbus-S modules available on bus.." << 1 << false;
    QTest::newRow("places without a module first, one module missing")
        << QList<int>{-1, -1, 0, 3, 5, 4} << "0008 0103 0101"
        << "0,0,-1,0,-1,0 | 3,5,0,1,0,1 | 5,4,-1,0,1,1"
        << "not enough Interbus-S modules available on bus.." << 1 << false;
    // Rows 1 and 2 are swapped in the reference: two differences, both modules taken.
    QTest::newRow("another type than referenced")
        << QList<int>{0, 5, 3, 4} << "0008 0103 0101 047d" << sbxRows
        << "different IBS module types between reference and actual.." << 2 << true;
}

void TestIbsG4Commands::actualConfiguration()
{
    QFETCH(QList<int>, reference);
    QFETCH(QString, modules);
    QFETCH(QString, rows);
    QFETCH(QString, line);
    QFETCH(int, complaints);
    QFETCH(bool, running);

    // Row 10 of a longer list is never searched.
    QVarLengthArray<int, 256> list = TestDriver::sbxModuleList();
    list.resize(11 * 4);
    list[40] = 0x0777;
    list[41] = 4;
    list[43] = 1;
    driver->updateIbsModuleList(list);
    driver->updateIbsBusConfigRef(TestDriver::reference(reference));
    QVERIFY((*board)(QByteArray("modules " + modules.toLatin1()).constData()));

    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->run(IbsG4Driver::IbsCmdStartBus));
    driver->pump();
    QCOMPARE(driver->actRows(), rows);
    QCOMPARE(driver->busStatus == IbsG4Driver::IbsBusRunning, running);
    if (!line.isEmpty())
        QVERIFY2(!capture.containing(line).isEmpty(), qPrintable(capture.lines().join('\n')));
    // Nothing else complains about the bus.
    const int found = capture.containing(QStringLiteral("Interbus-S modules")).size() +
                      capture.containing(QStringLiteral("IBS module type")).size();
    QCOMPARE(found, complaints);
    QCOMPARE(driver->log.contains(QStringLiteral("act")), running);
}

// Read physical configuration turns the bus as found into the reference; a start bus on the same
// bus then finds no difference.
void TestIbsG4Commands::readConfigurationBecomesReference()
{
    driver->updateIbsBusConfigRef(TestDriver::reference({}));
    QVERIFY((*board)("modules 0008 0103 0abc 0101 047d"));
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->run(IbsG4Driver::IbsCmdReadPhysConfig));
    QVERIFY(driver->log.contains(QStringLiteral("ref")));
    const QVarLengthArray<int, 256> expected = [] {
        QVarLengthArray<int, 256> r = TestDriver::reference({0, 3, 0, 5, 4});
        r[2 * 2 + 1] = 0; // the unknown device's place stays {0, 0}
        return r;
    }();
    QCOMPARE(driver->busConfigRef, expected);

    QVERIFY((*board)("modules 0008 0103 0101 047d"));
    QVERIFY(driver->run(IbsG4Driver::IbsCmdStartBus));
    QCOMPARE(capture.containing(QStringLiteral("different IBS module types")), QStringList());
    QCOMPARE(driver->actRows(), QStringLiteral("0,0,-1,0,-1,0 | 3,5,0,1,0,1 | 5,4,-1,0,1,1 | 4,2,-1,0,2,4"));
}

// A bus longer than the reference holds: its first twenty devices become the reference, the
// others are not stored anywhere. A start bus on that bus takes the twenty places and only
// complains about the rest.
void TestIbsG4Commands::readConfigurationOfMoreThanTwentyDevices()
{
    QByteArray modules = "modules 0008 0103 047d";
    for (int i = 0; i < 22; ++i)
        modules += " 0101";
    QVERIFY((*board)(modules.constData()));
    driver->updateIbsBusConfigRef(TestDriver::reference({}));
    QVERIFY(driver->run(IbsG4Driver::IbsCmdReadPhysConfig));
    QList<int> found{0, 3, 4};
    while (found.size() < 20)
        found.append(5);
    QCOMPARE(driver->busConfigRef, TestDriver::reference(found));

    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->run(IbsG4Driver::IbsCmdStartBus));
    QCOMPARE(capture.containing(QStringLiteral("too many Interbus-S modules available on bus..")).size(), 5);
    QCOMPARE(capture.containing(QStringLiteral("different IBS module types")), QStringList());
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    // One output word for each of the seventeen digital output modules that found a place, after
    // the input/output module's word and the analog module's four.
    QCOMPARE(driver->outputWords, 1 + 4 + 17);
    QCOMPARE(driver->actRows().count(QLatin1Char('|')), 19);
}

// An owner's module list that ends inside a row: that row counts as absent.
void TestIbsG4Commands::shortModuleList()
{
    QVarLengthArray<int, 256> list;
    for (int v : {0x0008, 0, 0, 0, 0x0103, 5})
        list.append(v);
    driver->updateIbsModuleList(list);
    driver->updateIbsBusConfigRef(TestDriver::reference({0}));
    QVERIFY((*board)("modules 0008 0103"));
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->run(IbsG4Driver::IbsCmdStartBus));
    QCOMPARE(capture.containing(QStringLiteral("unknown IBS module type 0x0103")).size(), 1);
    QCOMPARE(driver->actRows(), QStringLiteral("0,0,-1,0,-1,0"));
}

void TestIbsG4Commands::timeouts_data()
{
    QTest::addColumn<int>("pollCycle");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<QString>("line");

    // A confirmation is awaited for 3000 / pollCycle cycles; the cycle after that ends the command.
    QTest::newRow("alarm stop, 20 ms")
        << 20 << 1 << "withhold 9303" << 151 << "timeout alarm stop bus command..";
    QTest::newRow("set value, 7 ms") << 7 << 2 << "withhold 8750" << 429
                                     << "timeout set value request command..";
    QTest::newRow("physical configuration, 20 ms")
        << 20 << 4 << "withhold 830b" << 151 << "timeout read physical configuration command..";
    QTest::newRow("refused reset module error")
        << 20 << 5 << "negative 8714" << 151 << "timeout reset module error all command..";
    // Start bus reaches the start data transfer after six confirmed steps.
    QTest::newRow("start data transfer")
        << 20 << 2 << "withhold 8701" << 6 + 151 << "timeout start data transfer command..";
    QTest::newRow("refused create configuration")
        << 20 << 2 << "negative 8710" << 2 + 151 << "timeout create configuration command..";
    // A confirmation of its code alone carries no result.
    QTest::newRow("start data transfer of 2 bytes")
        << 20 << 2 << "short 8701 2" << 6 + 151 << "timeout start data transfer command..";
    // A controller that never gets ready is waited for 10000 / pollCycle cycles.
    QTest::newRow("reset never ready")
        << 20 << 3 << "never-ready on" << 501 << "timeout reset controller (cold start) command..";
    // Stop bus settles for 2000 / pollCycle cycles after its confirmation.
    QTest::newRow("stop bus settles") << 20 << 1 << "" << 1 + 101 << "success alarm stop bus command..";
}

void TestIbsG4Commands::timeouts()
{
    QFETCH(int, pollCycle);
    QFETCH(int, command);
    QFETCH(QString, fault);
    QFETCH(int, cycles);
    QFETCH(QString, line);

    driver->stopIbsG4Driver();
    driver = std::make_unique<TestDriver>();
    driver->updateIbsModuleList(TestDriver::sbxModuleList());
    driver->updateIbsBusConfigRef(TestDriver::reference({0, 3, 5, 4}));
    driver->startPumped(pollCycle);
    if (!fault.isEmpty())
        QVERIFY((*board)(fault.toLatin1().constData()));
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsBusCommandTyp(command)));
    QCOMPARE(driver->pumpUntilIdle(), cycles);
    QCOMPARE(capture.containing(line).size(), 1);
    QVERIFY(driver->log.contains(QStringLiteral("command 0")));
}

// A poll cycle or reconnect time changed while the driver runs is the one in force from then on:
// time-outs count cycles of the new length, and the reconnect timer keeps the new time. Stopping a
// timer (0) keeps the time for when it runs again.
void TestIbsG4Commands::changedTimesTakeEffect()
{
    driver->setPollCycleTimer(100);
    driver->setPollCycleTimer(0);
    QVERIFY((*board)("withhold 9303"));
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdStopBus));
    QCOMPARE(driver->pumpUntilIdle(), 3000 / 100 + 1);

    driver->setReconnectTimer(700);
    driver->ReconnectTimerTriggered();
    QCOMPARE(driver->reconnectTimer->interval(), 700);
    driver->setReconnectTimer(0);
    driver->ReconnectTimerTriggered();
    QCOMPARE(driver->reconnectTimer->interval(), 700);
    driver->setReconnectTimer(0);
}

// The poll cycle changed while start bus waits for its last confirmation: the misses counted so
// far stay, and the limit is that of the new cycle from the next miss on, down to none for a
// cycle longer than every limit. The board started the data transfer and only its confirmation
// was lost: once the command has ended, the bus runs and takes the owner's words.
void TestIbsG4Commands::pollCycleChangedWhileWaiting_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("misses");
    QTest::addColumn<int>("cycles");

    QTest::newRow("shorter cycle") << 20 << 7 << 100 << 3000 / 7 + 1 - 100;
    QTest::newRow("longer cycle, within its limit") << 7 << 20 << 100 << 3000 / 20 + 1 - 100;
    QTest::newRow("longer cycle, past its limit") << 7 << 20 << 200 << 1;
    QTest::newRow("largest cycle") << 20 << std::numeric_limits<int>::max() << 10 << 1;
}

void TestIbsG4Commands::pollCycleChangedWhileWaiting()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, misses);
    QFETCH(int, cycles);

    driver->setPollCycleTimer(before);
    driver->setPollCycleTimer(0);
    QVERIFY((*board)("withhold 8701"));
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdStartBus));
    // Six confirmed steps lead to the wait for the start data transfer.
    driver->pump(6 + misses);
    QCOMPARE(driver->busCommand, IbsG4Driver::IbsCmdStartBus);
    QCOMPARE(board->sent().last(), QStringLiteral("0x0701 0x0000"));

    driver->setPollCycleTimer(after);
    driver->setPollCycleTimer(0);
    QCOMPARE(driver->pumpUntilIdle(), cycles);
    QCOMPARE(capture.containing(QStringLiteral("timeout start data transfer command..")).size(), 1);
    QCOMPARE(capture.containing(QStringLiteral("success start bus command..")).size(), 0);

    const int writes = board->writes();
    driver->updateIbsDigitalOutputs(QVarLengthArray<quint16, 256>{0x0055, 0x00aa});
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(board->writes(), writes + 1);
    QCOMPARE(board->outputs(2), (QVector<quint16>{0x0055, 0x00aa}));
}

// A confirmation of 3 to 5 bytes with nothing but zeros where its result word would be is positive:
// the command goes on at the next cycle, as with the whole confirmation.
void TestIbsG4Commands::shortConfirmations_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<QString>("line");

    QTest::newRow("set value, 3 bytes") << 2 << "short 8750 3" << 7 << "success start bus command..";
    QTest::newRow("create configuration, 4 bytes")
        << 2 << "short 8710 4" << 7 << "success start bus command..";
    QTest::newRow("reset module error in start bus, 5 bytes")
        << 2 << "short 8714 5" << 7 << "success start bus command..";
    QTest::newRow("start data transfer, 3 bytes")
        << 2 << "short 8701 3" << 7 << "success start bus command..";
    QTest::newRow("reset module error, 4 bytes")
        << 5 << "short 8714 4" << 2 << "success reset module error all command..";
}

void TestIbsG4Commands::shortConfirmations()
{
    QFETCH(int, command);
    QFETCH(QString, fault);
    QFETCH(int, cycles);
    QFETCH(QString, line);

    QVERIFY((*board)(fault.toLatin1().constData()));
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsBusCommandTyp(command)));
    QCOMPARE(driver->pumpUntilIdle(), cycles);
    QCOMPARE(capture.containing(line).size(), 1);
    QCOMPARE(capture.containing(QStringLiteral("timeout")), QStringList());
    // The confirmation came as cut (the set value one is never logged).
    const QString code = fault.section(QLatin1Char(' '), 1, 1);
    if (code != QLatin1String("8750"))
        QCOMPARE(capture
                     .containing(QStringLiteral("message code: 0x%1, message length: %2")
                                     .arg(code, fault.section(QLatin1Char(' '), 2, 2)))
                     .size(),
                 1);
    if (command == IbsG4Driver::IbsCmdStartBus) {
        driver->pump();
        QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    }
}

void TestIbsG4Commands::cutPhysicalConfiguration_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("line");

    // Eight header words, then four devices: 24 bytes. Cut to 20, the answer holds two of the
    // four devices its count announces; cut to 16, none.
    QTest::newRow("read configuration, two of four devices")
        << 4 << "short 830b 14" << "timeout read physical configuration command..";
    QTest::newRow("read configuration, no device held")
        << 4 << "short 830b 10" << "timeout read physical configuration command..";
    QTest::newRow("start bus, two of four devices")
        << 2 << "short 830b 14" << "timeout read physical configuration command..";
}

// A physical configuration answer that holds fewer device words than its count announces is cut
// short: taken as the bus, it would make a stored reference of the devices that happened to
// arrive. It is no confirmation; the command ends by its time-out and the tables stay.
void TestIbsG4Commands::cutPhysicalConfiguration()
{
    QFETCH(int, command);
    QFETCH(QString, fault);
    QFETCH(QString, line);

    QVERIFY((*board)("modules 0008 0103 0101 047d"));
    const QVarLengthArray<int, 256> reference = TestDriver::reference({0, 3, 5, 4});
    QCOMPARE(driver->busConfigRef, reference);
    const QString actual = driver->actRows();
    QVERIFY((*board)(fault.toLatin1().constData()));
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsBusCommandTyp(command)));
    QVERIFY(driver->pumpUntilIdle() > 0);
    QCOMPARE(capture.containing(line).size(), 1);
    QCOMPARE(capture.containing(QStringLiteral("success read physical configuration")), QStringList());
    QCOMPARE(driver->busConfigRef, reference);
    QCOMPARE(driver->actRows(), actual);
    QVERIFY(driver->busStatus != IbsG4Driver::IbsBusRunning);

    // The whole answer is taken again.
    QVERIFY((*board)("short none"));
    QVERIFY(driver->run(IbsG4Driver::IbsBusCommandTyp(command)));
    QCOMPARE(capture.containing(QStringLiteral("success read physical configuration")).size(), 1);
    QCOMPARE(driver->busConfigRef, reference);
}

void TestIbsG4Commands::resetControllerClearsActualConfiguration()
{
    QVERIFY(driver->run(IbsG4Driver::IbsCmdStartBus));
    QVERIFY(driver->outputWords > 0);
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(driver->run(IbsG4Driver::IbsCmdResetController));
    QCOMPARE(capture.containing(QStringLiteral("success reset controller (cold start) command..")).size(), 1);
    QVERIFY(
        std::all_of(driver->busConfigAct.begin(), driver->busConfigAct.end(), [](int v) { return v == 0; }));
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusStopped);
}

void TestIbsG4Commands::refusedWhileRunning()
{
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdStopBus));
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(!driver->runIbsBusCommand(IbsG4Driver::IbsCmdStartBus));
    QCOMPARE(driver->busCommand, IbsG4Driver::IbsCmdStopBus);
    QCOMPARE(capture.containing(QStringLiteral("unable to run requested command: 1")).size(), 1);
    QVERIFY(driver->pumpUntilIdle() > 0);
    // Outside 1 to 5 nothing starts.
    QVERIFY(!driver->runIbsBusCommand(IbsG4Driver::IbsBusCommandTyp(6)));
    QCOMPARE(driver->busCommand, IbsG4Driver::IbsCmdNone);
    QCOMPARE(board->sent(), QStringList{"0x1303 0x0000"});
}

void TestIbsG4Commands::commandStartedFromTheEndNotification()
{
    // The end of reset module error, reported to the owner, starts stop bus at once: each command
    // is reported once at its start and once at its end, and each request goes out once.
    driver->nextCommand = IbsG4Driver::IbsCmdStopBus;
    driver->log.clear();
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdResetModuleError));
    int cycles = 0;
    while (cycles < 2000 && (driver->nextCommand != IbsG4Driver::IbsCmdNone ||
                             driver->busCommand != IbsG4Driver::IbsCmdNone)) {
        driver->pump();
        ++cycles;
    }
    QVERIFY(cycles < 2000);
    driver->pump();
    const QStringList commands =
        driver->log.filter(QRegularExpression(QStringLiteral("^(command|started) ")));
    QCOMPARE(commands, (QStringList{"command 5", "command 0", "command 1", "started 1", "command 0"}));
    QCOMPARE(board->sent(), (QStringList{"0x0714 0x0002 0x0004 0x0000", "0x0760 0x0000", "0x1303 0x0000"}));
}

QTEST_GUILESS_MAIN(TestIbsG4Commands)
#include "tst_ibsg4commands.moc"
