// The driver's poll cycle against the simulated board: the output image it packs, the input
// notifications, the diagnostic words, the bus status and what it does when the board refuses.

#include "boardcontrol.h"
#include "messagecapture.h"
#include "testdriver.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <limits>

using ibsg4::IbsG4Driver;
using tarl::test::MessageCapture;

using Words = QVector<quint16>;
Q_DECLARE_METATYPE(Words)

class TestIbsG4Driver : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startOpensNodesAndReadsVersions();
    void deviceNameGivenToTheLibrary_data();
    void deviceNameGivenToTheLibrary();
    void versionTextAsTheBoardGivesIt_data();
    void versionTextAsTheBoardGivesIt();
    void outputPacking_data();
    void outputPacking();
    void outputsOnlyWhileRunning();
    void outputsGivenDuringACommand();
    void refusedWrite();
    void refusedWriteIsWrittenAgain();
    void repeatedFailureLogsOnChange();
    void inputsNotifiedOnlyOnChange();
    void wordCountsBeyondTheImage_data();
    void wordCountsBeyondTheImage();
    void diagnosticWords_data();
    void diagnosticWords();
    void busStopIsNotified();
    void boardThatNoLongerAnswers();
    void stopSendsAlarmStopAndCloses();
    void busRestartedOnAnotherModuleSet();
    void lifeOfTheBus();
    void outputsSurviveEveryStory_data();
    void outputsSurviveEveryStory();

private:
    // Starts the bus on the board's module list, with the reference read from the bus.
    void startBus(const char* modules);
    std::unique_ptr<TestDriver> driver;
    std::unique_ptr<BoardControl> board;
};

static QVarLengthArray<quint16, 256> array(const Words& w)
{
    QVarLengthArray<quint16, 256> a;
    for (quint16 x : w)
        a.append(x);
    return a;
}

void TestIbsG4Driver::init()
{
    driver = std::make_unique<TestDriver>();
    QVERIFY2(!driver->libraryFileName().isEmpty(), "the simulated board library was not found");
    board = std::make_unique<BoardControl>(driver->libraryFileName());
    QVERIFY((*board)("reset"));
    driver->updateIbsModuleList(TestDriver::sbxModuleList());
    driver->startPumped();
}

void TestIbsG4Driver::cleanup()
{
    if (driver)
        driver->stopIbsG4Driver();
    driver.reset();
}

void TestIbsG4Driver::startBus(const char* modules)
{
    QVERIFY((*board)(QByteArray("modules ") + modules));
    QVERIFY(driver->run(IbsG4Driver::IbsCmdReadPhysConfig));
    QVERIFY(driver->run(IbsG4Driver::IbsCmdStartBus));
}

void TestIbsG4Driver::startOpensNodesAndReadsVersions()
{
    MessageCapture capture("tarn.ibsg4");
    TestDriver other;
    other.startPumped();
    QVERIFY(other.mailboxNode != 0);
    QVERIFY(other.dataNode != 0);
    QVERIFY(other.pollTimer && !other.pollTimer->isActive());
    QCOMPARE(other.ddiVersionInfo(),
             QStringLiteral("DDI: Tarn, simulated Device Driver Interface, 1.00, 2026-12-13, 1.00"));
    QCOMPARE(other.drvVersionInfo(),
             QStringLiteral("DRV: Tarn, simulated InterBus G4 board, 2.10, 2026-12-13, 2.10"));
    QCOMPARE(capture.containing(QStringLiteral("got IBS DDI version info: DDI: Tarn")).size(), 1);
    QCOMPARE(capture
                 .containing(QStringLiteral(
                     "loading IBS G4 driver, poll cycle time: 20 reconnect time: 10000 device name: IBB1N1"))
                 .size(),
             1);
    other.stopIbsG4Driver();
}

void TestIbsG4Driver::deviceNameGivenToTheLibrary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Latin-1 letter") << QStringLiteral("IBB1N1\u00e9") << true;
    // Cut at the NUL, both names would read "IBB1N1_M": the mailbox opened as the data node too.
    QTest::newRow("NUL before a suffix") << QStringLiteral("IBB1N1_M") + QChar(0) << false;
    QTest::newRow("NUL inside") << QStringLiteral("IBB1") + QChar(0) + QStringLiteral("N1") << false;
    // Sent as "IBB1N1?", the name of some other device.
    QTest::newRow("beyond Latin-1") << QStringLiteral("IBB1N1\u03a9") << false;
}

void TestIbsG4Driver::deviceNameGivenToTheLibrary()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);
    MessageCapture capture("tarn.ibsg4");
    TestDriver other;
    other.startIbsG4Driver(20, 10000, name);
    other.setPollCycleTimer(0);
    other.setReconnectTimer(0);
    QCOMPARE(other.mailboxNode != 0, opens);
    QCOMPARE(other.dataNode != 0, opens);
    QCOMPARE(capture.containing(QStringLiteral("device name holds a character the board library cannot take"))
                 .size(),
             opens ? 0 : 1);
    if (opens)
        QVERIFY(other.mailboxNode != other.dataNode);
    other.stopIbsG4Driver();
}

void TestIbsG4Driver::versionTextAsTheBoardGivesIt_data()
{
    QTest::addColumn<QByteArray>("vendor");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("Maker") << QByteArray("2026-01-02") << 305
                           << QStringLiteral("DDI: Maker, Board, 3.05, 2026-01-02, 3.05");
    // The board's texts are taken as they are, placeholders of their own included.
    QTest::newRow("vendor holding %1") << QByteArray("Maker %1") << QByteArray("2026-01-02") << 305
                                       << QStringLiteral("DDI: Maker %1, Board, 3.05, 2026-01-02, 3.05");
    QTest::newRow("date holding %6") << QByteArray("Maker") << QByteArray("%6") << 0
                                     << QStringLiteral("DDI: Maker, Board, 3.05, %6, 0.00");
}

void TestIbsG4Driver::versionTextAsTheBoardGivesIt()
{
    QFETCH(QByteArray, vendor);
    QFETCH(QByteArray, date);
    QFETCH(int, number);
    QFETCH(QString, text);
    std::memset(&driver->ddiInfo, 0, sizeof driver->ddiInfo);
    qstrncpy(driver->ddiInfo.vendor, vendor.constData(), sizeof driver->ddiInfo.vendor);
    qstrncpy(driver->ddiInfo.name, "Board", sizeof driver->ddiInfo.name);
    qstrncpy(driver->ddiInfo.revision, "3.05", sizeof driver->ddiInfo.revision);
    qstrncpy(driver->ddiInfo.dateTime, date.constData(), sizeof driver->ddiInfo.dateTime);
    driver->ddiInfo.revNumber = decltype(driver->ddiInfo.revNumber)(number);
    QCOMPARE(driver->ddiVersionInfo(), text);
}

void TestIbsG4Driver::outputPacking_data()
{
    QTest::addColumn<QString>("modules");
    QTest::addColumn<Words>("digital");
    QTest::addColumn<Words>("analog");
    QTest::addColumn<Words>("image");

    QTest::newRow("one word each") << "0103 0101 047d" << Words{0x1234, 0x8001} << Words{1, 2, 3, 4}
                                   << Words{0x1234, 0x8001, 1, 2, 3, 4};
    // Two digital words make a 32-bit value shifted left by two; the last module word is lowest.
    QTest::newRow("three words") << "0301" << Words{0x0001, 0x8000} << Words{}
                                 << Words{0x0002, 0x0000, 0x0004};
    QTest::newRow("two words") << "02bd" << Words{0x0001, 0x8000} << Words{} << Words{0x0000, 0x0004};
    QTest::newRow("two words, one digital word left")
        << "0103 02bd" << Words{0x00ff} << Words{} << Words{0x00ff, 0x0000, 0x0000};
    QTest::newRow("fewer analog words than channels") << "047d" << Words{} << Words{7} << Words{7, 0, 0, 0};
    QTest::newRow("mixed") << "0008 0103 0301 047d" << Words{0xaaaa, 0x0001, 0x8000} << Words{5, 6}
                           << Words{0xaaaa, 0x0002, 0x0000, 0x0004, 5, 6, 0, 0};
    QTest::newRow("bits shifted out of 32")
        << "0301" << Words{0xffff, 0xffff} << Words{} << Words{0x0003, 0xffff, 0xfffc};
}

void TestIbsG4Driver::outputPacking()
{
    QFETCH(QString, modules);
    QFETCH(Words, digital);
    QFETCH(Words, analog);
    QFETCH(Words, image);

    startBus(modules.toLatin1().constData());
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    const int before = board->writes();
    driver->updateIbsDigitalOutputs(array(digital));
    driver->updateIbsAnalogOutputs(array(analog));
    QCOMPARE(board->writes(), before + 2);
    QCOMPARE(board->outputs(image.size() + 1), Words(image) << 0);
}

// Outputs given while the bus is stopped are kept and written on the first cycle that finds the
// bus running after start bus, not only at the owner's next change.
void TestIbsG4Driver::outputsOnlyWhileRunning()
{
    QVERIFY((*board)("modules 0103 0101 047d"));
    QVERIFY(driver->run(IbsG4Driver::IbsCmdReadPhysConfig));
    MessageCapture capture("tarn.ibsg4");
    driver->updateIbsDigitalOutputs(array({0x0001, 0x0100}));
    driver->updateIbsAnalogOutputs(array({10, 20, 30, 40}));
    QCOMPARE(board->writes(), 0);
    // The second refusal repeats the first: one line.
    QCOMPARE(capture.containing(QStringLiteral("bus isn't running or command in progress..")).size(), 1);

    // The cycle that ends start bus finds the bus running and writes the kept words.
    QVERIFY(driver->run(IbsG4Driver::IbsCmdStartBus));
    QCOMPARE(board->writes(), 1);
    QCOMPARE(board->outputs(6), (Words{0x0001, 0x0100, 10, 20, 30, 40}));
    QCOMPARE(capture.containing(QStringLiteral("output dump: 0x0001, 0x0100, 0x000a, 0x0014, 0x001e, 0x0028"))
                 .size(),
             1);
    driver->pump(3);
    QCOMPARE(board->writes(), 1);
}

// Outputs given while a command runs on a running bus are not lost: the first cycle after the
// command writes them, without waiting for the owner's next change.
void TestIbsG4Driver::outputsGivenDuringACommand()
{
    startBus("0103 0101 047d");
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    driver->updateIbsAnalogOutputs(array({1, 2, 3, 4}));
    QCOMPARE(board->outputs(6), (Words{0, 0, 1, 2, 3, 4}));
    const int before = board->writes();

    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdResetModuleError));
    driver->updateIbsDigitalOutputs(array({0x0101, 0x0202}));
    driver->updateIbsAnalogOutputs(array({5, 6, 7, 8}));
    QCOMPARE(board->writes(), before);
    QVERIFY(driver->pumpUntilIdle() > 0);
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    driver->pump();
    QCOMPARE(board->writes(), before + 1);
    QCOMPARE(board->outputs(6), (Words{0x0101, 0x0202, 5, 6, 7, 8}));
    driver->pump(3);
    QCOMPARE(board->writes(), before + 1);
}

void TestIbsG4Driver::refusedWrite()
{
    startBus("0103 0101 047d");
    driver->pump();
    QVERIFY((*board)("refuse-writes on"));
    MessageCapture capture("tarn.ibsg4");
    driver->updateIbsAnalogOutputs(array({1, 2, 3, 4}));
    QCOMPARE(capture.containing(QStringLiteral("error writing output data, result: 0xe0070004")).size(), 1);
    QVERIFY((*board)("refuse-writes off"));
    driver->updateIbsAnalogOutputs(array({1, 2, 3, 5}));
    QCOMPARE(board->outputs(6), (Words{0, 0, 1, 2, 3, 5}));
}

// Outputs the board refused are not lost: the next cycle with the bus running writes them, without
// waiting for the owner's next change, and once they are on the bus nothing more is written.
void TestIbsG4Driver::refusedWriteIsWrittenAgain()
{
    startBus("0103 0101 047d");
    driver->pump();
    QVERIFY((*board)("refuse-writes on"));
    driver->updateIbsDigitalOutputs(array({0x0101, 0x0202}));
    driver->updateIbsAnalogOutputs(array({1, 2, 3, 4}));
    const int before = board->writes();
    driver->pump(3);
    QCOMPARE(board->writes(), before);
    QVERIFY((*board)("refuse-writes off"));
    driver->pump();
    QCOMPARE(board->writes(), before + 1);
    QCOMPARE(board->outputs(6), (Words{0x0101, 0x0202, 1, 2, 3, 4}));
    driver->pump(3);
    QCOMPARE(board->writes(), before + 1);
}

// A read the board refuses every cycle is written once, and again when it comes back after a
// successful read; the input tables stay as they were meanwhile.
void TestIbsG4Driver::repeatedFailureLogsOnChange()
{
    startBus("0103 0101 047d");
    QVERIFY((*board)("input 0 0042"));
    driver->pump();
    QVERIFY((*board)("refuse-reads on"));
    QVERIFY((*board)("input 0 0043"));
    MessageCapture capture("tarn.ibsg4");
    driver->log.clear();
    driver->pump(50);
    const QString line = QStringLiteral("error reading input data, result: 0xe0070006");
    QCOMPARE(capture.containing(line).size(), 1);
    QCOMPARE(driver->log, QStringList());
    QVERIFY((*board)("refuse-reads off"));
    driver->pump();
    QCOMPARE(driver->log, QStringList{"digital 0x0043"});
    QVERIFY((*board)("refuse-reads on"));
    driver->pump(5);
    QCOMPARE(capture.containing(line).size(), 2);
}

void TestIbsG4Driver::inputsNotifiedOnlyOnChange()
{
    // An analog input module (class 1, two words) beside the digital one of the default table.
    QVarLengthArray<int, 256> list = TestDriver::sbxModuleList();
    list[7 * 4] = 0x0135;
    list[7 * 4 + 1] = 1;
    list[7 * 4 + 2] = 2;
    driver->updateIbsModuleList(list);
    startBus("0008 0103 0135 047d");
    QCOMPARE(driver->inputWords, 3);
    QVERIFY((*board)("input 0 8001"));
    QVERIFY((*board)("input 1 0100"));
    QVERIFY((*board)("input 2 0200"));
    QVERIFY((*board)("input 3 ffff")); // past the words in use
    driver->log.clear();
    driver->pump();
    QCOMPARE(driver->log, (QStringList{"analog 0x0100 0x0200", "digital 0x8001"}));
    driver->log.clear();
    driver->pump(3);
    QCOMPARE(driver->log, QStringList());
    QVERIFY((*board)("input 3 1234"));
    driver->pump();
    QCOMPARE(driver->log, QStringList());
    QVERIFY((*board)("input 0 8000"));
    driver->pump();
    QCOMPARE(driver->log, QStringList{"digital 0x8000"});
}

// The word counts of the module list come from the owner's table as an installer typed them. A
// count far beyond the 256-word image makes every module after it run past the image: those rows
// are skipped, and nothing is read or written outside the image.
void TestIbsG4Driver::wordCountsBeyondTheImage_data()
{
    QTest::addColumn<int>("inWords");
    QTest::addColumn<int>("outWords");
    QTest::addColumn<Words>("inputs");
    QTest::addColumn<Words>("image");

    const int largest = std::numeric_limits<int>::max();
    QTest::newRow("largest int, inputs") << largest << 0 << Words{0x1234} << Words{0x1111, 0x2222, 0};
    QTest::newRow("largest int, outputs") << 0 << largest << Words{0x1234, 0x5678} << Words{0x1111, 0, 0};
    QTest::newRow("largest int, both") << largest << largest << Words{0x1234} << Words{0x1111, 0, 0};
    QTest::newRow("one past the image") << 257 << 257 << Words{0x1234} << Words{0x1111, 0, 0};
}

void TestIbsG4Driver::wordCountsBeyondTheImage()
{
    QFETCH(int, inWords);
    QFETCH(int, outWords);
    QFETCH(Words, inputs);
    QFETCH(Words, image);

    // On the bus: a module of one word each way, one of the given counts, one of one word each way.
    QVarLengthArray<int, 256> list = TestDriver::sbxModuleList();
    const int rows[][4] = {{0x0135, 5, inWords, outWords}, {0x0136, 5, 1, 1}};
    std::copy(rows[0], rows[0] + 4, list.begin() + 7 * 4);
    std::copy(rows[1], rows[1] + 4, list.begin() + 8 * 4);
    driver->updateIbsModuleList(list);
    startBus("0103 0135 0136");
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    QVERIFY(driver->inputWords > 256 || driver->outputWords > 256);

    QVERIFY((*board)("input 0 1234"));
    QVERIFY((*board)("input 1 5678"));
    driver->log.clear();
    driver->pump();
    QStringList digital;
    for (quint16 w : inputs)
        digital << QStringLiteral("0x%1").arg(w, 4, 16, QLatin1Char('0'));
    QCOMPARE(driver->log, QStringList{QStringLiteral("digital ") + digital.join(QLatin1Char(' '))});
    const int before = board->writes();
    driver->updateIbsDigitalOutputs(array({0x1111, 0x2222, 0x3333}));
    QCOMPARE(board->writes(), before + 1);
    QCOMPARE(board->outputs(image.size()), image);
}

void TestIbsG4Driver::diagnosticWords_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("line");
    // Status bits 0x0002 / 0x0004 split the parameter into its two bytes; 0x0001 / 0x0008 keep it whole.
    QTest::newRow("peripheral fault") << "fault 0002 1234"
                                      << "diag 0x0082 0x0012 0x0034 0x0000";
    QTest::newRow("bus fault") << "fault 0004 abcd"
                               << "diag 0x0084 0x00ab 0x00cd 0x0000";
    QTest::newRow("user fault") << "fault 0001 1234"
                                << "diag 0x0081 0x0000 0x0000 0x1234";
    QTest::newRow("controller fault") << "fault 0008 0042"
                                      << "diag 0x0088 0x0000 0x0000 0x0042";
    QTest::newRow("both kinds") << "fault 0006 0102"
                                << "diag 0x0086 0x0001 0x0002 0x0000";
    QTest::newRow("no fault bit") << "fault 0100 5555"
                                  << "diag 0x0180 0x0000 0x0000 0x0000";
}

void TestIbsG4Driver::diagnosticWords()
{
    QFETCH(QString, fault);
    QFETCH(QString, line);
    driver->pump();
    driver->log.clear();
    QVERIFY((*board)(fault.toLatin1().constData()));
    driver->pump();
    QCOMPARE(driver->log, QStringList{line});
    driver->pump();
    QCOMPARE(driver->log, QStringList{line});
}

void TestIbsG4Driver::busStopIsNotified()
{
    startBus("0103 0101 047d");
    driver->pump();
    QVERIFY((*board)("stop"));
    driver->log.clear();
    driver->pump();
    QCOMPARE(driver->log, (QStringList{"status 0", "diag 0x0080 0x0000 0x0000 0x0000"}));
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusStopped);
}

// A board that no longer answers the diagnostic request shows no running bus: the bus counts as
// stopped (once, with one line), not as running for good while nothing reaches it; it counts as
// running again once the board answers so.
void TestIbsG4Driver::boardThatNoLongerAnswers()
{
    startBus("0103 0101 047d");
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    QVERIFY((*board)("silent-diagnostics on"));
    MessageCapture capture("tarn.ibsg4");
    driver->log.clear();
    driver->pump(20);
    QCOMPARE(driver->log, QStringList{"status 0"});
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusStopped);
    QCOMPARE(capture.containing(QStringLiteral("error reading IBS diagnostics, result: 0xe0070007")).size(), 1);
    QVERIFY((*board)("silent-diagnostics off"));
    driver->log.clear();
    driver->pump();
    QCOMPARE(driver->log, QStringList{"status 1"});
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
}

void TestIbsG4Driver::stopSendsAlarmStopAndCloses()
{
    board->sent();
    driver->stopIbsG4Driver();
    QCOMPARE(board->sent(), QStringList{"0x1303 0x0000"});
    QCOMPARE(driver->mailboxNode, 0);
    QCOMPARE(driver->dataNode, 0);
    QVERIFY(!driver->pollTimer && !driver->reconnectTimer);
    // Nothing reaches the board once the nodes are closed.
    MessageCapture capture("tarn.ibsg4");
    QVERIFY(!driver->runIbsBusCommand(IbsG4Driver::IbsCmdStartBus));
    driver->pump();
    QCOMPARE(board->sent(), QStringList());
    driver.reset();
}

// A bus that stops and is started again on another set of modules: the owner's words go where
// the new layout puts them, words given while the bus stood reach it once it runs, and the
// inputs read follow the new layout.
void TestIbsG4Driver::busRestartedOnAnotherModuleSet()
{
    startBus("0103 0101 047d");
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    driver->updateIbsDigitalOutputs(array({0x0011, 0x0022}));
    driver->updateIbsAnalogOutputs(array({1, 2, 3, 4}));
    QCOMPARE(board->outputs(6), (Words{0x0011, 0x0022, 1, 2, 3, 4}));
    QVERIFY((*board)("input 0 00aa"));
    driver->log.clear();
    driver->pump();
    QCOMPARE(driver->log, QStringList{"digital 0x00aa"});

    QVERIFY((*board)("stop"));
    driver->log.clear();
    driver->pump();
    QVERIFY2(driver->log.contains(QStringLiteral("status 0")), qPrintable(driver->log.join(QLatin1String("; "))));
    const int writesWhileRunning = board->writes();
    driver->updateIbsAnalogOutputs(array({5, 6, 7, 8}));
    QCOMPARE(board->writes(), writesWhileRunning);

    // The analog module now comes first, the digital one after it with its input at word 0 and
    // its output at word 4; the module that is gone takes no word.
    driver->log.clear();
    startBus("047d 0103");
    QCOMPARE(driver->actRows(), QStringLiteral("4,2,-1,0,0,4 | 3,5,0,1,4,1"));
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(board->writes(), writesWhileRunning + 1);
    QCOMPARE(board->outputs(5), (Words{5, 6, 7, 8, 0x0011}));
    // The digital module's input word stands where it stood: unchanged, it is not notified again.
    QVERIFY(!driver->log.contains(QStringLiteral("digital 0x00aa")));
    QVERIFY((*board)("input 0 00bb"));
    driver->log.clear();
    driver->pump();
    QCOMPARE(driver->log, QStringList{"digital 0x00bb"});
    // The next words of the owner are placed by the new layout as well.
    driver->updateIbsDigitalOutputs(array({0x0033}));
    QCOMPARE(board->outputs(5), (Words{5, 6, 7, 8, 0x0033}));
}

// A bus through a long life: read and started, a stop asked by the owner with new words given
// while it settles, a start by the reconnect timer on a bus that lacks a module, then on the
// whole bus, a cold start of the controller with words given during it, and an unload in the
// middle of start bus followed by a new driver on the stored tables. After every stretch the
// board holds the owner's latest words where the layout puts them, nothing is written while the
// bus does not run, and the inputs follow the board.
void TestIbsG4Driver::lifeOfTheBus()
{
    startBus("0008 0103 0101 047d");
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    driver->updateIbsDigitalOutputs(array({0x0011, 0x0022}));
    driver->updateIbsAnalogOutputs(array({1, 2, 3, 4}));
    QCOMPARE(board->outputs(6), (Words{0x0011, 0x0022, 1, 2, 3, 4}));

    // The owner stops the bus; words given while the stop settles wait for the next start.
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdStopBus));
    driver->pump(3);
    QCOMPARE(driver->busCommand, IbsG4Driver::IbsCmdStopBus);
    const int writesBeforeStop = board->writes();
    driver->updateIbsAnalogOutputs(array({5, 6, 7, 8}));
    QVERIFY(driver->pumpUntilIdle() > 0);
    driver->pump(2);
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusStopped);
    QCOMPARE(board->writes(), writesBeforeStop);

    // The reconnect timer finds the analog module gone: start bus ends short, the bus stays down
    // and nothing is written.
    QVERIFY((*board)("modules 0008 0103 0101"));
    MessageCapture capture("tarn.ibsg4");
    driver->ReconnectTimerTriggered();
    QVERIFY(driver->pumpUntilIdle() > 0);
    driver->pump(2);
    QCOMPARE(capture.containing(QStringLiteral("not enough Interbus-S modules available on bus..")).size(), 1);
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusStopped);
    QCOMPARE(board->writes(), writesBeforeStop);

    // The module is back: the next attempt starts the bus with the words given while it stood.
    QVERIFY((*board)("modules 0008 0103 0101 047d"));
    driver->ReconnectTimerTriggered();
    QVERIFY(driver->pumpUntilIdle() > 0);
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(board->outputs(6), (Words{0x0011, 0x0022, 5, 6, 7, 8}));
    QVERIFY((*board)("input 0 0081"));
    driver->log.clear();
    driver->pump();
    QCOMPARE(driver->log, QStringList{"digital 0x0081"});

    // A cold start clears the board's image and the actual configuration; words given meanwhile
    // reach the bus with the next start, beside the ones given before.
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdResetController));
    driver->updateIbsDigitalOutputs(array({0x0033, 0x0044}));
    QVERIFY(driver->pumpUntilIdle() > 0);
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusStopped);
    QCOMPARE(board->outputs(6), Words(6, 0));
    for (int row = 0; row < IbsG4Driver::BusRows; ++row)
        QCOMPARE(driver->busConfigAct[row * IbsG4Driver::ActColumns + 1], int(IbsG4Driver::IbsClassNone));
    driver->ReconnectTimerTriggered();
    QVERIFY(driver->pumpUntilIdle() > 0);
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(board->outputs(6), (Words{0x0033, 0x0044, 5, 6, 7, 8}));

    // Unloaded in the middle of start bus: the bus is stopped and the nodes closed.
    const QVarLengthArray<int, 256> storedReference = driver->busConfigRef;
    QVERIFY(driver->runIbsBusCommand(IbsG4Driver::IbsCmdStartBus));
    driver->pump(3);
    QVERIFY(driver->busCommand == IbsG4Driver::IbsCmdStartBus);
    board->sent();
    driver->stopIbsG4Driver();
    QCOMPARE(board->sent(), QStringList{"0x1303 0x0000"});
    driver.reset();

    // A new driver on the stored tables and words: its first start brings them to the bus, and
    // the inputs it reads first are notified.
    driver = std::make_unique<TestDriver>();
    driver->updateIbsModuleList(TestDriver::sbxModuleList());
    driver->updateIbsBusConfigRef(storedReference);
    driver->updateIbsDigitalOutputs(array({0x0055, 0x0066}));
    driver->updateIbsAnalogOutputs(array({9, 10, 11, 12}));
    driver->startPumped();
    const int writesBeforeRestart = board->writes();
    driver->pump(5);
    QCOMPARE(board->writes(), writesBeforeRestart);
    driver->ReconnectTimerTriggered();
    QVERIFY(driver->pumpUntilIdle() > 0);
    driver->pump();
    QCOMPARE(driver->busStatus, IbsG4Driver::IbsBusRunning);
    QCOMPARE(board->writes(), writesBeforeRestart + 1);
    QCOMPARE(board->outputs(6), (Words{0x0055, 0x0066, 9, 10, 11, 12}));
    QVERIFY(driver->log.contains(QStringLiteral("digital 0x0081")));
}

// Random stories of a bus's life: the owner's words and commands, confirmations withheld or
// refused, the bus stopping by itself, writes refused, a board that stops answering its
// diagnostics, the poll cycle changed, the reconnect timer firing at any moment. Whenever the
// bus runs with no command after a full cycle, the board holds the owner's latest words; nothing
// is written while it does not run; and once the faults are gone the bus runs again.
void TestIbsG4Driver::outputsSurviveEveryStory_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {5u, 23u, 64u, 1001u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestIbsG4Driver::outputsSurviveEveryStory()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    startBus("0008 0103 0101 047d");
    driver->pump();
    Words digital{0, 0};
    Words analog{0, 0, 0, 0};
    QStringList story;
    const auto fail = [&](const QString& what) {
        return qPrintable(what + QStringLiteral(" after: ") + story.join(QStringLiteral("; ")));
    };
    const char* faults[] = {"withhold 8750", "withhold 9303", "withhold 8710", "withhold 8714", "withhold 8760",
                            "withhold 830b", "withhold 8701", "negative 8710", "negative 8701", "negative 8714",
                            "stop",          "refuse-writes on", "silent-diagnostics on", "short 830b 12", "short 8750 3", "short 8701 2", "never-ready on", "refuse-reads on"};
    const char* cures[] = {"withhold none", "negative none", "refuse-writes off", "silent-diagnostics off", "short none", "never-ready off", "refuse-reads off"};
    const IbsG4Driver::IbsBusCommandTyp commands[] = {
        IbsG4Driver::IbsCmdStopBus, IbsG4Driver::IbsCmdResetModuleError, IbsG4Driver::IbsCmdReadPhysConfig,
        IbsG4Driver::IbsCmdResetController};
    bool refusing = false;
    bool blind = false;
    quint16 input = 0;
    for (int step = 0; step < 300; ++step) {
        const int action = int(random.bounded(100));
        if (action < 20) {
            for (quint16& w : digital)
                w = quint16(random.bounded(0x10000));
            driver->updateIbsDigitalOutputs(array(digital));
            story << QStringLiteral("digital");
        }
        else if (action < 40) {
            for (quint16& w : analog)
                w = quint16(random.bounded(0x10000));
            driver->updateIbsAnalogOutputs(array(analog));
            story << QStringLiteral("analog");
        }
        else if (action < 48) {
            const auto command = commands[random.bounded(int(sizeof commands / sizeof commands[0]))];
            const bool ran = driver->runIbsBusCommand(command);
            story << QStringLiteral("command %1 %2").arg(int(command)).arg(ran);
        }
        else if (action < 55) {
            const char* fault = faults[random.bounded(int(sizeof faults / sizeof faults[0]))];
            QVERIFY((*board)(fault));
            refusing = refusing || QByteArray(fault) == "refuse-writes on";
            blind = blind || QByteArray(fault) == "refuse-reads on";
            story << QLatin1String(fault);
        }
        else if (action < 65) {
            const char* cure = cures[random.bounded(int(sizeof cures / sizeof cures[0]))];
            QVERIFY((*board)(cure));
            refusing = refusing && QByteArray(cure) != "refuse-writes off";
            blind = blind && QByteArray(cure) != "refuse-reads off";
            story << QLatin1String(cure);
        }
        else if (action < 72) {
            driver->ReconnectTimerTriggered();
            driver->setReconnectTimer(0);
            story << QStringLiteral("reconnect");
        }
        else if (action < 73) {
            input = quint16(random.bounded(0x10000));
            QVERIFY((*board)(QByteArray("input 0 ") + QByteArray::number(input, 16)));
            story << QStringLiteral("input %1").arg(input, 4, 16, QLatin1Char('0'));
        }
        else if (action < 75) {
            const int cycle = QList<int>{7, 20, 100}[int(random.bounded(3))];
            driver->setPollCycleTimer(cycle);
            driver->setPollCycleTimer(0);
            story << QStringLiteral("cycle %1").arg(cycle);
        }
        else {
            const int writesBefore = board->writes();
            const int cycles = 1 + int(random.bounded(40));
            for (int i = 0; i < cycles; ++i) {
                const bool wasRunning = driver->busStatus == IbsG4Driver::IbsBusRunning;
                const int before = board->writes();
                driver->pump();
                const bool running = driver->busStatus == IbsG4Driver::IbsBusRunning;
                QVERIFY2(board->writes() == before || running || wasRunning,
                         fail(QStringLiteral("written while the bus did not run")));
            }
            story << QStringLiteral("pump %1").arg(cycles);
            Q_UNUSED(writesBefore);
            if (driver->busStatus == IbsG4Driver::IbsBusRunning && driver->busCommand == IbsG4Driver::IbsCmdNone &&
                !refusing) {
                driver->pump();
                if (driver->busStatus == IbsG4Driver::IbsBusRunning && driver->busCommand == IbsG4Driver::IbsCmdNone) {
                    QVERIFY2(board->outputs(6) == (Words{digital[0], digital[1], analog[0], analog[1], analog[2], analog[3]}),
                             fail(QStringLiteral("the board holds other words")));
                    // The inputs the owner was last told are the board's.
                    const QStringList told = driver->log.filter(QStringLiteral("digital "));
                    if (!blind && input != 0)
                        QVERIFY2(!told.isEmpty() && told.last() == QStringLiteral("digital 0x%1").arg(input, 4, 16, QLatin1Char('0')),
                                 fail(QStringLiteral("the owner was told %1").arg(told.isEmpty() ? QString() : told.last())));
                }
            }
        }
    }

    // The faults gone, the bus runs again with the latest words.
    for (const char* cure : cures)
        QVERIFY((*board)(cure));
    driver->setPollCycleTimer(20);
    driver->setPollCycleTimer(0);
    QVERIFY(driver->pumpUntilIdle(5000) > 0 || driver->busCommand == IbsG4Driver::IbsCmdNone);
    driver->ReconnectTimerTriggered();
    driver->setReconnectTimer(0);
    QVERIFY(driver->pumpUntilIdle(5000) > 0);
    driver->pump(2);
    QVERIFY2(driver->busStatus == IbsG4Driver::IbsBusRunning, fail(QStringLiteral("the bus does not run")));
    QVERIFY2(board->outputs(6) == (Words{digital[0], digital[1], analog[0], analog[1], analog[2], analog[3]}),
             fail(QStringLiteral("the board holds other words at the end")));
}

QTEST_GUILESS_MAIN(TestIbsG4Driver)
#include "tst_ibsg4driver.moc"
