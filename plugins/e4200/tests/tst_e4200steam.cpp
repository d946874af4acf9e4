// The steam-box driver in-process: a tick's three flushes and their spacing from the simulator's
// write log (stamped by a fake clock that the test advances by each step's delay), the rotation
// of the valves, the read-back one tick later, the delays held and written back, and Unload in the
// middle of a tick.

#include "e4200fixture.h"
#include "e4200steam.h"
#include "time/monotonicclock.h"

#include <QFile>

#include <limits>
#include <memory>
#include <vector>

using namespace e4200test;
using tarl::E4200Steam;
using tarl::FakeClock;

namespace {

// Sets or clears one bit (written out: the conditional form was miscompiled here at -O2).
inline void setBit(quint32& word, int bit, bool on)
{
    if (on)
        word |= 1u << bit;
    else
        word &= ~(1u << bit);
}

struct Write {
    double time;
    QString kind; // "DO" or "AO"
    int first;
    int count;
    QString values;
};

QList<Write> writes(const QStringList& log)
{
    QList<Write> out;
    for (const QString& line : log) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() >= 7)
            out.append({f[0].toDouble(), f[3], f[4].toInt(), f[5].toInt(), f[6]});
    }
    return out;
}

} // namespace

class TestE4200Steam : public QObject {
    Q_OBJECT

    enum Layout { ValvesFirst, OutputsFirst, OutputsApart };

    // One clock a test function, alive until the fixture has unloaded every driver parked on one.
    std::vector<std::unique_ptr<FakeClock>> clocks;
    Fixture fixture;
    FakeClock* clock = nullptr;

    E4200Steam* start(const QString& instance, const QList<Stored>& stored = {})
    {
        if (!stored.isEmpty())
            fixture.store(instance, stored);
        auto* driver = new E4200Steam;
        driver->holdSteps(true);
        driver->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        fixture.platform().registerPlugin(driver, instance, fixture.databaseOf(instance));
        Fixture::quiet(driver);
        Simulator::clearWriteLog();
        return driver;
    }

    // One whole tick: the timer slot, then every step after its delay on the fake clock.
    void tick(E4200Steam* d)
    {
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        for (int guard = 0; guard < 10; ++guard) {
            int delay = -1;
            Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
            if (delay < 0)
                return;
            clock->advance(delay);
            Fixture::inThread(d, [d] { d->runPendingStep(); });
        }
        QFAIL("the tick did not end");
    }

    static QString otherRack() { return QStringLiteral("192.168.127.101"); }

    static QList<Stored> setpoints(const QVariantList& values)
    {
        return {{".Actuator.Setpoints", 1, values.size(), values}};
    }

private slots:
    void init()
    {
        Simulator::reset();
        Simulator::setRecordWrites(true);
        clocks.push_back(std::make_unique<FakeClock>());
        clock = clocks.back().get();
        clock->advance(10000);
        FakeClock* c = clock;
        Simulator::setClock([c] { return double(c->nowMs()); });
        Simulator::addRack(rackOne(), {DO8, AO4});
        Simulator::setAnalogOutputs(rackOne(), 2, {4, 4, 4, 4});
    }
    void cleanup() { Simulator::setClock({}); }

    void conversions_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("milliamps");
        QTest::newRow("0") << 0.0 << 4.0;
        QTest::newRow("50") << 50.0 << 12.0;
        QTest::newRow("100") << 100.0 << 20.0;
        QTest::newRow("12.5") << 12.5 << 6.0;
        QTest::newRow("33.3333") << 33.3333 << 9.333;
        QTest::newRow("120, not limited") << 120.0 << 23.2;
        QTest::newRow("-10, not limited") << -10.0 << 2.4;
    }
    void conversions()
    {
        QFETCH(double, percent);
        QFETCH(double, milliamps);
        QCOMPARE(E4200Steam::milliampsOf(percent), milliamps);
    }

    void feedbackConversion_data()
    {
        QTest::addColumn<double>("milliamps");
        QTest::addColumn<double>("percent");
        QTest::newRow("4") << 4.0 << 0.0;
        QTest::newRow("12") << 12.0 << 50.0;
        QTest::newRow("20") << 20.0 << 100.0;
        QTest::newRow("9.333") << 9.333 << 33.331;
        QTest::newRow("3.2") << 3.2 << -5.0;
        QTest::newRow("1e306, not rounded to infinity") << 1e306 << 6.25e306;
    }
    void feedbackConversion()
    {
        QFETCH(double, milliamps);
        QFETCH(double, percent);
        QCOMPARE(E4200Steam::percentOf(milliamps), percent);
    }

    void publicationsAndAddresses()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name);
        QCOMPARE(d->bankCount(), 2);
        tarl::UserDataProperty p;
        QCOMPARE(Fixture::values(d, name + ".Actuator.Addresses", &p),
                 toArray({"1:2:0", "1:1:0", "1:1:1", "1:1:2", "1:1:3", "1:2:1", "1:1:4", "1:1:5", "-1:-1:-1",
                          "-1:-1:-1"}));
        QCOMPARE(p.rows, 2);
        QCOMPARE(p.columns, 5);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus", &p)),
                 (QVariantList{4})); // until the first tick
        QCOMPARE(p.description, QStringLiteral("MOXA E4200 Steam plugin: rack link status"));
        Fixture::values(d, name + ".System.SlowCycleOrBreakDelay", &p);
        QCOMPARE(p.description, QStringLiteral("MOXA E4200 THERM plugin: break delay time [ms]"));
        QCOMPARE(Fixture::values(d, name + ".System.PollCycleTime").value(0).toInt(), 2000);
        QVERIFY(log.contains(QStringLiteral("Zone #1 analog output valid address triple: <1:2:0>")));
        QVERIFY(
            log.contains(QStringLiteral("Zone #2 digital output plane #2 valid address triple: <1:1:5>")));
        QVERIFY(log.contains(QStringLiteral("*** invalid address triple <-1:-1:-1> ***")) == false);
        QVERIFY(log.contains(QStringLiteral("Resetting digital outputs to 0, e.g. closing valves..")));
        QCOMPARE(d->RequestLocalPluginDesc(),
                 QStringLiteral("MOXA ioLogik E4200 Steambox actuator interface"));
        QFile help(QStringLiteral(":/e4200steam/e4200steam.html"));
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QByteArray page = help.readAll();
        QVERIFY(page.contains("Tarn MOXA E4200 Steam Plugin"));
        QVERIFY(page.contains("../e4200aoai/e4200aoai.html"));
        QVERIFY(QFile::exists(QStringLiteral(":/e4200steam/e4200steam.gif")));
        Fixture::park(d);
    }

    // The first tick closes nothing; the I/P outputs follow the break delay, the valves the make
    // delay; the next tick closes them at its start and reads back what served them.
    void firstTicks()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({50.0, 25.0, 0.0, 100.0, 12.5, 33.3333}));
        const double t0 = clock->nowMs();
        tick(d);
        QCOMPARE(d->valvePosition(), 1);
        QList<Write> w = writes(Simulator::writeLog());
        QCOMPARE(w.size(), 2);
        QCOMPARE(w[0].time, t0 + 100);
        QCOMPARE(w[0].kind, QStringLiteral("AO"));
        QCOMPARE(w[0].values, QStringLiteral("12,6"));
        QCOMPARE(w[1].time, t0 + 300);
        QCOMPARE(w[1].kind, QStringLiteral("DO"));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x11u);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), filled(6, 4));

        Simulator::clearWriteLog();
        const double t1 = clock->nowMs();
        tick(d);
        w = writes(Simulator::writeLog());
        QCOMPARE(w.size(), 3);
        QCOMPARE(w[0].time, t1);
        QCOMPARE(w[0].kind, QStringLiteral("DO"));
        QCOMPARE(w[1].time, t1 + 100);
        QCOMPARE(w[1].values, QStringLiteral("8,9.333"));
        QCOMPARE(w[2].time, t1 + 300);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x22u);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")),
                 (QVariantList{0, 4, 4, 4, 0, 4}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")),
                 (QVariantList{50.0, 0.0, 0.0, 0.0, 12.5, 0.0}));
        Fixture::park(d);
    }

    // An I/P read-back that is no number, or so far off the scale that no double holds its
    // percentage, says nothing of the steam the zone got: it is reported as a read that failed on
    // a rack that answers, and the zone keeps its last feedback, never an infinite or blank one
    // with the status of a good read.
    void readBackWithoutAPercentage_data()
    {
        QTest::addColumn<double>("bankZero");
        QTest::addColumn<double>("bankOne");
        QTest::newRow("beyond the scale") << 1e307 << -1e307;
        QTest::newRow("no number") << std::nan("") << qInf();
    }
    void readBackWithoutAPercentage()
    {
        QFETCH(double, bankZero);
        QFETCH(double, bankOne);
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({50.0, 25.0, 0.0, 100.0, 12.5, 33.3333}));
        for (int k = 0; k < 5; ++k)
            tick(d);
        QCOMPARE(d->valvePosition(), 1);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")),
                 (QVariantList{50.0, 25.0, 0.0, 100.0, 12.5, 33.331}));
        // The I/P outputs that served zones 1 and 5 read back as these values at the next tick.
        Simulator::setAnalogOutputs(rackOne(), 2, {bankZero, bankOne, 4, 4});
        tick(d);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")),
                 (QVariantList{2, 0, 0, 0, 2, 0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")),
                 (QVariantList{50.0, 25.0, 0.0, 100.0, 12.5, 33.331}));
        Fixture::park(d);
    }

    // Over eight ticks: valves 1, 2, 3, 4, 1, …; bank 1 serves nothing at 3 and 4; and no I/P
    // output is written while a valve of its bank is open.
    void rotationNeverWritesUnderAnOpenValve()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({10.0, 20.0, 30.0, 40.0, 50.0, 60.0}));
        QList<int> positions;
        for (int k = 0; k < 8; ++k) {
            tick(d);
            positions << d->valvePosition();
        }
        QCOMPARE(positions, (QList<int>{1, 2, 3, 4, 1, 2, 3, 4}));
        quint32 word = 0;
        int aoWrites = 0;
        for (const Write& x : writes(Simulator::writeLog())) {
            if (x.kind == QLatin1String("DO")) {
                const quint32 bits = x.values.toUInt();
                for (int c = x.first; c < x.first + x.count; ++c)
                    setBit(word, c, ((bits >> (c - x.first)) & 1u));
                QVERIFY(qPopulationCount(word & 0x0Fu) <= 1 && qPopulationCount(word & 0x30u) <= 1);
                continue;
            }
            ++aoWrites;
            for (int c = x.first; c < x.first + x.count; ++c) {
                const quint32 bank = c == 0 ? 0x0Fu : 0x30u;
                QVERIFY2((word & bank) == 0,
                         qPrintable(QStringLiteral("AO %1 written under an open valve").arg(c)));
            }
            // At valve 3 and 4 only bank 0 is served.
            QVERIFY(x.count == 1 || x.count == 2);
        }
        QCOMPARE(aoWrites, 8);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")),
                 (QVariantList{10.0, 20.0, 30.0, 40.0, 50.0, 60.0}));
        QCOMPARE(Simulator::analogOutputs(rackOne(), 2).value(1), 13.6); // zone 6 kept by bank 1
        Fixture::park(d);
    }

    // A rack that stops taking writes in the middle of a tick. A valve whose closing did not
    // reach it is still open: its bank's I/P output keeps its value and no other valve of the
    // bank opens until the closing is written. An I/P output that did not take its zone's
    // setpoint opens no valve on the zone before's pressure. A zone left out shows no feedback
    // of another zone.
    void writeLostHoldsItsBank_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("lost");
        QTest::addColumn<int>("failedWrites");
        // The rack that answers nothing from the fourth tick on, for two ticks, then again.
        QTest::addColumn<QString>("offLine");
        const QString valves = QStringLiteral("E42_DO_Writes");
        const QString outputs = QStringLiteral("E42_AO_Writes");
        const QString none;
        QTest::newRow("closing lost once, valves in the first slot")
            << int(ValvesFirst) << valves << 1 << none;
        QTest::newRow("closing lost twice, valves in the first slot")
            << int(ValvesFirst) << valves << 2 << none;
        QTest::newRow("closing lost once, outputs in the first slot")
            << int(OutputsFirst) << valves << 1 << none;
        QTest::newRow("closing lost twice, outputs in the first slot")
            << int(OutputsFirst) << valves << 2 << none;
        QTest::newRow("output lost, one rack") << int(ValvesFirst) << outputs << 1 << none;
        QTest::newRow("output lost, outputs on a rack of their own")
            << int(OutputsApart) << outputs << 1 << none;
        QTest::newRow("closing lost, outputs on a rack of their own")
            << int(OutputsApart) << valves << 1 << none;
        // Off line, the poll reads nothing: the I/P output read before, while the bank served the
        // zone before, is no read-back of the zone whose valve closes.
        // Read after the outputs, the valves' read succeeds and the rack is in order again.
        QTest::newRow("read-back lost, outputs in the first slot")
            << int(OutputsFirst) << QStringLiteral("E42_AO_Reads") << 1 << none;
        QTest::newRow("rack off line") << int(ValvesFirst) << none << 0 << rackOne();
        QTest::newRow("rack of the outputs off line") << int(OutputsApart) << none << 0 << otherRack();
        QTest::newRow("rack of the valves off line") << int(OutputsApart) << none << 0 << rackOne();
    }
    void writeLostHoldsItsBank()
    {
        QFETCH(int, layout);
        QFETCH(QString, lost);
        QFETCH(int, failedWrites);
        QFETCH(QString, offLine);
        QList<Stored> stored;
        if (layout == OutputsFirst) {
            Simulator::addRack(rackOne(), {AO4, DO8});
            Simulator::setAnalogOutputs(rackOne(), 1, {4, 4, 4, 4});
        }
        else if (layout == OutputsApart) {
            const QString other = otherRack();
            Simulator::addRack(rackOne(), {DO8});
            Simulator::addRack(other, {AO4});
            Simulator::setAnalogOutputs(other, 1, {4, 4, 4, 4});
            stored << Stored{".System.NbrRacks", 1, 1, {2}}
                   << Stored{".Link.IpAddresses", 1, 2, {rackOne(), other}};
        }
        const QVariantList wanted{10.0, 20.0, 30.0, 40.0, 50.0, 60.0};
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, stored + setpoints(wanted));
        QCOMPARE(d->rackCount(), layout == OutputsApart ? 2 : 1);
        for (int k = 0; k < 16; ++k) {
            // Valve 4 of bank 1 is open when the fourth tick begins.
            if (k == 3 && !lost.isEmpty())
                Simulator::failNext(QString(), lost, 2001, failedWrites);
            if (!offLine.isEmpty() && (k == 3 || k == 5))
                Simulator::setOnline(offLine, k == 5);
            tick(d);
            const QVariantList shown = doubles(Fixture::values(d, name + ".Actuator.Feedbacks"));
            for (int z = 0; z < wanted.size(); ++z)
                QVERIFY2(shown[z] == 0.0 || shown[z] == wanted[z],
                         qPrintable(QStringLiteral("tick %1: zone %2 shows %3")
                                        .arg(k)
                                        .arg(z + 1)
                                        .arg(shown[z].toDouble())));
        }
        // Valve (DO channel) z serves zone z + 1; bank 1 holds valves 0 to 3, bank 2 valves 4 and 5.
        quint32 word = 0;
        double pressure[2] = {4.0, 4.0};
        for (const Write& x : writes(Simulator::writeLog())) {
            if (x.kind == QLatin1String("DO")) {
                const quint32 bits = x.values.toUInt();
                for (int c = x.first; c < x.first + x.count; ++c) {
                    const bool opens = ((bits >> (c - x.first)) & 1u) && !(word & (1u << c));
                    setBit(word, c, ((bits >> (c - x.first)) & 1u));
                    if (opens)
                        QVERIFY2(qFuzzyCompare(pressure[c < 4 ? 0 : 1], 4.0 + wanted[c].toDouble() * 0.16),
                                 qPrintable(QStringLiteral("valve %1 opened on %2 mA at %3")
                                                .arg(c)
                                                .arg(pressure[c < 4 ? 0 : 1])
                                                .arg(x.time)));
                }
                QVERIFY(qPopulationCount(word & 0x0Fu) <= 1 && qPopulationCount(word & 0x30u) <= 1);
                continue;
            }
            const QStringList values = x.values.split(QLatin1Char(','));
            for (int c = x.first; c < x.first + x.count; ++c) {
                const quint32 bank = c == 0 ? 0x0Fu : 0x30u;
                QVERIFY2(
                    (word & bank) == 0,
                    qPrintable(QStringLiteral("AO %1 written under an open valve at %2").arg(c).arg(x.time)));
                pressure[c] = values.value(c - x.first).toDouble();
            }
        }
        // Every zone is served again once the rack takes writes.
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")), wanted);
        Fixture::park(d);
    }

    // A rack that comes back after it was off line holds the valves it powered up with or its
    // safe values, maybe open ones the rotation would not close before their turn. Each of them
    // would take steam on the I/P output of another zone, and the I/P output would change under
    // them: every valve of the returning rack is written closed, and the rotation opens them in
    // turn again.
    void rackBackClosesItsValves()
    {
        const QVariantList wanted{10.0, 20.0, 30.0, 40.0, 50.0, 60.0};
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints(wanted));
        for (int k = 0; k < 3; ++k)
            tick(d);
        Simulator::setOnline(rackOne(), false);
        // The tick that times out, then the one whose connect fails.
        tick(d);
        tick(d);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{4}));
        Simulator::setDigitalOutputs(rackOne(), 1, 0xffu);
        Simulator::setOnline(rackOne(), true);
        // Until a tick's supervision has the link again nothing reaches the rack.
        bool linked = false;
        int k = 0;
        for (; k < 10 && !linked; ++k) {
            tick(d);
            Fixture::inThread(d, [&] { linked = d->rackArray()->linkOK(0); });
        }
        QVERIFY(linked);
        for (k = 0; k < 8; ++k) {
            const quint32 word = Simulator::digitalOutputs(rackOne(), 1);
            QVERIFY2(qPopulationCount(word & 0x0Fu) <= 1 && qPopulationCount(word & 0x30u) <= 1,
                     qPrintable(QStringLiteral("tick %1: valves %2 open").arg(k).arg(word, 0, 2)));
            tick(d);
        }
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")), wanted);
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1) & 0x3fu, 0u);
    }

    // The rack drops between the closing of the valves and the writing of the I/P outputs: the
    // I/P output of that tick stays cached. The rack comes back holding its valves open (as it
    // powered up), and a tick's supervision links it again, or the driver is unloaded first. The
    // closing of its valves goes out before that output, wherever the modules sit in the rack,
    // so that no I/P output changes under an open valve.
    void rackBackWithAnOutputPending_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("unloadedFirst");
        QTest::newRow("valves in the first slot") << int(ValvesFirst) << false;
        QTest::newRow("outputs in the first slot") << int(OutputsFirst) << false;
        QTest::newRow("valves in the first slot, unloaded") << int(ValvesFirst) << true;
        QTest::newRow("outputs in the first slot, unloaded") << int(OutputsFirst) << true;
    }
    void rackBackWithAnOutputPending()
    {
        QFETCH(int, layout);
        QFETCH(bool, unloadedFirst);
        const int valveSlot = layout == OutputsFirst ? 2 : 1;
        if (layout == OutputsFirst) {
            Simulator::addRack(rackOne(), {AO4, DO8});
            Simulator::setAnalogOutputs(rackOne(), 1, {4, 4, 4, 4});
        }
        const QVariantList wanted{10.0, 20.0, 30.0, 40.0, 50.0, 60.0};
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints(wanted));
        tick(d);
        tick(d);
        // The third tick closes valve 2, then loses the rack before its I/P outputs go out.
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        Simulator::setOnline(rackOne(), false);
        for (int guard = 0; guard < 10 && d->tickRunning(); ++guard) {
            int delay = -1;
            Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
            clock->advance(delay);
            Fixture::inThread(d, [d] { d->runPendingStep(); });
        }
        tick(d);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{4}));

        Simulator::setDigitalOutputs(rackOne(), valveSlot, 0x3fu);
        Simulator::clearWriteLog();
        Simulator::setOnline(rackOne(), true);
        if (unloadedFirst) {
            Fixture::park(d);
        }
        else {
            bool linked = false;
            for (int k = 0; k < 10 && !linked; ++k) {
                tick(d);
                Fixture::inThread(d, [&] { linked = d->rackArray()->linkOK(0); });
            }
            QVERIFY(linked);
            for (int k = 0; k < 5; ++k)
                tick(d);
        }
        // Valve (DO channel) z serves zone z + 1; bank 1 holds valves 0 to 3, bank 2 valves 4, 5.
        quint32 word = 0x3fu;
        for (const Write& x : writes(Simulator::writeLog())) {
            if (x.kind == QLatin1String("DO")) {
                const quint32 bits = x.values.toUInt();
                for (int c = x.first; c < x.first + x.count; ++c)
                    setBit(word, c, ((bits >> (c - x.first)) & 1u));
                continue;
            }
            for (int c = x.first; c < x.first + x.count; ++c)
                QVERIFY2((word & (c == 0 ? 0x0Fu : 0x30u)) == 0,
                         qPrintable(QStringLiteral("AO %1 written under open valves %2 at %3")
                                        .arg(c)
                                        .arg(word, 0, 2)
                                        .arg(x.time)));
        }
        if (unloadedFirst) {
            QCOMPARE(Simulator::digitalOutputs(rackOne(), valveSlot), 0u);
            return;
        }
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")), wanted);
        Fixture::park(d);
    }

    void delaysHeldAndWrittenBack_data()
    {
        QTest::addColumn<QVariant>("breakStored");
        QTest::addColumn<QVariant>("makeStored");
        QTest::addColumn<int>("breakHeld");
        QTest::addColumn<int>("makeHeld");
        QTest::newRow("0 and 1000 held to 10 and 500") << QVariant(0) << QVariant(1000) << 10 << 500;
        // A fraction is no delay: the delays in force stay, not the ones they round to.
        QTest::newRow("fractions refused") << QVariant(150.5) << QVariant(250.5) << 100 << 200;
        // A NULL (Qt's empty value) is no delay either, not a 0 held up to 10.
        QTest::newRow("empty values refused") << QVariant(QVariant::Int) << QVariant(QVariant::Int) << 100 << 200;
        // A switch is no delay: "on" and "off" would be delays of 1 and 0 ms, held up to 10.
        QTest::newRow("switches refused") << QVariant(true) << QVariant(false) << 100 << 200;
        // Numbers in another type are taken, and held as ints again.
        QTest::newRow("texts of numbers") << QVariant(QStringLiteral("150")) << QVariant(QStringLiteral("250"))
                                          << 150 << 250;
        QTest::newRow("whole doubles") << QVariant(150.0) << QVariant(250.0) << 150 << 250;
    }
    void delaysHeldAndWrittenBack()
    {
        QFETCH(QVariant, breakStored);
        QFETCH(QVariant, makeStored);
        QFETCH(int, breakHeld);
        QFETCH(int, makeHeld);
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, {{".System.SlowCycleOrBreakDelay", 1, 1, {breakStored}},
                                     {".System.LineFrequencyOrMakeDelay", 1, 1, {makeStored}}});
        const double t0 = clock->nowMs();
        tick(d);
        tick(d);
        const QVariant breakValue = Fixture::values(d, name + ".System.SlowCycleOrBreakDelay").value(0);
        const QVariant makeValue = Fixture::values(d, name + ".System.LineFrequencyOrMakeDelay").value(0);
        QCOMPARE(breakValue.toInt(), breakHeld);
        QCOMPARE(makeValue.toInt(), makeHeld);
        QCOMPARE(breakValue.userType(), int(QMetaType::Int));
        QCOMPARE(makeValue.userType(), int(QMetaType::Int));
        QCOMPARE(log.matching(QStringLiteral("System: break delay time: %1 [ms]").arg(breakHeld)).size(), 1);
        QCOMPARE(log.matching(QStringLiteral("System: make delay time: %1 [ms]").arg(makeHeld)).size(), 1);
        const QList<Write> w = writes(Simulator::writeLog());
        QCOMPARE(w[0].time, t0 + breakHeld);
        QCOMPARE(w[1].time, t0 + breakHeld + makeHeld);
        QCOMPARE(clock->nowMs(), qint64(t0 + 2 * (breakHeld + 2 * makeHeld)));
        Fixture::park(d);
    }

    // Delays changed while a tick waits out its break delay: the tick goes on with the make delay
    // read at its own step, held to the range, and the next tick with the break delay held; a
    // delay below the range is never waited, and the publications show the delays in force.
    void delaysChangedWhileATickRuns()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name);
        tick(d);
        Simulator::clearWriteLog();
        log.clear();
        const double t0 = clock->nowMs();
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        auto& platform = fixture.platform();
        QVERIFY(platform.requestUpdate(name + ".System.SlowCycleOrBreakDelay", TarnVArray{-1}, 0));
        QVERIFY(platform.requestUpdate(name + ".System.LineFrequencyOrMakeDelay", TarnVArray{-1}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(
            Fixture::values(d, name + ".System.LineFrequencyOrMakeDelay").value(0).toInt(), -1, 30000);
        // The break delay of the running tick was read before the request.
        int delay = -1;
        Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
        QCOMPARE(delay, 100);
        QList<int> delays;
        for (int guard = 0; guard < 10 && delay >= 0; ++guard) {
            delays << delay;
            clock->advance(delay);
            Fixture::inThread(d, [d] { d->runPendingStep(); });
            Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
        }
        QCOMPARE(delays, (QList<int>{100, 10, 10}));
        const double t1 = clock->nowMs();
        tick(d);
        QCOMPARE(clock->nowMs(), qint64(t1 + 30));
        const QList<Write> w = writes(Simulator::writeLog());
        QCOMPARE(w.size(), 6);
        QCOMPARE(w[1].time, t0 + 100);
        QCOMPARE(w[2].time, t0 + 110);
        QCOMPARE(w[3].time, t1);
        QCOMPARE(w[4].time, t1 + 10);
        QCOMPARE(w[5].time, t1 + 20);
        QCOMPARE(toList(Fixture::values(d, name + ".System.SlowCycleOrBreakDelay")), QVariantList{10});
        QCOMPARE(toList(Fixture::values(d, name + ".System.LineFrequencyOrMakeDelay")), QVariantList{10});
        QCOMPARE(log.matching(QStringLiteral("System: break delay time:")),
                 QStringList{QStringLiteral("System: break delay time: 10 [ms]")});
        QCOMPARE(log.matching(QStringLiteral("System: make delay time:")),
                 QStringList{QStringLiteral("System: make delay time: 10 [ms]")});
        Fixture::park(d);
    }

    // A valve count requested while running is the next Load's: the zones are grouped into banks
    // of the new size, the address table of the old shape gives way to one assigned from the
    // modules, the setpoints of the same zones stay, and the rotation serves the new banks.
    void valveCountChangedForTheNextLoad()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        fixture.store(name, setpoints({10.0, 20.0, 30.0, 40.0, 50.0, 60.0}));
        auto* d = new E4200Steam;
        d->holdSteps(true);
        d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        auto& platform = fixture.platform();
        const tarl::PLUGINID id = platform.registerPlugin(d, name, fixture.databaseOf(name));
        Fixture::quiet(d);
        tick(d);
        QVERIFY(platform.requestUpdate(name + ".System.NbrPlanes", TarnVArray{2}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".System.NbrPlanes").value(0).toInt(), 2, 30000);
        // Still four valves a bank until then.
        tick(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x22u);
        platform.unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        E4200Steam* again = start(name);
        QCOMPARE(again->bankCount(), 3);
        QCOMPARE(again->valvePosition(), 0);
        tarl::UserDataProperty p;
        QCOMPARE(Fixture::values(again, name + ".Actuator.Addresses", &p),
                 toArray({"1:2:0", "1:1:0", "1:1:1", "1:2:1", "1:1:2", "1:1:3", "1:2:2", "1:1:4", "1:1:5"}));
        QCOMPARE(p.rows, 3);
        QCOMPARE(p.columns, 3);
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")),
                 (QVariantList{10.0, 20.0, 30.0, 40.0, 50.0, 60.0}));
        tick(again);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x15u);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 2).mid(0, 3), (QVector<double>{5.6, 8.8, 12.0}));
        tick(again);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x2au);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 2).mid(0, 3), (QVector<double>{7.2, 10.4, 13.6}));
        tick(again);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x15u);
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Feedbacks")),
                 (QVariantList{10.0, 20.0, 30.0, 40.0, 50.0, 60.0}));
        QCOMPARE(ints(Fixture::values(again, name + ".Actuator.SetpointsStatus")), filled(6, 0));
        Fixture::park(again);
    }

    // A delay requested that the tick would refuse is refused at once: stored, it would replace the
    // delay stored, and a Load before the next tick (none runs while the poll cycle is below its
    // limit) would find no delay in the database and run on the default.
    void delayRequestsThatAreNoNumberKeepTheStoredDelay()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        fixture.store(name, {{".System.SlowCycleOrBreakDelay", 1, 1, {150}},
                             {".System.LineFrequencyOrMakeDelay", 1, 1, {250}}});
        auto* d = new E4200Steam;
        d->holdSteps(true);
        d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        auto& platform = fixture.platform();
        const tarl::PLUGINID id = platform.registerPlugin(d, name, fixture.databaseOf(name));
        Fixture::quiet(d);
        platform.requestUpdate(name + ".System.SlowCycleOrBreakDelay", TarnVArray{std::nan("")}, 0);
        platform.requestUpdate(name + ".System.LineFrequencyOrMakeDelay", TarnVArray{QStringLiteral("abc")}, 0);
        // A later request, carried out after both.
        QVERIFY(platform.requestUpdate(name + ".Actuator.ZoneDisable", TarnVArray{true}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, name + ".Actuator.ZoneDisable").value(1).toBool(), 30000);
        QCOMPARE(toList(Fixture::values(d, name + ".System.SlowCycleOrBreakDelay")), QVariantList{150});
        QCOMPARE(toList(Fixture::values(d, name + ".System.LineFrequencyOrMakeDelay")), QVariantList{250});
        platform.unload(id);

        E4200Steam* again = start(name);
        const double t0 = clock->nowMs();
        tick(again);
        const QList<Write> w = writes(Simulator::writeLog());
        QVERIFY(w.size() >= 2);
        QCOMPARE(w[0].time, t0 + 150);
        QCOMPARE(w[1].time, t0 + 150 + 250);
        QCOMPARE(toList(Fixture::values(again, name + ".System.SlowCycleOrBreakDelay")), QVariantList{150});
        QCOMPARE(toList(Fixture::values(again, name + ".System.LineFrequencyOrMakeDelay")), QVariantList{250});
        Fixture::park(again);
    }

    // The delays and the port of this driver are ints: a whole number requested in another type is
    // held as an int at once, as every subscriber and the stored row see it, not only from the next
    // tick or Load on (no tick comes while the poll cycle is below its limit).
    void settingRequestsHeldAsInts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<int>("held");
        QTest::newRow("break delay as a text") << ".System.SlowCycleOrBreakDelay" << QVariant(QStringLiteral("150"))
                                               << 150;
        QTest::newRow("make delay as a whole double") << ".System.LineFrequencyOrMakeDelay" << QVariant(250.0)
                                                      << 250;
        QTest::newRow("break delay beyond an int") << ".System.SlowCycleOrBreakDelay" << QVariant(3e9)
                                                   << std::numeric_limits<int>::max();
        QTest::newRow("make delay as the text of a number beyond an int")
            << ".System.LineFrequencyOrMakeDelay" << QVariant(QStringLiteral("4000000000"))
            << std::numeric_limits<int>::max();
        QTest::newRow("port as a text") << ".Link.TcpPort" << QVariant(QStringLiteral("503")) << 503;
        QTest::newRow("port as an unsigned") << ".Link.TcpPort" << QVariant(503u) << 503;
    }
    void settingRequestsHeldAsInts()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, requested);
        QFETCH(int, held);
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name);
        const TarnVArray before = Fixture::values(d, name + setting);
        QCOMPARE(before.value(0).userType(), int(QMetaType::Int));
        Watcher watcher(fixture.platform().probe(), name + setting, before);
        QTRY_VERIFY_WITH_TIMEOUT(!watcher.seen.isEmpty(), 30000);
        fixture.platform().requestUpdate(name + setting, TarnVArray{requested}, 0);
        QTRY_COMPARE_WITH_TIMEOUT(watcher.shown.value(0).toLongLong(), qlonglong(held), 30000);
        for (const QVariant& v : watcher.seen)
            QCOMPARE(v.userType(), int(QMetaType::Int));
        QCOMPARE(Fixture::values(d, name + setting).value(0), QVariant(held));
        Fixture::park(d);
    }

    void setpointRequestsOfAFailedLoadKeepTheStoredSetpoint_data()
    {
        QTest::addColumn<bool>("rackDown");
        QTest::newRow("failed Load") << true;
        QTest::newRow("poll cycle below its limit") << false;
    }
    // While Load has failed (the rack was down), or the poll cycle is below its limit, no tick reads
    // the setpoints: one requested that is no number is refused at once, or the next Load would find
    // no setpoint stored for its zone and give it 0 %.
    void setpointRequestsOfAFailedLoadKeepTheStoredSetpoint()
    {
        QFETCH(bool, rackDown);
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        QList<Stored> stored = setpoints({40.0, 60.0, 0.0, 0.0, 50.0, 0.0});
        stored.append({QStringLiteral(".System.PollCycleTime"), 1, 1, {0}});
        fixture.store(name, stored);
        Simulator::setOnline(rackOne(), !rackDown);
        auto* d = new E4200Steam;
        d->holdSteps(true);
        d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        auto& platform = fixture.platform();
        const tarl::PLUGINID id = platform.registerPlugin(d, name, fixture.databaseOf(name));
        QCOMPARE(d->pollTimerActive(), false);
        const TarnVArray before = Fixture::values(d, name + ".Actuator.Setpoints");
        QCOMPARE(doubles(before), (QVariantList{40.0, 60.0, 0.0, 0.0, 50.0, 0.0}));
        platform.requestUpdate(name + ".Actuator.Setpoints", TarnVArray{std::nan(""), QStringLiteral("abc")}, 0);
        platform.requestUpdate(name + ".Actuator.Setpoints", TarnVArray{QVariant(QVariant::Double)}, 4);
        platform.requestUpdate(name + ".Actuator.Setpoints", TarnVArray{QVariant(true)}, 4);
        // A later request, carried out after them.
        QVERIFY(platform.requestUpdate(name + ".Actuator.ZoneDisable", TarnVArray{true}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, name + ".Actuator.ZoneDisable").value(1).toBool(), 30000);
        QCOMPARE(Fixture::values(d, name + ".Actuator.Setpoints"), before);
        platform.unload(id);

        Simulator::setOnline(rackOne(), true);
        E4200Steam* again = start(name);
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")),
                 (QVariantList{40.0, 60.0, 0.0, 0.0, 50.0, 0.0}));
        // The first tick serves zones 1 and 5: 40 % is 10.4 mA, 50 % 12 mA.
        tick(again);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 2).mid(0, 2), (QVector<double>{10.4, 12.0}));
        Fixture::park(again);
    }

    // A zone that does not exist is refused and the publications keep their zones; a change
    // that runs past the last zone is taken for the zones it names.
    void writesPastTheLastZone()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({10.0, 20.0, 30.0, 40.0, 50.0, 60.0}));
        auto& platform = fixture.platform();
        QVERIFY(platform.requestUpdate(name + ".Actuator.Setpoints", TarnVArray{55.0}, 100));
        QVERIFY(platform.requestUpdate(name + ".Actuator.ZoneDisable", TarnVArray{true}, 6));
        QVERIFY(platform.requestUpdate(name + ".System.LineFrequencyOrMakeDelay", TarnVArray{300}, 1));
        // Its slot reads the first element it is handed: taken at index 1, 40000 ms would set the
        // cycle, and be written back as 30000 over the element the writer did not name.
        const int cycle = d->pollCycleTime();
        const TarnVArray cycleShown = Fixture::values(d, name + ".System.PollCycleTime");
        QVERIFY(platform.requestUpdate(name + ".System.PollCycleTime", TarnVArray{40000}, 1));
        QVERIFY(platform.requestUpdate(name + ".Actuator.Setpoints", TarnVArray{66.0, 77.0}, 5));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".Actuator.Setpoints").value(5).toDouble(), 66.0,
                                  30000);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Setpoints")),
                 (QVariantList{10.0, 20.0, 30.0, 40.0, 50.0, 66.0}));
        QCOMPARE(Fixture::values(d, name + ".Actuator.ZoneDisable").size(), 6);
        QCOMPARE(Fixture::values(d, name + ".System.LineFrequencyOrMakeDelay").size(), 1);
        QCOMPARE(Fixture::values(d, name + ".System.PollCycleTime"), cycleShown);
        QCOMPARE(d->pollCycleTime(), cycle);
        tick(d);
        QCOMPARE(Fixture::values(d, name + ".Actuator.Setpoints").size(), 6);
        Fixture::park(d);
    }

    void setpointsOutOfRangeWrittenBack()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({120.0, -5.0, 0.0, 0.0, 0.0, 0.0}));
        tick(d);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Setpoints")).mid(0, 2),
                 (QVariantList{100.0, 0.0}));
        QCOMPARE(Simulator::analogOutputs(rackOne(), 2).value(0), 20.0);
        Fixture::park(d);
    }

    // Setpoints requested while the driver runs in another type (a text, an int) drive the I/P
    // outputs by their numbers and are held as doubles again by the next tick.
    void setpointRequestsInAnotherTypeHeldAsDoubles()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name);
        const QString pub = name + ".Actuator.Setpoints";
        QVERIFY(fixture.platform().requestUpdate(pub, TarnVArray{QStringLiteral("50"), QVariant(25)}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, pub).value(1).toInt(), 25, 30000);
        tick(d);
        const TarnVArray held = Fixture::values(d, pub);
        QCOMPARE(doubles(held).mid(0, 2), (QVariantList{50.0, 25.0}));
        for (const QVariant& v : held)
            QCOMPARE(v.userType(), int(QMetaType::Double));
        QCOMPARE(Simulator::analogOutputs(rackOne(), 2).value(0), 12.0);
        Fixture::park(d);
    }

    void unloadInTheMiddleOfATick()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({50.0, 50.0, 50.0, 50.0, 50.0, 50.0}));
        tick(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x11u);
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); }); // closes, then waits the break delay
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); }); // no second tick meanwhile
        QVERIFY(d->tickRunning());
        Fixture::park(d);
        QVERIFY(!d->tickRunning());
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
        const int before = Simulator::writeLog().size();
        Fixture::inThread(d, [d] { d->runPendingStep(); });
        QCOMPARE(Simulator::writeLog().size(), before);
    }

    // A poll cycle shorter than a tick (break delay and twice the make delay): the timer that fires
    // while a tick waits out its delays is not lost, the next tick starts the moment this one
    // ends, and only one however often the timer fired meanwhile.
    void ticksBackToBackWhenTheCycleIsShorter()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({50.0, 25.0, 0.0, 100.0, 12.5, 33.3333}));
        // The poll timer runs, with a period no test outlasts; the test fires it itself.
        Fixture::inThread(
            d, [d] { d->PollCycleTimeUpdated(0, 0, TarnVArray{30000}, 0, 1, QStringLiteral("test")); });
        QVERIFY(d->pollTimerActive());
        const double t0 = clock->nowMs();
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        tick(d); // fires once more while the tick runs, then runs every step due
        QCOMPARE(d->valvePosition(), 2);
        QVERIFY(!d->tickRunning());
        const QList<Write> w = writes(Simulator::writeLog());
        QCOMPARE(w.size(), 5);
        QCOMPARE(w[1].time, t0 + 300); // the first tick's valves open, and it ends 200 ms later
        QCOMPARE(w[2].time, t0 + 500); // the next tick closes them at once
        QCOMPARE(w[2].kind, QStringLiteral("DO"));
        QCOMPARE(w[3].time, t0 + 600);
        QCOMPARE(w[3].values, QStringLiteral("8,9.333"));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x22u);
        Fixture::park(d);
    }

    // The poll cycle set below its limit while a tick runs, with the timer having fired again
    // meanwhile: the running tick ends with its valves open as it should, no owed tick follows,
    // and the driver stays idle until a valid cycle time starts the timer again.
    void pollCycleStoppedWhileATickRuns()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({50.0, 25.0, 0.0, 100.0, 12.5, 33.3333}));
        Fixture::inThread(
            d, [d] { d->PollCycleTimeUpdated(0, 0, TarnVArray{30000}, 0, 1, QStringLiteral("test")); });
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); }); // owed while the tick runs
        QVERIFY(d->tickRunning());
        auto& platform = fixture.platform();
        QVERIFY(platform.requestUpdate(name + ".System.PollCycleTime", TarnVArray{5}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!d->pollTimerActive(), 30000);
        QVERIFY(d->tickRunning());
        for (int guard = 0; guard < 10 && d->tickRunning(); ++guard) {
            int delay = -1;
            Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
            clock->advance(delay);
            Fixture::inThread(d, [d] { d->runPendingStep(); });
        }
        QVERIFY(!d->tickRunning());
        QCOMPARE(d->valvePosition(), 1);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x11u);
        QCOMPARE(writes(Simulator::writeLog()).size(), 2);

        QVERIFY(platform.requestUpdate(name + ".System.PollCycleTime", TarnVArray{30000}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(d->pollTimerActive(), 30000);
        QCOMPARE(d->pollTimerInterval(), 30000);
        QVERIFY(!d->tickRunning());
        tick(d);
        QCOMPARE(d->valvePosition(), 2);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x22u);
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // A Load refused for a rack without link: once the rack answers, the next Load assigns the
    // addresses it could not check then, resumes the setpoints (one requested in between too) and
    // serves every bank.
    void loadAgainAfterARefusedLoad()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        fixture.store(name, setpoints({40.0, 60.0, 0.0, 0.0, 50.0, 0.0}));
        Simulator::setOnline(rackOne(), false);
        auto* d = new E4200Steam;
        d->holdSteps(true);
        d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        auto& platform = fixture.platform();
        const tarl::PLUGINID id = platform.registerPlugin(d, name, fixture.databaseOf(name));
        QVERIFY(log.contains(
            QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
        QVERIFY(!d->pollTimerActive());
        QVERIFY(platform.requestUpdate(name + ".Actuator.Setpoints", TarnVArray{75.0}, 4));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".Actuator.Setpoints").value(4).toDouble(), 75.0,
                                  30000);
        platform.unload(id);

        Simulator::setOnline(rackOne(), true);
        E4200Steam* again = start(name);
        QCOMPARE(toList(Fixture::values(again, name + ".Actuator.Addresses")).mid(0, 8),
                 (QVariantList{"1:2:0", "1:1:0", "1:1:1", "1:1:2", "1:1:3", "1:2:1", "1:1:4", "1:1:5"}));
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")),
                 (QVariantList{40.0, 60.0, 0.0, 0.0, 75.0, 0.0}));
        // Zones 1 and 5 first: 40 % is 10.4 mA, 75 % 16 mA.
        tick(again);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 2).mid(0, 2), (QVector<double>{10.4, 16.0}));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x11u);
        tick(again);
        QCOMPARE(ints(Fixture::values(again, name + ".Actuator.SetpointsStatus")),
                 (QVariantList{0, 4, 4, 4, 0, 4}));
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Feedbacks")),
                 (QVariantList{40.0, 0.0, 0.0, 0.0, 75.0, 0.0}));
        Fixture::park(again);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // A read that timed out makes the tick pass the rack over and its supervision drop the link:
    // the open valves stay open until Unload, which closes them on the rack, answering again.
    void unloadAfterATimeOutClosesTheValves()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({50.0, 50.0, 50.0, 50.0, 50.0, 50.0}));
        tick(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x11u);
        // The I/P read-back is the rack's last read of the poll.
        Simulator::failNext(rackOne(), QStringLiteral("E42_AO_Reads"), 2001);
        tick(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0x11u);
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // Stored setpoints that are no finite number, or lie outside 0..100 %, are shown as the
    // setpoints in force from Load on, not only from the first tick (which never comes while the
    // poll cycle is below its limit).
    void storedSetpointsShownAsInForceFromLoad()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, {{".System.PollCycleTime", 1, 1, {5}},
                                     {".Actuator.Setpoints", 1, 6,
                                      {QStringLiteral("abc"), std::nan(""), 1e300, -5.0, 50.0, 60.0}}});
        QVERIFY(!d->pollTimerActive());
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Setpoints")),
                 (QVariantList{0.0, 0.0, 100.0, 0.0, 50.0, 60.0}));
        Fixture::park(d);
    }

    // Setpoints stored as texts of numbers are taken, and held from Load on as the doubles they
    // stand for: the publication and its stored row are of the setpoints' own type again.
    void storedSetpointsInAnotherTypeHeldAsDoubles()
    {
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, setpoints({QStringLiteral("40"), QStringLiteral("60"), QStringLiteral("0"),
                                               QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("0")}));
        const TarnVArray held = Fixture::values(d, name + ".Actuator.Setpoints");
        QCOMPARE(doubles(held), (QVariantList{40.0, 60.0, 0.0, 0.0, 50.0, 0.0}));
        for (const QVariant& v : held)
            QCOMPARE(v.userType(), int(QMetaType::Double));
        Fixture::park(d);
    }

    // This driver's port and time-out are ints. A value stored in another type (a text, a double)
    // is held and stored again as an int; a row stored as unsigned keeps its type, so that the
    // values agree with the type their publication names. An int time-out takes no more than an
    // int holds: beyond it the one in force stays.
    void linkSettingsHeldInTheirType_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("trace");
        QTest::newRow("no stored port") << ".Link.TcpPort" << QVariant() << QVariant(502) << "TCP port: 502";
        QTest::newRow("no stored time-out") << ".Link.Timeout" << QVariant() << QVariant(5000)
                                            << "TCP timeout: 5000 [ms]";
        QTest::newRow("port int") << ".Link.TcpPort" << QVariant(503) << QVariant(503) << "TCP port: 503";
        QTest::newRow("port unsigned") << ".Link.TcpPort" << QVariant(503u) << QVariant(503u) << "TCP port: 503";
        QTest::newRow("port text") << ".Link.TcpPort" << QVariant(QStringLiteral("503")) << QVariant(503)
                                   << "TCP port: 503";
        QTest::newRow("time-out int") << ".Link.Timeout" << QVariant(3000) << QVariant(3000)
                                      << "TCP timeout: 3000 [ms]";
        QTest::newRow("time-out 3000.0") << ".Link.Timeout" << QVariant(3000.0) << QVariant(3000)
                                         << "TCP timeout: 3000 [ms]";
        QTest::newRow("time-out unsigned beyond an int") << ".Link.Timeout" << QVariant(3000000000u)
                                                         << QVariant(3000000000u) << "TCP timeout: 3000000000 [ms]";
        QTest::newRow("time-out beyond an int") << ".Link.Timeout" << QVariant(3e9) << QVariant(5000)
                                                << "TCP timeout: 5000 [ms]";
    }
    void linkSettingsHeldInTheirType()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        QFETCH(QString, trace);
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = stored.isValid() ? start(name, {{setting, 1, 1, {stored}}}) : start(name);
        QVERIFY2(log.contains(trace), qPrintable(log.lines().join('\n')));
        tarl::UserDataProperty p;
        const QVariant held = Fixture::values(d, name + setting, &p).value(0);
        QCOMPARE(held.userType(), expected.userType());
        QCOMPARE(held, expected);
        if (!stored.isValid())
            QCOMPARE(int(p.type), int(QMetaType::Int));
        Fixture::park(d);
    }

    // A time-out requested beyond what an int holds is refused when it comes: stored, it would
    // come back at the next Load as a number no int holds.
    void timeoutRequestBeyondAnIntRefused()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name);
        fixture.platform().requestUpdate(name + ".Link.Timeout", TarnVArray{3e9}, 0);
        // A later request, carried out after the first one.
        QVERIFY(fixture.platform().requestUpdate(name + ".System.Type", TarnVArray{7}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".System.Type").value(0).toInt(), 7, 30000);
        QCOMPARE(Fixture::values(d, name + ".Link.Timeout").value(0), QVariant(5000));
        QVERIFY2(log.contains(QStringLiteral("lies outside 0 to 2147483647 ms")), qPrintable(log.lines().join('\n')));
        Fixture::park(d);
    }

    // One run through what the plant, an operator and a restart do to a steam box whose valves
    // and I/P outputs sit on two racks: delays stored out of range, setpoints requested in the
    // middle of a tick (a text, one beyond the scale, one that is no number), the rack of the I/P
    // outputs away for two ticks and back, the poll cycle requested beyond its range while a tick
    // runs, and an Unload between the opening of the valves and the tick's end. Throughout, no
    // bank has two valves open and no I/P output changes under an open valve; at the end the
    // valves are closed, the settings in force are the ones stored, and the next Load serves
    // every zone with the setpoints as they were left.
    void storyAcrossTwoRacksAndARestart()
    {
        TraceLog log;
        const QString valvesRack = rackOne();
        const QString outputsRack = otherRack();
        Simulator::reset();
        Simulator::setRecordWrites(true);
        Simulator::addRack(valvesRack, {DO8});
        Simulator::addRack(outputsRack, {AO4});
        Simulator::setAnalogOutputs(outputsRack, 1, {4, 4, 4, 4});
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        fixture.store(name, {{".System.NbrRacks", 1, 1, {2}},
                             {".Link.IpAddresses", 1, 2, {valvesRack, outputsRack}},
                             {".System.SlowCycleOrBreakDelay", 1, 1, {0}},
                             {".System.LineFrequencyOrMakeDelay", 1, 1, {1000}},
                             {".Actuator.Setpoints", 1, 6, {10.0, 20.0, 30.0, 40.0, 50.0, 60.0}}});
        auto* d = new E4200Steam;
        d->holdSteps(true);
        d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        auto& platform = fixture.platform();
        const tarl::PLUGINID id = platform.registerPlugin(d, name, fixture.databaseOf(name));
        Fixture::quiet(d);
        QCOMPARE(toList(Fixture::values(d, name + ".Actuator.Addresses")).mid(0, 8),
                 (QVariantList{"2:1:0", "1:1:0", "1:1:1", "1:1:2", "1:1:3", "2:1:1", "1:1:4", "1:1:5"}));
        Simulator::clearWriteLog();

        QVariantList wanted{10.0, 20.0, 30.0, 40.0, 50.0, 60.0};
        for (int k = 0; k < 3; ++k)
            tick(d);
        QCOMPARE(toList(Fixture::values(d, name + ".System.SlowCycleOrBreakDelay")), QVariantList{10});
        QCOMPARE(toList(Fixture::values(d, name + ".System.LineFrequencyOrMakeDelay")), QVariantList{500});

        // Tick 4 closes valve 3 and waits its break delay: an operator's requests arrive then. The
        // number that is no number is refused whole; the others are taken by the tick that reads
        // them, 150 % as 100 %.
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        QVERIFY(d->tickRunning());
        platform.requestUpdate(name + ".Actuator.Setpoints", TarnVArray{std::nan(""), 90.0}, 2);
        QVERIFY(platform.requestUpdate(name + ".Actuator.Setpoints",
                                       TarnVArray{QStringLiteral("45"), 150.0}, 3));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".Actuator.Setpoints").value(4).toDouble(), 150.0,
                                  30000);
        wanted[3] = 45.0;
        wanted[4] = 100.0;
        for (int guard = 0; guard < 10 && d->tickRunning(); ++guard) {
            int delay = -1;
            Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
            clock->advance(delay);
            Fixture::inThread(d, [d] { d->runPendingStep(); });
        }
        QCOMPARE(d->valvePosition(), 4);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Setpoints")), wanted);

        // The I/P outputs' rack is away for two ticks, then answers again.
        Simulator::setOnline(outputsRack, false);
        tick(d);
        tick(d);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{0, 4}));
        Simulator::setOnline(outputsRack, true);
        bool linked = false;
        for (int k = 0; k < 10 && !linked; ++k) {
            tick(d);
            Fixture::inThread(d, [&] { linked = d->rackArray()->linkOK(1); });
        }
        QVERIFY(linked);

        // The poll cycle requested beyond its range while a tick runs: held to 30000 ms, and the
        // running tick ends as it should.
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        QVERIFY(platform.requestUpdate(name + ".System.PollCycleTime", TarnVArray{40000}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".System.PollCycleTime").value(0).toInt(), 30000,
                                  30000);
        QTRY_VERIFY_WITH_TIMEOUT(d->pollTimerActive(), 30000);
        for (int guard = 0; guard < 10 && d->tickRunning(); ++guard) {
            int delay = -1;
            Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
            clock->advance(delay);
            Fixture::inThread(d, [d] { d->runPendingStep(); });
        }
        for (int k = 0; k < 4; ++k)
            tick(d);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{0, 0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")), wanted);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), filled(6, 0));

        // Unloaded after the valves of the next tick opened, before the tick's end.
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
        for (int step = 0; step < 2; ++step) {
            int delay = -1;
            Fixture::inThread(d, [&] { delay = d->pendingDelay(); });
            clock->advance(delay);
            Fixture::inThread(d, [d] { d->runPendingStep(); });
        }
        QVERIFY(d->tickRunning());
        QVERIFY(Simulator::digitalOutputs(valvesRack, 1) != 0u);
        platform.unload(id);
        QCOMPARE(Simulator::digitalOutputs(valvesRack, 1), 0u);
        QCOMPARE(Simulator::openHandles(), 0);

        // Not one write put two valves of a bank open, or an I/P output under an open valve.
        // Valve (DO channel) z serves zone z + 1; bank 1 holds valves 0 to 3, bank 2 valves 4, 5.
        quint32 word = 0;
        for (const Write& x : writes(Simulator::writeLog())) {
            if (x.kind == QLatin1String("DO")) {
                const quint32 bits = x.values.toUInt();
                for (int c = x.first; c < x.first + x.count; ++c)
                    setBit(word, c, ((bits >> (c - x.first)) & 1u));
                QVERIFY(qPopulationCount(word & 0x0Fu) <= 1 && qPopulationCount(word & 0x30u) <= 1);
                continue;
            }
            for (int c = x.first; c < x.first + x.count; ++c)
                QVERIFY2((word & (c == 0 ? 0x0Fu : 0x30u)) == 0,
                         qPrintable(QStringLiteral("AO %1 written under an open valve at %2").arg(c).arg(x.time)));
        }

        // Loaded again: the settings in force and the setpoints as left, every zone served.
        Simulator::clearWriteLog();
        E4200Steam* again = start(name);
        QCOMPARE(toList(Fixture::values(again, name + ".System.SlowCycleOrBreakDelay")), QVariantList{10});
        QCOMPARE(toList(Fixture::values(again, name + ".System.LineFrequencyOrMakeDelay")), QVariantList{500});
        QCOMPARE(toList(Fixture::values(again, name + ".System.PollCycleTime")), QVariantList{30000});
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")), wanted);
        QCOMPARE(again->valvePosition(), 0);
        for (int k = 0; k < 5; ++k)
            tick(again);
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Feedbacks")), wanted);
        Fixture::park(again);
        QCOMPARE(Simulator::digitalOutputs(valvesRack, 1), 0u);
    }

    void invalidArrayFailsLoad()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("steam"));
        E4200Steam* d = start(name, {{".Link.IpAddresses", 1, 1, {QString()}}});
        QVERIFY(log.contains(
            QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
        QVERIFY(!d->pollTimerActive());
        Fixture::park(d);
    }
};

QTEST_MAIN(TestE4200Steam)
#include "tst_e4200steam.moc"
