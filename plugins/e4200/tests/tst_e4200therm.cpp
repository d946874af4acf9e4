// The thermal driver in-process on a fake clock: per step the clock advances by the line timer's
// current interval (plus scripted jitter) and the timer slot runs in the plug-in's thread; the
// simulator's write log, stamped with the same clock, gives every switching.

#include "e4200fixture.h"
#include "e4200therm.h"

#include <QMap>

#include <cmath>

using namespace e4200test;
using tarl::E4200Therm;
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

// Channel edges rebuilt from the write log of one DO module: (time ms, channel, on).
struct Edge {
    double time;
    int channel;
    bool on;
};

QList<Edge> edges(const QStringList& log, int slot)
{
    QList<Edge> out;
    quint32 word = 0;
    for (const QString& line : log) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() < 7 || f[2].toInt() != slot || f[3] != QLatin1String("DO"))
            continue;
        const int first = f[4].toInt();
        const int count = f[5].toInt();
        const quint32 bits = f[6].toUInt();
        for (int c = first; c < first + count; ++c) {
            const bool on = (bits >> (c - first)) & 1u;
            const bool was = (word >> c) & 1u;
            if (on != was)
                out.append({f[0].toDouble(), c, on});
            setBit(word, c, on);
        }
    }
    return out;
}

} // namespace

class TestE4200Therm : public QObject {
    Q_OBJECT

    Fixture fixture;
    FakeClock* clock = nullptr;
    QList<qint64> cycleStarts;

    E4200Therm* start(const QString& instance, const QList<Stored>& stored = {})
    {
        if (!stored.isEmpty())
            fixture.store(instance, stored);
        auto* driver = new E4200Therm;
        driver->setClock(clock);
        driver->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        fixture.platform().registerPlugin(driver, instance, fixture.databaseOf(instance));
        Fixture::inThread(driver, [driver] {
            driver->stopLineTimer();
            driver->restartTiming();
        });
        cycleStarts.clear();
        Simulator::clearWriteLog();
        return driver;
    }

    // One line timer tick after the clock moved by the timer's interval plus the jitter.
    void step(E4200Therm* driver, int jitter = 0)
    {
        int interval = 0;
        int before = 0;
        Fixture::inThread(driver, [&] {
            interval = driver->lineTimerInterval();
            before = driver->cycleCount();
        });
        clock->advance(interval + jitter);
        int after = 0;
        Fixture::inThread(driver, [&] {
            driver->timeoutLineFrequencyTimer();
            after = driver->cycleCount();
        });
        if (after != before)
            cycleStarts << clock->nowMs();
    }

    void runFor(E4200Therm* driver, qint64 ms, const QList<int>& jitter = {0})
    {
        const qint64 end = clock->nowMs() + ms;
        int k = 0;
        while (clock->nowMs() < end)
            step(driver, jitter[k++ % jitter.size()]);
    }

    static QList<Stored> settings(int zones, const QVariantList& setpoints, const QVariantList& phases,
                                  int cycle = 1000, int frequency = 50)
    {
        return {{".System.NbrZones", 1, 1, {zones}},
                {".System.PollCycleTime", 1, 1, {cycle}},
                {".System.LineFrequencyOrMakeDelay", 1, 1, {frequency}},
                {".Actuator.Setpoints", 1, zones, setpoints},
                {".Actuator.Phases", 1, zones, phases}};
    }

private slots:
    void init()
    {
        Simulator::reset();
        Simulator::setRecordWrites(true);
        clock = new FakeClock;
        clock->advance(1000);
        FakeClock* c = clock;
        Simulator::setClock([c] { return double(c->nowMs()); });
        Simulator::addRack(rackOne(), {DO8, DI8});
    }
    void cleanup()
    {
        Simulator::setClock({});
        // The clock stays alive: a parked driver no longer reads it, but its zones are gone only then.
    }

    void publications()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name);
        tarl::UserDataProperty p;
        const TarnVArray sp = Fixture::values(d, name + ".Actuator.Setpoints", &p);
        QCOMPARE(doubles(sp), filled(8, 0.0));
        QCOMPARE(p.description,
                 QStringLiteral("MOXA E4200 Therm plugin: actuator setpoints (scaled values)"));
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.Phases")), (QVariantList{1, 2, 3, 1, 2, 3, 1, 2}));
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")).size(), 3);
        QCOMPARE(Fixture::values(d, name + ".System.PollCycleTime", &p).value(0).toInt(), 1000);
        QCOMPARE(p.description, QStringLiteral("MOXA E4200 Therm plugin: fast cycle time [ms]"));
        QCOMPARE(Fixture::values(d, name + ".System.LineFrequencyOrMakeDelay").value(0).toInt(), 60);
        QVERIFY(Fixture::exists(d, name + ".Actuator.FeedbacksRaw"));
        QVERIFY(Fixture::exists(d, name + ".Actuator.FeedbacksStatus"));
        QCOMPARE(Fixture::values(d, name + ".Actuator.Addresses").value(7).toString(),
                 QStringLiteral("1:1:7"));
        QCOMPARE(d->RequestLocalPluginDesc(), QStringLiteral("MOXA ioLogik E4200 Therm actuator interface"));
        QVERIFY(log.contains(QStringLiteral("Ready to run now, setting thread priority to 5..")));
        QVERIFY(log.contains(QStringLiteral("System: acuator feedback per zone: 0")));
        QVERIFY(d->qt_metacast("MoxaDllInfo"));
        Fixture::park(d);
    }

    void settingChecks_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("held");
        QTest::newRow("frequency 55 is 60") << ".System.LineFrequencyOrMakeDelay" << 55 << 60;
        QTest::newRow("frequency 54 is 50") << ".System.LineFrequencyOrMakeDelay" << 54 << 50;
        QTest::newRow("cycle 0 is 100") << ".System.PollCycleTime" << 0 << 100;
        QTest::newRow("cycle 20000 is 10000") << ".System.PollCycleTime" << 20000 << 10000;
        QTest::newRow("slow cycle below the cycle") << ".System.SlowCycleOrBreakDelay" << 500 << 1000;
        QTest::newRow("slow cycle 70000") << ".System.SlowCycleOrBreakDelay" << 70000 << 60000;
        QTest::newRow("one plane: 40 zones at most") << ".System.NbrZones" << 100 << 40;
    }
    void settingChecks()
    {
        QFETCH(QString, setting);
        QFETCH(int, stored);
        QFETCH(int, held);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        QList<Stored> s{{setting, 1, 1, {stored}}};
        if (setting == QLatin1String(".System.NbrZones"))
            s << Stored{".System.NbrPlanes", 1, 1, {1}};
        E4200Therm* d = start(name, s);
        QCOMPARE(Fixture::values(d, name + setting).value(0).toInt(), held);
        if (setting == QLatin1String(".System.SlowCycleOrBreakDelay") && stored < 1000)
            QCOMPARE(d->filterFactor(), 1.0);
        Fixture::park(d);
    }

    // The line timer's interval at 50 and 60 Hz, with ticks on the grid, late and early. The
    // cycle is long so that no cycle start resets the count.
    void lineTimerInterval_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("jitter");
        QTest::addColumn<QList<int>>("intervals");
        QTest::newRow("50 Hz on the grid") << 50 << 0 << QList<int>{10};
        QTest::newRow("50 Hz behind") << 50 << 2 << QList<int>{9};
        QTest::newRow("50 Hz ahead") << 50 << -2 << QList<int>{11};
        QTest::newRow("60 Hz on the grid") << 60 << 0 << QList<int>{8, 9};
        QTest::newRow("60 Hz behind") << 60 << 2 << QList<int>{7};
        QTest::newRow("60 Hz ahead") << 60 << -2 << QList<int>{9};
    }
    void lineTimerInterval()
    {
        QFETCH(int, frequency);
        QFETCH(int, jitter);
        QFETCH(QList<int>, intervals);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {0.0}, {1}, 10000, frequency));
        QCOMPARE(d->lineTimerInterval(), 500 / frequency);
        QSet<int> seen;
        const qint64 begin = clock->nowMs();
        for (int k = 0; k < 2 * frequency; ++k) {
            step(d, k == 0 ? 0 : jitter);
            if (k >= 2)
                seen.insert(d->lineTimerInterval());
        }
        QCOMPARE(seen, QSet<int>(intervals.begin(), intervals.end()));
        if (jitter == 0) // a second of half periods takes a second
            QVERIFY(qAbs(clock->nowMs() - begin - 1000) <= 1);
        Fixture::park(d);
    }

    // Cycle starts keep to multiples of C on average whatever the jitter of the ticks.
    void cycleStartsEveryCycleTime_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QList<int>>("jitter");
        QTest::newRow("50 Hz, steady") << 50 << QList<int>{0};
        QTest::newRow("60 Hz, late ticks") << 60 << QList<int>{0, 3, 1, 0, 5, 2};
        QTest::newRow("50 Hz, late and early") << 50 << QList<int>{2, -2, 4, -1, 0, 3, -3};
    }
    void cycleStartsEveryCycleTime()
    {
        QFETCH(int, frequency);
        QFETCH(QList<int>, jitter);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {0.0}, {1}, 1000, frequency));
        const qint64 begin = clock->nowMs();
        runFor(d, 20500, jitter);
        QCOMPARE(cycleStarts.size(), 20);
        for (int k = 0; k < cycleStarts.size(); ++k) {
            const qint64 ideal = begin + 1000 * (k + 1);
            QVERIFY2(
                qAbs(cycleStarts[k] - ideal) <= 15,
                qPrintable(QStringLiteral("cycle %1 at %2, ideal %3").arg(k).arg(cycleStarts[k]).arg(ideal)));
        }
        Fixture::park(d);
    }

    // Three zones of one phase at 50, 30 and 40 %: end to end in the cycle, the third running past
    // its end; the feedbacks follow the measured duties.
    void zonesOfOnePhaseEndToEnd()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(3, {50.0, 30.0, 40.0}, {1, 1, 1}));
        QCOMPARE(d->zone(0)->startTime(), 0);
        QCOMPARE(d->zone(1)->startTime(), 500);
        QCOMPARE(d->zone(2)->startTime(), 800);
        runFor(d, 4500);
        QCOMPARE(cycleStarts.size(), 4);
        const QList<Edge> e = edges(Simulator::writeLog(), 1);
        // Before the first cycle start nothing switches.
        QVERIFY(!e.isEmpty());
        QVERIFY(e.first().time >= cycleStarts[0]);
        // In the third cycle: ideal switchings relative to its start (pulse = nominal - 4 first
        // ended at the first tick at or after it).
        const double t0 = cycleStarts[2];
        struct Ideal {
            int channel;
            bool on;
            double at;
        };
        const QList<Ideal> ideal{{0, true, 0},    {0, false, 496}, {1, true, 496},
                                 {1, false, 792}, {2, true, 796},  {2, false, 1192}};
        for (const Ideal& i : ideal) {
            bool found = false;
            for (const Edge& x : e) {
                if (x.channel == i.channel && x.on == i.on && x.time >= t0 + i.at - 15 &&
                    x.time <= t0 + i.at + 15)
                    found = true;
            }
            QVERIFY2(found,
                     qPrintable(QStringLiteral("channel %1 %2 near %3").arg(i.channel).arg(i.on).arg(i.at)));
        }
        const QVariantList raw = doubles(Fixture::values(d, name + ".Actuator.SetpointsRaw"));
        QCOMPARE(raw, (QVariantList{50.0, 30.0, 40.0}));
        const QVariantList fb = doubles(Fixture::values(d, name + ".Actuator.Feedbacks"));
        const QVariantList measured = doubles(Fixture::values(d, name + ".Actuator.FeedbacksRaw"));
        for (int z = 0; z < 3; ++z) {
            QVERIFY(qAbs(fb[z].toDouble() - raw[z].toDouble()) <= 1.5);
            QVERIFY(qAbs(measured[z].toDouble() - raw[z].toDouble()) <= 1.5);
        }
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), (QVariantList{0, 0, 0}));
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{0, 1, 0}));
        // Unload leaves every output off.
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // A tick held up in the middle of a pulse stretches that pulse; the feedback reports it, and
    // the pulses after it keep their length (the correction does not swing after a hold-up).
    void heldUpTick_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("holdUp");
        QTest::newRow("60 Hz, no hold-up") << 60 << 0;
        QTest::newRow("60 Hz, held up 150 ms") << 60 << 150;
        QTest::newRow("50 Hz, held up 80 ms") << 50 << 80;
    }
    void heldUpTick()
    {
        QFETCH(int, frequency);
        QFETCH(int, holdUp);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {50.0}, {1}, 1000, frequency));
        QCOMPARE(d->zone(0)->longestTickInterval(), 500 / frequency + 1);
        runFor(d, 3480); // near the end of the third cycle's pulse
        step(d, holdUp);
        runFor(d, 25000);
        QVERIFY(cycleStarts.size() >= 27);
        QList<double> on;
        QList<double> lengths;
        for (const Edge& x : edges(Simulator::writeLog(), 1)) {
            if (x.on)
                on << x.time;
            else if (!on.isEmpty())
                lengths << x.time - on.last();
        }
        QVERIFY(lengths.size() >= 25);
        int stretched = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            if (holdUp > 0 && lengths[i] >= 500 + holdUp / 2) {
                ++stretched;
                continue;
            }
            QVERIFY2(qAbs(lengths[i] - 500) <= 10,
                     qPrintable(QStringLiteral("pulse %1 of %2 ms").arg(i).arg(lengths[i])));
        }
        QCOMPARE(stretched, holdUp > 0 ? 1 : 0);
        QVERIFY(qAbs(d->zone(0)->carriedError()) <= 6);
        Fixture::park(d);
    }

    void noOutputBeforeASetpoint()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name);
        runFor(d, 3500);
        QCOMPARE(cycleStarts.size(), 3);
        QVERIFY(edges(Simulator::writeLog(), 1).isEmpty());
        // A setpoint in the middle of a cycle changes nothing before the next cycle start.
        Fixture::inThread(
            d, [d] { d->ActuatorSetpointsUpdated(0, 0, TarnVArray{25.0}, 0, 1, QStringLiteral("test")); });
        const qint64 asked = clock->nowMs();
        runFor(d, 1100);
        const QList<Edge> e = edges(Simulator::writeLog(), 1);
        QVERIFY(!e.isEmpty());
        QVERIFY(e.first().time >= cycleStarts.last() && e.first().time > asked);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.SetpointsRaw")).value(0).toDouble(), 25.0);
        // Outside 0..100 % the value in force is written back.
        Fixture::inThread(
            d, [d] { d->ActuatorSetpointsUpdated(0, 0, TarnVArray{120.0}, 0, 1, QStringLiteral("test")); });
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Setpoints")).value(0).toDouble(), 100.0);
        QCOMPARE(d->zone(0)->setpoint(), 100.0);
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    void phaseOutsideOneToThree_data()
    {
        QTest::addColumn<int>("phase");
        QTest::newRow("0") << 0;
        QTest::newRow("7") << 7;
    }
    void phaseOutsideOneToThree()
    {
        QFETCH(int, phase);
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(2, {20.0, 20.0}, {phase, 2}));
        QVERIFY(log.contains(QStringLiteral("*** invalid phase for zone #1, zone left out ***")));
        QVERIFY(!d->zone(0));
        runFor(d, 2500);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), (QVariantList{16, 0}));
        // Only zone 2 switches.
        for (const Edge& x : edges(Simulator::writeLog(), 1))
            QCOMPARE(x.channel, 1);
        Fixture::inThread(
            d, [d] { d->ActuatorSetpointsUpdated(0, 0, TarnVArray{50.0}, 0, 1, QStringLiteral("test")); });
        Fixture::park(d);
    }

    void unreachableRackFailsLoad()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, {{".Link.IpAddresses", 1, 1, {QStringLiteral("10.0.0.9")}}});
        QVERIFY(log.contains(
            QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
        QVERIFY(!d->lineTimerActive());
        Fixture::park(d);
    }

    void invalidArrayLoadsAndStaysOff()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, {{".Link.IpAddresses", 1, 1, {QString()}}});
        QVERIFY(log.contains(QStringLiteral("Ready to run now")));
        runFor(d, 1500);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), filled(8, 16));
        Fixture::park(d);
    }
};

QTEST_MAIN(TestE4200Therm)
#include "tst_e4200therm.moc"
