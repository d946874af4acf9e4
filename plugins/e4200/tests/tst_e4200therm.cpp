// The thermal driver in-process on a fake clock: the driver's sleeps move the clock to their
// deadlines, a step runs the timer slot once in the plug-in's thread (a held-up step first moves
// the clock past the deadline), and the simulator's write log, stamped with the same clock, gives
// every switching. The real-time request goes through a stand-in, never to the system.

#include "e4200fixture.h"
#include "e4200therm.h"

#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <sched.h>
#include <vector>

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

    // One clock a test function, alive until the fixture has unloaded every driver parked on one.
    std::vector<std::unique_ptr<FakeClock>> clocks;
    // What the driver asked of the scheduler: (policy, priority). Declared before the fixture, so
    // that a driver a failed test left loaded still finds it when the fixture unloads it.
    QList<QPair<int, int>> schedulingCalls;
    Fixture fixture;
    FakeClock* clock = nullptr;
    QList<qint64> cycleStarts;

    E4200Therm* start(const QString& instance, const QList<Stored>& stored = {}, int schedulingAnswer = 0,
                      tarl::PLUGINID* id = nullptr)
    {
        if (!stored.isEmpty())
            fixture.store(instance, stored);
        auto* driver = new E4200Therm;
        driver->setClock(clock);
        FakeClock* c = clock;
        driver->setSleeper([c](qint64 deadlineNs) {
            const qint64 ms = (deadlineNs + 999999) / 1000000;
            c->advance(ms - c->nowMs());
        });
        schedulingCalls.clear();
        driver->setSchedulingCall([this, schedulingAnswer](int policy, int priority) {
            schedulingCalls.append({policy, priority});
            return schedulingAnswer;
        });
        driver->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
        const tarl::PLUGINID registered =
            fixture.platform().registerPlugin(driver, instance, fixture.databaseOf(instance));
        if (id)
            *id = registered;
        Fixture::inThread(driver, [driver] {
            driver->stopLineTimer();
            driver->restartTiming();
        });
        cycleStarts.clear();
        Simulator::clearWriteLog();
        return driver;
    }

    // One wake-up of the driver, held up by the given ms past its deadline.
    void step(E4200Therm* driver, int holdUp = 0)
    {
        qint64 due = 0;
        int before = 0;
        Fixture::inThread(driver, [&] {
            due = driver->nextWakeMs();
            before = driver->cycleCount();
        });
        if (holdUp > 0)
            clock->advance(due + holdUp - clock->nowMs());
        int after = 0;
        Fixture::inThread(driver, [&] {
            driver->timeoutLineFrequencyTimer();
            after = driver->cycleCount();
        });
        if (after != before)
            cycleStarts << clock->nowMs();
    }

    void runFor(E4200Therm* driver, qint64 ms, const QList<int>& holdUps = {0})
    {
        const qint64 end = clock->nowMs() + ms;
        int k = 0;
        while (clock->nowMs() < end)
            step(driver, holdUps[k++ % holdUps.size()]);
    }

    // Pulse lengths of one channel from the write log.
    static QList<double> pulseLengths(int channel)
    {
        QList<double> lengths;
        double on = -1;
        for (const Edge& x : edges(Simulator::writeLog(), 1)) {
            if (x.channel != channel)
                continue;
            if (x.on)
                on = x.time;
            else if (on >= 0)
                lengths << x.time - on;
        }
        return lengths;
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
        clocks.push_back(std::make_unique<FakeClock>());
        clock = clocks.back().get();
        clock->advance(1000);
        FakeClock* c = clock;
        Simulator::setClock([c] { return double(c->nowMs()); });
        Simulator::addRack(rackOne(), {DO8, DI8});
    }
    void cleanup()
    {
        Simulator::setClock({});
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

    // The help page is in the plug-in's resources and describes the timing it gives.
    void helpPage()
    {
        QFile help(QStringLiteral(":/e4200therm/e4200therm.html"));
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QByteArray page = help.readAll();
        for (const char* text : {"clock_nanosleep", "SCHED_FIFO", ".System.RealTime", "only up to 1 ms past",
                                 "rack array invalid", "cannot switch any output off"})
            QVERIFY2(page.contains(text), text);
    }

    void settingChecks_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("held");
        QTest::newRow("frequency 55 is 60") << ".System.LineFrequencyOrMakeDelay" << QVariant(55) << 60;
        QTest::newRow("frequency 54 is 50") << ".System.LineFrequencyOrMakeDelay" << QVariant(54) << 50;
        QTest::newRow("cycle 0 is 100") << ".System.PollCycleTime" << QVariant(0) << 100;
        QTest::newRow("cycle 20000 is 10000") << ".System.PollCycleTime" << QVariant(20000) << 10000;
        QTest::newRow("slow cycle below the cycle")
            << ".System.SlowCycleOrBreakDelay" << QVariant(500) << 1000;
        QTest::newRow("slow cycle 70000") << ".System.SlowCycleOrBreakDelay" << QVariant(70000) << 60000;
        QTest::newRow("one plane: 40 zones at most") << ".System.NbrZones" << QVariant(100) << 40;
        // A fraction is no count and no frequency: the value in force stays, not the one it
        // rounds to.
        QTest::newRow("frequency 50.4 refused") << ".System.LineFrequencyOrMakeDelay" << QVariant(50.4) << 60;
        QTest::newRow("zones 2.5 refused") << ".System.NbrZones" << QVariant(2.5) << 8;
        QTest::newRow("cycle 500.5 refused") << ".System.PollCycleTime" << QVariant(500.5) << 1000;
        QTest::newRow("whole real taken") << ".System.PollCycleTime" << QVariant(500.0) << 500;
    }
    void settingChecks()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, stored);
        QFETCH(int, held);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        QList<Stored> s{{setting, 1, 1, {stored}}};
        if (setting == QLatin1String(".System.NbrZones"))
            s << Stored{".System.NbrPlanes", 1, 1, {1}};
        E4200Therm* d = start(name, s);
        QCOMPARE(Fixture::values(d, name + setting).value(0).toInt(), held);
        if (setting == QLatin1String(".System.SlowCycleOrBreakDelay") && stored.toInt() < 1000)
            QCOMPARE(d->filterFactor(), 1.0);
        Fixture::park(d);
    }

    // A frequency or a phase stored in another type (a text, a double) is taken for the whole
    // number it is and goes back as an int: the publication and its stored row hold their own
    // type, also after a restart.
    void settingsInAnotherTypeHeldAsInt_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("held");
        QTest::newRow("frequency as text")
            << ".System.LineFrequencyOrMakeDelay" << QVariant(QStringLiteral("50")) << 50;
        QTest::newRow("frequency as double") << ".System.LineFrequencyOrMakeDelay" << QVariant(50.0) << 50;
        QTest::newRow("phase as text") << ".Actuator.Phases" << QVariant(QStringLiteral("2")) << 2;
        QTest::newRow("phase as double") << ".Actuator.Phases" << QVariant(2.0) << 2;
        // A request of these is taken while the driver runs: the next Load takes them too.
        QTest::newRow("phase as text 2.0") << ".Actuator.Phases" << QVariant(QStringLiteral("2.0")) << 2;
        QTest::newRow("phase as text 2e0") << ".Actuator.Phases" << QVariant(QStringLiteral("2e0")) << 2;
    }
    void settingsInAnotherTypeHeldAsInt()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, stored);
        QFETCH(int, held);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        const bool phase = setting == QLatin1String(".Actuator.Phases");
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(
            name, phase ? settings(2, {20.0, 40.0}, {stored, 3}) : QList<Stored>{{setting, 1, 1, {stored}}},
            0, &id);
        if (phase) {
            QVERIFY(d->zone(0));
            QCOMPARE(d->zone(0)->phaseNumber(), held);
        }
        else
            QCOMPARE(d->lineFrequency(), held);
        QVariant v = Fixture::values(d, name + setting).value(0);
        QCOMPARE(v.userType(), int(QMetaType::Int));
        QCOMPARE(v.toInt(), held);
        fixture.platform().unload(id);

        E4200Therm* again = start(name);
        v = Fixture::values(again, name + setting).value(0);
        QCOMPARE(v.userType(), int(QMetaType::Int));
        QCOMPARE(v.toInt(), held);
        Fixture::park(again);
    }

    // The ticks lie on the absolute grid of half periods from the end of Load: a second of them
    // takes a second, and a wake-up held up by the machine shifts none of the ticks after it (the
    // ticks it missed are skipped, not caught up). The cycle is long and the zone off, so the
    // ticks are the only wake-ups.
    void ticksKeepToTheHalfPeriodGrid_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("holdUp");
        QTest::addColumn<int>("missed");
        QTest::newRow("50 Hz") << 50 << 0 << 0;
        QTest::newRow("60 Hz") << 60 << 0 << 0;
        QTest::newRow("60 Hz, one wake-up 3 ms late") << 60 << 3 << 0;
        QTest::newRow("50 Hz, one wake-up 35 ms late") << 50 << 35 << 3;
        QTest::newRow("60 Hz, one wake-up 101 ms late") << 60 << 101 << 12;
    }
    void ticksKeepToTheHalfPeriodGrid()
    {
        QFETCH(int, frequency);
        QFETCH(int, holdUp);
        QFETCH(int, missed);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {0.0}, {1}, 10000, frequency));
        const qint64 begin = clock->nowMs();
        int wakeUps = 0;
        for (int k = 0; k < 2 * frequency; ++k) {
            step(d, k == frequency / 2 ? holdUp : 0);
            ++wakeUps;
            if (clock->nowMs() >= begin + 1000)
                break;
            if (k == frequency / 2)
                continue;
            // On the grid: the deadline of tick n, rounded up to the fake clock's whole ms.
            const qint64 n = d->tickIndex() - 1;
            QCOMPARE(clock->nowMs(), begin + (n * 1000 + 2 * frequency - 1) / (2 * frequency));
        }
        QCOMPARE(clock->nowMs(), begin + 1000);
        QCOMPARE(wakeUps, 2 * frequency - missed);
        Fixture::park(d);
    }

    // Years after Load the ticks still keep to their grid (the grid's arithmetic does not overflow).
    void ticksKeepToTheGridAfterYears()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {0.0}, {1}, 10000, 60));
        const qint64 threeYears = 3LL * 365 * 24 * 3600 * 1000;
        step(d, int(threeYears % 1000) + 1);            // held up past a first deadline ...
        clock->advance(threeYears - threeYears % 1000); // ... and then by three years
        step(d);
        step(d);
        const qint64 from = clock->nowMs();
        const qint64 first = d->tickIndex() - 1;
        for (int k = 0; k < 120; ++k)
            step(d);
        QCOMPARE(d->tickIndex() - 1, first + 120);
        QVERIFY(qAbs(clock->nowMs() - from - 1000) <= 1);
        Fixture::park(d);
    }

    // Cycle starts keep to multiples of C from the end of Load, whatever the hold-ups: each start
    // is late by at most the hold-up of its own wake-up.
    void cycleStartsEveryCycleTime_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QList<int>>("holdUps");
        QTest::newRow("50 Hz, steady") << 50 << QList<int>{0};
        QTest::newRow("60 Hz, late wake-ups") << 60 << QList<int>{0, 3, 1, 0, 5, 2};
        QTest::newRow("50 Hz, now and then very late")
            << 50 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40};
    }
    void cycleStartsEveryCycleTime()
    {
        QFETCH(int, frequency);
        QFETCH(QList<int>, holdUps);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {30.0}, {1}, 1000, frequency));
        const qint64 begin = clock->nowMs();
        runFor(d, 20500, holdUps);
        QCOMPARE(cycleStarts.size(), 20);
        const int worst = *std::max_element(holdUps.begin(), holdUps.end());
        for (int k = 0; k < cycleStarts.size(); ++k) {
            const qint64 ideal = begin + 1000 * (k + 1);
            QVERIFY2(
                cycleStarts[k] >= ideal && cycleStarts[k] <= ideal + worst,
                qPrintable(QStringLiteral("cycle %1 at %2, ideal %3").arg(k).arg(cycleStarts[k]).arg(ideal)));
        }
        Fixture::park(d);
    }

    // A cycle start woken 40 ms late measures the pulse of the cycle that ended against the cycle
    // time, not against the late wake-up: a pulse of the right length reports its setpoint.
    void lateCycleStartMeasuresTheWholeCycle()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {30.0}, {1}, 1000, 50));
        const qint64 begin = clock->nowMs();
        runFor(d, 1990);
        QCOMPARE(d->nextWakeMs(), begin + 2000);
        step(d, 40);
        QCOMPARE(cycleStarts.size(), 2);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.FeedbacksRaw")), (QVariantList{30.0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")), (QVariantList{30.0}));
        QCOMPARE(d->zone(0)->carriedError(), 0.0);
        Fixture::park(d);
    }

    // Three zones of one phase at 50, 30 and 40 %: end to end in the cycle, the third running past
    // its end; every edge at its own deadline, to the ms; the feedbacks follow the measured duties.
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
        // The switchings of the third cycle, relative to its start.
        const double t0 = cycleStarts[2];
        struct Ideal {
            int channel;
            bool on;
            double at;
        };
        const QList<Ideal> ideal{{0, true, 0},    {0, false, 500}, {1, true, 500},
                                 {1, false, 800}, {2, true, 800},  {2, false, 1200}};
        for (const Ideal& i : ideal) {
            bool found = false;
            for (const Edge& x : e) {
                if (x.channel == i.channel && x.on == i.on && x.time == t0 + i.at)
                    found = true;
            }
            QVERIFY2(found,
                     qPrintable(QStringLiteral("channel %1 %2 at %3").arg(i.channel).arg(i.on).arg(i.at)));
        }
        const QVariantList raw = doubles(Fixture::values(d, name + ".Actuator.SetpointsRaw"));
        QCOMPARE(raw, (QVariantList{50.0, 30.0, 40.0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")), raw);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.FeedbacksRaw")), raw);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), (QVariantList{0, 0, 0}));
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{0, 1, 0}));
        // Unload leaves every output off.
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // 0 % never switches and reports 0; 100 % stays on from one cycle into the next without a
    // gap (the end of one pulse and the start of the next go into one flush) and reports 100.
    void noneAndWholeCycle()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(2, {0.0, 100.0}, {1, 2}));
        runFor(d, 5500);
        QCOMPARE(cycleStarts.size(), 5);
        const QList<Edge> e = edges(Simulator::writeLog(), 1);
        QCOMPARE(e.size(), 1);
        QCOMPARE(e.first().channel, 1);
        QVERIFY(e.first().on);
        QCOMPARE(e.first().time, double(cycleStarts[0]));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.FeedbacksRaw")), (QVariantList{0.0, 100.0}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Feedbacks")), (QVariantList{0.0, 100.0}));
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // An I/O bus error while the rack stays linked: the rack puts its outputs into their safe state,
    // the next cycle start clears it and restarts the I/O. Every zone is then held at what its
    // setpoint says again, also one whose output does not change from cycle to cycle (0 % and
    // 100 %) and so is written by no edge of its own.
    // A rack back from a lost link holds what it powered up with: the same holds.
    void outputsBackAfterBusError_data()
    {
        QTest::addColumn<quint32>("safe");
        QTest::addColumn<bool>("linkLost");
        QTest::newRow("safe state off") << 0u << false;
        QTest::newRow("safe state on") << 0xffu << false;
        QTest::newRow("link lost, powered up on") << 0xffu << true;
    }
    void outputsBackAfterBusError()
    {
        QFETCH(quint32, safe);
        QFETCH(bool, linkLost);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(2, {0.0, 100.0}, {1, 2}));
        runFor(d, 2500);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 2u);

        if (linkLost) {
            Simulator::setOnline(rackOne(), false);
            // Out of reach for two cycle starts: the time-out, then the failed connect.
            runFor(d, 2000);
            QVERIFY(ints(Fixture::values(d, name + ".Link.RackStatus")).value(0).toInt() != 0);
            Simulator::setDigitalOutputs(rackOne(), 1, safe);
            Simulator::setOnline(rackOne(), true);
        }
        else {
            Simulator::setStatusWords(rackOne(), 3, 0);
            Simulator::setDigitalOutputs(rackOne(), 1, safe);
            const int cycles = cycleStarts.size();
            while (cycleStarts.size() == cycles)
                step(d);
            QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")), quint64(1));
            QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{0, 3, 0}));
        }
        runFor(d, 3000);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")), (QVariantList{0, 1, 0}));
        // The channels of the two zones; the others belong to no zone and are left alone.
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1) & 3u, 2u);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.FeedbacksRaw")), (QVariantList{0.0, 100.0}));
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1) & 3u, 0u);
    }

    // A setpoint change in the middle of a pulse: the pulses of this cycle keep their length and
    // place (the second zone of the phase too, although its start time is laid out anew at once);
    // from the next cycle start both follow the new setpoint.
    void setpointChangeMidCycle()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(2, {50.0, 20.0}, {1, 1}));
        runFor(d, 3250); // 250 ms into the third cycle, in the first zone's pulse
        Fixture::inThread(
            d, [d] { d->ActuatorSetpointsUpdated(0, 0, TarnVArray{30.0}, 0, 1, QStringLiteral("test")); });
        QCOMPARE(d->zone(1)->startTime(), 300);
        runFor(d, 2500);
        QCOMPARE(pulseLengths(0), (QList<double>{500, 500, 500, 300, 300}));
        QCOMPARE(pulseLengths(1), (QList<double>{200, 200, 200, 200, 200}));
        QList<double> secondOn;
        for (const Edge& x : edges(Simulator::writeLog(), 1))
            if (x.channel == 1 && x.on)
                secondOn << x.time - cycleStarts.value(int(secondOn.size()));
        QCOMPARE(secondOn, (QList<double>{500, 500, 500, 300, 300}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.SetpointsRaw")), (QVariantList{30.0, 20.0}));
        Fixture::park(d);
    }

    // A change counts when it is above a thousandth of a per cent: the driver's setpoint follows
    // only then.
    void setpointChangeAboveAThousandth_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("held");
        QTest::newRow("0.0005 more") << 50.0005 << 50.0;
        QTest::newRow("0.002 more") << 50.002 << 50.002;
    }
    void setpointChangeAboveAThousandth()
    {
        QFETCH(double, requested);
        QFETCH(double, held);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(2, {50.0, 20.0}, {1, 1}));
        Fixture::inThread(d, [&] {
            d->ActuatorSetpointsUpdated(0, 0, TarnVArray{requested}, 0, 1, QStringLiteral("test"));
        });
        QCOMPARE(d->setpointArray().value(0).toDouble(), held);
        Fixture::park(d);
    }

    // A wake-up held up in the middle of a pulse stretches that pulse, and the measured duty
    // reports it; the carried error counts the pulse only up to 1 ms past its pulse time, so every
    // pulse after it keeps its length to the ms (the correction does not swing after a hold-up).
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
        QCOMPARE(d->zone(0)->overrunBoundMs(), 1);
        runFor(d, 3480); // near the end of the third cycle's pulse
        step(d, holdUp);
        const qint64 heldAt = clock->nowMs();
        runFor(d, 25000);
        QVERIFY(cycleStarts.size() >= 27);
        const QList<double> lengths = pulseLengths(0);
        QVERIFY(lengths.size() >= 25);
        int stretched = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            if (holdUp > 0 && i == 2) {
                // Held at its deadline plus the hold-up: it ended at the late wake-up.
                QCOMPARE(lengths[i], double(heldAt - cycleStarts[2]));
                QVERIFY(lengths[i] > 500);
                ++stretched;
                continue;
            }
            QVERIFY2(lengths[i] == 500,
                     qPrintable(QStringLiteral("pulse %1 of %2 ms").arg(i).arg(lengths[i])));
        }
        QCOMPARE(stretched, holdUp > 0 ? 1 : 0);
        // The 1 ms the stretched pulse counted for is within the rounding of the pulse time.
        QVERIFY(qAbs(d->zone(0)->carriedError()) < 0.5);
        Fixture::park(d);
    }

    // A wake-up held up for several cycles (a rack call that waits for its time-out) keeps a pulse
    // on past the end of its cycle. The duty measured for a cycle is at most the whole cycle: the
    // raw feedback and the filtered feedback never read above 100 %.
    void dutyOfAHeldUpCycle_data()
    {
        QTest::addColumn<double>("setpoint");
        QTest::newRow("whole cycle") << 100.0;
        QTest::newRow("half cycle, held in its pulse") << 50.0;
    }
    void dutyOfAHeldUpCycle()
    {
        QFETCH(double, setpoint);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {setpoint}, {1}));
        runFor(d, 2200); // 200 ms into the third cycle, in the pulse
        step(d, 3500);
        const int cycles = cycleStarts.size();
        double highestRaw = 0;
        double highest = 0;
        while (cycleStarts.size() < cycles + 3) {
            const int before = cycleStarts.size();
            step(d);
            if (cycleStarts.size() == before)
                continue;
            const auto first = [&](const char* relative) {
                return Fixture::values(d, name + QLatin1String(relative)).value(0).toDouble();
            };
            highestRaw = std::max(highestRaw, first(".Actuator.FeedbacksRaw"));
            highest = std::max(highest, first(".Actuator.Feedbacks"));
        }
        // The hold-up did keep the output on past its cycle.
        if (setpoint < 100.0)
            QVERIFY(pulseLengths(0).value(1) > 1000);
        QVERIFY2(highestRaw <= 100.0, qPrintable(QString::number(highestRaw)));
        QVERIFY2(highest <= 100.0, qPrintable(QString::number(highest)));
        QCOMPARE(highestRaw, 100.0);
        Fixture::park(d);
    }

    // The real-time request: granted, refused (logged with the reason, the driver runs all the
    // same) or turned off by the setting (never asked).
    void realTimeRequest_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("policy");
        QTest::newRow("granted") << 1 << 0 << QString() << "(policy SCHED_FIFO, priority 10)";
        QTest::newRow("refused") << 1 << EPERM
                                 << "*** real-time scheduling refused (Operation not permitted), running "
                                    "with normal scheduling ***"
                                 << "(policy SCHED_OTHER)";
        QTest::newRow("turned off")
            << 0 << EPERM
            << "real-time scheduling turned off by .System.RealTime, running with normal scheduling"
            << "(policy SCHED_OTHER)";
    }
    void realTimeRequest()
    {
        QFETCH(int, setting);
        QFETCH(int, answer);
        QFETCH(QString, line);
        QFETCH(QString, policy);
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        QList<Stored> stored = settings(1, {40.0}, {1});
        stored << Stored{".System.RealTime", 1, 1, {setting}};
        E4200Therm* d = start(name, stored, answer);
        QCOMPARE(schedulingCalls.size(), setting);
        if (setting)
            QCOMPARE(schedulingCalls.first(), qMakePair(int(SCHED_FIFO), 10));
        QCOMPARE(d->realTime(), setting == 1 && answer == 0);
        if (!line.isEmpty()) {
            QCOMPARE(log.matching(line).size(), 1);
        }
        QCOMPARE(
            log.matching(QStringLiteral("Ready to run now, setting thread priority to 5.. ") + policy).size(),
            1);
        QCOMPARE(Fixture::values(d, name + ".System.RealTime").value(0).toInt(), setting);
        // The driver runs either way.
        runFor(d, 3500);
        QCOMPARE(pulseLengths(0), (QList<double>{400.0, 400.0, 400.0}));
        Fixture::park(d);
        // Unload hands a granted policy back.
        QCOMPARE(schedulingCalls.size(), setting == 1 && answer == 0 ? 2 : setting);
        if (setting == 1 && answer == 0)
            QCOMPARE(schedulingCalls.last(), qMakePair(int(SCHED_OTHER), 0));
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

    // One read that timed out costs the rack its link until the next cycle start reconnects it.
    // Unload in between still switches the zone off on the rack, which answers again.
    void unloadAfterATimeOutSwitchesOff()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {50.0}, {1}));
        runFor(d, 2100);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 1u);
        Simulator::failNext(rackOne(), QStringLiteral("E42_DO_Reads"), 2001);
        const int cycles = cycleStarts.size();
        while (cycleStarts.size() == cycles)
            step(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 1u);
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // The write of Unload is the last one: lost to a time-out, a dropped socket or a bad answer,
    // it is made once more over a new link, or the heater would stay on with no driver left.
    void unloadWritesAgainAfterALostWrite_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("time-out") << 2001 << 1 << true;
        QTest::newRow("socket dropped") << 2005 << 1 << true;
        QTest::newRow("bad answer") << 2004 << 1 << true;
        QTest::newRow("both writes lost") << 2001 << 2 << false;
    }
    void unloadWritesAgainAfterALostWrite()
    {
        QFETCH(int, code);
        QFETCH(int, failures);
        QFETCH(bool, switchedOff);
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {50.0}, {1}));
        runFor(d, 2100);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 1u);
        Simulator::failNext(rackOne(), QStringLiteral("E42_DO_Writes"), code, failures);
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), switchedOff ? 0u : 1u);
        QCOMPARE(log.contains(QStringLiteral("*** rack #1 cannot be reached: it keeps the outputs it holds ***")),
                 !switchedOff);
        QCOMPARE(Simulator::openHandles(), 0);
    }

    void phaseOutsideOneToThree_data()
    {
        QTest::addColumn<QVariant>("phase");
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("7") << QVariant(7);
        // A fraction is no phase, not the one it rounds to.
        QTest::newRow("1.5") << QVariant(1.5);
        QTest::newRow("NaN") << QVariant(qQNaN());
    }
    void phaseOutsideOneToThree()
    {
        QFETCH(QVariant, phase);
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

    void loadOnlySettingsKeepTheirStoredValue_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rackDown");
        const QVariant nan(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("cycle NaN") << ".System.PollCycleTime" << nan << 0 << false;
        QTest::newRow("cycle 1e400") << ".System.PollCycleTime" << QVariant(QStringLiteral("1e400")) << 0 << false;
        QTest::newRow("slow cycle fraction") << ".System.SlowCycleOrBreakDelay" << QVariant(20000.5) << 0 << false;
        QTest::newRow("slow cycle empty") << ".System.SlowCycleOrBreakDelay" << QVariant(QVariant::Int) << 0
                                          << false;
        QTest::newRow("frequency text") << ".System.LineFrequencyOrMakeDelay" << QVariant(QStringLiteral("abc"))
                                        << 0 << false;
        QTest::newRow("real time NaN") << ".System.RealTime" << nan << 0 << false;
        QTest::newRow("phase fraction") << ".Actuator.Phases" << QVariant(1.5) << 1 << false;
        QTest::newRow("phase NaN") << ".Actuator.Phases" << nan << 0 << false;
        // With the rack down Load fails, and nothing looks at the setpoints until the next one.
        QTest::newRow("failed Load: setpoint NaN") << ".Actuator.Setpoints" << nan << 1 << true;
        QTest::newRow("failed Load: setpoint empty") << ".Actuator.Setpoints" << QVariant(QVariant::Double) << 0
                                                     << true;
    }
    // These settings are read only at Load (the setpoints too while Load has failed). A request
    // that Load would refuse is refused when it comes: stored, it would replace the value stored,
    // and the next Load would run on a default instead (another cycle, a zone without its phase,
    // a zone at 0 %).
    void loadOnlySettingsKeepTheirStoredValue()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, requested);
        QFETCH(int, index);
        QFETCH(bool, rackDown);
        TraceLog log;
        if (rackDown)
            Simulator::setOnline(rackOne(), false);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        QList<Stored> s = settings(2, {20.0, 40.0}, {2, 3}, 500, 50);
        s << Stored{".System.SlowCycleOrBreakDelay", 1, 1, {20000}} << Stored{".System.RealTime", 1, 1, {0}};
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, s, 0, &id);
        const QString full = name + setting;
        const TarnVArray before = Fixture::values(d, full);
        QCOMPARE(before.size(), setting.startsWith(QLatin1String(".Actuator")) ? 2 : 1);
        fixture.platform().requestUpdate(full, TarnVArray{requested}, index);
        // A later request, carried out after the first one.
        const QString marker = name + ".Actuator.ZoneDisable";
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{true}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
        QCOMPARE(Fixture::values(d, full), before);
        QVERIFY(log.contains(QStringLiteral("refused")));
        fixture.platform().unload(id);

        if (rackDown)
            Simulator::setOnline(rackOne(), true);
        E4200Therm* again = start(name);
        QCOMPARE(Fixture::values(again, full), before);
        QCOMPARE(again->cycleTime(), 500);
        QCOMPARE(again->slowCycleTime(), 20000);
        QCOMPARE(again->lineFrequency(), 50);
        QVERIFY(!again->realTimeWanted());
        QVERIFY(again->zone(0) && again->zone(1));
        QCOMPARE(again->zone(0)->phaseNumber(), 2);
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")), (QVariantList{20.0, 40.0}));
        Fixture::park(again);
    }

    // The line of a refused empty value (a NULL stored, a request of nothing) says it was empty,
    // not the 0 Qt reads it as.
    void emptyValueNamedInTheRefusal_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("stored"); // stored empty before Load, else requested while running
        QTest::addColumn<QString>("line");
        QTest::newRow("stored cycle") << ".System.PollCycleTime" << true
                                      << "PollCycleTime: <empty> is no whole finite number, refused: 1000 stays";
        QTest::newRow("stored time-out") << ".Link.Timeout" << true
                                         << "Timeout: <empty> is no finite number, refused: 5000 stays";
        QTest::newRow("requested slow cycle")
            << ".System.SlowCycleOrBreakDelay" << false
            << "SlowCycleOrBreakDelay: <empty> is no whole finite number, refused ***";
        QTest::newRow("requested time-out") << ".Link.Timeout" << false
                                            << "Timeout: <empty> is no finite number, refused: 5000 stays";
    }
    void emptyValueNamedInTheRefusal()
    {
        QFETCH(QString, setting);
        QFETCH(bool, stored);
        QFETCH(QString, line);
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        const QVariant empty = setting == QLatin1String(".Link.Timeout") ? QVariant(QVariant::UInt)
                                                                          : QVariant(QVariant::Int);
        QList<Stored> s = settings(2, {20.0, 40.0}, {2, 3}, 500, 50);
        if (stored)
            s << Stored{setting, 1, 1, {empty}};
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, s, 0, &id);
        if (!stored) {
            fixture.platform().requestUpdate(name + setting, TarnVArray{empty}, 0);
            const QString marker = name + ".Actuator.ZoneDisable";
            QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{true}, 1));
            QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
        }
        QVERIFY2(log.contains(line), qPrintable(log.lines().filter(QStringLiteral("refused")).join('\n')));
        fixture.platform().unload(id);
    }

    // What the next Load takes is taken when it is requested, and that Load runs with it.
    void loadOnlySettingsTakeWholeNumbers()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        QList<Stored> s = settings(2, {20.0, 40.0}, {2, 3}, 500, 50);
        s << Stored{".System.SlowCycleOrBreakDelay", 1, 1, {20000}};
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, s, 0, &id);
        QVERIFY(fixture.platform().requestUpdate(name + ".System.SlowCycleOrBreakDelay", TarnVArray{30000}, 0));
        QVERIFY(fixture.platform().requestUpdate(name + ".System.LineFrequencyOrMakeDelay", TarnVArray{60}, 0));
        QVERIFY(fixture.platform().requestUpdate(name + ".System.PollCycleTime", TarnVArray{QStringLiteral("700")}, 0));
        QVERIFY(fixture.platform().requestUpdate(name + ".Actuator.Phases", TarnVArray{1}, 1));
        // Requests are carried out in order: once the last shows, all have been decided.
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".Actuator.Phases").value(1).toInt(), 1, 30000);
        QCOMPARE(Fixture::values(d, name + ".System.SlowCycleOrBreakDelay").value(0).toInt(), 30000);
        fixture.platform().unload(id);
        QVERIFY(!log.contains(QStringLiteral("refused")));

        E4200Therm* again = start(name);
        QCOMPARE(again->slowCycleTime(), 30000);
        QCOMPARE(again->lineFrequency(), 60);
        QCOMPARE(again->cycleTime(), 700);
        QVERIFY(again->zone(1));
        QCOMPARE(again->zone(1)->phaseNumber(), 1);
        Fixture::park(again);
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
        QVariantList entries;
        for (int c = 0; c < 8; ++c)
            entries << QStringLiteral("1:1:%1").arg(c);
        E4200Therm* d =
            start(name, {{".Link.IpAddresses", 1, 1, {QString()}}, {".Actuator.Addresses", 8, 1, entries}});
        QVERIFY(log.contains(QStringLiteral("Ready to run now")));
        // The array knows no module: the entries are held only to their form and rack.
        QVERIFY2(!log.contains(QStringLiteral("invalid address triple")), qPrintable(log.lines().join('\n')));
        QVERIFY(log.contains(QStringLiteral("Valid zone #8 address triple: <1:1:7>")));
        runFor(d, 1500);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), filled(8, 16));
        Fixture::park(d);
        // No rack can be reached through the array, and the log says so.
        QVERIFY(
            log.contains(QStringLiteral("*** rack array invalid (empty IP address entry): no output can be "
                                        "switched off, every rack keeps the outputs it holds ***")));
    }

    // A setpoint requested while the driver runs is what the next Load resumes with: the zones
    // switch at it from the second cycle of the new run.
    void requestedSetpointResumedAtTheNextLoad()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(2, {50.0, 20.0}, {1, 1}), 0, &id);
        runFor(d, 1500);
        QVERIFY(fixture.platform().requestUpdate(name + ".Actuator.Setpoints", TarnVArray{60.0, 30.0}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray().value(1).toDouble(), 30.0, 30000);
        runFor(d, 1000);
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        E4200Therm* again = start(name);
        QVERIFY(again->zone(0) && again->zone(1));
        QCOMPARE(again->zone(0)->setpoint(), 60.0);
        QCOMPARE(again->zone(1)->setpoint(), 30.0);
        QCOMPARE(again->zone(1)->startTime(), 600);
        runFor(again, 3950);
        QCOMPARE(pulseLengths(0), (QList<double>{600.0, 600.0, 600.0}));
        QCOMPARE(pulseLengths(1), (QList<double>{300.0, 300.0, 300.0}));
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.SetpointsRaw")), (QVariantList{60.0, 30.0}));
        Fixture::park(again);
    }

    // A story over two runs: while the zones switch, a client writes a setpoint array holding no
    // number and one value past the last zone, and another writes a new cycle time (read at the
    // next Load only). The zones take the numbers, the refused zone keeps its pulse, nothing
    // lands past the zones; the driver is unloaded mid-cycle with every output off, and the next
    // run resumes the setpoints in force on the new cycle.
    void setpointsAndCycleTimeWrittenWhileSwitching()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(3, {50.0, 20.0, 0.0}, {1, 1, 2}), 0, &id);
        runFor(d, 1500);
        QVERIFY(fixture.platform().requestUpdate(
            name + ".Actuator.Setpoints",
            TarnVArray{std::numeric_limits<double>::quiet_NaN(), 70.0, 30.0, 99.0}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray().value(2).toDouble(), 30.0, 30000);
        QVERIFY(fixture.platform().requestUpdate(name + ".System.PollCycleTime", TarnVArray{2000}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name + ".System.PollCycleTime").value(0).toInt(), 2000,
                                  30000);
        Simulator::clearWriteLog();
        // Every pulse seen is as long as the zone's setpoint asks; the second zone follows the
        // first in their phase and runs over into the next cycle.
        const auto pulsesOf = [](int channel, double length) {
            const QList<double> seen = pulseLengths(channel);
            return seen.size() >= 2 &&
                   std::all_of(seen.cbegin(), seen.cend(), [length](double x) { return x == length; });
        };
        runFor(d, 3250);
        QVERIFY(pulsesOf(0, 500.0));
        QVERIFY(pulsesOf(1, 700.0));
        QVERIFY(pulsesOf(2, 300.0));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Setpoints")), (QVariantList{50.0, 70.0, 30.0}));
        QVERIFY(Simulator::digitalOutputs(rackOne(), 1) != 0u);
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        E4200Therm* again = start(name);
        QVERIFY(again->zone(0) && again->zone(1) && again->zone(2));
        QCOMPARE(again->zone(0)->setpoint(), 50.0);
        QCOMPARE(again->zone(1)->setpoint(), 70.0);
        QCOMPARE(again->zone(2)->setpoint(), 30.0);
        runFor(again, 8500); // the first cycle of 2000 ms keeps every zone off
        QVERIFY(pulsesOf(0, 1000.0));
        QVERIFY(pulsesOf(1, 1400.0));
        QVERIFY(pulsesOf(2, 600.0));
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.SetpointsRaw")),
                 (QVariantList{50.0, 70.0, 30.0}));
        Fixture::park(again);
    }

    // The zone count changed between two runs: the setpoints and phases kept for the old count
    // fit no zone of the new one, so the zones start from the defaults (off) rather than heat at
    // another zone's setpoint; going back to the old count does not bring the old table back.
    void zoneCountChangedBetweenRuns()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(3, {70.0, 0.0, 40.0}, {1, 1, 1}), 0, &id);
        runFor(d, 2500);
        QVERIFY(!pulseLengths(0).isEmpty());
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        fixture.store(name, {{".System.NbrZones", 1, 1, {2}}});
        E4200Therm* fewer = start(name, {}, 0, &id);
        QCOMPARE(doubles(Fixture::values(fewer, name + ".Actuator.Setpoints")), (QVariantList{0.0, 0.0}));
        QCOMPARE(ints(Fixture::values(fewer, name + ".Actuator.Phases")), (QVariantList{1, 2}));
        QVERIFY(fewer->zone(0) && fewer->zone(1));
        QCOMPARE(fewer->zone(1)->phaseNumber(), 2);
        runFor(fewer, 3500);
        QVERIFY(edges(Simulator::writeLog(), 1).isEmpty());
        QCOMPARE(ints(Fixture::values(fewer, name + ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
        fixture.platform().unload(id);

        fixture.store(name, {{".System.NbrZones", 1, 1, {3}}});
        E4200Therm* back = start(name, {}, 0, &id);
        QCOMPARE(doubles(Fixture::values(back, name + ".Actuator.Setpoints")), (QVariantList{0.0, 0.0, 0.0}));
        QCOMPARE(ints(Fixture::values(back, name + ".Actuator.Phases")), (QVariantList{1, 2, 3}));
        Fixture::park(back);
    }

    // What the driver alone states: a request of another party changes none of it, between two
    // cycle starts nor after the next one, and the zones go on switching as their setpoints say.
    void whatOnlyTheDriverStatesRefusesRequests_data()
    {
        QTest::addColumn<QString>("publication");
        QTest::addColumn<QVariant>("requested");
        QTest::newRow("raw setpoint") << ".Actuator.SetpointsRaw" << QVariant(90.0);
        QTest::newRow("raw setpoint as text") << ".Actuator.SetpointsRaw" << QVariant(QStringLiteral("90"));
        QTest::newRow("feedback") << ".Actuator.Feedbacks" << QVariant(90.0);
        QTest::newRow("feedback emptied") << ".Actuator.Feedbacks" << QVariant(QVariant::Double);
        QTest::newRow("raw feedback") << ".Actuator.FeedbacksRaw" << QVariant(90.0);
        QTest::newRow("output status") << ".Actuator.SetpointsStatus" << QVariant(16);
        QTest::newRow("feedback status") << ".Actuator.FeedbacksStatus" << QVariant(16);
        QTest::newRow("rack shown lost") << ".Link.RackStatus" << QVariant(4);
        QTest::newRow("slot count") << ".Info.NbrSlots" << QVariant(7);
        QTest::newRow("system text") << ".Info.System" << QVariant(QStringLiteral("forged"));
        QTest::newRow("module text") << ".Info.Modules" << QVariant(QStringLiteral("forged"));
    }
    void whatOnlyTheDriverStatesRefusesRequests()
    {
        QFETCH(QString, publication);
        QFETCH(QVariant, requested);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(2, {40.0, 0.0}, {1, 2}), 0, &id);
        runFor(d, 2500);
        const TarnVArray before = Fixture::values(d, name + publication);
        fixture.platform().requestUpdate(name + publication, TarnVArray{requested}, 0);
        const QString marker = name + ".Actuator.ZoneDisable";
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{true}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
        QCOMPARE(Fixture::values(d, name + publication), before);
        runFor(d, 1000);
        QCOMPARE(Fixture::values(d, name + publication), before);
        QCOMPARE(d->zone(0)->setpoint(), 40.0);
        QCOMPARE(pulseLengths(0), (QList<double>{400.0, 400.0, 400.0}));
        fixture.platform().unload(id);
    }

    // A setpoint request in another type while the zones run: only a number is taken (a whole
    // number, a text that reads as one); a switch, a word, a non-finite or an empty value leaves
    // the setpoint in force, on the zone, in the publication and at the next Load.
    void setpointOfAnotherTypeAcrossARestart_data()
    {
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<double>("held");
        QTest::newRow("switch") << QVariant(true) << 50.0;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 50.0;
        QTest::newRow("NaN") << QVariant(qQNaN()) << 50.0;
        QTest::newRow("empty") << QVariant(QVariant::Double) << 50.0;
        QTest::newRow("number text") << QVariant(QStringLiteral("45")) << 45.0;
        QTest::newRow("whole number") << QVariant(45) << 45.0;
    }
    void setpointOfAnotherTypeAcrossARestart()
    {
        QFETCH(QVariant, requested);
        QFETCH(double, held);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(2, {50.0, 30.0}, {1, 2}), 0, &id);
        runFor(d, 1500);
        fixture.platform().requestUpdate(name + ".Actuator.Setpoints", TarnVArray{requested}, 0);
        const QString marker = name + ".Actuator.ZoneDisable";
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{true}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
        runFor(d, 2000);
        const QVariant shown = Fixture::values(d, name + ".Actuator.Setpoints").value(0);
        QCOMPARE(shown.userType(), int(QMetaType::Double));
        QCOMPARE(shown.toDouble(), held);
        QCOMPARE(d->zone(0)->setpoint(), held);
        QCOMPARE(pulseLengths(0), (QList<double>{500.0, 10.0 * held, 10.0 * held}));
        fixture.platform().unload(id);

        E4200Therm* again = start(name, {}, 0, &id);
        QCOMPARE(Fixture::values(again, name + ".Actuator.Setpoints").value(0).toDouble(), held);
        QCOMPARE(again->zone(0)->setpoint(), held);
        fixture.platform().unload(id);
    }

    // A Load refused for a rack without link leaves no timer running, and the addresses it could
    // not check are not kept as the installation's: once the rack answers, the next Load assigns
    // them, resumes the setpoints and switches every zone.
    void loadAgainAfterARefusedLoad()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        Simulator::setOnline(rackOne(), false);
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(2, {50.0, 30.0}, {1, 2}), 0, &id);
        QVERIFY(log.contains(
            QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
        QVERIFY(!d->lineTimerActive());
        fixture.platform().unload(id);

        Simulator::setOnline(rackOne(), true);
        E4200Therm* again = start(name, {}, 0, &id);
        QCOMPARE(Fixture::values(again, name + ".Actuator.Addresses").value(1).toString(), QStringLiteral("1:1:1"));
        QCOMPARE(again->zone(0)->setpoint(), 50.0);
        runFor(again, 2500);
        QCOMPARE(pulseLengths(0), (QList<double>{500.0, 500.0}));
        QCOMPARE(pulseLengths(1), (QList<double>{300.0, 300.0}));
        QCOMPARE(ints(Fixture::values(again, name + ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // Of two racks one goes away for a few cycles and comes back powered up off: the zones of the
    // other keep their pulses all along, the rack's row and its zone's status tell it is gone, and
    // its zone at 100 %, which has no edge of its own, is on again once the rack is back.
    void oneOfTwoRacksAwayAndBack()
    {
        const QString other = QStringLiteral("192.168.127.253");
        Simulator::addRack(other, {DO8});
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        QList<Stored> s = settings(2, {50.0, 100.0}, {1, 2});
        s << Stored{".System.NbrRacks", 1, 1, {2}} << Stored{".Link.IpAddresses", 1, 2, {rackOne(), other}}
          << Stored{".Actuator.Addresses", 2, 1, {QStringLiteral("1:1:0"), QStringLiteral("2:1:0")}};
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, s, 0, &id);
        runFor(d, 2500);
        QCOMPARE(Simulator::digitalOutputs(other, 1), 1u);

        Simulator::setOnline(other, false);
        runFor(d, 3000);
        QCOMPARE(pulseLengths(0), (QList<double>{500, 500, 500, 500, 500}));
        const QVariantList away = ints(Fixture::values(d, name + ".Link.RackStatus"));
        QCOMPARE(away.mid(0, 1), QVariantList{0});
        QVERIFY(away.value(3).toInt() != 0);
        QVERIFY(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")).value(1).toInt() != 0);

        Simulator::setDigitalOutputs(other, 1, 0);
        Simulator::setOnline(other, true);
        runFor(d, 3000);
        QCOMPARE(Simulator::digitalOutputs(other, 1), 1u);
        QCOMPARE(pulseLengths(0).size(), 8);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")).value(3).toInt(), 0);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
        QCOMPARE(Simulator::digitalOutputs(other, 1), 0u);
    }

    // A switching write lost while the driver runs (a time-out, a dropped socket, a bad answer):
    // the output is not left as the lost write found it. The rack gets the zone's state once it
    // takes writes again, and the pulses after that keep their length.
    void switchingWriteLostWhileRunning_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("time-out") << 2001;
        QTest::newRow("socket dropped") << 2005;
        QTest::newRow("bad answer") << 2004;
    }
    void switchingWriteLostWhileRunning()
    {
        QFETCH(int, code);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        E4200Therm* d = start(name, settings(1, {50.0}, {1}));
        runFor(d, 2300); // in the second pulse
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 1u);
        Simulator::failNext(rackOne(), QStringLiteral("E42_DO_Writes"), code);
        runFor(d, 400); // the switching off is lost
        runFor(d, 5000);
        const QList<double> lengths = pulseLengths(0);
        QVERIFY(lengths.size() >= 5);
        for (double length : lengths.mid(lengths.size() - 3))
            QCOMPARE(length, 500.0);
        const bool on = d->zone(0)->outputOn();
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), on ? 1u : 0u);
        QCOMPARE(ints(Fixture::values(d, name + ".Link.RackStatus")).value(0).toInt(), 0);
        Fixture::park(d);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // With the feedback plane each zone names its digital input beside its output. The input's
    // status is reported apart from the output's: through a lost link and the rack's return both
    // follow the rack, the zones switch again once it is back, and the table the installer gave
    // is still the one the next run checks and uses.
    void feedbackPlaneThroughALostLinkAndARestart()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        const QVariantList table{QStringLiteral("1:1:3"), QStringLiteral("1:2:5"), QStringLiteral("1:1:2"),
                                 QStringLiteral("1:2:4")};
        QList<Stored> s = settings(2, {50.0, 100.0}, {1, 2});
        s << Stored{".System.NbrPlanes", 1, 1, {1}} << Stored{".Actuator.Addresses", 2, 2, table};
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, s, 0, &id);
        QCOMPARE(d->planeCount(), 1);
        QCOMPARE(toList(Fixture::values(d, name + ".Actuator.Addresses")), table);
        runFor(d, 2500);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.FeedbacksStatus")), (QVariantList{0, 0}));
        QCOMPARE(pulseLengths(3), (QList<double>{500.0, 500.0}));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 1u << 2);

        Simulator::setOnline(rackOne(), false);
        runFor(d, 2000);
        const QVariantList away = ints(Fixture::values(d, name + ".Actuator.FeedbacksStatus"));
        QVERIFY(away.value(0).toInt() != 0 && away.value(1).toInt() != 0);
        QCOMPARE(away, ints(Fixture::values(d, name + ".Actuator.SetpointsStatus")));
        Simulator::setDigitalOutputs(rackOne(), 1, 0);
        Simulator::setOnline(rackOne(), true);
        runFor(d, 3000);
        QCOMPARE(ints(Fixture::values(d, name + ".Actuator.FeedbacksStatus")), (QVariantList{0, 0}));
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1) & (1u << 2), 1u << 2);
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        E4200Therm* again = start(name, {}, 0, &id);
        QCOMPARE(toList(Fixture::values(again, name + ".Actuator.Addresses")), table);
        QCOMPARE(again->addressTable().value(1).toString(), QStringLiteral("1:2:5"));
        runFor(again, 2500);
        QCOMPARE(pulseLengths(3), (QList<double>{500.0, 500.0}));
        QCOMPARE(ints(Fixture::values(again, name + ".Actuator.FeedbacksStatus")), (QVariantList{0, 0}));
        fixture.platform().unload(id);
    }

    // Cycle time and phases changed between two runs, the setpoints kept: the next run lays the
    // pulses out on the new phases and scales them to the new cycle.
    void cycleAndPhasesChangedBetweenRuns()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(3, {50.0, 30.0, 20.0}, {1, 1, 1}), 0, &id);
        runFor(d, 2500);
        QCOMPARE(d->zone(2)->startTime(), 800);
        fixture.platform().unload(id);

        fixture.store(name, {{".System.PollCycleTime", 1, 1, {500}}, {".Actuator.Phases", 1, 3, {1, 2, 1}}});
        d = start(name, {}, 0, &id);
        QCOMPARE(d->cycleTime(), 500);
        QCOMPARE(d->filterFactor(), 0.05);
        QCOMPARE(d->zone(1)->phaseNumber(), 2);
        QCOMPARE(d->zone(1)->startTime(), 0);
        QCOMPARE(d->zone(2)->startTime(), 250);
        runFor(d, 2600);
        QCOMPARE(pulseLengths(0), (QList<double>{250, 250, 250, 250}));
        QCOMPARE(pulseLengths(1), (QList<double>{150, 150, 150, 150}));
        QCOMPARE(pulseLengths(2), (QList<double>{100, 100, 100, 100}));
        QList<double> thirdOn;
        for (const Edge& x : edges(Simulator::writeLog(), 1))
            if (x.channel == 2 && x.on)
                thirdOn << x.time - cycleStarts.value(int(thirdOn.size()));
        QCOMPARE(thirdOn, (QList<double>{250, 250, 250, 250}));
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.FeedbacksRaw")), (QVariantList{50.0, 30.0, 20.0}));
        fixture.platform().unload(id);
    }

    // The rack restarts while the zones switch, with its modules in another order (the DI module
    // where the DO module was). The driver, which scanned the old order, writes nothing to the
    // DO module now in slot 2 (no zone of its own is there); its zones report the rack's refusals.
    // The next Load finds the stored outputs on a DI module: each is left invalid and never
    // switched, nothing reaches the DO module, and Unload switches nothing on.
    void rackRestartedWithItsModulesReordered()
    {
        TraceLog log;
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(2, {50.0, 100.0}, {1, 2}), 0, &id);
        runFor(d, 2500);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 2u);

        Simulator::addRack(rackOne(), {DI8, DO8});
        Simulator::clearWriteLog();
        runFor(d, 4000);
        QVERIFY(edges(Simulator::writeLog(), 2).isEmpty());
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 2), 0u);
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 2), 0u);

        log.clear();
        E4200Therm* again = start(name, {}, 0, &id);
        QCOMPARE(toList(Fixture::values(again, name + ".Actuator.Addresses")),
                 (QVariantList{QStringLiteral("1:1:0"), QStringLiteral("1:1:1")}));
        QVERIFY(log.contains(QStringLiteral("*** invalid address triple <1:1:0> for zone #1 ***")));
        QVERIFY(log.contains(QStringLiteral("*** invalid address triple <1:1:1> for zone #2 ***")));
        runFor(again, 3500);
        QVERIFY(edges(Simulator::writeLog(), 2).isEmpty());
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 2), 0u);
        QCOMPARE(ints(Fixture::values(again, name + ".Actuator.SetpointsStatus")), (QVariantList{16, 16}));
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")), (QVariantList{50.0, 100.0}));
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 2), 0u);
    }

    // Another party writes setpoints while the zones switch: a request from the last zone on
    // that reaches past the end, values at the ends of their types, one that is no number among
    // numbers, and a new phase table, which waits for the next Load. Each zone takes what is a
    // number, held to 0..100 %; the publication keeps its size; the pulses of the cycle under
    // way keep their length; the next Load resumes the setpoints and lays them on the new phases.
    void setpointsFromAnotherPartyAcrossARestart_data()
    {
        QTest::addColumn<QVariantList>("requested");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariantList>("held");
        QTest::newRow("past the end")
            << QVariantList{70.0, 80.0, 90.0} << 2 << QVariantList{50.0, 30.0, 70.0};
        QTest::newRow("no number among numbers")
            << QVariantList{qQNaN(), 40.0, qInf()} << 0 << QVariantList{50.0, 40.0, 20.0};
        QTest::newRow("ends of double")
            << QVariantList{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min()}
            << 0 << QVariantList{100.0, 0.0, std::numeric_limits<double>::denorm_min()};
        QTest::newRow("ends of the whole types")
            << QVariantList{std::numeric_limits<int>::min(), std::numeric_limits<qulonglong>::max(),
                            std::numeric_limits<qlonglong>::min()}
            << 0 << QVariantList{0.0, 100.0, 0.0};
    }
    void setpointsFromAnotherPartyAcrossARestart()
    {
        QFETCH(QVariantList, requested);
        QFETCH(int, index);
        QFETCH(QVariantList, held);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(3, {50.0, 30.0, 20.0}, {1, 2, 3}), 0, &id);
        runFor(d, 2200);
        TarnVArray request;
        for (const QVariant& v : requested)
            request << v;
        fixture.platform().requestUpdate(name + ".Actuator.Setpoints", request, index);
        QVERIFY(fixture.platform().requestUpdate(name + ".Actuator.Phases", TarnVArray{1, 1, 1}, 0));
        const QString marker = name + ".Actuator.ZoneDisable";
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{true}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
        const QVariantList shown = doubles(Fixture::values(d, name + ".Actuator.Setpoints"));
        QCOMPARE(shown, held);
        for (int z = 0; z < 3; ++z)
            QCOMPARE(d->zone(z)->setpoint(), held[z].toDouble());
        // The phases in force are those of the Load.
        QCOMPARE(d->zone(1)->phaseNumber(), 2);
        runFor(d, 2500);
        for (int z = 0; z < 3; ++z) {
            const double before = QVariantList{500.0, 300.0, 200.0}[z].toDouble();
            const double after = std::floor(10.0 * held[z].toDouble() + 0.5);
            QList<double> expected{before, before};
            // One whole pulse of the new length, from the first cycle start after the request; a
            // zone at 100 % stays on from there.
            if (after > 0 && after < 1000)
                expected << after;
            QCOMPARE(pulseLengths(z).mid(0, 3), expected);
            QCOMPARE(d->zone(z)->outputOn(), after >= 1000);
        }
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        E4200Therm* again = start(name, {}, 0, &id);
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")), held);
        QCOMPARE(ints(Fixture::values(again, name + ".Actuator.Phases")), (QVariantList{1, 1, 1}));
        int start = 0;
        for (int z = 0; z < 3; ++z) {
            QCOMPARE(again->zone(z)->phaseNumber(), 1);
            QCOMPARE(again->zone(z)->setpoint(), held[z].toDouble());
            QCOMPARE(again->zone(z)->startTime(), start % 1000);
            start += int(std::floor(10.0 * held[z].toDouble() + 0.5));
        }
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }

    // Clients request setpoints one right after the other, each without waiting for the driver: a
    // value the driver corrects (held to 100 %, one that is no number kept at the setpoint in
    // force) goes back to the publication, and that write-back must not undo a later client's
    // value. What the last request of each zone says is what the zones switch, what is shown and
    // what the next Load resumes.
    void clientsRequestOneAfterTheOther_data()
    {
        QTest::addColumn<QList<QVariantList>>("requests"); // index, then values
        QTest::addColumn<QVariantList>("held");
        QTest::newRow("corrected, then another client")
            << QList<QVariantList>{{0, 150.0}, {0, 40.0}, {0, qQNaN(), 25.0}} << QVariantList{40.0, 25.0};
        QTest::newRow("another client, then corrected")
            << QList<QVariantList>{{0, 40.0}, {0, -5.0}, {0, QStringLiteral("x"), 60.0}, {1, 70.0}}
            << QVariantList{0.0, 70.0};
        QTest::newRow("the whole table, then one zone")
            << QList<QVariantList>{{0, 10.0, 20.0}, {1, 200.0}, {0, 15.0}} << QVariantList{15.0, 100.0};
    }
    void clientsRequestOneAfterTheOther()
    {
        QFETCH(QList<QVariantList>, requests);
        QFETCH(QVariantList, held);
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(2, {50.0, 30.0}, {1, 2}), 0, &id);
        runFor(d, 1500);
        int client = 0;
        for (const QVariantList& r : requests) {
            TarnVArray values;
            for (int k = 1; k < r.size(); ++k)
                values << r[k];
            fixture.platform().requestUpdate(name + ".Actuator.Setpoints", values, r[0].toInt(),
                                             QStringLiteral("client %1").arg(++client));
        }
        const QString marker = name + ".Actuator.ZoneDisable";
        QVERIFY(fixture.platform().requestUpdate(marker, TarnVArray{true}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
        runFor(d, 2000);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.Setpoints")), held);
        QCOMPARE(doubles(Fixture::values(d, name + ".Actuator.SetpointsRaw")), held);
        for (int z = 0; z < 2; ++z)
            QCOMPARE(d->zone(z)->setpoint(), held[z].toDouble());
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        E4200Therm* again = start(name, {}, 0, &id);
        QCOMPARE(doubles(Fixture::values(again, name + ".Actuator.Setpoints")), held);
        fixture.platform().unload(id);
    }

    // A window stays open on the setpoints and the measured duties while the driver is unloaded and
    // loaded again; it writes a setpoint while the driver is gone. The write finds no driver and
    // switches nothing; once the driver is back the window is shown the setpoints the zones run
    // with, and then the duties of the new run.
    void windowOpenWhileTheDriverIsAwayAndBack()
    {
        const QString name = fixture.nextInstance(QStringLiteral("therm"));
        tarl::PLUGINID id = -1;
        E4200Therm* d = start(name, settings(2, {50.0, 30.0}, {1, 2}), 0, &id);
        tarl::Subscription setpoints(fixture.platform().probe(), name + ".Actuator.Setpoints", 0, 0);
        tarl::Subscription duties(fixture.platform().probe(), name + ".Actuator.FeedbacksRaw", 0, 0);
        TarnVArray shownSetpoints;
        TarnVArray shownDuties;
        connect(&setpoints, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
                [&](const QString&, const TarnVArray& values, int at, const QVariant&) {
                    for (int i = 0; i < values.size(); ++i) {
                        if (shownSetpoints.size() <= at + i)
                            shownSetpoints.resize(at + i + 1);
                        shownSetpoints[at + i] = values[i];
                    }
                });
        connect(&duties, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
                [&](const QString&, const TarnVArray& values, int at, const QVariant&) {
                    if (at == 0)
                        shownDuties = values;
                });
        setpoints.Subscribe(QStringLiteral("window"));
        duties.Subscribe(QStringLiteral("window"));
        QTRY_COMPARE_WITH_TIMEOUT(doubles(shownSetpoints), (QVariantList{50.0, 30.0}), 30000);
        runFor(d, 2500);
        QTRY_COMPARE_WITH_TIMEOUT(doubles(shownDuties), (QVariantList{50.0, 30.0}), 30000);
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);

        TarnVArray request{80.0};
        setpoints.RequestUpdate(request, 0);
        E4200Therm* again = start(name, {}, 0, &id);
        QCOMPARE(again->zone(0)->setpoint(), 50.0);
        QTRY_COMPARE_WITH_TIMEOUT(doubles(shownSetpoints), (QVariantList{50.0, 30.0}), 30000);
        shownDuties.clear();
        runFor(again, 2500);
        QCOMPARE(pulseLengths(0), (QList<double>{500.0, 500.0}));
        QTRY_COMPARE_WITH_TIMEOUT(doubles(shownDuties), (QVariantList{50.0, 30.0}), 30000);

        // The window's next write reaches the driver that is back.
        TarnVArray next{20.0};
        setpoints.RequestUpdate(next, 0);
        QTRY_COMPARE_WITH_TIMEOUT(again->setpointArray().value(0).toDouble(), 20.0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(doubles(shownSetpoints), (QVariantList{20.0, 30.0}), 30000);
        fixture.platform().unload(id);
        QCOMPARE(Simulator::digitalOutputs(rackOne(), 1), 0u);
    }
};

QTEST_MAIN(TestE4200Therm)
#include "tst_e4200therm.moc"
