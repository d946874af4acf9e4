// The rack simulator behind the MXIO calls: its file, its answers, its faults and its write log.

#include "mxio.h"
#include "mxiosimulator.h"
#include "simfile.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using mxiosim::Simulator;

namespace {

// The environment test reads these values back through the MXIO calls, so a change here needs the
// matching change there. Hex and decimal numbers are mixed, as are commas with and without a
// space, so the test also covers the number parsing. The slots list starts at slot 1: in3 belongs
// to 0x1800, the third entry.
const QByteArray kFile = R"(; two racks and the library
[library]
version = 0x2610
builddate = 0x20121224

[first rack]
address = sim-a
slots = 0x2600, 0x3402, 0x1800, 0x4402, 0x6200
firmware = 2.1.0.7
firmwaredate = 2012-03-09
status2 = 0x20
in2 = 4, 32768, 20, 0x10
in3 = 0xA5
out1 = 0x8001
out4 = 1.5,2.5
in5 = 21.5,22.5

[second]
address = sim-b
online = false
)";

// Folds handle and error code into one number: the handle on success, the negated code on failure,
// so -2001 means that the connect answered 2001. The library is initialised on each call, which
// tests that check the init count have to balance with MXEIO_Exit.
int32_t connectTo(const char* address)
{
    int32_t handle = -1;
    MXEIO_Init();
    const int32_t code = MXEIO_Connect(address, 502, 1000, &handle);
    return code == 0 ? handle : -code;
}

// Runs `call` on a thread of its own and tells whether it came back within 30 s. A call stuck in
// opening `fifo` is then freed by opening the other end, so a failing check does not hang.
bool returnsWithoutWaiting(const std::function<void()>& call, const QByteArray& fifo)
{
    // The thread works on these locals by reference, so the function must not return before the
    // join. The flag is read and written under the mutex.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread([&] {
        call();
        // Setting the flag under the lock keeps the waiter from missing the change between its
        // check and its sleep.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    // The wait gives the value of the flag at its end. It is kept before the loop below frees a
    // stuck call, so a call that comes back only with that help still counts as stuck.
    const bool returned = finished.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    while (!done) {
        // The lock is given up while the pipe is opened, so that the freed thread can set the
        // flag.
        lock.unlock();
        // Both directions are tried because the call may be stuck opening the pipe for reading or
        // for writing. With O_NONBLOCK the helper does not get stuck itself: opening for writing
        // fails at once while there is no reader, opening for reading succeeds at once. The loop
        // repeats this, as one short opening may come too early.
        for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
            const int fd = ::open(fifo.constData(), flags);
            if (fd >= 0)
                ::close(fd);
        }
        lock.lock();
        finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    }
    lock.unlock();
    thread.join();
    return returned;
}

} // namespace

// The tests talk to the simulator from two sides: through the MXIO calls as a driver would, and
// through the static Simulator functions that set up racks and look at the result. The simulator
// state belongs to the whole process, so each test relies on init() for a fresh start.
class TestMxioSim : public QObject {
    Q_OBJECT

    SimFile envFile;
    // The simulator's time in tests that install it with setClock. It stands still until a test
    // moves it, so the interval between looks at the file is crossed exactly where a test wants
    // it.
    double now = 0.0;

private slots:
    // The variable has to be set before the first MXIO call of the process. QtTest runs this
    // function ahead of all tests.
    void initTestCase()
    {
        QVERIFY(envFile.write(kFile));
        qputenv("TARN_MXIO_SIM", QFile::encodeName(envFile.path()));
    }

    // QtTest runs this before each test function and again before each data row, so the rows of
    // one test do not see each other's racks.
    void init()
    {
        // A reset drops the racks of the file named by the environment, although the variable
        // stays set, as noFileNoRacks shows. The environment test must therefore run without one.
        if (qstrcmp(QTest::currentTestFunction(), "environmentNamesTheFile") != 0)
            Simulator::reset();
        now = 0.0;
    }

    // Runs first: the first MXIO call of the process reads the file.
    void environmentNamesTheFile()
    {
        QCOMPARE(MXIO_GetDllVersion(), 0x2610);
        QCOMPARE(MXIO_GetDllBuildDate(), 0x20121224u);
        const int32_t h = connectTo("sim-a");
        QVERIFY(h >= 0);
        uint16_t amount = 0;
        // The amount counts the five listed modules and not slot 0, which the loop below reads as
        // a sixth type, 0x4200.
        QCOMPARE(E42_ReadSlotAmount(h, &amount), 0);
        QCOMPARE(amount, uint16_t(5));
        const uint16_t types[] = {0x4200, 0x2600, 0x3402, 0x1800, 0x4402, 0x6200};
        for (uint8_t slot = 0; slot < 6; ++slot) {
            uint16_t type = 0;
            QCOMPARE(MXIO_GetModuleType(h, slot, &type), 0);
            QCOMPARE(type, types[slot]);
        }
        uint8_t revision[4] = {};
        QCOMPARE(E42_ReadFirmwareRevision(h, revision), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(revision), 4), QByteArray("\x02\x01\x00\x07", 4));
        uint16_t date[2] = {};
        QCOMPARE(E42_ReadFirmwareDate(h, date), 0);
        // The date comes as two words whose hex digits read as decimal ones: 2012-03-09 gives
        // 0x2012 in the second word and 0x0309 in the first.
        QCOMPARE(date[1], uint16_t(0x2012));
        QCOMPARE(date[0], uint16_t(0x0309));
        uint16_t w1 = 0;
        uint16_t w2 = 0;
        QCOMPARE(E42_ReadStatus(h, &w1, &w2), 0);
        // The file has no status1 key for this rack, so 1 is the default of the first status word.
        QCOMPARE(w1, uint16_t(1));
        QCOMPARE(w2, uint16_t(0x20));
        uint32_t bits = 0;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 16, &bits), 0);
        QCOMPARE(bits, 0x8001u);
        // Four channels from channel 4 of 0xA5 are its upper half, moved down to bit 0: 0xA.
        QCOMPARE(E42_DI_Reads(h, 3, 4, 4, &bits), 0);
        QCOMPARE(bits, 0xAu);
        double values[4] = {};
        QCOMPARE(E42_AI_Reads(h, 2, 0, 4, values), 0);
        QCOMPARE(values[1], 32768.0);
        // The fourth input is written as 0x10 in the file, so hex is accepted for analog values
        // too.
        QCOMPARE(values[3], 16.0);
        QCOMPARE(E42_AO_Reads(h, 4, 0, 4, values), 0);
        QCOMPARE(values[0], 1.5);
        // The file gives two values for slot 4; channels without one read as 0.
        QCOMPARE(values[2], 0.0);
        // The result is stored from the start of the buffer, whatever the first channel: channel 1
        // arrives in values[0].
        QCOMPARE(E42_RTD_Reads(h, 5, 1, 1, values), 0);
        QCOMPARE(values[0], 22.5);
        // A rack that is off line and an address that no rack has give the same answer.
        QCOMPARE(connectTo("sim-b"), -2001);
        QCOMPARE(connectTo("sim-c"), -2001);
    }

    // After a reset the library answers with its built-in version and date and knows no rack. A
    // missing file is reported as false and adds none.
    void noFileNoRacks()
    {
        QCOMPARE(MXIO_GetDllVersion(), 0x2500);
        QCOMPARE(MXIO_GetDllBuildDate(), 0x20100615u);
        QCOMPARE(connectTo("sim-a"), -2001);
        QVERIFY(!Simulator::setConfigFile(envFile.dir() + QStringLiteral("/missing.ini")));
        QCOMPARE(connectTo("sim-a"), -2001);
    }

    void callErrors()
    {
        // The list fills slots 1 to 5 in order, so 0x1600 is slot 3 and 0x6201 slot 5. The checks
        // below pair these slots with calls that do not fit them.
        Simulator::addRack(QStringLiteral("r"), {0x2400, 0x3402, 0x1600, 0x4202, 0x6201});
        const int32_t h = connectTo("r");
        QVERIFY(h >= 0);
        uint32_t bits = 0;
        double values[4] = {};
        uint16_t type = 0;
        QCOMPARE(MXIO_GetModuleType(h, 6, &type), 4003);
        QCOMPARE(E42_DO_Reads(h, 6, 0, 1, &bits), 4003);
        // Slot 0 has a module type but no channels, so reading outputs there fails like an absent
        // slot.
        QCOMPARE(E42_DO_Reads(h, 0, 0, 1, &bits), 4003);
        // A module of the wrong kind answers 4005 to the digital calls and 4006 to the analog, RTD
        // and TC calls.
        QCOMPARE(E42_DI_Reads(h, 1, 0, 1, &bits), 4005);
        QCOMPARE(E42_DO_Writes(h, 3, 0, 1, 1), 4005);
        QCOMPARE(E42_AI_Reads(h, 3, 0, 1, values), 4006);
        QCOMPARE(E42_AO_Writes(h, 2, 0, 1, values), 4006);
        QCOMPARE(E42_RTD_Reads(h, 5, 0, 1, values), 4006);
        QCOMPARE(E42_TC_Reads(h, 5, 0, 2, values), 0);
        // Channels 3 and 4 are asked for, but the module ends at channel 3. A count of 0 is
        // refused with the same code.
        QCOMPARE(E42_DO_Reads(h, 1, 3, 2, &bits), 4004);
        QCOMPARE(E42_DO_Reads(h, 1, 0, 0, &bits), 4004);
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, nullptr), 1003);
        values[0] = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE(E42_AO_Writes(h, 4, 0, 1, values), 4008);
        // No connection was given this number, so it stands for an unknown handle.
        QCOMPARE(E42_DO_Reads(h + 100, 1, 0, 1, &bits), 4002);
        QCOMPARE(MXEIO_Disconnect(h + 100), 4002);
        // Connecting needs an initialised library.
        QCOMPARE(Simulator::initCount(), 1);
        QCOMPARE(MXEIO_Exit(), 0);
        // One exit too many still answers 0, and the count stays at 0 instead of going negative.
        QCOMPARE(MXEIO_Exit(), 0);
        QCOMPARE(Simulator::initCount(), 0);
        int32_t other = -1;
        // This calls MXEIO_Connect directly, as connectTo would initialise the library again and
        // hide the error.
        QCOMPARE(MXEIO_Connect("r", 502, 100, &other), 2002);
        // A handle opened earlier can still be closed after the library was exited.
        QCOMPARE(MXEIO_Disconnect(h), 0);
        QCOMPARE(Simulator::openHandles(), 0);
    }

    // Going off line does not cost the connection: the handle that answers 2001 here works again
    // once the rack is back, without a new connect.
    void offLineAndBack()
    {
        Simulator::addRack(QStringLiteral("r"), {0x2400});
        const int32_t h = connectTo("r");
        QVERIFY(h >= 0);
        Simulator::setOnline(QStringLiteral("r"), false);
        uint32_t bits = 0;
        uint8_t state = 0;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 2001);
        QCOMPARE(MXEIO_CheckConnection(h, 100, &state), 2001);
        QCOMPARE(MXIO_Restart(h), 2001);
        QCOMPARE(connectTo("r"), -2001);
        Simulator::setOnline(QStringLiteral("r"), true);
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
        // A rack that vanished answers like one off line.
        QVERIFY(Simulator::removeRack(QStringLiteral("r")));
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 2001);
    }

    void rackStartedAgain_data()
    {
        QTest::addColumn<bool>("removedFirst");
        QTest::newRow("replaced in place") << false;
        QTest::newRow("removed, then added") << true;
    }

    // A rack that starts again (power cycled, exchanged) knows nothing of the connections made to
    // the one before: a handle to it answers a dropped socket once and is dead; a new connection
    // reaches the rack as it now is.
    void rackStartedAgain()
    {
        QFETCH(bool, removedFirst);
        Simulator::addRack(QStringLiteral("r"), {0x2400});
        Simulator::addRack(QStringLiteral("s"), {0x2400});
        const int32_t h = connectTo("r");
        const int32_t k = connectTo("s");
        QVERIFY(h >= 0);
        // These outputs are set so that the check further down can tell the new rack, which starts
        // at 0, from the old one.
        QCOMPARE(E42_DO_Writes(h, 1, 0, 4, 0x5), 0);
        uint32_t bits = 0;
        if (removedFirst) {
            QVERIFY(Simulator::removeRack(QStringLiteral("r")));
            // While the rack is absent the handle answers 2001 and stays open. It is dropped at
            // the first call after the rack is back.
            QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 2001);
        }
        Simulator::addRack(QStringLiteral("r"), {0x2400});
        // The handle to the other rack is open as well, so the test compares with this count and
        // not with 0.
        const int before = Simulator::openHandles();
        // This call finds that the rack has started again: it closes the handle and does not
        // write, which is why the outputs are still 0 below. From then on the handle is unknown
        // and answers 4002.
        QCOMPARE(E42_DO_Writes(h, 1, 0, 4, 0x3), 2005);
        QCOMPARE(Simulator::openHandles(), before - 1);
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 4002);
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("r"), 1), 0u);
        // The other rack's connection is not touched.
        QCOMPARE(E42_DO_Reads(k, 1, 0, 4, &bits), 0);
        QCOMPARE(MXEIO_Disconnect(h), 4002);
        MXEIO_Exit();
        const int32_t again = connectTo("r");
        QVERIFY(again >= 0);
        QCOMPARE(E42_DO_Writes(again, 1, 0, 4, 0x3), 0);
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("r"), 1), 3u);
        // Made after the start, the new connection lives on.
        QCOMPARE(E42_DO_Reads(again, 1, 0, 4, &bits), 0);
        QCOMPARE(bits, 3u);
    }

    void faultsOnDemand()
    {
        Simulator::addRack(QStringLiteral("r"), {0x2400});
        Simulator::addRack(QStringLiteral("s"), {0x2400});
        const int32_t h = connectTo("r");
        const int32_t k = connectTo("s");
        // The fault is bound to one rack and one call and lasts for two calls. The write to the
        // other rack in between neither fails nor uses one up.
        Simulator::failNext(QStringLiteral("r"), QStringLiteral("E42_DO_Writes"), 2004, 2);
        QCOMPARE(E42_DO_Writes(k, 1, 0, 1, 1), 0);
        QCOMPARE(E42_DO_Writes(h, 1, 0, 1, 1), 2004);
        QCOMPARE(E42_DO_Writes(h, 1, 0, 1, 1), 2004);
        // A write that is made to fail leaves the outputs as they were.
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("r"), 1), 0u);
        QCOMPARE(E42_DO_Writes(h, 1, 0, 1, 1), 0);
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("r"), 1), 1u);
        // Any rack, and a dropped socket kills the handle.
        Simulator::failNext(QString(), QStringLiteral("E42_ReadStatus"), 2005);
        uint16_t w1 = 0;
        uint16_t w2 = 0;
        // The fault is for any rack, so the first caller takes it. It lasts for one call, and the
        // status read through the other handle then succeeds.
        QCOMPARE(E42_ReadStatus(k, &w1, &w2), 2005);
        QCOMPARE(E42_ReadStatus(k, &w1, &w2), 4002);
        QCOMPARE(E42_ReadStatus(h, &w1, &w2), 0);
        // Calls that failed are counted too: two faults and one success on this rack.
        QCOMPARE(Simulator::calls(QStringLiteral("r"), QStringLiteral("E42_DO_Writes")), quint64(3));
        // The call with the dead handle counts here as well: one answered 2005, one 4002 and one
        // 0.
        QCOMPARE(Simulator::calls(QString(), QStringLiteral("E42_ReadStatus")), quint64(3));
        Simulator::setVersion(0x2400);
        QCOMPARE(MXIO_GetDllVersion(), 0x2400);
    }

    // The row "other" shows that a restart does not simply clear a bit: 3 becomes 1, but 2 stays
    // 2.
    void restart_data()
    {
        QTest::addColumn<int>("word1");
        QTest::addColumn<int>("after");
        QTest::newRow("bus error") << 3 << 1;
        QTest::newRow("other") << 2 << 2;
        QTest::newRow("running") << 1 << 1;
    }

    void restart()
    {
        QFETCH(int, word1);
        QFETCH(int, after);
        // A rack without modules is valid. The amount is preset to 9 below so that the 0 must come
        // from the call.
        Simulator::addRack(QStringLiteral("r"), {});
        Simulator::setStatusWords(QStringLiteral("r"), uint16_t(word1), 5);
        const int32_t h = connectTo("r");
        QCOMPARE(E42_ClearSafeStatus(h), 0);
        QCOMPARE(MXIO_Restart(h), 0);
        uint16_t w1 = 0;
        uint16_t w2 = 0;
        QVERIFY(Simulator::statusWords(QStringLiteral("r"), w1, w2));
        QCOMPARE(int(w1), after);
        // The restart leaves the second status word alone.
        QCOMPARE(w2, uint16_t(5));
        uint16_t amount = 9;
        QCOMPARE(E42_ReadSlotAmount(h, &amount), 0);
        QCOMPARE(amount, uint16_t(0));
    }

    void writeLog()
    {
        SimFile file;
        const QString log = file.dir() + QStringLiteral("/writes.log");
        QVERIFY(file.write("[library]\nwritelog = " + QFile::encodeName(log) +
                           "\n[r]\naddress = 192.168.1.5\nslots = 0x2600,0x4402\n"));
        QVERIFY(Simulator::setConfigFile(file.path()));
        Simulator::setClock([this] { return now; });
        const int32_t h = connectTo("192.168.1.5");
        now = 1234.5;
        // The low three bits of 0xFD are 101, so 5 is logged. Written from channel 1 on they
        // become 0xA, which is what the outputs show below.
        QCOMPARE(E42_DO_Writes(h, 1, 1, 3, 0xFD), 0); // bits beyond the count are not written
        now = 1300.0004;
        // The sum is not exactly 0.3 in binary, and the log shows it rounded to 0.3. Whole numbers
        // appear without decimals and small ones with an exponent.
        const double values[] = {0.1 + 0.2, -4.0, 1e-7};
        QCOMPARE(E42_AO_Writes(h, 2, 1, 3, values), 0);
        QCOMPARE(E42_DO_Writes(h, 1, 0, 17, 1), 4004); // failed writes are not logged
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("1234.500 192.168.1.5 1 DO 1 3 5\n"
                                "1300.000 192.168.1.5 2 AO 1 3 0.3,-4,1e-07\n"));
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("192.168.1.5"), 1), 0xAu);
        // The list in memory is separate from the log file and stays empty until recording is
        // switched on.
        QVERIFY(Simulator::writeLog().isEmpty());
        Simulator::setRecordWrites(true);
        Simulator::setWriteLogFile(QString());
        QCOMPARE(E42_DO_Writes(h, 1, 15, 1, 1), 0);
        QCOMPARE(Simulator::writeLog(), QStringList{QStringLiteral("1300.000 192.168.1.5 1 DO 15 1 1")});
        // The file is still open and read to its end, so an empty result proves that the last
        // write was not added to it.
        QCOMPARE(f.readAll(), QByteArray());
    }

    // Edits of the file reach the racks at the next call after the look interval; outputs and
    // status words changed by calls stay unless their own keys changed.
    void fileReload()
    {
        SimFile file;
        const QByteArray head = "[r]\naddress = r\nslots = 0x2400,0x1400\n";
        QVERIFY(file.write(head + "out1 = 0x1\nin2 = 0x1\nstatus1 = 3\n"));
        Simulator::setClock([this] { return now; });
        QVERIFY(Simulator::setConfigFile(file.path()));
        const int32_t h = connectTo("r");
        // This write and the restart move outputs and status away from what the file says, 0x1 and
        // 3, so a reread that wrongly restored them would show.
        QCOMPARE(E42_DO_Writes(h, 1, 0, 4, 0x6), 0);
        QCOMPARE(MXIO_Restart(h), 0);

        QVERIFY(file.write(head + "out1 = 0x1\nin2 = 0x8\nstatus1 = 3\n"));
        uint32_t bits = 0;
        now += 50;
        QCOMPARE(E42_DI_Reads(h, 2, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x1u); // not looked at yet
        // Now 110 have passed since the file was set, which is beyond the look interval; the 50
        // before were not.
        now += 60;
        QCOMPARE(E42_DI_Reads(h, 2, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x8u);
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x6u);
        uint16_t w1 = 0;
        uint16_t w2 = 0;
        QCOMPARE(E42_ReadStatus(h, &w1, &w2), 0);
        QCOMPARE(w1, uint16_t(1));

        // 0x3 is the same number as 3, yet the status word is set again. A key counts as changed
        // when its text differs, not its value.
        QVERIFY(file.write(head + "out1 = 0x9\nin2 = 0x8\nstatus1 = 0x3\n"));
        now += 200;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x9u);
        QCOMPARE(E42_ReadStatus(h, &w1, &w2), 0);
        QCOMPARE(w1, uint16_t(3));

        // A file that is gone for a moment keeps the racks.
        QVERIFY(QFile::remove(file.path()));
        now += 200;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
    }

    // File systems stamp a file with a coarse clock: two rewrites of the same size within one tick
    // carry one modification time. The second is taken all the same, at the next look; a rack
    // left with the inputs of the first would show them until the file changes again.
    void rewriteWithinOneClockTick()
    {
        SimFile file;
        const QByteArray head = "[r]\naddress = r\nslots = 0x2400,0x1400\n";
        QVERIFY(file.write(head + "in2 = 0x1\n"));
        Simulator::setClock([this] { return now; });
        QVERIFY(Simulator::setConfigFile(file.path()));
        const int32_t h = connectTo("r");
        uint32_t bits = 0;
        QCOMPARE(E42_DI_Reads(h, 2, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x1u);

        const QDateTime stamp = QFileInfo(file.path()).lastModified();
        QFile f(file.path());
        // The new content has the same length as the old, so neither size nor time gives the
        // change away.
        QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QVERIFY(f.write(head + "in2 = 0x8\n") > 0);
        // The data must reach the file before its time is set back, as a later write would stamp
        // it anew.
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        f.close();
        // This guards the test itself: with a different time the reread would prove nothing.
        QCOMPARE(QFileInfo(file.path()).lastModified(), stamp);

        now += 200;
        QCOMPARE(E42_DI_Reads(h, 2, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x8u);
        // Outputs set by the calls stay, as at every reread that leaves their keys as they were.
        QCOMPARE(E42_DO_Writes(h, 1, 0, 4, 0x6), 0);
        now += 200;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x6u);
    }

    // An editor saving the file may leave it empty, or with only its first racks, for a moment:
    // the racks read back afterwards keep what the calls gave them.
    void racksBackAfterAShortRead_data()
    {
        QTest::addColumn<QByteArray>("between");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("first rack only") << QByteArray("[a]\naddress = a\nslots = 0x2400\n");
    }

    void racksBackAfterAShortRead()
    {
        QFETCH(QByteArray, between);
        SimFile file;
        // The output values differ from those the calls write below, so a rack rebuilt from the
        // file alone would be noticed.
        const QByteArray whole = "[a]\naddress = a\nslots = 0x2400\n"
                                 "[r]\naddress = r\nslots = 0x2400,0x4402\nout1 = 0x1\nout2 = 1,2\n";
        QVERIFY(file.write(whole));
        Simulator::setClock([this] { return now; });
        QVERIFY(Simulator::setConfigFile(file.path()));
        const int32_t h = connectTo("r");
        QVERIFY(h > 0);
        QCOMPARE(E42_DO_Writes(h, 1, 0, 4, 0x6), 0);
        const double written[2] = {3.5, 7.25};
        QCOMPARE(E42_AO_Writes(h, 2, 0, 2, written), 0);

        QVERIFY(file.write(between));
        now += 200;
        uint32_t bits = 0;
        // The rack is gone for the moment, but the handle lives on and works again below. Unlike a
        // rack added anew by addRack, one that returns through the file does not answer 2005.
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 2001);

        QVERIFY(file.write(whole));
        now += 200;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x6u);
        double values[2] = {};
        QCOMPARE(E42_AO_Reads(h, 2, 0, 2, values), 0);
        QCOMPARE(values[0], 3.5);
        QCOMPARE(values[1], 7.25);

        // A changed output key still sets the outputs.
        QVERIFY(file.write(between));
        now += 200;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 2001);
        // The replacement is made on a copy, as replace() changes the array it is called on.
        QVERIFY(file.write(QByteArray(whole).replace("out1 = 0x1", "out1 = 0x9")));
        now += 200;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
        QCOMPARE(bits, 0x9u);
    }

    // Each mistake costs as little as possible. A bad version leaves the default, a bad slot list
    // drops its rack, and a second section with a known address is ignored, so slot 1 keeps
    // 0x2400. A key for a slot that does not exist does not stop the keys after it.
    void fileMistakesAreSkipped()
    {
        SimFile file;
        QVERIFY(file.write("[library]\nversion = banana\n"
                           "[no address]\nslots = 0x2400\n"
                           "[bad slots]\naddress = bad\nslots = 0x2400,zz\n"
                           "[good]\naddress = good\nslots = 0x2400\nfirmware = 1.2.3\nin7 = 4\nout1 = 0x1\n"
                           "[again]\naddress = good\nslots = 0x1400\n"
                           "stray line\n"));
        QVERIFY(Simulator::setConfigFile(file.path()));
        QCOMPARE(MXIO_GetDllVersion(), 0x2500);
        QCOMPARE(connectTo("bad"), -2001);
        const int32_t h = connectTo("good");
        QVERIFY(h >= 0);
        uint16_t type = 0;
        QCOMPARE(MXIO_GetModuleType(h, 1, &type), 0);
        QCOMPARE(type, uint16_t(0x2400));
        uint8_t revision[4] = {};
        QCOMPARE(E42_ReadFirmwareRevision(h, revision), 0);
        // A revision of three parts is ignored as a whole and the default stays. Had it been taken
        // in part, the second byte would be 2.
        QCOMPARE(revision[0], uint8_t(1));
        QCOMPARE(revision[1], uint8_t(0));
        uint32_t bits = 0;
        QCOMPARE(E42_DO_Reads(h, 1, 0, 4, &bits), 0);
        QCOMPARE(bits, 1u);
    }

    // A simulator file that is a pipe or a device is no rack list: it is refused at once, and
    // the racks known stay, instead of the call waiting for a writer or reading device bytes.
    void simulatorFileThatIsNoFile_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("named pipe") << true;
        QTest::newRow("device") << false;
    }

    void simulatorFileThatIsNoFile()
    {
        QFETCH(bool, pipe);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(pipe ? dir.filePath(QStringLiteral("racks.ini")) : "/dev/zero");
        if (pipe)
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        // This rack must outlive the refused file.
        Simulator::addRack(QStringLiteral("r"), {0x2400});
        // Preset to the wrong answer, so that false can only come from the call.
        bool read = true;
        QVERIFY(returnsWithoutWaiting([&] { read = Simulator::setConfigFile(QFile::decodeName(path)); }, path));
        QVERIFY(!read);
        const int32_t h = connectTo("r");
        QVERIFY(h >= 0);
        uint16_t type = 0;
        QCOMPARE(MXIO_GetModuleType(h, 1, &type), 0);
        QCOMPARE(type, uint16_t(0x2400));
    }

    // A write log that is a pipe nobody reads does not hold the writing call; the write itself
    // is carried out.
    void writeLogIntoAPipeNobodyReads()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("writes.log")));
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        Simulator::addRack(QStringLiteral("r"), {0x2400});
        Simulator::setWriteLogFile(QFile::decodeName(path));
        const int32_t h = connectTo("r");
        QVERIFY(h >= 0);
        // The start value is no success code, so 0 proves that the write returned.
        int32_t code = -1;
        QVERIFY(returnsWithoutWaiting([&] { code = E42_DO_Writes(h, 1, 0, 4, 0x5); }, path));
        QCOMPARE(code, 0);
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("r"), 1), 0x5u);
    }

    // One mutex: threads of several plug-ins call at once.
    void concurrentCallers()
    {
        Simulator::addRack(QStringLiteral("r"), {0x2600, 0x2600, 0x2600, 0x2600});
        constexpr int kThreads = 4;
        constexpr int kWrites = 2000;
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The slot index is captured by value, as the loop goes on changing it. Each thread
            // has a slot of its own, so it must read back exactly what it wrote.
            threads.emplace_back([t, &failures] {
                const int32_t h = connectTo("r");
                for (int i = 0; i < kWrites; ++i) {
                    uint32_t bits = 0;
                    // Failures are counted and compared after the join, because a QtTest check
                    // inside a thread would only leave the lambda.
                    if (E42_DO_Writes(h, uint8_t(t + 1), 0, 16, uint32_t(i)) != 0 ||
                        E42_DO_Reads(h, uint8_t(t + 1), 0, 16, &bits) != 0 || bits != uint32_t(i))
                        ++failures;
                }
                MXEIO_Disconnect(h);
                MXEIO_Exit();
            });
        }
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(failures.load(), 0);
        // The last value written to each slot is 1999, which fits into the 16 channels.
        for (int slot = 1; slot <= kThreads; ++slot)
            QCOMPARE(Simulator::digitalOutputs(QStringLiteral("r"), slot), uint32_t(kWrites - 1));
        // Each thread pairs its initialisation with an exit and closes its handle, so nothing may
        // be left over.
        QCOMPARE(Simulator::initCount(), 0);
        QCOMPARE(Simulator::openHandles(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMxioSim)
#include "tst_mxiosim.moc"
