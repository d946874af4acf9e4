// Racks and rack arrays: slot scan, failure values, address forms, and flush and poll over racks
// in every connection state, against the rack simulator.

#include "moxae4200array.h"
#include "moxae4200rack.h"
#include "mxiosimulator.h"
#include "tracecapture.h"

#include <QtTest>

#include <memory>

using namespace moxa;
using mxiosim::Simulator;

Q_DECLARE_METATYPE(MoxaStatus::MoxaStatusEnum)

namespace {

const QString kRackA = QStringLiteral("10.0.0.1");
const QString kRackB = QStringLiteral("10.0.0.2");
const QString kRackC = QStringLiteral("10.0.0.3");
const QString kNowhere = QStringLiteral("10.0.0.99");

// DO4, AI4, power supply, AO2, DI16, DO16, AO4
const QVector<uint16_t> kSlots = {0x2400, 0x3402, 0x7001, 0x4202, 0x1600, 0x2600, 0x4402};

} // namespace

class TestMoxaArray : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TraceCapture::quiet(); }

    void init()
    {
        Simulator::reset();
        Simulator::addRack(kRackA, kSlots);
        Simulator::addRack(kRackB, kSlots);
        Simulator::addRack(kRackC, kSlots);
    }

    void slotScan()
    {
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QVERIFY(array.isValid());
        QCOMPARE(array.nbrRacks(), 1);
        QCOMPARE(array.nbrSlots(0), 8);
        QVERIFY(array.isCPU(0, 0));
        QCOMPARE(array.nbrChannels(0, 0), 1);
        QVERIFY(!array.isDO(0, 0));
        QCOMPARE(array.moduleType(0, 0), quint16(0x4200));
        QCOMPARE(array.shortName(0, 0), QStringLiteral("CPU"));
        QCOMPARE(array.description(0, 1),
                 QStringLiteral("slot #1: module type: 2400 ==> 4 digital outputs, sink, "
                                "MOSFET, 24 VDC, 0.5A, removable terminal block"));
        QVERIFY(array.isDO(0, 1));
        QVERIFY(array.isAI(0, 2));
        QCOMPARE(array.shortName(0, 3), QStringLiteral("???0"));
        QVERIFY(array.isAO(0, 4));
        QVERIFY(array.isDI(0, 5));
        QCOMPARE(array.nbrChannels(0, 6), 16);
        QCOMPARE(array.connectionInfo(0),
                 QStringLiteral("connection to 10.0.0.1 port 502 timeout 5000 [ms]"));
        QCOMPARE(array.firmwareInfo(0), QStringLiteral("firmware revision: 1.0.0.0, build date: 2010-01-01"));
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        QVERIFY(array.linkOK(0));
    }

    void moduleWithoutChannels_data()
    {
        QTest::addColumn<uint>("type");
        QTest::newRow("DI") << 0x1000u;
        QTest::newRow("DO") << 0x2000u;
        QTest::newRow("AI") << 0x3000u;
        QTest::newRow("AO") << 0x4000u;
        QTest::newRow("AS") << 0x6000u;
    }

    // A module whose type gives it no channels has nothing to read: the slots after it are
    // scanned all the same, and the rack keeps its link.
    void moduleWithoutChannels()
    {
        QFETCH(uint, type);
        Simulator::reset();
        Simulator::addRack(kRackA, {uint16_t(type), 0x2400, 0x4202});
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QVERIFY(array.isValid());
        QCOMPARE(array.nbrChannels(0, 1), 0);
        QVERIFY(array.isDO(0, 2));
        QCOMPARE(array.nbrChannels(0, 2), 4);
        QVERIFY(array.isAO(0, 3));
        QVERIFY(array.linkOK(0));
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
    }

    void failureValues_data()
    {
        QTest::addColumn<int>("rack");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("description");
        const QString badRack = QStringLiteral("*** invalid rack, no module type description available ***");
        const QString badSlot = QStringLiteral("*** invalid slot, no module type description available ***");
        QTest::newRow("rack -1") << -1 << 1 << badRack;
        QTest::newRow("rack 1") << 1 << 1 << badRack;
        QTest::newRow("slot 8") << 0 << 8 << badSlot;
        QTest::newRow("slot -1") << 0 << -1 << badSlot;
    }

    void failureValues()
    {
        QFETCH(int, rack);
        QFETCH(int, slot);
        QFETCH(QString, description);
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        TraceCapture trace;
        QCOMPARE(array.description(rack, slot), description);
        QCOMPARE(array.moduleType(rack, slot), quint16(0));
        QCOMPARE(array.nbrChannels(rack, slot), 0);
        QCOMPARE(array.shortName(rack, slot), QStringLiteral("???"));
        QVERIFY(!array.isCPU(rack, slot));
        quint32 bits = 0;
        int count = 0;
        QVERIFY(!array.dataDIO(rack, slot, bits, count, 0));
        QVERIFY(!array.cacheDO(rack, slot, 1, 0, 1));
        double value = 1.0;
        QVERIFY(!array.cacheAO(rack, slot, &value, 0, 1));
        QVERIFY(!array.setInUse(rack, slot, 0, 1, true));
        QVERIFY(!array.flush(rack, slot));
        QVERIFY(!array.poll(rack, slot));
        QVERIFY(!array.isOpen(rack, slot, 0));
        if (rack != 0) {
            QCOMPARE(array.status(rack), MoxaStatus::StatusInvalid);
            QCOMPARE(array.connectionInfo(rack),
                     QStringLiteral("*** invalid rack, no connection info available ***"));
            QCOMPARE(array.firmwareInfo(rack),
                     QStringLiteral("*** invalid rack, no firmware info available ***"));
            QCOMPARE(array.nbrSlots(rack), 0);
            QVERIFY(!array.connect(rack));
            QVERIFY(!array.restart(rack));
        }
        QVERIFY(trace.lines().isEmpty());
    }

    // Operations a module does not offer answer the defaults; the CPU slot refuses I/O.
    void unsupportedOperations()
    {
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QVERIFY(!array.cacheDO(0, 4, 1, 0, 1)); // AO
        double values[4] = {};
        int count = 0;
        QVERIFY(!array.dataAIO(0, 5, values, count, 0)); // DI
        QVERIFY(array.isOpen(0, 1, 0));                  // DO answers open
        QVERIFY(!array.isOpen(0, 4, 0));                 // AO never
        QVERIFY(!array.isDI(0, 0));
        quint32 bits = 0;
        QVERIFY(!array.readDIO(0, 0, bits, count, 0));
        QVERIFY(!array.setInUse(0, 0, 0, 1, true)); // CPU refuses
        QVERIFY(!array.setInUse(0, 3, 0, 0, true)); // power supply refuses
    }

    void invalidArray()
    {
        TraceCapture trace;
        MoxaE4200Array array({kRackA, QString()}, 5000, 502, false);
        trace.clear();
        QVERIFY(!array.isValid());
        QCOMPARE(array.nbrRacks(), 2);
        QCOMPARE(array.status(0), MoxaStatus::StatusInvalid);
        QCOMPARE(array.nbrSlots(0), 0);
        QVERIFY(!array.linkOK(0));
        QVERIFY(!array.poll());
        QVERIFY(!array.flush());
        QVERIFY(!array.setInUse(true));
        QVERIFY(!array.inUse());
        QCOMPARE(array.status(MoxaAddress(0, 1, 0)), MoxaStatus::StatusInvalid);
        QVERIFY(trace.lines().isEmpty());
    }

    void addressListedTwice_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("connections");
        QTest::newRow("next to each other")
            << QStringList{kRackA, kRackA} << "rack #2 repeats the address of rack #1 (10.0.0.1)" << 1;
        QTest::newRow("first and last") << QStringList{kRackA, kRackB, kRackC, kRackA}
                                        << "rack #4 repeats the address of rack #1 (10.0.0.1)" << 3;
        // Only rack B answers here.
        QTest::newRow("host name in other letters")
            << QStringList{QStringLiteral("Rack-A.mill"), kRackB, QStringLiteral("rack-a.MILL")}
            << "rack #3 repeats the address of rack #1 (rack-a.MILL)" << 1;
    }

    // Two entries for one rack would be two connections with two caches of the same outputs: each
    // flush writes its own stale view of the other's channels over them, and the driver's check
    // that no channel is named twice cannot see it. Like an empty entry, this makes the list
    // invalid, said once; the repeated rack is not connected a second time, nothing is written.
    void addressListedTwice()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, said);
        QFETCH(int, connections);
        TraceCapture trace;
        MoxaE4200Array array(addresses, 5000, 502, false);
        QVERIFY(!array.isValid());
        QCOMPARE(array.nbrRacks(), addresses.size());
        QCOMPARE(trace.matching(QStringLiteral("repeats the address")),
                 QStringList{QStringLiteral("moxa::MoxaE4200Array::MoxaE4200Array *** E4200 ") + said +
                             QStringLiteral(": the rack array is invalid ***")});
        QCOMPARE(Simulator::openHandles(), connections);

        const int last = addresses.size() - 1;
        Simulator::clearCalls();
        QVERIFY(!array.cacheDO(last, 1, 0x1, 1, 1));
        QVERIFY(!array.cacheDO(0, 1, 0x5, 0, 3));
        QVERIFY(!array.flush());
        QCOMPARE(Simulator::calls(), quint64(0));
        QCOMPARE(Simulator::digitalOutputs(kRackA, 1), quint32(0));
    }

    void emptyArray()
    {
        MoxaE4200Array none({}, 5000, 502, false);
        QVERIFY(none.isValid());
        QCOMPARE(none.nbrRacks(), 0);
        QVERIFY(none.poll());
        QVERIFY(none.flush());
        MoxaE4200Array plain;
        QVERIFY(plain.isValid());
        QVERIFY(plain.poll());
    }

    // One rack described by the simulator, one that nothing answers for.
    void describedAndUnknownRack()
    {
        const quint8 revision[4] = {1, 4, 0, 2};
        Simulator::setFirmware(kRackA, revision, 0x2011, 0x1130);
        Simulator::setRecordWrites(true);
        Simulator::setClock([] { return 42.125; });
        MoxaE4200Array array({kRackA, kNowhere}, 3000, 502, false);
        QVERIFY(array.isValid());
        QCOMPARE(array.nbrSlots(0), 8);
        QCOMPARE(array.nbrSlots(1), 0);
        QCOMPARE(array.connectionInfo(0),
                 QStringLiteral("connection to 10.0.0.1 port 502 timeout 3000 [ms]"));
        QCOMPARE(array.connectionInfo(1), QStringLiteral("*** invalid connection to 10.0.0.99 port 502 ***"));
        QCOMPARE(array.firmwareInfo(0), QStringLiteral("firmware revision: 1.4.0.2, build date: 2011-11-30"));
        QCOMPARE(array.firmwareInfo(1), QStringLiteral("*** invalid rack, no firmware info available ***"));
        QCOMPARE(array.description(0, 4),
                 QStringLiteral("slot #4: module type: 4202 ==> 2 analog outputs, 4 to "
                                "20 mA, 12-bit, removable terminal block"));
        QCOMPARE(array.description(1, 1),
                 QStringLiteral("*** invalid slot, no module type description available ***"));
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        QCOMPARE(array.status(1), MoxaStatus::StatusTimeOut);
        QVERIFY(!array.linkOK(1));
        QCOMPARE(array.moduleType(1, 0), quint16(0));
        QCOMPARE(array.shortName(1, 1), QStringLiteral("???"));

        QVERIFY(array.cacheDO(MoxaAddress(0, 1, 1), 0x3, 2));
        const double value = 12.5;
        QVERIFY(array.cacheAO(MoxaAddress(0, 4, 1), &value, 1));
        QVERIFY(!array.flush()); // the unknown rack is skipped
        QCOMPARE(Simulator::writeLog(), (QStringList{
                                            QStringLiteral("42.125 10.0.0.1 1 DO 1 2 3"),
                                            QStringLiteral("42.125 10.0.0.1 4 AO 1 1 12.5"),
                                        }));
    }

    void scanInterrupted_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("slotCount");
        // A module's first read that fails leaves its slot and the ones after it scanned.
        QTest::newRow("read of slot 1 timed out") << "E42_DO_Reads" << 2001 << true << 8;
        QTest::newRow("read of slot 2 refused") << "E42_AI_Reads" << 4004 << true << 8;
        // A slot whose module is not known, or a CPU that cannot be read, leaves the rack as
        // one that was never reached: no slot to check addresses against, no link.
        QTest::newRow("socket lost reading slot 2") << "E42_AI_Reads" << 2005 << false << 0;
        QTest::newRow("module type timed out") << "MXIO_GetModuleType" << 2001 << false << 0;
        QTest::newRow("firmware date timed out") << "E42_ReadFirmwareDate" << 2001 << false << 0;
        QTest::newRow("slot amount refused") << "E42_ReadSlotAmount" << 2004 << false << 0;
    }

    // An exchange cut short while the rack is made. Slots are scanned only then, so a rack that
    // kept its link with some slots unknown would start its driver with the channels of those
    // slots invalid for the whole run.
    void scanInterrupted()
    {
        QFETCH(QString, function);
        QFETCH(int, code);
        QFETCH(bool, linked);
        QFETCH(int, slotCount);
        Simulator::failNext(kRackA, function, code);
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QCOMPARE(array.linkOK(0), linked);
        QCOMPARE(array.nbrSlots(0), slotCount);
        for (int slot = 1; slot < 8; ++slot)
            QCOMPARE(array.moduleType(0, slot), linked ? kSlots[slot - 1] : quint16(0));
        if (linked) {
            QCOMPARE(array.status(0), MoxaStatus::StatusOK);
            QVERIFY(array.setInUse(0, 7, 0, 0, true));
            QVERIFY(array.poll());
            return;
        }
        // Linked again later, it still has no slots: the flush and poll have nothing to do.
        QVERIFY(array.connect(0));
        QCOMPARE(array.nbrSlots(0), 0);
        QCOMPARE(array.description(0, 1),
                 QStringLiteral("*** invalid slot, no module type description available ***"));
    }

    void unreachableRackLaterLinked()
    {
        Simulator::setOnline(kRackB, false);
        MoxaE4200Array array({kRackB}, 5000, 502, false);
        QCOMPARE(array.status(0), MoxaStatus::StatusTimeOut);
        QVERIFY(!array.disconnect(0));
        QCOMPARE(array.status(0), MoxaStatus::StatusDisconnect);
        Simulator::setOnline(kRackB, true);
        QVERIFY(array.connect(0));
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        // The slots are only scanned when the rack is made.
        QCOMPARE(array.nbrSlots(0), 0);
        QVERIFY(array.poll());
    }

    // Connect failing with a code other than a time-out or a dropped socket leaves the status OK
    // without a link: the array tries the rack at every flush and poll and says so.
    void socketErrorRackIsTriedEveryCycle()
    {
        Simulator::failNext(kRackA, QStringLiteral("MXEIO_Connect"), 2003);
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        QVERIFY(!array.linkOK(0));
        TraceCapture trace;
        QVERIFY(!array.poll());
        QVERIFY(!array.poll());
        QVERIFY(!array.flush());
        QCOMPARE(trace.lines(),
                 (QStringList{
                     QStringLiteral("moxa::MoxaE4200Array::poll *** failed to poll rack #1 ***"),
                     QStringLiteral("moxa::MoxaE4200Array::poll *** failed to poll rack #1 ***"),
                     QStringLiteral("moxa::MoxaE4200Array::flush *** failed to flush rack #1 ***"),
                 }));
    }

    void addressStatus_data()
    {
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<QString>("address");
        QTest::addColumn<MoxaStatus::MoxaStatusEnum>("status");
        QTest::newRow("channel beyond") << false << "1:2:5" << MoxaStatus::StatusInvalid;
        QTest::newRow("channel present") << false << "1:2:2" << MoxaStatus::StatusOK;
        QTest::newRow("cpu") << false << "1:0:0" << MoxaStatus::StatusOK;
        QTest::newRow("slot beyond") << false << "1:8:0" << MoxaStatus::StatusInvalid;
        QTest::newRow("rack beyond") << false << "2:2:0" << MoxaStatus::StatusInvalid;
        QTest::newRow("invalid") << false << "1:2" << MoxaStatus::StatusInvalid;
        QTest::newRow("timed out, beyond") << true << "1:2:5" << MoxaStatus::StatusTimeOut;
        QTest::newRow("timed out, present") << true << "1:2:2" << MoxaStatus::StatusTimeOut;
        QTest::newRow("timed out, slot beyond") << true << "1:8:0" << MoxaStatus::StatusInvalid;
    }

    void addressStatus()
    {
        QFETCH(bool, timedOut);
        QFETCH(QString, address);
        QFETCH(MoxaStatus::MoxaStatusEnum, status);
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        if (timedOut) {
            Simulator::failNext(kRackA, QStringLiteral("E42_ReadStatus"), 2001);
            quint16 w1 = 0;
            quint16 w2 = 0;
            QVERIFY(!array.readStatus(0, w1, w2));
        }
        QCOMPARE(array.status(MoxaAddress(address)), status);
    }

    void markEverythingInUse()
    {
        MoxaE4200Array array({kRackA, kRackB}, 5000, 502, false);
        QVERIFY(!array.inUse());
        QVERIFY(!array.setInUse(true)); // the CPUs and the power supply refuse
        QVERIFY(array.inUse());
        for (int rack = 0; rack < 2; ++rack) {
            QVERIFY(!array.inUse(rack, 0));
            QVERIFY(!array.inUse(rack, 3));
            for (int slot : {1, 2, 4, 5, 6, 7})
                QVERIFY2(array.inUse(rack, slot), qPrintable(QStringLiteral("%1/%2").arg(rack).arg(slot)));
        }
        QVERIFY(!array.setInUse(0, false));
        QVERIFY(!array.inUse(0));
        QVERIFY(array.inUse(1));
    }

    // Per rack in status OK one read per module in use and one write per module with pending
    // outputs; racks timed out or disconnected are skipped without a line of the array.
    void flushAndPollOverRackStates()
    {
        MoxaE4200Array array({kRackA, kRackB, kRackC}, 5000, 502, false);
        array.setInUse(true);
        for (int rack = 0; rack < 3; ++rack) {
            QVERIFY(array.cacheDO(rack, 1, 0x5, 0, 0));
            QVERIFY(array.cacheDO(rack, 6, 0x1, 15, 1));
            const double values[] = {5.0, 6.0};
            QVERIFY(array.cacheAO(rack, 4, values, 0, 2));
            QVERIFY(array.cacheAO(rack, 7, values, 1, 2));
        }
        QVERIFY(array.poll());

        Simulator::failNext(kRackB, QStringLiteral("E42_ReadStatus"), 2001);
        quint16 w1 = 0;
        quint16 w2 = 0;
        QVERIFY(!array.readStatus(1, w1, w2));
        QVERIFY(array.disconnect(2));
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        QCOMPARE(array.status(1), MoxaStatus::StatusTimeOut);
        QCOMPARE(array.status(2), MoxaStatus::StatusDisconnect);

        Simulator::clearCalls();
        TraceCapture trace;
        QVERIFY(!array.flush());
        QCOMPARE(Simulator::calls(kRackA, QStringLiteral("E42_DO_Writes")), quint64(2));
        QCOMPARE(Simulator::calls(kRackA, QStringLiteral("E42_AO_Writes")), quint64(2));
        QCOMPARE(Simulator::calls(), quint64(4));
        QVERIFY(!array.poll());
        // DO4, AI4, AO2, DI16, DO16, AO4
        QCOMPARE(Simulator::calls(), quint64(4 + 6));
        QCOMPARE(Simulator::calls(kRackB), quint64(0));
        QCOMPARE(Simulator::calls(kRackC), quint64(0));
        QVERIFY(trace.matching(QStringLiteral("failed")).isEmpty());
        QCOMPARE(Simulator::digitalOutputs(kRackA, 6), quint32(0x8000));
        QCOMPARE(Simulator::digitalOutputs(kRackB, 6), quint32(0));

        // Single racks and slots act only in status OK, too.
        QVERIFY(!array.poll(1));
        QVERIFY(!array.flush(2, 1));
        QVERIFY(array.poll(0, 2));

        // Outputs cached meanwhile go out with the first flush after the racks are back.
        QVERIFY(array.readStatus(1, w1, w2));
        QVERIFY(array.connect(2));
        QVERIFY(array.flush());
        QCOMPARE(Simulator::digitalOutputs(kRackB, 6), quint32(0x8000));
        QCOMPARE(Simulator::digitalOutputs(kRackC, 1), quint32(0x5));
        QCOMPARE(Simulator::analogOutputs(kRackC, 7), (QVector<double>{0.0, 5.0, 6.0, 0.0}));
        QVERIFY(array.poll());
    }

    // A rack lost in the middle of a flush keeps what it had not written: the racks after it are
    // flushed all the same, and its outputs go out once it answers again.
    void rackLostMidFlush_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("time-out") << 2001;
        QTest::newRow("socket closed") << 2005;
    }
    void rackLostMidFlush()
    {
        QFETCH(int, code);
        MoxaE4200Array array({kRackA, kRackB, kRackC}, 5000, 502, false);
        array.setInUse(true);
        const double values[] = {5.0, 6.0};
        for (int rack = 0; rack < 3; ++rack) {
            QVERIFY(array.cacheDO(rack, 1, 0x5, 0, 0));
            QVERIFY(array.cacheAO(rack, 4, values, 0, 2));
            QVERIFY(array.cacheDO(rack, 6, 0x1, 15, 1));
        }
        QVERIFY(array.poll());
        Simulator::failNext(kRackB, QStringLiteral("E42_AO_Writes"), code);
        QVERIFY(!array.flush());
        QCOMPARE(Simulator::digitalOutputs(kRackB, 1), quint32(0x5));
        QCOMPARE(Simulator::analogOutputs(kRackB, 4).mid(0, 2), (QVector<double>{0.0, 0.0}));
        QCOMPARE(Simulator::digitalOutputs(kRackC, 6), quint32(0x8000));
        QCOMPARE(Simulator::analogOutputs(kRackC, 4).mid(0, 2), (QVector<double>{5.0, 6.0}));

        quint16 w1 = 0;
        quint16 w2 = 0;
        if (!array.linkOK(1))
            QVERIFY(array.connect(1));
        QVERIFY(array.readStatus(1, w1, w2));
        QCOMPARE(array.status(1), MoxaStatus::StatusOK);
        QVERIFY(array.flush());
        QCOMPARE(Simulator::analogOutputs(kRackB, 4).mid(0, 2), (QVector<double>{5.0, 6.0}));
        QCOMPARE(Simulator::digitalOutputs(kRackB, 6), quint32(0x8000));
        QVERIFY(array.poll());
    }

    // A module that fails without costing the rack its status is named by the rack and the array.
    void failingModuleIsTraced()
    {
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QVERIFY(array.setInUse(0, 2, 0, 0, true));
        QVERIFY(array.setInUse(0, 5, 0, 0, true));
        Simulator::failNext(kRackA, QStringLiteral("E42_AI_Reads"), 4004);
        Simulator::clearCalls();
        TraceCapture trace;
        QVERIFY(!array.poll());
        QCOMPARE(Simulator::calls(kRackA, QStringLiteral("E42_DI_Reads")), quint64(1));
        QCOMPARE(trace.lines(),
                 (QStringList{
                     QStringLiteral("moxa::MoxaStatus::checkError Function E42_AI_Reads execution failure: "
                                    "CHANNEL_OUT_OF_RANGE"),
                     QStringLiteral(
                         "moxa::MoxaE4200Rack::poll *** failed to poll slot #2: module type: 3402 ==> 4 "
                         "analog inputs, 4 to 20 mA, 12-bit, removable terminal block ***"),
                     QStringLiteral("moxa::MoxaE4200Array::poll *** failed to poll rack #1 ***"),
                 }));
        // Time-outs cost the rack its status: the array adds no line of its own.
        Simulator::setOnline(kRackA, false);
        trace.clear();
        QVERIFY(!array.poll());
        QCOMPARE(array.status(0), MoxaStatus::StatusTimeOut);
        QCOMPARE(trace.matching(QStringLiteral("EIO_TIME_OUT")).size(), 2);
        QCOMPARE(trace.matching(QStringLiteral("moxa::MoxaE4200Rack::poll")).size(), 2);
        QVERIFY(trace.matching(QStringLiteral("moxa::MoxaE4200Array")).isEmpty());
    }

    void cacheWhileDisconnected()
    {
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QVERIFY(array.disconnect(0));
        QVERIFY(array.cacheDO(MoxaAddress(0, 1, 2), 1, 1));
        quint32 bits = 0;
        QVERIFY(!array.dataDIO(MoxaAddress(0, 1, 0), bits, 0));
        QVERIFY(!array.flush());
        QCOMPARE(Simulator::digitalOutputs(kRackA, 1), quint32(0));
        QVERIFY(array.connect(0));
        QVERIFY(array.flush());
        QCOMPARE(Simulator::digitalOutputs(kRackA, 1), quint32(0x4));
    }

    void addressForms()
    {
        Simulator::setDigitalInputs(kRackA, 5, 0x00F0);
        Simulator::setAnalogInputs(kRackA, 2, {4.0, 8.0, 32768.0, 16.0});
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        QVERIFY(array.setInUse(MoxaAddress(0, 2, 1), 3, true));
        QVERIFY(array.setInUse(MoxaAddress(0, 5, 4), 4, true));
        QVERIFY(!array.setInUse(MoxaAddress(0, 5, 14), 4, true));
        QVERIFY(array.poll());
        quint32 bits = 0;
        QVERIFY(array.dataDIO(MoxaAddress(0, 5, 4), bits, 4));
        QCOMPARE(bits, quint32(0xF));
        QVERIFY(array.readDIO(MoxaAddress(0, 5, 0), bits, 0));
        QCOMPARE(bits, quint32(0x00F0));
        double values[4] = {};
        QVERIFY(array.dataAIO(MoxaAddress(0, 2, 1), values, 3));
        QCOMPARE(values[0], 8.0);
        QCOMPARE(values[2], 16.0);
        QVERIFY(array.isOpen(MoxaAddress(0, 2, 2)));
        QVERIFY(!array.isOpen(MoxaAddress(0, 2, 1)));
        QVERIFY(array.readAIO(MoxaAddress(0, 2, 0), values, 0));
        QCOMPARE(values[0], 4.0);
        QVERIFY(array.writeDO(MoxaAddress(0, 6, 8), 0x3, 2));
        QCOMPARE(Simulator::digitalOutputs(kRackA, 6), quint32(0x300));
        const double out[] = {7.5};
        QVERIFY(array.writeAO(MoxaAddress(0, 7, 3), out, 1));
        QCOMPARE(Simulator::analogOutputs(kRackA, 7).at(3), 7.5);
        QVERIFY(!array.writeAO(MoxaAddress(0, 7, 4), out, 1));
        // A channel number at the end of the int range is beyond every module.
        const int far = std::numeric_limits<int>::max();
        QVERIFY(!array.cacheAO(MoxaAddress(0, 7, far), out, 1));
        QVERIFY(!array.cacheDO(MoxaAddress(0, 6, far), 0x1, 1));
        QVERIFY(!array.dataAIO(MoxaAddress(0, 2, far), values, 1));
        QVERIFY(!array.setInUse(MoxaAddress(0, 2, far), 1, true));
        QVERIFY(!array.readDIO(MoxaAddress(-1, 5, 0), bits, 0));
    }

    void busErrorServices()
    {
        Simulator::setStatusWords(kRackA, 3, 0);
        MoxaE4200Array array({kRackA}, 5000, 502, false);
        quint16 w1 = 0;
        quint16 w2 = 0;
        QVERIFY(array.readStatus(0, w1, w2));
        QCOMPARE(w1, quint16(3));
        QVERIFY(array.clearSafeStatus(0));
        QVERIFY(array.restart(0));
        QVERIFY(array.readStatus(0, w1, w2));
        QCOMPARE(w1, quint16(1));
        QVERIFY(array.clearStatus(0));
        QVERIFY(array.reset(0));
        quint8 state = 9;
        QVERIFY(array.checkConnection(0, 100, state));
        QCOMPARE(state, quint8(0));
    }

    // Two drivers on one rack: each array has its own link, marks and pending outputs. What one
    // caches, marks or drops, or its end, is nothing to the other.
    void twoArraysOnOneRack()
    {
        auto first = std::make_unique<MoxaE4200Array>(QStringList{kRackA}, 5000, 502, false);
        MoxaE4200Array second({kRackA}, 5000, 502, false);
        QCOMPARE(Simulator::openHandles(), 2);

        QVERIFY(first->cacheDO(MoxaAddress(0, 1, 0), 0x1, 1));
        QVERIFY(second.flush());
        QCOMPARE(Simulator::digitalOutputs(kRackA, 1), quint32(0));
        QVERIFY(first->flush());
        QCOMPARE(Simulator::digitalOutputs(kRackA, 1), quint32(0x1));

        QVERIFY(first->setInUse(MoxaAddress(0, 2, 0), 2, true));
        QVERIFY(first->inUse(0));
        QVERIFY(!second.inUse(0));

        QVERIFY(first->disconnect(0));
        QCOMPARE(first->status(0), MoxaStatus::StatusDisconnect);
        QCOMPARE(second.status(0), MoxaStatus::StatusOK);
        QVERIFY(second.linkOK(0));

        first.reset();
        QCOMPARE(Simulator::initCount(), 1);
        QCOMPARE(Simulator::openHandles(), 1);
        QVERIFY(second.setInUse(MoxaAddress(0, 2, 0), 4, true));
        QVERIFY(second.poll());
        QVERIFY(second.cacheDO(MoxaAddress(0, 1, 1), 0x1, 1));
        QVERIFY(second.flush());
        QCOMPARE(Simulator::digitalOutputs(kRackA, 1), quint32(0x3));
    }

    // Two drivers' arrays on one rack, which restarts in the middle of their cycles with another
    // module in one slot and its outputs at 0. Each array finds its connection gone, is connected
    // again and writes what it still owes; the reshaped slot fails on every call, never taking
    // another module's values, and the other arrays and racks go on.
    void rackRestartedReshapedUnderTwoArrays()
    {
        MoxaE4200Array array({kRackA, kRackB}, 5000, 502, false);
        MoxaE4200Array other({kRackB}, 5000, 502, false);
        QVERIFY(!array.setInUse(true));
        QVERIFY(other.setInUse(MoxaAddress(0, 2, 0), 4, true));
        Simulator::setAnalogInputs(kRackB, 2, {1.0, 2.0, 3.0, 4.0});
        const double first[] = {5.0, 6.0};
        QVERIFY(array.cacheDO(1, 1, 0x5, 0, 4));
        QVERIFY(array.cacheAO(1, 4, first, 0, 2));
        QVERIFY(other.cacheAO(MoxaAddress(0, 7, 3), first, 1));
        QVERIFY(array.flush());
        QVERIFY(other.flush());
        QVERIFY(array.poll());
        QVERIFY(other.poll());
        QCOMPARE(Simulator::digitalOutputs(kRackB, 1), quint32(0x5));

        // Slot 1 now holds an AI4 where the DO4 was.
        QVector<uint16_t> reshaped = kSlots;
        reshaped[0] = 0x3402;
        Simulator::addRack(kRackB, reshaped);
        Simulator::setAnalogInputs(kRackB, 1, {9.0, 9.0, 9.0, 9.0});
        Simulator::setAnalogInputs(kRackB, 2, {1.5, 2.5, 3.5, 4.5});
        const double second[] = {7.0, qInf()};
        QVERIFY(array.cacheAO(1, 4, second, 0, 1));
        QVERIFY(!array.cacheAO(1, 4, second + 1, 1, 1));
        QVERIFY(array.cacheDO(1, 1, 0xA, 0, 4));

        QVERIFY(!array.poll());
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        QCOMPARE(array.status(1), MoxaStatus::StatusDisconnect);
        QVERIFY(!other.flush() || other.status(0) == MoxaStatus::StatusOK);
        QVERIFY(!other.poll());
        QCOMPARE(other.status(0), MoxaStatus::StatusDisconnect);
        // Outputs cached while away wait for the connection.
        QVERIFY(!array.flush());
        QCOMPARE(Simulator::analogOutputs(kRackB, 4).mid(0, 2), (QVector<double>{0.0, 0.0}));

        QVERIFY(array.connect(1));
        QVERIFY(other.connect(0));
        QCOMPARE(array.status(1), MoxaStatus::StatusOK);
        // The slots are those of the scan: slot 1 is still a DO4 to the array, and the rack
        // refuses its write and its read, every time; no value of the AI reaches its cache.
        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(!array.flush());
            QVERIFY(!array.poll());
            QCOMPARE(array.status(1), MoxaStatus::StatusOK);
        }
        // Only what was pending goes out: the rack's restart put channel 1 to 0, and writing
        // back what it held before is its driver's (a rack that returns is owed every output).
        QCOMPARE(Simulator::analogOutputs(kRackB, 4).mid(0, 2), (QVector<double>{7.0, 0.0}));
        QCOMPARE(Simulator::digitalOutputs(kRackB, 1), quint32(0));
        // Its cache keeps the bits of the last poll that read it.
        quint32 bits = 0;
        int count = 4;
        QVERIFY(array.dataDIO(1, 1, bits, count, 0));
        QCOMPARE(bits, quint32(0x5));
        QVERIFY(array.isDO(1, 1));

        // The other driver's AI, on the same rack, reads the values after the restart; its AO
        // channel 3 is owed again by its driver only, and what it wrote before is gone.
        QVERIFY(other.flush());
        QVERIFY(other.poll());
        double in[4] = {};
        QVERIFY(other.dataAIO(MoxaAddress(0, 2, 0), in, 4));
        QCOMPARE(QVector<double>(in, in + 4), (QVector<double>{1.5, 2.5, 3.5, 4.5}));
        QCOMPARE(Simulator::analogOutputs(kRackB, 7).at(3), 0.0);

        // Rack A never noticed.
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        QVERIFY(array.cacheDO(0, 1, 0x3, 0, 4));
        QVERIFY(array.flush(0));
        QCOMPARE(Simulator::digitalOutputs(kRackA, 1), quint32(0x3));
    }

    void destructionReleasesEveryConnection()
    {
        {
            MoxaE4200Array array({kRackA, kRackB, kNowhere}, 5000, 502, true);
            QCOMPARE(Simulator::initCount(), 3);
            QCOMPARE(Simulator::openHandles(), 2);
        }
        QCOMPARE(Simulator::initCount(), 0);
        QCOMPARE(Simulator::openHandles(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMoxaArray)
#include "tst_moxaarray.moc"
