// Pulse timing of thermal zones and phases, on a fake clock: without racks, and against the rack
// simulator for the switched outputs.

#include "e4200thermphase.h"
#include "moxae4200array.h"
#include "mxiosimulator.h"

#include <QLoggingCategory>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using mxiosim::Simulator;
using tarl::E4200ThermPhase;
using tarl::E4200ThermZone;
using tarl::FakeClock;
using tarl::TarnVArray;

namespace {

const moxa::MoxaAddress Out(0, 1, 0);

// Runs a zone through whole cycles of `cycle` ms in ticks of `step` ms; returns the on-times.
QList<int> runCycles(E4200ThermZone& zone, FakeClock& clock, int cycle, int step, int cycles)
{
    QList<int> onTimes;
    for (int c = 0; c < cycles; ++c) {
        QVariant sp, raw, fb;
        zone.restartCycle(cycle, &sp, &raw, &fb);
        for (int t = 0; t < cycle; t += step) {
            zone.tick(t);
            clock.advance(step);
        }
        onTimes << zone.onTime();
    }
    return onTimes;
}

} // namespace

class TestE4200ThermTiming : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.debug=false")); }

    void pulseOfSetpoint_data()
    {
        QTest::addColumn<double>("setpoint");
        QTest::addColumn<int>("nominal");
        QTest::addColumn<int>("pulse");
        QTest::newRow("50 %") << 50.0 << 500 << 496;
        QTest::newRow("100 %") << 100.0 << 1000 << 996;
        QTest::newRow("0 %") << 0.0 << 0 << -4;
        QTest::newRow("12.34 %") << 12.34 << 123 << 119;
    }
    void pulseOfSetpoint()
    {
        QFETCH(double, setpoint);
        QFETCH(int, nominal);
        QFETCH(int, pulse);
        FakeClock clock;
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 0.1, &clock);
        QVERIFY(zone.setSetpoint(setpoint));
        QCOMPARE(zone.setStartTime(0), nominal);
        QVariant sp, raw, fb;
        // Taking a setpoint over is reported; 0 is the zone's setpoint from the start.
        QCOMPARE(zone.restartCycle(1000, &sp, &raw, &fb), setpoint != 0.0);
        QCOMPARE(zone.nominalPulse(), nominal);
        QCOMPARE(zone.pulseTime(), pulse);
        QCOMPARE(zone.carriedError(), 0.0);
        QCOMPARE(zone.effectiveStartTime(), -4);
        if (setpoint != 0.0)
            QCOMPARE(sp.toDouble(), std::floor(setpoint * 10 + 0.5) / 10);
        // The first tick of the cycle switches a zone with a pulse on (start time 0).
        zone.tick(0);
        QCOMPARE(zone.outputOn(), nominal > 0);
    }

    void measuredDutyAndFeedback()
    {
        FakeClock clock;
        E4200ThermZone zone(2, 3, Out, Out, nullptr, 1000, 0.5, &clock);
        zone.setSetpoint(50.0);
        zone.setStartTime(0);
        // The first cycle takes the setpoint over: the feedback starts at it.
        QList<int> on = runCycles(zone, clock, 1000, 10, 3);
        QCOMPARE(on, (QList<int>{500, 500, 500}));
        QVariant sp, raw, fb;
        zone.restartCycle(1000, &sp, &raw, &fb);
        QCOMPARE(raw.toDouble(), 50.0);
        QCOMPARE(fb.toDouble(), 50.0);
        QVERIFY(!sp.isValid()); // unchanged setpoint: the raw setpoint element is left alone
    }

    void zeroSetpointNeverSwitches()
    {
        FakeClock clock;
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 0.25, &clock);
        zone.setSetpoint(40.0);
        runCycles(zone, clock, 1000, 10, 2);
        zone.setSetpoint(0.0);
        QVariant sp, raw, fb;
        zone.restartCycle(1000, &sp, &raw, &fb); // takes 0 over, measures the 400 ms pulse
        QCOMPARE(raw.toDouble(), 40.0);
        for (int c = 0; c < 3; ++c) {
            const double before = zone.feedback();
            for (int t = 0; t < 1000; t += 10) {
                zone.tick(t);
                QVERIFY(!zone.outputOn());
                clock.advance(10);
            }
            zone.restartCycle(1000, &sp, &raw, &fb);
            QCOMPARE(raw.toDouble(), 0.0);
            QCOMPARE(zone.feedback(), 0.75 * before);
        }
    }

    void setpointThreshold_data()
    {
        QTest::addColumn<double>("next");
        QTest::addColumn<bool>("change");
        QTest::addColumn<double>("rounded");
        QTest::newRow("40.0005 is no change") << 40.0005 << false << 40.0;
        QTest::newRow("40.002 is a change") << 40.002 << true << 40.0;
        QTest::newRow("40.06 rounds up") << 40.06 << true << 40.1;
    }
    void setpointThreshold()
    {
        QFETCH(double, next);
        QFETCH(bool, change);
        QFETCH(double, rounded);
        FakeClock clock;
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 0.1, &clock);
        zone.setSetpoint(40.0);
        QVariant sp, raw, fb;
        zone.restartCycle(1000, &sp, &raw, &fb);
        QVERIFY(zone.setSetpoint(next));
        sp = QVariant();
        QCOMPARE(zone.restartCycle(1000, &sp, &raw, &fb), change);
        if (change) {
            QCOMPARE(sp.toDouble(), rounded);
            QCOMPARE(zone.feedback(), next);
        }
        else {
            QVERIFY(!sp.isValid());
        }
    }

    void rejectedSetpoints_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("below 0") << -0.1;
        QTest::newRow("above 100") << 100.1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }
    void rejectedSetpoints()
    {
        QFETCH(double, value);
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 0.1);
        zone.setSetpoint(30.0);
        QVERIFY(!zone.setSetpoint(value));
        QCOMPARE(zone.setpoint(), 30.0);
    }

    // One cycle without any on-time after a setpoint was taken over, with k = 1: the feedback
    // drops to 0 and the error grows by C x setpoint / 200, then is clamped.
    void carriedErrorClamp_data()
    {
        QTest::addColumn<double>("setpoint");
        QTest::addColumn<double>("error");
        QTest::addColumn<int>("pulse");
        QTest::newRow("50 %: +250 clamped to 5 % of the cycle") << 50.0 << 50.0 << 546;
        QTest::newRow("98 %: room of 20 ms left in the cycle") << 98.0 << 20.0 << 996;
        QTest::newRow("100 %: only shorter") << 100.0 << 0.0 << 996;
        QTest::newRow("5 %: +25 inside the bounds") << 5.0 << 25.0 << 71;
    }
    void carriedErrorClamp()
    {
        QFETCH(double, setpoint);
        QFETCH(double, error);
        QFETCH(int, pulse);
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 1.0);
        zone.setSetpoint(setpoint);
        QVariant sp, raw, fb;
        zone.restartCycle(1000, &sp, &raw, &fb);
        zone.setState(true, 0);
        zone.setState(false, 0); // a pulse of no length
        zone.restartCycle(1000, &sp, &raw, &fb);
        QCOMPARE(zone.carriedError(), error);
        QCOMPARE(zone.pulseTime(), pulse);
    }

    void negativeErrorShortensPulse()
    {
        // A pulse longer than asked for (on 700 ms at 50 %) carries a negative error.
        FakeClock clock;
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 1.0, &clock);
        zone.setSetpoint(50.0);
        QVariant sp, raw, fb;
        zone.restartCycle(1000, &sp, &raw, &fb);
        zone.setState(true, 0);
        zone.setState(false, 700);
        zone.restartCycle(1000, &sp, &raw, &fb);
        QCOMPARE(raw.toDouble(), 70.0);
        QCOMPARE(zone.carriedError(), -50.0); // 1000 x (50 - 70) / 200 = -100, clamped
        QCOMPARE(zone.pulseTime(), 446);
    }

    // A pulse that ran past or fell short of its pulse time (496 ms at 50 %, k = 1): the feedbacks
    // report it as it was; the carried error counts it in full without an overrun bound, else only
    // up to the bound past the pulse time (a longer run is a hold-up of the thread).
    void heldUpPulse_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("onTime");
        QTest::addColumn<double>("error");
        QTest::newRow("no bound, held up 150 ms: clamped to -5 % of the cycle") << -1 << 646 << -50.0;
        QTest::newRow("bound 2, 2 ms over: counted in full") << 2 << 498 << 1.0;
        QTest::newRow("bound 2, held up 150 ms: counted up to 498") << 2 << 646 << 1.0;
        QTest::newRow("bound 9, held up 150 ms: counted up to 505") << 9 << 646 << -2.5;
        QTest::newRow("bound 1, shorter than asked: counted in full") << 1 << 480 << 10.0;
    }
    void heldUpPulse()
    {
        QFETCH(int, bound);
        QFETCH(int, onTime);
        QFETCH(double, error);
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 1.0);
        zone.setOverrunBound(bound);
        zone.setSetpoint(50.0);
        QVariant sp, raw, fb;
        zone.restartCycle(1000, &sp, &raw, &fb);
        QCOMPARE(zone.pulseTime(), 496);
        zone.setState(true, 0);
        zone.setState(false, onTime);
        zone.restartCycle(1000, &sp, &raw, &fb);
        QCOMPARE(raw.toDouble(), onTime / 10.0);
        QCOMPARE(fb.toDouble(), onTime / 10.0);
        QCOMPARE(zone.carriedError(), error);
        QCOMPARE(zone.pulseTime(), int(std::floor(error + 0.5)) + 496);
    }

    // Without a lead (edges switched at their own deadlines) the pulse is the nominal pulse and
    // starts at the start time; the phase hands the lead and the overrun bound to zones present
    // and added later.
    void phaseHandsSwitchingLeadToZones()
    {
        E4200ThermPhase phase(nullptr, 1000, 0.1);
        phase.addZone(0, 1, Out, Out);
        phase.setSwitchingLead(0);
        phase.setOverrunBound(1);
        phase.addZone(3, 1, Out, Out);
        QCOMPARE(phase.zone(0)->switchingLead(), 0);
        QCOMPARE(phase.zone(3)->switchingLead(), 0);
        QCOMPARE(phase.zone(0)->overrunBoundMs(), 1);
        QCOMPARE(phase.zone(3)->overrunBoundMs(), 1);
        phase.setSetpoints(TarnVArray{50.0, 0.0, 0.0, 30.0});
        TarnVArray sp(4), raw(4), fb(4);
        phase.restartCycle(1000, sp, raw, fb);
        QCOMPARE(phase.zone(0)->pulseTime(), 500);
        QCOMPARE(phase.zone(3)->effectiveStartTime(), 500);
        QCOMPARE(phase.zone(3)->pulseTime(), 300);
    }

    // The time to the next switching the driver sleeps to: the start time while a zone waits for
    // it, the rest of the pulse while it is on, none after its pulse or without one.
    void msUntilSwitching()
    {
        FakeClock clock;
        E4200ThermPhase phase(nullptr, 1000, 0.1, &clock);
        phase.setSwitchingLead(0);
        phase.addZone(0, 1, Out, Out);
        phase.addZone(1, 1, Out, Out);
        phase.addZone(2, 1, Out, Out);
        phase.setSetpoints(TarnVArray{20.0, 30.0, 0.0});
        TarnVArray sp(3), raw(3), fb(3);
        phase.restartCycle(1000, sp, raw, fb);
        E4200ThermZone* first = phase.zone(0);
        E4200ThermZone* second = phase.zone(1);
        QCOMPARE(first->msUntilSwitching(0), 0);
        QCOMPARE(second->msUntilSwitching(0), 200);
        QCOMPARE(phase.zone(2)->msUntilSwitching(0), -1);
        phase.tick(0);
        QVERIFY(first->outputOn());
        QCOMPARE(first->msUntilSwitching(0), 200);
        clock.advance(150);
        QCOMPARE(phase.msUntilSwitching(150), 50);
        clock.advance(50);
        phase.tick(200);
        QVERIFY(!first->outputOn());
        QCOMPARE(first->onTime(), 200);
        QVERIFY(second->outputOn());
        QCOMPARE(first->msUntilSwitching(200), -1);
        clock.advance(310); // held up past the second pulse's end: overdue, not negative
        QCOMPARE(phase.msUntilSwitching(510), 0);
    }

    void startTimeBounds_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("held");
        QTest::newRow("inside") << 999 << 999;
        QTest::newRow("cycle time") << 1000 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void startTimeBounds()
    {
        QFETCH(int, time);
        QFETCH(int, held);
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 0.1);
        zone.setSetpoint(25.0);
        QCOMPARE(zone.setStartTime(time), 250);
        QCOMPARE(zone.startTime(), held);
    }

    void cycleOfNoLengthMeasuresNothing()
    {
        E4200ThermZone zone(0, 1, Out, Out, nullptr, 1000, 0.5);
        zone.setSetpoint(50.0);
        QVariant sp, raw, fb;
        zone.restartCycle(1000, &sp, &raw, &fb);
        zone.setState(true, 0);
        zone.setState(false, 500);
        zone.restartCycle(0, &sp, &raw, &fb);
        QCOMPARE(raw.toDouble(), 0.0);
        QVERIFY(std::isfinite(zone.feedback()));
    }

    void phaseLaysPulsesEndToEnd_data()
    {
        QTest::addColumn<QList<double>>("setpoints");
        QTest::addColumn<QList<int>>("starts");
        QTest::newRow("50, 30, 40: the third wraps past the cycle end")
            << QList<double>{50, 30, 40} << QList<int>{0, 500, 800};
        QTest::newRow("a zone at 0 takes no room") << QList<double>{20, 0, 30} << QList<int>{0, 200, 200};
        QTest::newRow("beyond the cycle wraps to its start")
            << QList<double>{60, 70, 10} << QList<int>{0, 600, 300};
    }
    void phaseLaysPulsesEndToEnd()
    {
        QFETCH(QList<double>, setpoints);
        QFETCH(QList<int>, starts);
        E4200ThermPhase phase(nullptr, 1000, 0.1);
        // Zone numbers of one phase step by three, as the default phases give them.
        TarnVArray values(10);
        for (int i = 0; i < setpoints.size(); ++i) {
            phase.addZone(3 * i, 1, Out, Out);
            values[3 * i] = setpoints[i];
        }
        QVERIFY(phase.setSetpoints(values));
        for (int i = 0; i < starts.size(); ++i)
            QCOMPARE(phase.zone(3 * i)->startTime(), starts[i]);
    }

    void phaseOfUnknownZone()
    {
        E4200ThermPhase phase(nullptr, 1000, 0.1);
        QVERIFY(!phase.setSetpoints(TarnVArray{1.0}));
        phase.addZone(1, 2, Out, Out);
        QVERIFY(!phase.setSetpoint(0, 10.0));
        QVERIFY(!phase.setSetpoint(1, 120.0));
        QCOMPARE(phase.zone(1)->setpoint(), 0.0);
        QVERIFY(phase.setSetpoint(1, 10.0));
        QCOMPARE(phase.zone(1)->setpoint(), 10.0);
    }

    // A value that is no number leaves the zone's setpoint as it was, not 0 %.
    void phaseRefusesValuesThatAreNoNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("empty") << QVariant();
        QTest::newRow("never written") << QVariant(QVariant::Double);
        QTest::newRow("text too large") << QVariant(QStringLiteral("1e400"));
        QTest::newRow("text") << QVariant(QStringLiteral("warm"));
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity());
        // A switch is no number: Qt would read it as 1 % or 0 %.
        QTest::newRow("switch on") << QVariant(true);
        QTest::newRow("switch off") << QVariant(false);
    }
    void phaseRefusesValuesThatAreNoNumber()
    {
        QFETCH(QVariant, value);
        E4200ThermPhase phase(nullptr, 1000, 0.1);
        phase.addZone(0, 1, Out, Out);
        phase.addZone(1, 1, Out, Out);
        QVERIFY(phase.setSetpoints(TarnVArray{30.0, 40.0}));
        QVERIFY(!phase.setSetpoint(0, value));
        QCOMPARE(phase.zone(0)->setpoint(), 30.0);
        QVERIFY(phase.setSetpoints(TarnVArray{value, 50.0}));
        QCOMPARE(phase.zone(0)->setpoint(), 30.0);
        QCOMPARE(phase.zone(1)->setpoint(), 50.0);
        // Zone 1 starts where zone 0's 300 ms end.
        QCOMPARE(phase.zone(1)->startTime(), 300);
    }

    // A setpoint change lays the pulses of a phase out anew while the last one runs past the
    // cycle end: that pulse ends at its own pulse time in the next cycle, and the zone switches on
    // again at its new start in that cycle; the duty measured is that of the last pulse.
    void pulseAcrossACycleStartWhileStartsMove()
    {
        FakeClock clock;
        E4200ThermPhase phase(nullptr, 1000, 0.1, &clock);
        for (int z = 0; z < 3; ++z)
            phase.addZone(z, 1, Out, Out);
        QVERIFY(phase.setSetpoints(TarnVArray{50.0, 30.0, 40.0}));
        TarnVArray raw(3), rawFeedback(3), feedback(3);
        // The on-intervals of each zone, in ms from the first cycle start.
        QVector<QList<QPair<int, int>>> on(3);
        int now = 0;
        auto runCycle = [&](const std::function<void(int)>& during) {
            phase.restartCycle(1000, raw, rawFeedback, feedback);
            for (int t = 0; t < 1000; t += 10) {
                if (during)
                    during(t);
                phase.tick(t);
                for (int z = 0; z < 3; ++z) {
                    const bool isOn = phase.zone(z)->outputOn();
                    const bool wasOn = !on[z].isEmpty() && on[z].last().second < 0;
                    if (isOn && !wasOn)
                        on[z].append({now, -1});
                    else if (!isOn && wasOn)
                        on[z].last().second = now;
                }
                clock.advance(10);
                now += 10;
            }
        };
        runCycle({});
        QCOMPARE(phase.zone(2)->startTime(), 800);
        // Zone 0 goes off in the middle of the second cycle: zone 1 now starts at 0, zone 2 at 300.
        runCycle([&](int t) {
            if (t == 600)
                QVERIFY(phase.setSetpoint(0, 0.0));
        });
        QCOMPARE(phase.zone(1)->startTime(), 0);
        QCOMPARE(phase.zone(2)->startTime(), 300);
        runCycle({});
        runCycle({});
        // Each pulse 4 ms early by the switching lead, ended at the first 10 ms tick after it.
        QCOMPARE(on[0], (QList<QPair<int, int>>{{0, 500}, {1000, 1500}}));
        QCOMPARE(on[1], (QList<QPair<int, int>>{{500, 800}, {1500, 1800}, {2000, 2300}, {3000, 3300}}));
        QCOMPARE(on[2], (QList<QPair<int, int>>{{800, 1200}, {1800, 2200}, {2300, 2700}, {3300, 3700}}));
        QCOMPARE(phase.zone(2)->onTime(), 400);
        runCycle({});
        QCOMPARE(rawFeedback[2].toDouble(), 40.0);
        QCOMPARE(rawFeedback[0].toDouble(), 0.0);
    }

    // Three zones of one phase against a simulated DO8: the switchings in the write log follow
    // one another within the cycle.
    void phaseSwitchesOutputs()
    {
        Simulator::reset();
        Simulator::setRecordWrites(true);
        FakeClock clock;
        Simulator::setClock([&clock] { return double(clock.nowMs()); });
        const QString rack = QStringLiteral("192.168.127.254");
        Simulator::addRack(rack, {0x2800});
        {
            moxa::MoxaE4200Array racks(QStringList{rack}, 5000, 502, false);
            QVERIFY(racks.linkOK(0));
            auto phase = std::make_unique<E4200ThermPhase>(&racks, 1000, 0.1, &clock);
            for (int z = 0; z < 3; ++z)
                phase->addZone(z, 1, moxa::MoxaAddress(0, 1, z), moxa::MoxaAddress(0, 1, z));
            phase->addZone(3, 1, moxa::MoxaAddress(0, 5, 0), moxa::MoxaAddress(0, 5, 0));
            racks.flush();
            Simulator::clearWriteLog();
            phase->setSetpoints(TarnVArray{50.0, 30.0, 10.0, 10.0});
            TarnVArray a(4), b(4), c(4);
            for (int cycle = 0; cycle < 2; ++cycle) {
                phase->restartCycle(1000, a, b, c);
                for (int t = 0; t < 1000; t += 10) {
                    phase->tick(t);
                    racks.flush();
                    clock.advance(10);
                }
            }
            const QStringList log = Simulator::writeLog();
            // Zone 0 on at 0, off at 500 with zone 1 on (start 496), zone 1 off at 800 with zone
            // 2 on, zone 2 off at 900; zone 3 (start 900) has no channel.
            // Time, then first channel, count and the bits from the first channel on.
            QStringList bits;
            for (const QString& line : log)
                bits << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                            line.section(QLatin1Char(' '), 4);
            QCOMPARE(bits,
                     (QStringList{"0.000 0 1 1", "500.000 0 2 2", "800.000 1 2 2", "900.000 2 1 0",
                                  "1000.000 0 1 1", "1500.000 0 2 2", "1800.000 1 2 2", "1900.000 2 1 0"}));
            phase.reset();
            racks.flush();
            QCOMPARE(Simulator::digitalOutputs(rack, 1), 0u);
        }
        Simulator::setClock({});
        Simulator::reset();
    }

    // A phase reconfigured while it runs: a zone entered again under its number while its pulse is
    // on, and the setpoints of the others changed in the same cycle. The zone replaced switches its
    // output off at once and the new one stays off until it is given a setpoint; the other zones
    // finish the pulses of this cycle as laid out and take their new ones from the next cycle
    // start; the phase's end leaves every output off.
    void zoneEnteredAgainWhileItsPulseIsOn()
    {
        Simulator::reset();
        Simulator::setRecordWrites(true);
        FakeClock clock;
        Simulator::setClock([&clock] { return double(clock.nowMs()); });
        const QString rack = QStringLiteral("192.168.127.254");
        Simulator::addRack(rack, {0x2800});
        {
            moxa::MoxaE4200Array racks(QStringList{rack}, 5000, 502, false);
            QVERIFY(racks.linkOK(0));
            auto phase = std::make_unique<E4200ThermPhase>(&racks, 1000, 0.1, &clock);
            for (int z = 0; z < 3; ++z)
                phase->addZone(z, 1, moxa::MoxaAddress(0, 1, z), moxa::MoxaAddress(0, 1, z));
            racks.flush();
            QVERIFY(phase->setSetpoints(TarnVArray{30.0, 50.0, 10.0}));
            TarnVArray a(3), b(3), c(3);
            auto runCycle = [&](const std::function<void(int)>& during) {
                phase->restartCycle(1000, a, b, c);
                for (int t = 0; t < 1000; t += 10) {
                    if (during)
                        during(t);
                    phase->tick(t);
                    racks.flush();
                    clock.advance(10);
                }
            };
            runCycle({});
            Simulator::clearWriteLog();
            runCycle([&](int t) {
                if (t != 400)
                    return;
                // Zone 1 is on (300 to 800): entered again, and zone 2 asked for more.
                QVERIFY(phase->zone(1)->outputOn());
                phase->addZone(1, 1, moxa::MoxaAddress(0, 1, 1), moxa::MoxaAddress(0, 1, 1));
                QVERIFY(phase->setSetpoint(2, 20.0));
                QVERIFY(phase->setSetpoint(0, 40.0));
            });
            QVERIFY(!phase->zone(1)->outputOn());
            QCOMPARE(phase->zone(1)->setpoint(), 0.0);
            runCycle({});
            QStringList bits;
            for (const QString& line : Simulator::writeLog())
                bits << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                            line.section(QLatin1Char(' '), 4);
            // Second cycle: zone 0 on 0 to 300, zone 1 on from 300 and off at 400 when replaced;
            // zone 2 keeps its place (800) and length (100). Third cycle: zone 0 40 % from 0, zone
            // 1 takes no room, zone 2 from 400 for 200 ms.
            QCOMPARE(bits, (QStringList{"1000.000 0 1 1", "1300.000 0 2 2", "1400.000 1 1 0", "1800.000 2 1 1",
                                        "1900.000 2 1 0", "2000.000 0 1 1", "2400.000 0 3 4",
                                        "2600.000 2 1 0"}));
            QCOMPARE(b[1].toDouble(), 0.0);
            runCycle({});
            QCOMPARE(b[0].toDouble(), 40.0);
            QCOMPARE(b[2].toDouble(), 20.0);
            phase.reset();
            racks.flush();
            QCOMPARE(Simulator::digitalOutputs(rack, 1), 0u);
        }
        Simulator::setClock({});
        Simulator::reset();
    }
};

QTEST_GUILESS_MAIN(TestE4200ThermTiming)
#include "tst_e4200thermtiming.moc"
