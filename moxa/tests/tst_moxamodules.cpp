// Module classes of the access layer: kinds, channels, texts, masks, in-use ranges, caches,
// reads and writes, against the rack simulator.

#include "moxae4200cpu.h"
#include "moxae4200rack.h"
#include "moxaethernet.h"
#include "moxam1xxxdi.h"
#include "moxam2xxxdo.h"
#include "moxam3xxxai.h"
#include "moxam4xxxao.h"
#include "moxam6xxxas.h"
#include "moxamodule.h"
#include "mxiosimulator.h"
#include "tracecapture.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace moxa;
using mxiosim::Simulator;

// Registers the enum with Qt's meta-type system, so that its values can be held in a QVariant,
// which is how Qt Test stores table cells. The macro specialises a Qt template and so has to stand
// at global scope, ahead of the anonymous namespace.
Q_DECLARE_METATYPE(MoxaStatus::MoxaStatusEnum)

namespace {

// Key under which the tests register the simulated rack and open the connection to it, so both
// sides must use the same string. It also appears literally in the expected write log lines, which
// have to change along with it.
const QString kRack = QStringLiteral("10.0.0.2");

// Reduces the rack's type predicates to one word that a data row can hold. The first predicate
// that answers true decides, so a slot that claimed two kinds would show the earlier one here;
// "other" means that all six said no.
QString kindOf(MoxaE4200Rack& rack, int slot)
{
    if (rack.isCPU(slot))
        return QStringLiteral("CPU");
    if (rack.isDI(slot))
        return QStringLiteral("DI");
    if (rack.isDO(slot))
        return QStringLiteral("DO");
    if (rack.isAI(slot))
        return QStringLiteral("AI");
    if (rack.isAO(slot))
        return QStringLiteral("AO");
    if (rack.isAS(slot))
        return QStringLiteral("AS");
    return QStringLiteral("other");
}

} // namespace

// Each test builds its rack in the simulator first and then creates the connection and the module
// or rack object, because the constructors already read from it. Failures to inject at start-up
// must therefore be armed before construction, and call counters cleared after it. Functions
// ending in _data fill the table for the test of the same name, which Qt Test runs once per row.
class TestMoxaModules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { TraceCapture::quiet(); }
    // Runs before each test function and also before each data row. The simulator is used through
    // static functions, so racks, armed failures and recorded writes would otherwise carry over
    // from one row to the next.
    void init() { Simulator::reset(); }

    // The channel count follows the second hex digit of the type: 0x1400 has 4, 0x2250 has 2,
    // 0x1800 has 8, while 6 stands for 16 (0x1600) and 3 for 32 (0x2300). Types without a text of
    // their own, such as 0x1402 or 0x2300, still get their class and count from the digits and
    // fall back to the class's "unknown" text.
    void moduleTypes_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("description");
        const struct {
            uint type;
            const char* kind;
            int channels;
            const char* shortName;
            const char* text;
        } rows[] = {
            {0x1400, "DI", 4, "DI4", "4 digital inputs, sink, 24 VDC, removable terminal block"},
            {0x1401, "DI", 4, "DI4", "4 digital inputs, source, 24 VDC, removable terminal block"},
            {0x1410, "DI", 4, "DI4", "4 digital inputs, sink, 48 VDC, removable terminal block"},
            {0x1411, "DI", 4, "DI4", "4 digital inputs, source, 48 VDC, removable terminal block"},
            {0x1450, "DI", 4, "DI4", "4 digital inputs,110 VAC, removable terminal block"},
            {0x1451, "DI", 4, "DI4", "4 digital inputs, 220 VAC, removable terminal block"},
            {0x1600, "DI", 16, "DI16", "16 digital inputs, sink, 24 VDC, 20-pin header"},
            {0x1601, "DI", 16, "DI16", "16 digital inputs, source, 24 VDC, 20-pin header"},
            {0x1800, "DI", 8, "DI8", "8 digital inputs, sink, 24 VDC, removable terminal block"},
            {0x1801, "DI", 8, "DI8", "8 digital inputs, source, 24 VDC, removable terminal block"},
            {0x1402, "DI", 4, "DI4", "*** unknown MOXA ioLogik M1xxx DI module, please contact supplier ***"},
            {0x2250, "DO", 2, "DO2", "2 Relay outputs, Form A (N.O.), 2A, removable terminal block"},
            {0x2254, "DO", 2, "DO2", "2 Triac outputs, 12 to 125 AC, 0.5A, removable terminal block"},
            {0x2400, "DO", 4, "DO4",
             "4 digital outputs, sink, MOSFET, 24 VDC, 0.5A, removable terminal block"},
            {0x2401, "DO", 4, "DO4",
             "4 digital outputs, source, MOSFET, 24 VDC, 0.5A, removable terminal block"},
            {0x2402, "DO", 4, "DO4",
             "4 digital outputs, sink, MOSFET, diag., 24 VDC, 0.5A, removable terminal block"},
            {0x2403, "DO", 4, "DO4",
             "4 digital outputs, source, MOSFET, diag., 24 VDC, 0.5A, removable terminal block"},
            {0x2404, "DO", 4, "DO4",
             "4 digital outputs, sink, MOSFET, diag., 24 VDC, 2A, removable terminal block"},
            {0x2405, "DO", 4, "DO4",
             "4 digital outputs, source, MOSFET, diag., 24 VDC, 2A, removable terminal block"},
            {0x2450, "DO", 4, "DO4", "4 Relay outputs, Form A (N.O.), 2A, removable terminal block"},
            {0x2600, "DO", 16, "DO16", "16 digital outputs, sink, MOSFET, 24 VDC, 0.3A, 20-pin header"},
            {0x2601, "DO", 16, "DO16", "16 digital outputs, sink, MOSFET, 24 VDC, 0.3A, 20-pin header"},
            {0x2800, "DO", 8, "DO8",
             "8 digital outputs, sink, MOSFET, 24 VDC, 0.5A, removable terminal block"},
            {0x2801, "DO", 8, "DO8",
             "8 digital outputs, source, MOSFET, 24 VDC, 0.5A, removable terminal block"},
            {0x2300, "DO", 32, "DO32",
             "*** unknown MOXA ioLogik M2xxx DO module, please contact supplier ***"},
            {0x3400, "AI", 4, "AI4", "4 analog inputs, 0 to 20 mA, 12-bit, removable terminal block"},
            {0x3401, "AI", 4, "AI4", "4 analog inputs, 0 to 20 mA, 14-bit, removable terminal block"},
            {0x3402, "AI", 4, "AI4", "4 analog inputs, 4 to 20 mA, 12-bit, removable terminal block"},
            {0x3403, "AI", 4, "AI4", "4 analog inputs, 4 to 20 mA, 14-bit, removable terminal block"},
            {0x3410, "AI", 4, "AI4", "4 analog inputs, 0 to 10V, 12-bit, removable terminal block"},
            {0x3411, "AI", 4, "AI4", "4 analog inputs, 0 to 10V, 14-bit, removable terminal block"},
            {0x3412, "AI", 4, "AI4", "4 analog inputs, -10 to 10V, 12-bit, removable terminal block"},
            {0x3413, "AI", 4, "AI4", "4 analog inputs, -10 to 10V, 14-bit, removable terminal block"},
            {0x3414, "AI", 4, "AI4",
             "4 analog inputs, 0 to 5V, single ended, 12-bit, removable terminal block"},
            {0x3415, "AI", 4, "AI4",
             "4 analog inputs, 0 to 5V, single ended, 14-bit, removable terminal block"},
            {0x3802, "AI", 8, "AI8", "8 analog inputs, 4 to 20 mA, 12-bit, removable terminal block"},
            {0x3810, "AI", 8, "AI8", "8 analog inputs, 0 to 10V, 12-bit, removable terminal block"},
            {0x3600, "AI", 16, "AI16",
             "*** unknown MOXA ioLogik M3xxx AI module, please contact supplier ***"},
            {0x4201, "AO", 2, "AO2", "2 analog outputs, 0 to 20 mA, 12-bit, removable terminal block"},
            {0x4202, "AO", 2, "AO2", "2 analog outputs, 4 to 20 mA, 12-bit, removable terminal block"},
            {0x4210, "AO", 2, "AO2", "2 analog outputs, 0 to 10V, 12-bit, removable terminal block"},
            {0x4211, "AO", 2, "AO2", "2 analog outputs, -10 to 10V, 12-bit, removable terminal block"},
            {0x4212, "AO", 2, "AO2", "2 analog outputs, 0 to 5V, 12-bit, removable terminal block"},
            {0x4402, "AO", 4, "AO4", "4 analog outputs, 4 to 20 mA, 12-bit, removable terminal block"},
            {0x4410, "AO", 4, "AO4", "4 analog outputs, 0 to 10V, 12-bit, removable terminal block"},
            {0x4203, "AO", 2, "AO2", "*** unknown MOXA ioLogik M4xxx AO module, please contact supplier ***"},
            {0x6200, "AS", 2, "AS2", "2 analog inputs, RTD: PT100, JPT100 300 Ohm, removable terminal block"},
            {0x6201, "AS", 2, "AS2",
             "2 analog inputs, thermocouple: 30 mV(1 uV/bit), removable terminal block"},
            {0x6202, "AS", 2, "AS2", "*** unknown MOXA ioLogik M6xxx AI module, please contact supplier ***"},
            {0x7001, "other", 0, "???0", "System expansion power supply, 1.0 A (5 VDC)"},
            {0x7002, "other", 0, "???0", "Field power distributor, 10 A (24/48 VDC, 110/220 VAC)"},
            {0x7804, "other", 8, "???8", "Potential distributor, 8 ch, 0 VDC"},
            {0x7805, "other", 8, "???8", "Potential distributor, 8 ch, 24 VDC"},
            {0x7806, "other", 8, "???8", "Potential distributor, 8 ch, 4 ch / 24 VDC, 4 ch / 0 VDC"},
            {0x5400, "other", 4, "???4", "*** unknown MOXA ioLogik module, please contact supplier ***"},
            {0x4020, "CPU", 1, "CPU", "ioLogik E4200 CPU with 2 Ethernet ports and 1 RS-232 port"},
        };
        // The row name is the type in hex, such as 1400, so a single type can be picked on the
        // command line. The streamed values must match the declared columns in order and type,
        // hence the conversion of the C strings to QString.
        for (const auto& r : rows)
            QTest::newRow(QByteArray::number(r.type, 16).constData())
                << r.type << QString::fromLatin1(r.kind) << r.channels << QString::fromLatin1(r.shortName)
                << QString::fromLatin1(r.text);
    }

    // The rack picks the class by the slot's type; the class gives channels and texts.
    void moduleTypes()
    {
        QFETCH(uint, type);
        QFETCH(QString, kind);
        QFETCH(int, channels);
        QFETCH(QString, shortName);
        QFETCH(QString, description);
        // The list names the modules behind the CPU. The CPU takes slot 0, so the one type given
        // here lands in slot 1 and the rack counts 2 slots.
        Simulator::addRack(kRack, {quint16(type)});
        // Has to exist before the rack, since the "Initializing slot" line checked below is
        // written while the rack is being constructed.
        TraceCapture trace;
        MoxaE4200Rack rack(kRack, 5000, 502, false, 0);
        QCOMPARE(rack.nbrSlots(), 2);
        QCOMPARE(kindOf(rack, 1), kind);
        QCOMPARE(rack.moduleType(1), quint16(type));
        QCOMPARE(rack.nbrChannels(1), channels);
        // The static function works from the type alone and must agree with the count that the
        // created module reports through the rack.
        QCOMPARE(MoxaModule::nbrChannels(quint16(type)), channels);
        QCOMPARE(rack.shortName(1), shortName);
        // Four hex digits, padded with zeros and without the 0x prefix, as the description prints
        // them: 0x1400 becomes "1400".
        const QString typeText = QStringLiteral("%1").arg(type, 4, 16, QLatin1Char('0'));
        QCOMPARE(rack.description(1),
                 QStringLiteral("slot #1: module type: %1 ==> %2").arg(typeText, description));
        // The initialisation line is checked for plug-in modules and not for a CPU type. Exactly
        // one line is expected, which shows that the slot was set up once, and the comparison
        // looks at the end of the line so that whatever precedes the message does not matter.
        if (kind != QLatin1String("CPU")) {
            const QStringList init = trace.matching(QStringLiteral("Initializing slot #1:"));
            QCOMPARE(init.size(), 1);
            QVERIFY2(init.first().endsWith(QStringLiteral("Initializing slot #1: module type: %1 ==> %2")
                                               .arg(typeText, description)),
                     qPrintable(init.first()));
        }
    }

    // Checks the count on a bare type, with no rack behind it. One row per digit case is enough
    // here: 2, 4 and 8 stand for themselves, 6 for 16, 3 for 32 and 0 for no channels.
    void channelCountRule_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("channels");
        QTest::newRow("0x1400") << 0x1400u << 4;
        QTest::newRow("0x1600") << 0x1600u << 16;
        QTest::newRow("0x1800") << 0x1800u << 8;
        QTest::newRow("0x4201") << 0x4201u << 2;
        QTest::newRow("0x7001") << 0x7001u << 0;
        QTest::newRow("0x2300") << 0x2300u << 32;
        // CPU types are the exception to the digit rule. By its second digit 0x4200 would have 2
        // channels, like the analog output 0x4201, and 0x4010 would have none; both must give 1.
        QTest::newRow("cpu 0x4200") << 0x4200u << 1;
        QTest::newRow("cpu 0x4010") << 0x4010u << 1;
    }

    void channelCountRule()
    {
        QFETCH(uint, type);
        QFETCH(int, channels);
        QCOMPARE(MoxaModule::nbrChannels(quint16(type)), channels);
        // A null connection is enough for what depends on the type and the position alone. The
        // arguments are slot 3, no connection, the type and rack 1, as the getters below confirm.
        const MoxaModule m(3, nullptr, quint16(type), 1);
        QCOMPARE(m.nbrChannels(), channels);
        QCOMPARE(m.rack(), 1);
        QCOMPARE(m.slot(), 3);
        // Here channel() gives the number of channels, the same value as nbrChannels(), and not
        // the index of one.
        QCOMPARE(m.channel(), channels);
    }

    // A count of 0 from channel 0 stands for the whole module. Otherwise the mask is count ones
    // moved up by first: 3 from 2 is 0x7 shifted by 2, that is 0x1C.
    void masks_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<uint>("mask");
        QTest::newRow("whole 4") << 0x2400u << 0 << 0 << 0xFu;
        QTest::newRow("whole 16") << 0x2600u << 0 << 0 << 0xFFFFu;
        QTest::newRow("whole 32") << 0x2300u << 0 << 0 << 0xFFFFFFFFu;
        // A full word is the edge case of such a mask: shifting a 32-bit value by 32 is undefined
        // in C++, so the mask cannot simply be computed as (1 << 32) - 1.
        QTest::newRow("32 of 32") << 0x2300u << 32 << 0 << 0xFFFFFFFFu;
        QTest::newRow("3 from 2") << 0x2600u << 3 << 2 << 0x1Cu;
        QTest::newRow("last of 32") << 0x2300u << 1 << 31 << 0x80000000u;
        // A first channel of 32 lies just past the word and must give an empty mask, not one that
        // wraps round to channel 0.
        QTest::newRow("from 32") << 0x2300u << 1 << 32 << 0u;
        QTest::newRow("no channels") << 0x7001u << 0 << 0 << 0u;
    }

    void masks()
    {
        QFETCH(uint, type);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(uint, mask);
        const MoxaModule m(1, nullptr, quint16(type), 0);
        QCOMPARE(m.bitMask(count, first), quint32(mask));
    }

    // The set masks are applied one after the other and add up; the clear mask follows, with 0
    // meaning that the row clears nothing. The trace prints the highest channel on the left, so
    // 0x6 shows as 0110 and, after 0x8 is added, 1110.
    void inUseRange_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QList<uint>>("setMasks");
        QTest::addColumn<uint>("clearMask");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("trace");
        QTest::newRow("1 and 2 of 4")
            << 0x2400u << QList<uint>{0x6} << 0u << 1 << 2 << "Channels in use: 0110, first: 1, last: 2";
        QTest::newRow("then 3") << 0x2400u << QList<uint>{0x6, 0x8} << 0u << 1 << 3
                                << "Channels in use: 1110, first: 1, last: 3";
        // One read spans the gap, so channels after it are polled too.
        QTest::newRow("gap in 16") << 0x2600u << QList<uint>{0x0F0F} << 0u << 0 << 11
                                   << "Channels in use: 0000111100001111, first: 0, last: 11";
        // With nothing in use the range is stated as first 16, last 15. Such an empty range is
        // recognised by last being below first, which is also how the test decides what inUse()
        // must return.
        QTest::newRow("all cleared") << 0x2600u << QList<uint>{0xFFFF} << 0xFFFFu << 16 << 15
                                     << "Channels in use: 0000000000000000, first: 16, last: 15";
        // Uses the lowest and the highest bit of the word, so that a sign or shift error at bit 31
        // would show in the range or in the trace.
        QTest::newRow("32 channels")
            << 0x2300u << QList<uint>{0x80000001u} << 0u << 0 << 31
            << "Channels in use: 10000000000000000000000000000001, first: 0, last: 31";
    }

    void inUseRange()
    {
        QFETCH(uint, type);
        QFETCH(QList<uint>, setMasks);
        QFETCH(uint, clearMask);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, trace);
        MoxaModule m(1, nullptr, quint16(type), 0);
        // Opened before the first setInUse(), because the line compared at the end is written by
        // those calls.
        TraceCapture capture;
        for (uint mask : setMasks)
            QVERIFY(m.setInUse(quint32(mask), true));
        if (clearMask)
            QVERIFY(m.setInUse(quint32(clearMask), false));
        QCOMPARE(m.firstInUse(), first);
        QCOMPARE(m.lastInUse(), last);
        // Start values that are not valid results, so that a count or first channel left unset by
        // inUse() would fail the comparisons.
        int count = -1;
        int from = -1;
        // inUse() returns false for an empty range. Otherwise it gives the whole span, gaps
        // included: for 0x0F0F that is 12 channels from channel 0, although only 8 bits are set.
        QCOMPARE(m.inUse(count, from), last >= first);
        if (last >= first) {
            QCOMPARE(count, last - first + 1);
            QCOMPARE(from, first);
        }
        // Only the last line is compared: with several masks it is the one that describes the
        // final state.
        QCOMPARE(capture.lines().last(), QStringLiteral("moxa::MoxaModule::setInUse ") + trace);
    }

    // A request that reaches past the module must be refused as a whole: no channel of it is
    // marked, no trace line is written and the channels already in use stay as they were.
    void inUseBeyondChannelsRefused()
    {
        MoxaModule m(1, nullptr, 0x2400, 0);
        QVERIFY(m.setInUse(quint32(0x2), true));
        TraceCapture trace;
        // Bit 4 names a fifth channel, while this type has channels 0 to 3. The next request fails
        // for the same reason, as 3 channels from channel 2 would end at channel 4.
        QVERIFY(!m.setInUse(quint32(0x10), true));
        QVERIFY(!m.setInUse(2, 3, true));
        QVERIFY(!m.setInUse(-1, 1, true));
        // Channels shifted out of the word would mark nothing.
        QVERIFY(!m.setInUse(40, 1, true));
        // Adding the count to this first channel overflows an int, so a plain test of first +
        // count against the channel count would not be reliable here.
        QVERIFY(!m.setInUse(std::numeric_limits<int>::max(), 1, true));
        QVERIFY(trace.lines().isEmpty());
        QCOMPARE(m.inUseMask(), quint32(0x2));
        // Two channels from channel 2 just fit. They add 0xC to the 0x2 marked before, which gives
        // 0xE.
        QVERIFY(m.setInUse(2, 2, true));
        QCOMPARE(m.inUseMask(), quint32(0xE));
    }

    // A pending range is what cached outputs have left for the next flush; a direct write trims
    // it. An empty range is first 32, last -1. Where the write overlaps one end, the boundary
    // channel stays in the range: pending 0 to 3 and a write of 2 to 5 leave 0 to 2.
    void pendingRangeAfterDirectWrite_data()
    {
        QTest::addColumn<int>("pendingFirst");
        QTest::addColumn<int>("pendingCount");
        QTest::addColumn<int>("writeFirst");
        QTest::addColumn<int>("writeCount");
        QTest::addColumn<int>("dirtyFirst");
        QTest::addColumn<int>("dirtyLast");
        QTest::newRow("covers") << 2 << 3 << 1 << 5 << 32 << -1;
        QTest::newRow("same") << 2 << 3 << 2 << 3 << 32 << -1;
        QTest::newRow("head") << 2 << 4 << 0 << 3 << 2 << 5;
        QTest::newRow("tail") << 0 << 4 << 2 << 4 << 0 << 2;
        // One first and one last channel cannot describe a hole, so a write in the middle of the
        // pending range leaves it whole. Channels 2 and 3 are then still covered by 0 to 7.
        QTest::newRow("inside") << 0 << 8 << 2 << 2 << 0 << 7;
        QTest::newRow("outside") << 0 << 2 << 5 << 2 << 0 << 1;
        QTest::newRow("nothing pending") << 0 << 0 << 5 << 2 << 32 << -1;
    }

    void pendingRangeAfterDirectWrite()
    {
        QFETCH(int, pendingFirst);
        QFETCH(int, pendingCount);
        QFETCH(int, writeFirst);
        QFETCH(int, writeCount);
        QFETCH(int, dirtyFirst);
        QFETCH(int, dirtyLast);
        MoxaModule m(1, nullptr, 0x2800, 0);
        // The guard is needed because a count of 0 does not mean "nothing" to setWriteCache():
        // from channel 0 it stands for the whole module and would make all 8 channels pending.
        if (pendingCount)
            QVERIFY(m.setWriteCache(quint32(0xFF), pendingFirst, pendingCount, false));
        // Does to the cache what a direct write does, without a connection: the written values are
        // taken over and the pending range is trimmed.
        QVERIFY(m.updateWriteCache(quint32(0), writeFirst, writeCount));
        QCOMPARE(m.dirtyFirst(), dirtyFirst);
        QCOMPARE(m.dirtyLast(), dirtyLast);
    }

    void writeCacheRanges()
    {
        MoxaModule m(1, nullptr, 0x2400, 0);
        // Two channels from channel 3 would end at channel 4 of a module that has 0 to 3. Neither
        // this refusal nor the next may start a pending range, hence the check that the last
        // pending channel is still -1.
        QVERIFY(!m.setWriteCache(quint32(3), 3, 2, false));
        QVERIFY(!m.setWriteCache(quint32(1), -1, 1, false));
        QCOMPARE(m.dirtyLast(), -1);
        QVERIFY(m.setWriteCache(quint32(3), 2, 2, false));
        quint32 bits = 0;
        int first = -1;
        int count = -1;
        // The bits come back relative to the first pending channel, not to channel 0: the two bits
        // cached at channels 2 and 3 are returned as 0x3 with first 2, and not as 0xC.
        QVERIFY(m.writeCache(bits, first, count));
        QCOMPARE(first, 2);
        QCOMPARE(count, 2);
        QCOMPARE(bits, quint32(3));
        // A count of 0 stands for the whole module, and all of it becomes pending.
        QVERIFY(m.setWriteCache(quint32(0x5), 0, 0, false));
        QVERIFY(m.writeCache(bits, first, count));
        QCOMPARE(first, 0);
        QCOMPARE(count, 4);
        QCOMPARE(bits, quint32(0x5));
        // The count of 0 is accepted as "whole module" from channel 0 only; from another first
        // channel it is refused.
        QVERIFY(!m.setWriteCache(quint32(1), 1, 0, false));

        MoxaModule a(1, nullptr, 0x4402, 0);
        const double values[] = {4.5, 6.25};
        QVERIFY(!a.setWriteCache(values, 3, 2, false));
        // A first channel so large that first + count leaves the int range names no channel.
        QVERIFY(!a.setWriteCache(values, std::numeric_limits<int>::max(), 2, false));
        QVERIFY(!a.setReadCache(values, 2, std::numeric_limits<int>::max()));
        QVERIFY(!m.setWriteCache(quint32(1), std::numeric_limits<int>::max(), 1, false));
        QVERIFY(a.setWriteCache(values, 1, 2, false));
        double out[4] = {};
        // As with the bits, out[0] belongs to the first pending channel, here channel 1, so the
        // two values fill out[0] and out[1] although channels 1 and 2 are meant.
        QVERIFY(a.writeCache(out, first, count));
        QCOMPARE(first, 1);
        QCOMPARE(count, 2);
        QCOMPARE(out[0], 4.5);
        QCOMPARE(out[1], 6.25);
        double read[4] = {};
        // Refused on two grounds: nothing has been read into this cache yet, and 3 and 2 together
        // go past the 4 channels. The write cache filled above does not count as data read.
        QVERIFY(!a.readCache(read, 3, 2));
        QVERIFY(a.setReadCache(values, 2, 2));
        QVERIFY(a.readCache(read, 2, 2));
        QCOMPARE(read[0], 4.5);
        QCOMPARE(read[1], 6.25);
        // Channels 0 and 1 were never read: the whole module is not there to be given.
        QVERIFY(!a.readCache(read, 0, 0));
    }

    // Two cached ranges flush as one write spanning them, the channel between with its cache.
    void flushWritesThePendingRangeInOneCall()
    {
        Simulator::addRack(kRack, {0x2400});
        // Switches channel 2 on before the module exists, so that the start-up read finds it on
        // and a flush that wrongly touched it would be visible.
        Simulator::setDigitalOutputs(kRack, 1, 0x4);
        Simulator::setRecordWrites(true);
        // Fixes the time stamp that opens each write log line, so that whole lines can be
        // compared; it is printed with three decimals.
        Simulator::setClock([] { return 1.0; });
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM2xxxDO module(1, &link, 0x2400, 0, false);
        // Creating the module has already read its outputs, so the counter starts afresh here to
        // count just what follows.
        Simulator::clearCalls();
        QVERIFY(module.flush()); // nothing pending after the start-up read
        QCOMPARE(Simulator::calls(), quint64(0));
        quint32 bits = 0x1;
        int first = 0;
        // Two channels are cached from bits 0x1: channel 0 on and channel 1 off. Together with
        // channel 3 below, the pending range runs from 0 to 3 with channel 2 not cached by anyone.
        QVERIFY(module.cacheDO(bits, first, 2));
        bits = 0x1;
        first = 3;
        QVERIFY(module.cacheDO(bits, first, 1));
        bits = 0x3;
        first = 3;
        // Channels 3 and 4 are asked for on a 4-channel module. The refusal must leave the channel
        // 3 cached just before as it is, which the later flush shows.
        QVERIFY(!module.cacheDO(bits, first, 2));
        QCOMPARE(Simulator::calls(), quint64(0));
        {
            // Channel 2 was only read: it may be another array's output, and what was read of it
            // may be old by now. The runs around it are written; it is left as the rack holds it.
            TraceCapture trace;
            QVERIFY(module.flush());
            QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_DO_Writes")), quint64(2));
            // After the time and the rack a line gives slot, kind, first channel, count and value.
            // The first write covers channels 0 and 1 with value 1, the second channel 3 alone,
            // also with 1.
            QCOMPARE(Simulator::writeLog(), (QStringList{QStringLiteral("1.000 10.0.0.2 1 DO 0 2 1"),
                                                         QStringLiteral("1.000 10.0.0.2 1 DO 3 1 1")}));
            // Channels 0 and 3 come from the cache and channel 2 from the rack's own state: 0x1 +
            // 0x8 + 0x4 = 0xD. Writing channel 2 as off would have given 0x9.
            QCOMPARE(Simulator::digitalOutputs(kRack, 1), quint32(0xD));
            QVERIFY(module.flush());
            QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_DO_Writes")), quint64(2));
        }
        // Once channel 2 is the array's own as well, the pending range goes out in one call, channel
        // 2 with its cached state.
        bits = 0x0;
        first = 2;
        QVERIFY(module.cacheDO(bits, first, 1));
        // Sends channel 2 on its own, so that it is known to the write cache but no longer pending
        // when channels 0, 1 and 3 are cached next.
        QVERIFY(module.flush());
        Simulator::clearCalls();
        Simulator::clearWriteLog();
        bits = 0x2;
        first = 0;
        QVERIFY(module.cacheDO(bits, first, 2));
        bits = 0x0;
        first = 3;
        QVERIFY(module.cacheDO(bits, first, 1));
        TraceCapture trace;
        QVERIFY(module.flush());
        QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_DO_Writes")), quint64(1));
        // One write of 4 channels from channel 0 with value 2: channel 1 is on, channels 0 and 3
        // are cached as off, and channel 2 contributes the off state it was last given.
        QCOMPARE(Simulator::writeLog(), QStringList{QStringLiteral("1.000 10.0.0.2 1 DO 0 4 2")});
        QCOMPARE(Simulator::digitalOutputs(kRack, 1), quint32(0x2));
        QCOMPARE(trace.lines(),
                 QStringList{QStringLiteral("moxa::MoxaM2xxxDO::writeDO Writing 4 digital channels "
                                            "at slot #1 starting with channel #0")});
        QVERIFY(module.flush());
        QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_DO_Writes")), quint64(1));
    }

    // Follows the overlapping case down to the rack: channels 0 to 3 are cached as on, then
    // channels 2 to 5 are written directly as off. Channel 2 is left at the edge of the pending
    // range and is written a second time, which is harmless because the direct write has also
    // updated its cached state.
    void directWriteLeavesTheBoundaryPending()
    {
        Simulator::addRack(kRack, {0x2800});
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM2xxxDO module(1, &link, 0x2800, 0, false);
        quint32 bits = 0xF;
        int first = 0;
        QVERIFY(module.cacheDO(bits, first, 4));
        bits = 0x0;
        first = 2;
        QVERIFY(module.writeDO(bits, first, 4));
        // Still 0, because the cached channels 0 and 1 have not been sent; caching changes nothing
        // on the rack.
        QCOMPARE(Simulator::digitalOutputs(kRack, 1), quint32(0x0));
        // Recording starts after the direct write, so the log holds the flush alone.
        Simulator::setRecordWrites(true);
        Simulator::setClock([] { return 0.0; });
        QVERIFY(module.flush());
        // Three channels from channel 0 with value 3, binary 011: channels 0 and 1 on as cached,
        // channel 2 off as written directly. A stale cache for channel 2 would have given 7.
        QCOMPARE(Simulator::writeLog(), QStringList{QStringLiteral("0.000 10.0.0.2 1 DO 0 3 3")});
    }

    // Both rows cache the same outputs and poll before any flush. With read-back the poll shows
    // what is going to be written, without it what the rack holds now.
    void readBackShowsPendingOutputs_data()
    {
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<uint>("seen");
        QTest::newRow("with read-back") << true << 0x2u;
        QTest::newRow("without") << false << 0x0u;
    }

    void readBackShowsPendingOutputs()
    {
        QFETCH(bool, readBack);
        QFETCH(uint, seen);
        Simulator::addRack(kRack, {0x2400, 0x4402});
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM2xxxDO digital(1, &link, 0x2400, 0, readBack);
        MoxaM4xxxAO analog(2, &link, 0x4402, 0, readBack);
        // First 0 and count 0 mark the whole module as in use, so the poll covers all 4 channels.
        QVERIFY(digital.setInUse(0, 0, true));
        QVERIFY(analog.setInUse(0, 0, true));
        quint32 bits = 1;
        int first = 1;
        // One bit cached at channel 1 appears as 0x2 in the data of the whole module, which is the
        // value expected with read-back.
        QVERIFY(digital.cacheDO(bits, first, 1));
        const double value = 12.0;
        QVERIFY(analog.cacheAO(&value, 3, 1));
        QVERIFY(digital.poll());
        QVERIFY(analog.poll());
        int count = 0;
        quint32 shown = 0xFF;
        QVERIFY(digital.dataDIO(shown, count, 0));
        QCOMPARE(count, 4);
        QCOMPARE(shown, quint32(seen));
        double values[4] = {};
        count = 0;
        QVERIFY(analog.dataAIO(values, count, 0));
        QCOMPARE(values[3], readBack ? 12.0 : 0.0);
        // The poll lays pending outputs over the data it hands out and sends none of them: the
        // rack's outputs are still off.
        QCOMPARE(Simulator::digitalOutputs(kRack, 1), quint32(0));
    }

    void analogInputs()
    {
        Simulator::addRack(kRack, {0x3402});
        Simulator::setAnalogInputs(kRack, 1, {4.0, 32768.0, 20.0, 12.5});
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM3xxxAI module(1, &link, 0x3402, 0);
        QVERIFY(module.isAI());
        QVERIFY(!module.isAO());
        QVERIFY(module.setInUse(quint32(0xF), true));
        // Differs from the values read at construction, so that the results below must come from
        // the poll and not from the start-up read.
        Simulator::setAnalogInputs(kRack, 1, {5.0, 32768.0, 21.0, 13.5});
        Simulator::clearCalls();
        QVERIFY(module.poll());
        // All 4 channels in use are fetched by a single call.
        QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_AI_Reads")), quint64(1));
        double values[4] = {};
        int count = 0;
        QVERIFY(module.dataAIO(values, count, 0));
        QCOMPARE(count, 4);
        QCOMPARE(values[0], 5.0);
        QCOMPARE(values[3], 13.5);
        // A reading of 32768 marks channel 1 as open. Channels outside the module, 4 and -1, also
        // count as open, while status() keeps the cases apart: StatusOpenLoop for a wire without
        // signal, StatusInvalid for a channel that does not exist.
        QVERIFY(!module.isOpen(0));
        QVERIFY(module.isOpen(1));
        QVERIFY(module.isOpen(4));
        QVERIFY(module.isOpen(-1));
        QCOMPARE(module.status(0), MoxaStatus::StatusOK);
        QCOMPARE(module.status(1), MoxaStatus::StatusOpenLoop);
        QCOMPARE(module.status(4), MoxaStatus::StatusInvalid);

        // An input that reads as no number carries no signal, as an open one; a finite value
        // no int holds is a reading.
        Simulator::setAnalogInputs(kRack, 1, {qQNaN(), qInf(), -qInf(), 1e12});
        QVERIFY(module.poll());
        for (int c = 0; c < 3; ++c) {
            QVERIFY(module.isOpen(c));
            QCOMPARE(module.status(c), MoxaStatus::StatusOpenLoop);
        }
        QVERIFY(!module.isOpen(3));
        QCOMPARE(module.status(3), MoxaStatus::StatusOK);
        // Puts ordinary readings back into the cache, since the next step checks that a failed
        // poll keeps 5.0 on channel 0.
        Simulator::setAnalogInputs(kRack, 1, {5.0, 32768.0, 21.0, 13.5});
        QVERIFY(module.poll());

        // A failed poll keeps the last values; the module and the connection show the time-out.
        Simulator::setAnalogInputs(kRack, 1, {6.0, 6.0, 6.0, 6.0});
        // The failure holds for one call to this function: the poll right after it times out and
        // the one after that succeeds again.
        Simulator::failNext(kRack, QStringLiteral("E42_AI_Reads"), 2001);
        QVERIFY(!module.poll());
        QCOMPARE(module.status(0), MoxaStatus::StatusTimeOut);
        QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
        QVERIFY(module.dataAIO(values, count, 0));
        QCOMPARE(values[0], 5.0);
        QVERIFY(module.poll());
        QCOMPARE(module.status(0), MoxaStatus::StatusOK);

        // Cached data is refused once the link is gone.
        QVERIFY(link.disconnect());
        count = 0;
        QVERIFY(!module.dataAIO(values, count, 0));
        // The count is resolved from 0 to the module's 4 channels even though the call is refused,
        // so it says nothing about whether data was delivered; the return value does.
        QCOMPARE(count, 4);
        QVERIFY(!module.poll());
        QCOMPARE(module.status(0), MoxaStatus::StatusDisconnect);
    }

    // A module whose one read at creation failed has no values in its caches: they are refused,
    // not given as zeros, until a poll has read them.
    void cachedDataOnlyAfterARead_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("function");
        QTest::newRow("DI") << 0x1400u << "E42_DI_Reads";
        QTest::newRow("DO") << 0x2400u << "E42_DO_Reads";
        QTest::newRow("AI") << 0x3400u << "E42_AI_Reads";
        QTest::newRow("AO") << 0x4402u << "E42_AO_Reads";
    }

    void cachedDataOnlyAfterARead()
    {
        QFETCH(uint, type);
        QFETCH(QString, function);
        Simulator::addRack(kRack, {quint16(type)});
        // The leading hex digit gives the family: 1 and 2 are the digital modules, 3 and above the
        // analog ones in this table.
        const bool digital = type < 0x3000;
        if (digital)
            Simulator::setDigitalInputs(kRack, 1, 0x5);
        Simulator::setDigitalOutputs(kRack, 1, 0x5);
        Simulator::setAnalogInputs(kRack, 1, {5.0, 6.0});
        Simulator::setAnalogOutputs(kRack, 1, {5.0, 6.0});
        // Armed before the rack is created, because the rack creates its modules and these read
        // their channels while being constructed.
        Simulator::failNext(kRack, function, 2001);
        MoxaE4200Rack rack(kRack, 5000, 502, false, 0);
        // The failed read costs the module its values, not its place: the slot is still there and
        // the link still counts as usable.
        QCOMPARE(rack.nbrSlots(), 2);
        QVERIFY(rack.linkOK());
        quint32 bits = 0;
        double values[4] = {-1, -1, -1, -1};
        int count = 0;
        // Asks for the whole module, digital or analog. The count has to be set back to 0 for each
        // request, as the call replaces it with the number of channels.
        const auto data = [&] {
            count = 0;
            return digital ? rack.dataDIO(1, bits, count, 0) : rack.dataAIO(1, values, count, 0);
        };
        QVERIFY(!data());

        // Just channels 0 and 1 of slot 1 are in use, so the poll fills two of the 4 channels and
        // a request for all of them is still refused.
        QVERIFY(rack.setInUse(1, 0, 2, true));
        QVERIFY(rack.poll());
        // Only the channels polled are there.
        QVERIFY(!data());
        count = 2;
        QVERIFY(digital ? rack.dataDIO(1, bits, count, 0) : rack.dataAIO(1, values, count, 0));
        // The rack holds 0x5, with channels 0 and 2 on. Limited to the two channels polled, that
        // leaves 0x1.
        if (digital)
            QCOMPARE(bits, quint32(0x1));
        else
            QCOMPARE(values[1], 6.0);
    }

    void specialInputs_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("function");
        QTest::newRow("RTD") << 0x6200u << "E42_RTD_Reads";
        QTest::newRow("thermocouple") << 0x6201u << "E42_TC_Reads";
        // A type of this family that is neither a resistance nor a thermocouple input has no read
        // function. The empty name makes the test expect no call at all.
        QTest::newRow("neither") << 0x6202u << "";
    }

    void specialInputs()
    {
        QFETCH(uint, type);
        QFETCH(QString, function);
        Simulator::addRack(kRack, {quint16(type)});
        Simulator::setAnalogInputs(kRack, 1, {21.5, 32768.0});
        MoxaEthernet link(kRack, 5000, 502);
        Simulator::clearCalls();
        MoxaM6xxxAS module(1, &link, quint16(type), 0);
        QVERIFY(module.isAS());
        // Construction performs one read with the function that fits the type, or none if there is
        // no such function.
        QCOMPARE(Simulator::calls(), function.isEmpty() ? quint64(0) : quint64(1));
        if (!function.isEmpty())
            QCOMPARE(Simulator::calls(kRack, function), quint64(1));
        double values[2] = {-1, -1};
        int count = 0;
        // Also succeeds for the type without a read function. There the 32768 set on channel 1 is
        // not fetched, so the channel counts as neither open nor faulty.
        QVERIFY(module.readAIO(values, count, 0));
        QCOMPARE(count, 2);
        QCOMPARE(module.isOpen(1), !function.isEmpty());
        QCOMPARE(module.status(1), function.isEmpty() ? MoxaStatus::StatusOK : MoxaStatus::StatusOpenLoop);
        // A failed read does not touch the status of these modules, but the connection's.
        if (!function.isEmpty()) {
            Simulator::failNext(kRack, function, 2001);
            QVERIFY(!module.readAIO(values, count, 0));
            QCOMPARE(module.status(0), MoxaStatus::StatusOK);
            QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
        }
    }

    void digitalInputs()
    {
        Simulator::addRack(kRack, {0x1600});
        Simulator::setDigitalInputs(kRack, 1, 0xA5C3);
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM1xxxDI module(1, &link, 0x1600, 0);
        quint32 bits = 0;
        int count = 4;
        // Four channels from channel 4 are the second hex digit from the right of 0xA5C3, that is
        // C. The result is moved down to bit 0.
        QVERIFY(module.readDIO(bits, count, 4));
        QCOMPARE(bits, quint32(0xC));
        count = 0;
        // Served from the cache and still complete: the partial read above has not disturbed the
        // other channels known from construction.
        QVERIFY(module.dataDIO(bits, count, 0));
        QCOMPARE(count, 16);
        QCOMPARE(bits, quint32(0xA5C3));
        // 14 + 4 = 18 goes past the 16 channels. The count is assigned inside the call because the
        // function takes a variable it can change.
        QVERIFY(!module.dataDIO(bits, count = 4, 14));
        // A range beyond the channels is refused before any call and without a line.
        Simulator::clearCalls();
        TraceCapture trace;
        QVERIFY(!module.readDIO(bits, count = 4, 14));
        QVERIFY(!module.readDIO(bits, count = -1, 0));
        QCOMPARE(Simulator::calls(), quint64(0));
        QVERIFY(trace.lines().isEmpty());
        QCOMPARE(module.status(0), MoxaStatus::StatusOK);
        QVERIFY(!module.isDO());
        // isOpen() answers true for this digital channel although its status is OK, so on such a
        // module it must not be read as a fault.
        QVERIFY(module.isOpen(0));
        // No in-use channels: the poll succeeds without a call.
        Simulator::clearCalls();
        QVERIFY(module.poll());
        QCOMPARE(Simulator::calls(), quint64(0));
    }

    void analogOutputs()
    {
        Simulator::addRack(kRack, {0x4402});
        Simulator::setAnalogOutputs(kRack, 1, {4.0, 8.0, 12.0, 16.0});
        Simulator::setRecordWrites(true);
        // Fixes the time stamp of the write log, which shows it as 2.500.
        Simulator::setClock([] { return 2.5; });
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM4xxxAO module(1, &link, 0x4402, 0, false);
        QVERIFY(!module.isOpen(0));
        QCOMPARE(module.status(0), MoxaStatus::StatusOK);
        // The start-up read fills the caches without making anything pending, so this flush
        // succeeds and leaves no line in the log checked below.
        QVERIFY(module.flush());
        // One third has no short decimal form: the log prints it with 15 digits, while the rack
        // must receive the value itself.
        const double values[] = {1.0 / 3.0, 20.0};
        QVERIFY(module.cacheAO(values, 2, 2));
        TraceCapture trace;
        QVERIFY(module.flush());
        QCOMPARE(Simulator::analogOutputs(kRack, 1), (QVector<double>{4.0, 8.0, 1.0 / 3.0, 20.0}));
        QCOMPARE(Simulator::writeLog(),
                 QStringList{QStringLiteral("2.500 10.0.0.2 1 AO 2 2 0.333333333333333,20")});
        QCOMPARE(trace.lines(),
                 QStringList{QStringLiteral("moxa::MoxaM4xxxAO::writeAO Writing 2 analog channels "
                                            "at slot #1 starting with channel #2")});
        // A failed write stays pending and goes out with the next flush.
        QVERIFY(module.cacheAO(values, 0, 1));
        // Another error code than 2001, yet it shows as a time-out on the module as well.
        Simulator::failNext(kRack, QStringLiteral("E42_AO_Writes"), 4008);
        QVERIFY(!module.flush());
        QCOMPARE(module.status(0), MoxaStatus::StatusTimeOut);
        QVERIFY(module.flush());
        // The value was not cached again after the failure, so it can only have come from the
        // range left pending.
        QCOMPARE(Simulator::analogOutputs(kRack, 1).first(), 1.0 / 3.0);
    }

    // An output that is no number would be refused by the rack, and being pending it would take
    // every later flush of the module down with it: it is refused where it is given.
    void notFiniteOutputRefused_data()
    {
        QTest::addColumn<double>("bad");
        QTest::addColumn<bool>("direct");
        QTest::newRow("NaN cached") << qQNaN() << false;
        QTest::newRow("infinity cached") << qInf() << false;
        QTest::newRow("NaN written") << qQNaN() << true;
        QTest::newRow("-infinity written") << -qInf() << true;
    }

    void notFiniteOutputRefused()
    {
        QFETCH(double, bad);
        QFETCH(bool, direct);
        Simulator::addRack(kRack, {0x4402});
        Simulator::setAnalogOutputs(kRack, 1, {4.0, 8.0, 12.0, 16.0});
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM4xxxAO module(1, &link, 0x4402, 0, false);
        Simulator::clearCalls();
        // A good value stands before the bad one to show that the call is refused as a whole: the
        // 5.0 for channel 0 must not be cached or written either.
        const double values[] = {5.0, bad};
        QVERIFY(direct ? !module.writeAO(values, 0, 2) : !module.cacheAO(values, 0, 2));
        QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_AO_Writes")), quint64(0));
        // Succeeds without changing an output, which proves that the refused call left nothing
        // pending.
        QVERIFY(module.flush());
        QCOMPARE(Simulator::analogOutputs(kRack, 1), (QVector<double>{4.0, 8.0, 12.0, 16.0}));
        // The outputs in force stay, and a good value still goes out.
        const double good = 10.0;
        QVERIFY(module.cacheAO(&good, 3, 1));
        QVERIFY(module.flush());
        QCOMPARE(Simulator::analogOutputs(kRack, 1), (QVector<double>{4.0, 8.0, 12.0, 10.0}));
        double read[4] = {};
        int count = 4;
        QVERIFY(module.readAIO(read, count, 0));
        QCOMPARE(read[1], 8.0);
    }

    // A channel whose output read back as no number at start holds that in the write cache; a
    // flush over it (pending channels on both sides) would be refused by the rack, for good.
    // The channels cached go out, the one between keeps what the rack holds.
    void readBackNotFiniteBetweenPendingOutputs()
    {
        Simulator::addRack(kRack, {0x4402});
        Simulator::setAnalogOutputs(kRack, 1, {4.0, qQNaN(), 12.0, 16.0});
        Simulator::setRecordWrites(true);
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM4xxxAO module(1, &link, 0x4402, 0, false);
        const double five = 5.0;
        const double ten = 10.0;
        // Channels 0 and 2 are pending, which makes a range of 0 to 2 with the NaN of channel 1 in
        // its middle. The flush has to split there instead of sending the range as it is.
        QVERIFY(module.cacheAO(&five, 0, 1));
        QVERIFY(module.cacheAO(&ten, 2, 1));
        QVERIFY(module.flush());
        // Compared value by value: NaN is not equal to itself, so comparing with an expected
        // vector could not succeed.
        const QVector<double> outputs = Simulator::analogOutputs(kRack, 1);
        QCOMPARE(outputs.size(), 4);
        QCOMPARE(outputs[0], 5.0);
        QVERIFY(std::isnan(outputs[1]));
        QCOMPARE(outputs[2], 10.0);
        QCOMPARE(outputs[3], 16.0);
        // Nothing stays pending: the next flush writes nothing.
        Simulator::clearWriteLog();
        QVERIFY(module.flush());
        QVERIFY(Simulator::writeLog().isEmpty());
    }

    // An output module whose read at creation failed knows nothing of its channels. A flush over
    // channels that were neither read nor cached leaves them as the module holds them (not 0,
    // not 0 mA); so does it once a poll has read them: a state read is not this array's to write.
    void unreadOutputsBetweenPendingOnesKept_data()
    {
        QTest::addColumn<bool>("digital");
        QTest::addColumn<bool>("polledFirst");
        // Channels 0 and 3 are cached with 1 and 2 between them, so two separate writes are
        // expected in all four rows. A single write would mean that the channels between had been
        // written too.
        QTest::addColumn<int>("writes");
        QTest::newRow("DO, never read") << true << false << 2;
        QTest::newRow("DO, read by a poll") << true << true << 2;
        QTest::newRow("AO, never read") << false << false << 2;
        QTest::newRow("AO, read by a poll") << false << true << 2;
    }

    void unreadOutputsBetweenPendingOnesKept()
    {
        QFETCH(bool, digital);
        QFETCH(bool, polledFirst);
        QFETCH(int, writes);
        const quint16 type = digital ? 0x2400 : 0x4410;
        Simulator::addRack(kRack, {type});
        Simulator::setDigitalOutputs(kRack, 1, 0x6);
        Simulator::setAnalogOutputs(kRack, 1, {5.0, 6.0, 7.0, 8.0});
        Simulator::failNext(kRack, digital ? QStringLiteral("E42_DO_Reads") : QStringLiteral("E42_AO_Reads"),
                            2001);
        Simulator::setRecordWrites(true);
        MoxaEthernet link(kRack, 5000, 502);
        // Holds either class through the common base, so that the steps below are written once. It
        // is declared after the link and therefore destroyed before it, as the module was given a
        // pointer to that link.
        std::unique_ptr<MoxaAbstract> made;
        if (digital)
            made = std::make_unique<MoxaM2xxxDO>(1, &link, type, 0, false);
        else
            made = std::make_unique<MoxaM4xxxAO>(1, &link, type, 0, false);
        MoxaAbstract& module = *made;
        // Reads the two channels between, 1 and 2, so that the module knows their states without
        // having been given them as outputs.
        if (polledFirst) {
            QVERIFY(module.setInUse(1, 2, true));
            QVERIFY(module.poll());
        }
        Simulator::clearWriteLog();
        if (digital) {
            quint32 on = 0x1;
            int first = 0;
            QVERIFY(module.cacheDO(on, first, 1));
            first = 3;
            QVERIFY(module.cacheDO(on, first, 1));
        }
        else {
            const double ten = 10.0;
            const double eleven = 11.0;
            QVERIFY(module.cacheAO(&ten, 0, 1));
            QVERIFY(module.cacheAO(&eleven, 3, 1));
        }
        QVERIFY(module.flush());
        QCOMPARE(Simulator::writeLog().size(), writes);
        if (digital)
            QCOMPARE(Simulator::digitalOutputs(kRack, 1), quint32(0xF));
        else
            QCOMPARE(Simulator::analogOutputs(kRack, 1), (QVector<double>{10.0, 6.0, 7.0, 11.0}));
        // Nothing stays pending.
        Simulator::clearWriteLog();
        QVERIFY(module.flush());
        QVERIFY(Simulator::writeLog().isEmpty());
    }

    // With read-back, the pending outputs are laid over a poll's values. A channel between two
    // pending ones that nobody ever read nor cached (the module's first read failed) holds no
    // output state: it must not be handed out as one (a 0, taken over by a driver as setpoint).
    void readBackLeavesUnknownChannelsUnread_data()
    {
        QTest::addColumn<bool>("digital");
        QTest::newRow("DO") << true;
        QTest::newRow("AO") << false;
    }

    void readBackLeavesUnknownChannelsUnread()
    {
        QFETCH(bool, digital);
        const quint16 type = digital ? 0x2400 : 0x4410;
        Simulator::addRack(kRack, {type});
        Simulator::setDigitalOutputs(kRack, 1, 0x6);
        Simulator::setAnalogOutputs(kRack, 1, {5.0, 6.0, 7.0, 8.0});
        Simulator::failNext(kRack, digital ? QStringLiteral("E42_DO_Reads") : QStringLiteral("E42_AO_Reads"),
                            2001);
        MoxaEthernet link(kRack, 5000, 502);
        std::unique_ptr<MoxaAbstract> made;
        if (digital)
            made = std::make_unique<MoxaM2xxxDO>(1, &link, type, 0, true);
        else
            made = std::make_unique<MoxaM4xxxAO>(1, &link, type, 0, true);
        MoxaAbstract& module = *made;
        // The poll thus reads channel 0 alone. Channel 3 is known from the write cache only, and
        // channels 1 and 2 from nowhere, although they lie inside the pending range 0 to 3.
        QVERIFY(module.setInUse(0, 1, true));
        if (digital) {
            quint32 on = 0x1;
            int first = 0;
            QVERIFY(module.cacheDO(on, first, 1));
            first = 3;
            QVERIFY(module.cacheDO(on, first, 1));
        }
        else {
            const double ten = 10.0;
            const double eleven = 11.0;
            QVERIFY(module.cacheAO(&ten, 0, 1));
            QVERIFY(module.cacheAO(&eleven, 3, 1));
        }
        QVERIFY(module.poll());
        // The pending channels show what will be written.
        int count = 1;
        if (digital) {
            quint32 bits = 0;
            // Channel 3 was not polled, so its state can come from the pending output alone.
            QVERIFY(module.dataDIO(bits, count, 3));
            QCOMPARE(bits, quint32(1));
        }
        else {
            double value = 0.0;
            QVERIFY(module.dataAIO(&value, count, 3));
            QCOMPARE(value, 11.0);
        }
        // Channels 1 and 2 were neither read nor cached: no data for them.
        for (int channel = 1; channel <= 2; ++channel) {
            count = 1;
            // Start values that differ from the 0 a wrongly filled cache would hand out, which
            // makes the failure message below tell the two apart.
            quint32 bits = 0xFF;
            double value = -1.0;
            const bool given =
                digital ? module.dataDIO(bits, count, channel) : module.dataAIO(&value, count, channel);
            QVERIFY2(!given, qPrintable(QStringLiteral("channel %1 handed out %2")
                                            .arg(channel)
                                            .arg(digital ? double(bits) : value)));
        }
        // Once a poll has read them, they show the outputs' states.
        QVERIFY(module.setInUse(0, 0, true));
        QVERIFY(module.poll());
        count = 2;
        if (digital) {
            quint32 bits = 0;
            QVERIFY(module.dataDIO(bits, count, 1));
            // The rack holds 0x6, channels 1 and 2 on. Two channels from channel 1, moved down to
            // bit 0, give 0x3.
            QCOMPARE(bits, quint32(0x3));
        }
        else {
            double values[2] = {};
            QVERIFY(module.dataAIO(values, count, 1));
            QCOMPARE(values[0], 6.0);
            QCOMPARE(values[1], 7.0);
        }
    }

    void cpu()
    {
        Simulator::addRack(kRack, {0x2400, 0x2400, 0x3402, 0x3402, 0x7001, 0x1600});
        const quint8 revision[4] = {1, 2, 3, 14};
        // The two date words carry decimal digits in their hex digits, the first the year, the
        // second month and day, so they are printed digit by digit. The revision bytes are printed
        // as decimal numbers: the last one shows as 14.
        Simulator::setFirmware(kRack, revision, 0x2012, 0x0309);
        MoxaEthernet link(kRack, 5000, 502);
        MoxaE4200CPU cpu(&link, 0x4200, -1);
        // Six modules and the CPU itself.
        QCOMPARE(cpu.nbrSlots(), 7);
        QCOMPARE(cpu.firmwareInfo(), QStringLiteral("firmware revision: 1.2.3.14, build date: 2012-03-09"));
        QVERIFY(cpu.isCPU());
        QCOMPARE(cpu.nbrChannels(), 1);
        QCOMPARE(cpu.shortName(), QStringLiteral("CPU"));
        QCOMPARE(cpu.status(0), MoxaStatus::StatusOK);
        QCOMPARE(cpu.status(1), MoxaStatus::StatusInvalid);
        // The CPU counts one channel, but that channel cannot be put in use, so it does not take
        // part in polling.
        QVERIFY(!cpu.setInUse(0, 1, true));
        quint16 type = 0;
        // Slot numbers start at the CPU with 0, so slot 3 is the third module of the list, 0x3402.
        QVERIFY(cpu.readModuleType(3, type));
        QCOMPARE(type, quint16(0x3402));
        // The highest slot is 6. The refusal leaves its reason on the connection as an error name,
        // which the caller fetches from there.
        QVERIFY(!cpu.readModuleType(9, type));
        QCOMPARE(link.errorMessage(), QStringLiteral("SLOT_OUT_OF_RANGE"));
        QVERIFY(!cpu.readModuleType(-1, type));
    }

    void cpuReadsStopAtTheFirstFailure()
    {
        Simulator::addRack(kRack, {0x2400});
        MoxaEthernet link(kRack, 5000, 502);
        Simulator::failNext(kRack, QStringLiteral("E42_ReadFirmwareDate"), 2004);
        // Clears the counters and leaves the armed failure in place, so the calls counted below
        // are those of the CPU's constructor.
        Simulator::clearCalls();
        MoxaE4200CPU cpu(&link, 0x4200, -1);
        // The slot count is asked for after the firmware date. When the date fails, that call is
        // not made, the count stays 0 and the connection keeps the code of the failure, 2004.
        QCOMPARE(cpu.nbrSlots(), 0);
        QCOMPARE(link.returnCode(), 2004);
        QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_ReadSlotAmount")), quint64(0));
    }

    void cpuWithoutConnection()
    {
        TraceCapture trace;
        // Without a connection the constructor reports one line and leaves its data at zero. The
        // object remains usable: reading a module type is refused and the firmware text is built
        // from zeros.
        MoxaE4200CPU cpu(nullptr, 0x4200, -1);
        QCOMPARE(cpu.nbrSlots(), 0);
        QCOMPARE(trace.lines(),
                 QStringList{QStringLiteral("moxa::MoxaE4200CPU::MoxaE4200CPU Invalid Ethernet "
                                            "connection..")});
        quint16 type = 0;
        QVERIFY(!cpu.readModuleType(0, type));
        QCOMPARE(cpu.firmwareInfo(), QStringLiteral("firmware revision: 0.0.0.0, build date: 0000-00-00"));
    }

    // The original is not flushed here. The outputs that reach the rack therefore come from the
    // copy, which must have taken over the cached bits, the pending range, the read-back setting
    // and the connection.
    void copiesCarryTheCaches()
    {
        Simulator::addRack(kRack, {0x2400});
        MoxaEthernet link(kRack, 5000, 502);
        MoxaM2xxxDO module(1, &link, 0x2400, 0, true);
        quint32 bits = 0x3;
        int first = 0;
        QVERIFY(module.cacheDO(bits, first, 2));
        MoxaM2xxxDO copy(module);
        QVERIFY(copy.readBackPending());
        QVERIFY(copy.flush());
        QCOMPARE(Simulator::digitalOutputs(kRack, 1), quint32(0x3));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in a source file, which is why the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestMoxaModules)
#include "tst_moxamodules.moc"
