// The zone sequencer of the Voith SBX link and the heart beat: the sequence stepped by hand and
// compared step by step with the expected outputs, delays and zone status; the delta-gain time;
// the interlock mask; the sequence run on its own timers with shortened delays as it reaches the
// publications; the watchdog bit; the restart after the link comes back.

#include "voithsbxfixture.h"

#include "voithsbxsequencer.h"

#include <QSet>
#include <QTimer>
#include <QtTest>

using namespace voithsbxtest;
using tarl::VoithSbxSequencer;

namespace {

struct StepRecord {
    int state;
    int position;
    int delay;
    int analog;
    int digital;
    int status;
    int bits;
    double feedback;
};

} // namespace

class TestVoithSbxSequencer : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void steps();
    void steamSettleTime_data();
    void steamSettleTime();
    void clearMask_data();
    void clearMask();
    void valuesBeyondTheWord_data();
    void valuesBeyondTheWord();
    void runsOnItsTimers_data();
    void runsOnItsTimers();
    void turns_data();
    void turns();
    void watchdog();
    void restartsAfterLinkDown();
    void linkLostWithTwoConvertersMidZone();
    void valveMovedWhileOpenIsClosed();
    void valveAddress_data();
    void valveAddress();
    void converterWithoutAnalogWord();
    void analogTurnsPastAZoneWithoutValue_data();
    void analogTurnsPastAZoneWithoutValue();
    void largestBox();
    void settingsChangedWhileTheLinkIsDown();
    void unloadedWithAValveOpen();
    void randomStory_data();
    void randomStory();

private:
    // Stops the sequencers' timers and takes them to state 1 at their first zone, as the first
    // step after loading does; the link then counts as connected. Steps are made by hand.
    void takeOver();
    StepRecord step(int converter, int zone);
    void set(const QString& suffix, const QVariant& v, int index = 0) { request(suffix, TarnVArray{v}, index); }
};

void TestVoithSbxSequencer::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestVoithSbxSequencer::init()
{
    freshHarness();
}

void TestVoithSbxSequencer::cleanup()
{
    dropHarness();
}

void TestVoithSbxSequencer::takeOver()
{
    inPlugin([](VoithSbxInstance* i) {
        i->connected = false;
        for (VoithSbxSequencer* s : i->sequencers()) {
            s->SequencerTimerTriggered();
            s->findChild<QTimer*>()->stop();
        }
        i->connected = true;
    });
}

StepRecord TestVoithSbxSequencer::step(int converter, int zone)
{
    StepRecord r{};
    inPlugin([&](VoithSbxInstance* i) {
        VoithSbxSequencer* s = i->sequencers().at(converter);
        s->SequencerTimerTriggered();
        QTimer* t = s->findChild<QTimer*>();
        r.delay = t->isActive() ? t->interval() : -1;
        t->stop();
        const int word = i->addressTable[zone * 3 + 1];
        r.state = s->state();
        r.position = s->position();
        r.analog = i->ioAnalogOutputs[converter];
        r.digital = i->ioDigitalOutputs[word];
        r.status = i->actStatus[zone];
        r.bits = i->actStatusBits[zone];
        r.feedback = i->actPosition[zone];
    });
    return r;
}

void TestVoithSbxSequencer::steps()
{
    store(noBoard);
    load();
    set(QStringLiteral(".Setup.IPConverterSettleDelay"), 13);
    set(QStringLiteral(".Setup.SolenoidValveOpenDelay"), 11);
    set(QStringLiteral(".Setup.SteamValveSettleDelay"), 14);
    set(QStringLiteral(".Setup.SolenoidValveCloseDelay"), 12);
    set(QStringLiteral(".Set.Position"), 50.0, 0);
    set(QStringLiteral(".Set.Position"), 0.0, 1);
    takeOver();

    // Zone 0 moves from 0 % to 50 % (16383.5 rounds to 16384): status 1 with bit 0x10 when the
    // value is set, its valve (word 1, bit 0) open over the steam settle time, status 2 once the
    // valve has closed. Zone 1 already stands at its setpoint: status 2 at once.
    struct Expected {
        int zone;
        StepRecord r;
    };
    const Expected expected[] = {
        {0, {2, 0, 13, 16384, 0x0000, 1, 0x40010, 0.0}},
        {0, {3, 0, 11, 16384, 0x0001, 1, 0x40010, 0.0}},
        {0, {4, 0, 14, 16384, 0x0001, 1, 0x40010, 0.0}},
        {0, {1, 1, 12, 16384, 0x0000, 2, 0x00000, 50.0}},
        {1, {2, 1, 13, 0, 0x0000, 2, 0x00000, 0.0}},
        {1, {3, 1, 11, 0, 0x0002, 2, 0x00000, 0.0}},
        {1, {4, 1, 14, 0, 0x0002, 2, 0x00000, 0.0}},
        {1, {1, 2, 12, 0, 0x0000, 2, 0x00000, 0.0}},
    };
    int n = 0;
    for (const Expected& e : expected) {
        const StepRecord got = step(0, e.zone);
        const QString line = QStringLiteral("state %1 position %2 delay %3 analog %4 digital 0x%5 status %6 bits 0x%7 "
                                            "feedback %8");
        QCOMPARE(line.arg(got.state).arg(got.position).arg(got.delay).arg(got.analog).arg(got.digital, 4, 16, QLatin1Char('0'))
                     .arg(got.status).arg(got.bits, 5, 16, QLatin1Char('0')).arg(got.feedback),
                 line.arg(e.r.state).arg(e.r.position).arg(e.r.delay).arg(e.r.analog).arg(e.r.digital, 4, 16, QLatin1Char('0'))
                     .arg(e.r.status).arg(e.r.bits, 5, 16, QLatin1Char('0')).arg(e.r.feedback));
        ++n;
    }
    QCOMPARE(n, 8);
    QCOMPARE(value(QStringLiteral(".Act.Position")).toDouble(), 50.0);
    QCOMPARE(values(QStringLiteral(".Ibs.DigitalOutputs")).value(1).toInt(), 0);
}

void TestVoithSbxSequencer::steamSettleTime_data()
{
    QTest::addColumn<int>("steamDelay");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("settle");
    QTest::newRow("gain 10, 60 % to 40 %") << 1000 << 10.0 << 60.0 << 40.0 << 1200;
    QTest::newRow("gain 10, 40 % to 60 %") << 1000 << 10.0 << 40.0 << 60.0 << 1200;
    QTest::newRow("no gain") << 1000 << 0.0 << 40.0 << 60.0 << 1000;
    QTest::newRow("negative delay taken as 0") << -300 << 0.0 << 40.0 << 60.0 << 0;
    QTest::newRow("negative delay, gain 1") << -300 << 1.0 << 40.0 << 60.0 << 20;
    QTest::newRow("largest delay and a gain time: held at the largest")
        << std::numeric_limits<int>::max() << 10.0 << 40.0 << 60.0 << std::numeric_limits<int>::max();
}

void TestVoithSbxSequencer::steamSettleTime()
{
    QFETCH(int, steamDelay);
    QFETCH(double, gain);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, settle);
    store(noBoard);
    load();
    set(QStringLiteral(".Setup.SteamValveSettleDelay"), steamDelay);
    set(QStringLiteral(".Setup.PositionDeltaGain"), gain);
    set(QStringLiteral(".Set.Position"), from, 0);
    inPlugin([&](VoithSbxInstance* i) { i->actPosition[0] = from; });
    takeOver();
    set(QStringLiteral(".Set.Position"), to, 0);
    step(0, 0); // value set
    step(0, 0); // valve open
    QCOMPARE(step(0, 0).delay, settle);
}

void TestVoithSbxSequencer::clearMask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("inputWord0");
    QTest::addColumn<int>("analog");
    QTest::addColumn<double>("minimum");
    QTest::newRow("mask 0: always the zone value") << 0 << 0x0000 << 16384 << 10.0;
    QTest::newRow("mask bit clear: park value") << 0x0001 << 0x0000 << 3277 << 10.0;
    QTest::newRow("mask bits all set: zone value") << 0x0003 << 0x8003 << 16384 << 10.0;
    QTest::newRow("one of two bits: park value") << 0x0003 << 0x0002 << 3277 << 10.0;
    // A park value beyond any word is no pressure: the output is never written, in the idle
    // step nor in the zone's.
    QTest::newRow("park value beyond the word: nothing written") << 0x0001 << 0x0000 << 0 << 1e300;
    // Wrapped round, a park value below 0 % would hold the interlocked zones near full pressure.
    QTest::newRow("park value below 0 %: nothing written") << 0x0001 << 0x0000 << 0 << -1.0;
}

void TestVoithSbxSequencer::clearMask()
{
    QFETCH(int, mask);
    QFETCH(int, inputWord0);
    QFETCH(int, analog);
    QFETCH(double, minimum);
    store(noBoard);
    load();
    set(QStringLiteral(".Setup.PositionClearMask"), mask);
    set(QStringLiteral(".Setup.PositionMinimum"), minimum); // 10: park 3276.7 rounds to 3277
    set(QStringLiteral(".Set.Position"), 50.0, 0);
    inPlugin([&](VoithSbxInstance* i) {
        QVarLengthArray<quint16, 256> inputs;
        inputs.append(quint16(inputWord0));
        i->updateChangesIbsDigitalInputs(inputs);
    });
    takeOver();
    QCOMPARE(step(0, 0).analog, analog);
}

void TestVoithSbxSequencer::valuesBeyondTheWord_data()
{
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<int>("analog"); // -1: nothing written
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("valve"); // the zone's output word while its valve would be open
    QTest::addColumn<double>("feedback");
    QTest::addColumn<int>("closedStatus"); // once the valve has closed
    QTest::addColumn<int>("settle");       // the steam settle time (setting 2000000000 ms)
    QTest::newRow("150 %") << 150.0 << 49151 << 1 << 0x0001 << 150.0 << 2 << 2000015000;
    // 65534 is the marker of a zone not served yet, and is taken as one.
    QTest::newRow("200 %: 65534 read as the marker") << 200.0 << 65534 << 0 << 0x0001 << 200.0 << 0 << 2000020000;
    QTest::newRow("250 %: the low 16 bits") << 250.0 << 81918 - 65536 << 1 << 0x0001 << 50.0 << 2 << 2000005000;
    // No value went to the converter, which still holds the pressure it had: the zone's valve
    // stays closed and its feedback is what it was.
    QTest::newRow("1e300: no value") << 1e300 << -1 << 9 << 0x0000 << 0.0 << 9 << 2000000000;
    // Refused by the setting: the setpoint in force (0 %) goes out.
    QTest::newRow("not a number: the setpoint in force") << qQNaN() << 0 << 2 << 0x0001 << 0.0 << 2 << 2000000000;
    QTest::newRow("-1e300: no value") << -1e300 << -1 << 9 << 0x0000 << 0.0 << 9 << 2000000000;
    // Below 0 % the word would wrap round to the top of its range: -1 % would be 199 % of the
    // pressure, the valve opened on it. A negative value is none, as one beyond any integer is.
    QTest::newRow("-1 %: no value") << -1.0 << -1 << 9 << 0x0000 << 0.0 << 9 << 2000000000;
    QTest::newRow("-0.01 %: no value") << -0.01 << -1 << 9 << 0x0000 << 0.0 << 9 << 2000000000;
    // Rounded to 0 it is 0.
    QTest::newRow("-0.001 %: 0") << -0.001 << 0 << 2 << 0x0001 << 0.0 << 2 << 2000000000;
}

void TestVoithSbxSequencer::valuesBeyondTheWord()
{
    QFETCH(double, setpoint);
    QFETCH(int, analog);
    QFETCH(int, status);
    QFETCH(int, valve);
    QFETCH(double, feedback);
    QFETCH(int, closedStatus);
    QFETCH(int, settle);
    store(noBoard);
    load();
    set(QStringLiteral(".Set.Position"), setpoint, 0);
    set(QStringLiteral(".Setup.PositionDeltaGain"), 100.0);
    set(QStringLiteral(".Setup.SteamValveSettleDelay"), 2000000000);
    takeOver();
    const StepRecord set = step(0, 0);
    QCOMPARE(set.analog, analog < 0 ? 0 : analog); // the park value of the first step stays
    QCOMPARE(set.status, status);
    QCOMPARE(step(0, 0).digital, valve);
    // The steam settle time stays a valid delay, however far the value is from the feedback; a
    // zone without a value adds nothing to it.
    QCOMPARE(step(0, 0).delay, settle);
    const StepRecord closed = step(0, 0);
    QCOMPARE(closed.digital, 0);
    QCOMPARE(closed.feedback, feedback);
    QCOMPARE(closed.status, closedStatus);
}

void TestVoithSbxSequencer::runsOnItsTimers_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("analogIndex");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("moved"); // a zone whose address row is given to converter 0, or -1
    QTest::newRow("10 zones, zone 3") << 10 << 3 << 0 << 1 << 3 << -1;
    QTest::newRow("32 zones, zone 17") << 32 << 17 << 1 << 2 << 1 << -1;
    // Converter 1 serves no zone: the others' turns still complete.
    QTest::newRow("17 zones, converter 1 left without zones") << 17 << 3 << 0 << 1 << 3 << 16;
}

void TestVoithSbxSequencer::runsOnItsTimers()
{
    QFETCH(int, zones);
    QFETCH(int, zone);
    QFETCH(int, analogIndex);
    QFETCH(int, word);
    QFETCH(int, bit);
    QFETCH(int, moved);
    // Simulation mode: the link counts as connected without a board. The delays are shortened so
    // a zone is served in a few milliseconds.
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Setup.NbrZones"), zones);
    settings.insert(QStringLiteral(".Setup.NbrDOModules"), 3);
    for (const char* delay : {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                              ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"})
        settings.insert(QString::fromLatin1(delay), 2);
    store(settings);
    if (moved >= 0) {
        // The converter column takes effect at the next load.
        load();
        request(QStringLiteral(".Setup.AddressTable"), TarnVArray{0}, moved * 3);
        unload();
    }
    load();
    if (moved >= 0)
        inPlugin([](VoithSbxInstance* i) {
            QCOMPARE(i->sequencers().size(), 2);
            QVERIFY(i->sequencers().at(1)->zones().isEmpty());
        });
    UpdateLog analog, digital, status, bits, position;
    record(VoithSbxInstance::IbsAnalogOutputs, analog);
    record(VoithSbxInstance::IbsDigitalOutputs, digital);
    record(VoithSbxInstance::ActStatus, status);
    record(VoithSbxInstance::ActStatusBits, bits);
    record(VoithSbxInstance::ActPosition, position);
    set(QStringLiteral(".Set.Position"), 50.0, zone);
    QTRY_VERIFY_WITH_TIMEOUT(position.element(zone).contains(QVariant(50.0)), 60000);

    QVERIFY(analog.element(analogIndex).contains(QVariant::fromValue(quint16(16384))) ||
            analog.element(analogIndex).contains(QVariant(16384)));
    // The zone's valve was opened and closed again.
    const QVariantList words = digital.element(word);
    const auto opened = std::find_if(words.begin(), words.end(), [&](const QVariant& v) { return v.toInt() & (1 << bit); });
    QVERIFY(opened != words.end());
    QVERIFY(std::find_if(opened, words.end(), [&](const QVariant& v) { return !(v.toInt() & (1 << bit)); }) !=
            words.end());
    // Status 1 (moving, bit 0x10) when its value was set, then 2 (in position, bits cleared).
    const QVariantList codes = status.element(zone);
    const int moving = codes.indexOf(QVariant(1));
    QVERIFY2(moving >= 0, qPrintable(QString::number(codes.size())));
    QVERIFY(codes.indexOf(QVariant(2), moving) > moving);
    const QVariantList bitValues = bits.element(zone);
    const auto marked = std::find_if(bitValues.begin(), bitValues.end(), [](const QVariant& v) { return v.toInt() & 0x10; });
    QVERIFY(marked != bitValues.end());
    QVERIFY(std::find(marked, bitValues.end(), QVariant(0)) != bitValues.end());
}

void TestVoithSbxSequencer::turns_data()
{
    QTest::addColumn<QList<int>>("calls");     // converter of each output call
    QTest::addColumn<QList<bool>>("published"); // whether the call completed a turn
    QTest::newRow("each converter once") << QList<int>{0, 1, 1, 0} << QList<bool>{false, true, false, true};
    QTest::newRow("one converter ahead") << QList<int>{0, 0, 1, 1, 0}
                                         << QList<bool>{false, false, true, true, false};
}

void TestVoithSbxSequencer::turns()
{
    QFETCH(QList<int>, calls);
    QFETCH(QList<bool>, published);
    // Two converters: an analog output is written to the driver at every call, and published once
    // both converters have contributed.
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrZones"), 32);
    store(settings);
    load();
    takeOver();
    UpdateLog log;
    record(VoithSbxInstance::IbsAnalogOutputs, log);
    for (int k = 0; k < calls.size(); ++k) {
        const int before = log.taken().size();
        inPlugin([&](VoithSbxInstance* i) {
            i->ioAnalogOutputs[calls.at(k)] = quint16(100 + k);
            i->WriteAnalogOutputs(calls.at(k));
        });
        QCOMPARE(log.taken().size() > before, published.at(k));
    }
}

void TestVoithSbxSequencer::watchdog()
{
    store(noBoard);
    load();
    UpdateLog beats, words;
    record(VoithSbxInstance::LinkHeartBeat, beats);
    record(VoithSbxInstance::IbsDigitalOutputs, words);
    // Not connected: the heart beat stands still.
    inPlugin([](VoithSbxInstance* i) { i->LinkHeartBeatTriggered(); });
    QVERIFY(beats.taken().isEmpty());
    // Its timer fires every second.
    int interval = 0;
    inPlugin([&](VoithSbxInstance* i) {
        const QList<QTimer*> timers = i->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        for (QTimer* t : timers)
            if (t->isActive() && t->interval() == 1000 && !t->isSingleShot()) {
                interval = t->interval();
                // From here on the beats are made by hand.
                t->stop();
            }
        i->connected = true;
    });
    QCOMPARE(interval, 1000);
    QList<int> bit0;
    for (int k = 0; k < 101; ++k) {
        inPlugin([&](VoithSbxInstance* i) {
            i->LinkHeartBeatTriggered();
            bit0.append(i->ioDigitalOutputs[0] & 1);
        });
    }
    // Odd beats set word 0, bit 0, even beats clear it; the count wraps from 99 to 0.
    const QVariantList counts = beats.element(0);
    QCOMPARE(counts.size(), 101);
    QCOMPARE(counts.at(0).toInt(), 1);
    QCOMPARE(counts.at(98).toInt(), 99);
    QCOMPARE(counts.at(99).toInt(), 0);
    QCOMPARE(counts.at(100).toInt(), 1);
    for (int k = 0; k < bit0.size(); ++k)
        QCOMPARE(bit0.at(k), counts.at(k).toInt() % 2);
    QCOMPARE(beats.taken().first().source.toString(), QStringLiteral("publisher"));
    // Every toggle reaches .Ibs.DigitalOutputs.
    const QVariantList published = words.element(0);
    QVERIFY(published.size() >= 101);
    QCOMPARE(published.last().toInt() & 1, 1);
}

void TestVoithSbxSequencer::restartsAfterLinkDown()
{
    store(noBoard);
    load();
    takeOver();
    step(0, 0);
    step(0, 0);
    step(0, 0);
    step(0, 0);
    QCOMPARE(step(0, 1).position, 1);
    // The link goes down: the next step parks the converter, closes its valves and marks every
    // zone with 9 and bit 0x40000; once it is back the first zone comes first again.
    inPlugin([](VoithSbxInstance* i) { i->connected = false; });
    const StepRecord down = step(0, 1);
    QCOMPARE(down.delay, VoithSbxSequencer::IdleMs);
    QCOMPARE(down.status, 9);
    QVERIFY(down.bits & 0x40000);
    QCOMPARE(down.digital, 0);
    inPlugin([](VoithSbxInstance* i) { i->connected = true; });
    const StepRecord back = step(0, 0);
    QCOMPARE(back.position, 0);
    QCOMPARE(back.state, 2);
}

// Two converters, one with its zone's valve open and one that has just set its value, when the
// link goes down: the next steps close both valves and park both converters, and both words are
// published; the zones' marks of no value wait for the link. Once it is back each converter
// starts again at its first zone, and the statuses show the marks of the zones not served yet
// beside the served zones' own.
void TestVoithSbxSequencer::linkLostWithTwoConvertersMidZone()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrZones"), 32);
    settings.insert(QStringLiteral(".Setup.NbrDOModules"), 3);
    settings.insert(QStringLiteral(".Setup.PositionMinimum"), 10.0); // park value 3277
    store(settings);
    load();
    int first1 = -1;
    inPlugin([&](VoithSbxInstance* i) {
        QCOMPARE(i->sequencers().size(), 2);
        first1 = i->sequencers().at(1)->zones().first();
    });
    QCOMPARE(first1, 16);
    set(QStringLiteral(".Set.Position"), 50.0, 0);
    set(QStringLiteral(".Set.Position"), 50.0, first1);
    takeOver();
    UpdateLog analog, status;
    record(VoithSbxInstance::IbsAnalogOutputs, analog);
    record(VoithSbxInstance::ActStatus, status);
    step(0, 0);                         // converter 0: value set
    step(1, first1);                    // converter 1: value set
    QCOMPARE(step(0, 0).digital, 0x0001); // converter 0: zone 0's valve open
    const int statusesBefore = status.taken().size();
    QVERIFY(statusesBefore > 0);

    inPlugin([](VoithSbxInstance* i) { i->connected = false; });
    const StepRecord down0 = step(0, 0);
    const StepRecord down1 = step(1, first1);
    QCOMPARE(down0.delay, VoithSbxSequencer::IdleMs);
    QCOMPARE(down1.delay, VoithSbxSequencer::IdleMs);
    inPlugin([&](VoithSbxInstance* i) {
        QCOMPARE(i->ioAnalogOutputs[0], quint16(3277));
        QCOMPARE(i->ioAnalogOutputs[1], quint16(3277));
        for (int w = 1; w < i->ioDigitalOutputs.size(); ++w)
            QCOMPARE(i->ioDigitalOutputs[w], quint16(0));
        for (int z = 0; z < 32; ++z) {
            QCOMPARE(i->actStatus[z], 9);
            QVERIFY(i->actStatusBits[z] & 0x40000);
        }
    });
    QVERIFY(!analog.taken().isEmpty());
    QCOMPARE(analog.taken().last().values.value(0).toInt(), 3277);
    QCOMPARE(analog.taken().last().values.value(1).toInt(), 3277);
    // Published only when they change: the open valve was never shown, its turn not complete.
    QCOMPARE(values(QStringLiteral(".Ibs.DigitalOutputs")).value(1).toInt(), 0);
    QCOMPARE(status.taken().size(), statusesBefore);

    inPlugin([](VoithSbxInstance* i) { i->connected = true; });
    const StepRecord back0 = step(0, 0);
    QCOMPARE(back0.position, 0);
    QCOMPARE(back0.analog, 16384);
    QCOMPARE(back0.status, 1);
    const StepRecord back1 = step(1, first1);
    QCOMPARE(back1.position, 0);
    QCOMPARE(back1.analog, 16384);
    QCOMPARE(back1.status, 1);
    const TarnVArray shown = values(QStringLiteral(".Act.Status"));
    QCOMPARE(shown.size(), 32);
    QCOMPARE(shown.value(0).toInt(), 1);
    QCOMPARE(shown.value(first1).toInt(), 1);
    QCOMPARE(shown.value(1).toInt(), 9);
    QCOMPARE(shown.value(31).toInt(), 9);
    // Both converters go on with their first zone's valve.
    QCOMPARE(step(0, 0).digital, 0x0001);
    QCOMPARE(step(1, first1).digital & 0xFFFF, 0x0001 << (first1 % 16));
}

void TestVoithSbxSequencer::valveMovedWhileOpenIsClosed()
{
    store(noBoard);
    load();
    takeOver();
    step(0, 0);
    // Zone 0's valve (word 1, bit 0) is open; its row is given another channel and then another
    // word before the valve closes.
    QCOMPARE(step(0, 0).digital, 0x0001);
    set(QStringLiteral(".Setup.AddressTable"), 5, 2);
    step(0, 0);
    set(QStringLiteral(".Setup.AddressTable"), 0, 1);
    step(0, 0);
    inPlugin([](VoithSbxInstance* i) {
        for (int word = 0; word < i->ioDigitalOutputs.size(); ++word)
            QCOMPARE(i->ioDigitalOutputs[word] & ~0x0001, 0);
        QCOMPARE(i->ioDigitalOutputs[1], quint16(0));
    });
}

void TestVoithSbxSequencer::valveAddress_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("word"); // the output word whose bit opens, -1: no valve
    QTest::addColumn<int>("mask");
    QTest::newRow("word 1, channel 5") << 1 << 5 << 1 << 0x0020;
    QTest::newRow("word 0, channel 15") << 0 << 15 << 0 << 0x8000;
    QTest::newRow("channel 16: past the word") << 1 << 16 << -1 << 0;
    QTest::newRow("channel 31: past the word") << 1 << 31 << -1 << 0;
    // Taken modulo 32 these would be channels 1 and 0: the valves of zones 1 and 0.
    QTest::newRow("channel 33: no other zone's valve") << 1 << 33 << -1 << 0;
    QTest::newRow("channel 32: no other zone's valve") << 1 << 32 << -1 << 0;
    QTest::newRow("channel -1") << 1 << -1 << -1 << 0;
    QTest::newRow("word 2 of two") << 2 << 3 << -1 << 0;
    QTest::newRow("word -1") << -1 << 3 << -1 << 0;
}

// The zone's address row names the word and bit of its valve; a row naming a word or a bit the
// outputs do not hold opens nothing, and never another zone's valve. The zone is served all the
// same (its analog value is set and its status taken).
void TestVoithSbxSequencer::valveAddress()
{
    QFETCH(int, module);
    QFETCH(int, channel);
    QFETCH(int, word);
    QFETCH(int, mask);
    store(noBoard);
    load();
    // Zone 2 is the one served; the others keep their default rows (word 1, their own bit).
    set(QStringLiteral(".Setup.AddressTable"), module, 2 * 3 + 1);
    set(QStringLiteral(".Setup.AddressTable"), channel, 2 * 3 + 2);
    takeOver();
    for (int k = 0; k < 8; ++k)
        step(0, 0); // zones 0 and 1 served, the converter at zone 2
    QCOMPARE(step(0, 2).position, 2);
    // The valve bits of each output word (bit 0 of word 0 is the heart beat's).
    auto valves = [this] {
        QList<int> bits;
        inPlugin([&](VoithSbxInstance* i) {
            for (int w = 0; w < i->ioDigitalOutputs.size(); ++w)
                bits << (i->ioDigitalOutputs[w] & (w == 0 ? 0xFFFE : 0xFFFF));
        });
        return bits;
    };
    const QList<int> closed{0, 0};
    QCOMPARE(valves(), closed);
    step(0, 2); // state 2: the valve opens
    QList<int> open = closed;
    if (word >= 0)
        open[word] = mask;
    QCOMPARE(valves(), open);
    QCOMPARE(step(0, 2).state, 4);
    QCOMPARE(step(0, 2).status, 2);
    QCOMPARE(valves(), closed);
}

void TestVoithSbxSequencer::converterWithoutAnalogWord()
{
    // Two converters of ten zones each, but one analog output word: the second converter's
    // pressure is set by nothing, so its zones must not be opened onto it nor reported as served.
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrZones"), 20);
    settings.insert(QStringLiteral(".Setup.ZoneGroupSize"), 10);
    settings.insert(QStringLiteral(".Setup.NbrAOChannels"), 1);
    settings.insert(QStringLiteral(".Setup.NbrDOModules"), 3);
    store(settings);
    load();
    int zone = -1;
    inPlugin([&](VoithSbxInstance* i) {
        QCOMPARE(i->sequencers().size(), 2);
        QCOMPARE(i->ioAnalogOutputs.size(), 1);
        QVERIFY(!i->sequencers().at(1)->zones().isEmpty());
        zone = i->sequencers().at(1)->zones().first();
    });
    QVERIFY(zone >= 0);
    set(QStringLiteral(".Set.Position"), 50.0, zone);
    set(QStringLiteral(".Setup.PositionDeltaGain"), 10.0);
    takeOver();
    QList<quint16> digital;
    QList<int> status;
    double feedback = -1.0;
    for (int n = 0; n < 4; ++n)
        inPlugin([&](VoithSbxInstance* i) {
            VoithSbxSequencer* s = i->sequencers().at(1);
            s->SequencerTimerTriggered();
            s->findChild<QTimer*>()->stop();
            const int word = i->addressTable[zone * 3 + 1];
            QVERIFY(word > 0 && word < i->ioDigitalOutputs.size());
            digital.append(i->ioDigitalOutputs[word]);
            status.append(i->actStatus[zone]);
            feedback = i->actPosition[zone];
            // The one analog word belongs to converter 0 and stays its own.
            QCOMPARE(i->ioAnalogOutputs[0], quint16(0));
        });
    for (quint16 word : qAsConst(digital))
        QCOMPARE(word, quint16(0));
    // No value reached the zone: marked so, and its feedback stays what it was.
    QCOMPARE(status.first(), 9);
    QCOMPARE(status.last(), 9);
    QCOMPARE(feedback, 0.0);
}

void TestVoithSbxSequencer::analogTurnsPastAZoneWithoutValue_data()
{
    QTest::addColumn<double>("setpoint"); // of the other converter's only zone
    QTest::newRow("beyond any word") << 1e300;
    QTest::newRow("the marker word 65535") << 200.003;
}

// A converter whose only zone has a setpoint that gives no value writes nothing for it; the
// analog words the other converters set are published all the same, and shown as the bus has
// them, instead of the analog outputs standing at what they were for good.
void TestVoithSbxSequencer::analogTurnsPastAZoneWithoutValue()
{
    QFETCH(double, setpoint);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Setup.NbrZones"), 2);
    settings.insert(QStringLiteral(".Setup.ZoneGroupSize"), 1);
    for (const char* delay : {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                              ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"})
        settings.insert(QString::fromLatin1(delay), 2);
    store(settings);
    load();
    inPlugin([](VoithSbxInstance* i) { QCOMPARE(i->sequencers().size(), 2); });
    set(QStringLiteral(".Set.Position"), setpoint, 1);
    UpdateLog analog, position;
    record(VoithSbxInstance::IbsAnalogOutputs, analog);
    record(VoithSbxInstance::ActPosition, position);
    set(QStringLiteral(".Set.Position"), 50.0, 0);
    // Zone 0 is served with 50 % (16384): its analog word is set before its feedback is.
    QTRY_VERIFY_WITH_TIMEOUT(position.element(0).contains(QVariant(50.0)), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Ibs.AnalogOutputs")).value(0).toInt(), 16384, 30000);
    const QVariantList words = analog.element(0);
    QVERIFY(words.contains(QVariant::fromValue(quint16(16384))) || words.contains(QVariant(16384)));
}

// Every count at its upper limit: 500 zones on 16 converters, 256 analog words, 16 output words.
// The first and the last zone are served (the last one's output word, 16, lies beyond the 16 the
// box has, so without a valve), and every zone table keeps the box's size.
void TestVoithSbxSequencer::largestBox()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Setup.NbrZones"), 500);
    settings.insert(QStringLiteral(".Setup.ZoneGroupSize"), 32);
    for (const char* count : {".Setup.NbrDIModules", ".Setup.NbrDOModules", ".Setup.NbrAOModules",
                              ".Setup.NbrAOChannels"})
        settings.insert(QString::fromLatin1(count), 16);
    for (const char* delay : {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                              ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"})
        settings.insert(QString::fromLatin1(delay), 1);
    store(settings);
    load();
    inPlugin([](VoithSbxInstance* i) {
        QCOMPARE(i->sequencers().size(), 16);
        QCOMPARE(i->sequencers().last()->zones().size(), 500 - 15 * 32);
        QCOMPARE(i->ioAnalogOutputs.size(), 256);
        QCOMPARE(i->ioDigitalOutputs.size(), 16);
    });
    UpdateLog position;
    record(VoithSbxInstance::ActPosition, position);
    set(QStringLiteral(".Set.Position"), 50.0, 499);
    set(QStringLiteral(".Set.Position"), 25.0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(position.element(499).contains(QVariant(50.0)), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(position.element(0).contains(QVariant(25.0)), 60000);
    QCOMPARE(values(QStringLiteral(".Ibs.AnalogOutputs")).size(), 256);
    QCOMPARE(values(QStringLiteral(".Act.Status")).size(), 500);
}

// A box of two converters run on its own timers in simulation mode: the link goes down while both
// serve zones (simulation switched off, no board), setpoints and scaling are changed while it is
// down (a setpoint that is no number among them), and the link comes back. While it is down both
// converters stand parked with every valve closed; once back the changed setpoints are served and
// the other converter's zone keeps its feedback; after a restart the settings changed meanwhile
// are those in force.
void TestVoithSbxSequencer::settingsChangedWhileTheLinkIsDown()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Setup.NbrZones"), 20);
    settings.insert(QStringLiteral(".Setup.NbrDOModules"), 3);
    settings.insert(QStringLiteral(".Setup.PositionMinimum"), 10.0); // park value 3277
    for (const char* delay : {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                              ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"})
        settings.insert(QString::fromLatin1(delay), 2);
    store(settings);
    load();
    set(QStringLiteral(".Set.Position"), 40.0, 3);
    set(QStringLiteral(".Set.Position"), 60.0, 17);
    const QString act = QStringLiteral(".Act.Position");
    QTRY_COMPARE_WITH_TIMEOUT(values(act).value(3).toDouble(), 40.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(act).value(17).toDouble(), 60.0, 30000);

    set(QStringLiteral(".Setup.SimulationMode"), false);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    // Both converters have made a step since: parked, every valve closed, and so published.
    auto parked = [this] {
        bool all = true;
        inPlugin([&](VoithSbxInstance* i) {
            for (VoithSbxSequencer* s : i->sequencers())
                all = all && s->state() == 1 && s->position() == 0 && s->analogValue() == 3277;
        });
        return all;
    };
    QTRY_VERIFY_WITH_TIMEOUT(parked(), 30000);
    inPlugin([](VoithSbxInstance* i) {
        QCOMPARE(i->ioDigitalOutputs[1], quint16(0));
        QCOMPARE(i->ioDigitalOutputs[2], quint16(0));
        QCOMPARE(i->ioAnalogOutputs[0], quint16(3277));
        QCOMPARE(i->ioAnalogOutputs[1], quint16(3277));
    });
    QTRY_COMPARE_WITH_TIMEOUT(vlist(values(QStringLiteral(".Ibs.DigitalOutputs"))).mid(1),
                              (QVariantList{0, 0}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(values(QStringLiteral(".Ibs.AnalogOutputs"))).mid(0, 2),
                              (QVariantList{3277, 3277}), 30000);
    // The feedback is what the zones were last served with.
    QCOMPARE(values(act).value(3).toDouble(), 40.0);
    QCOMPARE(values(act).value(17).toDouble(), 60.0);

    set(QStringLiteral(".Set.Position"), qQNaN(), 3);
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(3).toDouble(), 40.0);
    set(QStringLiteral(".Set.Position"), 70.0, 3);
    set(QStringLiteral(".Setup.PositionDeltaGain"), 5.0);
    set(QStringLiteral(".Setup.PositionSlope"), 0.0005);
    QCOMPARE(value(QStringLiteral(".Setup.PositionSlope")).toDouble(), 327.67);

    set(QStringLiteral(".Setup.SimulationMode"), true);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(values(act).value(3).toDouble(), 70.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Status")).value(3).toInt(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.StatusBits")).value(3).toInt(), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Status")).value(17).toInt(), 2, 30000);
    QCOMPARE(values(act).value(17).toDouble(), 60.0);

    unload();
    load();
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(3).toDouble(), 70.0);
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(17).toDouble(), 60.0);
    QCOMPARE(value(QStringLiteral(".Setup.PositionSlope")).toDouble(), 327.67);
    QCOMPARE(value(QStringLiteral(".Setup.PositionDeltaGain")).toDouble(), 5.0);
    QCOMPARE(value(QStringLiteral(".Setup.SimulationMode")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
}

// Unloaded while a zone's valve is open, with a setpoint of no number and a smaller box asked
// for meanwhile: the link says it is gone, and the next load starts on the smaller box with every
// valve closed, serving its zones from the first with the setpoints in force.
void TestVoithSbxSequencer::unloadedWithAValveOpen()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Setup.NbrZones"), 20);
    settings.insert(QStringLiteral(".Setup.NbrDOModules"), 3);
    settings.insert(QStringLiteral(".Setup.SolenoidValveOpenDelay"), 1);
    settings.insert(QStringLiteral(".Setup.SolenoidValveCloseDelay"), 1);
    settings.insert(QStringLiteral(".Setup.IPConverterSettleDelay"), 1);
    // The valve stays open long enough for the story.
    settings.insert(QStringLiteral(".Setup.SteamValveSettleDelay"), 600000);
    store(settings);
    load();
    set(QStringLiteral(".Set.Position"), 25.0, 0);
    set(QStringLiteral(".Set.Position"), 75.0, 16);
    const auto valves = [this] {
        QList<int> open;
        inPlugin([&](VoithSbxInstance* i) {
            for (int z = 0; z < i->nbrZones; ++z)
                if ((i->ioDigitalOutputs[i->addressTable[z * 3 + 1]] >> i->addressTable[z * 3 + 2]) & 1)
                    open.append(z);
        });
        return open;
    };
    QTRY_COMPARE_WITH_TIMEOUT(valves(), (QList<int>{0, 16}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(values(QStringLiteral(".Ibs.DigitalOutputs"))).mid(1), (QVariantList{1, 1}), 30000);

    set(QStringLiteral(".Set.Position"), qQNaN(), 0);
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(0).toDouble(), 25.0);
    set(QStringLiteral(".Setup.NbrZones"), 12);
    set(QStringLiteral(".Setup.SteamValveSettleDelay"), 1);
    // Still open: the new settle time counts from the next zone.
    QCOMPARE(valves(), (QList<int>{0, 16}));

    UpdateLog link;
    UpdateLog beat;
    record(VoithSbxInstance::LinkConnected, link);
    record(VoithSbxInstance::LinkHeartBeat, beat);
    unload();
    QCOMPARE(link.element(0).value(link.element(0).size() - 1), QVariant(false));
    QCOMPARE(beat.element(0).value(beat.element(0).size() - 1), QVariant(0));

    load();
    QCOMPARE(in()->nbrZones, 12);
    // The stored setpoints went with the table of the old size (the platform drops a value table
    // whose size changed, and says so): the box starts from the simulated ones, in force as shown.
    const TarnVArray setpoints = values(QStringLiteral(".Set.Position"));
    QCOMPARE(setpoints.size(), 12);
    for (int z = 0; z < 12; ++z) {
        QVERIFY(std::isfinite(setpoints.at(z).toDouble()));
        QCOMPARE(in()->setPosition.value(z), setpoints.at(z).toDouble());
    }
    set(QStringLiteral(".Set.Position"), 25.0, 0);
    QCOMPARE(vlist(values(QStringLiteral(".Ibs.DigitalOutputs"))).mid(1), (QVariantList{0, 0}));
    QCOMPARE(valves(), QList<int>{});
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Position")).value(0).toDouble(), 25.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Status")).value(11).toInt(), 2, 30000);
    QCOMPARE(values(QStringLiteral(".Act.Position")).size(), 12);
}

void TestVoithSbxSequencer::randomStory_data()
{
    QTest::addColumn<uint>("seed");
    QTest::newRow("story 1") << 1u;
    QTest::newRow("story 2") << 2u;
}

// A box of three converters run on its own timers, through a story drawn from a fixed seed:
// setpoints, scaling, delays, the clear mask and the zones' output addresses changed while the
// zones are served, values at the ends of their types, no number or of another type among them,
// written status codes, and the link lost and back (simulation switched off and on). Throughout
// no converter has the valves of two of its zones open at once and no feedback is other than a
// number; once the settings are sane again every zone reaches its setpoint, in position.
void TestVoithSbxSequencer::randomStory()
{
    QFETCH(uint, seed);
    const int zones = 40;
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Setup.NbrZones"), zones);
    settings.insert(QStringLiteral(".Setup.NbrDOModules"), 4);
    const char* delays[] = {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                            ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"};
    for (const char* delay : delays)
        settings.insert(QString::fromLatin1(delay), 1);
    store(settings);
    load();
    TimerFirings firings;
    inPlugin([&](VoithSbxInstance* i) {
        QCOMPARE(i->sequencers().size(), 3);
        firings.attach(i);
    });

    const QVariantList extremes{0.0, 50.0, 100.0, -5.0, 199.99, 200.0, 250.0, 1e300, -1e300, qQNaN(), qInf(), -qInf(),
                                QStringLiteral("abc"), true, 2147483647, -2147483647 - 1, 1e-9};
    const char* scaling[] = {".Setup.PositionSlope", ".Setup.PositionOffset", ".Setup.PositionMinimum",
                             ".Setup.PositionDeadBand", ".Setup.PositionClearMask"};
    quint32 state = seed;
    auto draw = [&](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    };
    bool connected = true;
    for (int k = 0; k < 150; ++k) {
        switch (draw(8)) {
        case 0:
        case 1:
            // Past the last zone too: kept inside the table.
            set(QStringLiteral(".Set.Position"), extremes.at(draw(extremes.size())), draw(zones + 2));
            break;
        case 2:
            // Without a delta gain: with one, a scaling at the ends of its type makes the steam
            // settle time of the zone served hours long (positions of millions of percent).
            set(QString::fromLatin1(scaling[draw(5)]), extremes.at(draw(extremes.size())));
            break;
        case 3: {
            // Delays short enough to go on with: a negative one is taken as 0.
            const QVariantList ms{-7, 0, 1, 3, 2.5, qQNaN(), QStringLiteral("x")};
            set(QString::fromLatin1(delays[draw(4)]), ms.at(draw(ms.size())));
            break;
        }
        case 4:
            if (draw(4) == 0) {
                connected = !connected;
                set(QStringLiteral(".Setup.SimulationMode"), connected);
            }
            break;
        case 5:
            // The output word or bit of a zone's valve, also one past the words or the bits.
            set(QStringLiteral(".Setup.AddressTable"), draw(6) - 1, draw(zones) * 3 + 1 + draw(2));
            break;
        case 6:
            set(QStringLiteral(".Act.Status"), extremes.at(draw(extremes.size())), draw(zones));
            break;
        default:
            break;
        }
        // A link that is down comes back soon.
        if (!connected && draw(2) == 0) {
            connected = true;
            set(QStringLiteral(".Setup.SimulationMode"), true);
        }
        // The link works on for a few of its timers' firings (while it is down, its converters
        // step once a second: one firing is enough then).
        const int target = firings.taken() + (connected ? 1 + draw(4) : 1);
        QTRY_VERIFY_WITH_TIMEOUT(firings.taken() >= target, 30000);
        inPlugin([&](VoithSbxInstance* i) {
            // The valves each converter's zones name, apart from those zones of other converters
            // name as well (an address row moved onto another converter's valve).
            QHash<int, int> owner;
            for (VoithSbxSequencer* s : i->sequencers())
                for (int z : s->zones()) {
                    const int key = i->addressTable[z * 3 + 1] * 64 + i->addressTable[z * 3 + 2];
                    owner.insert(key, owner.value(key, s->converter()) == s->converter() ? s->converter() : -1);
                }
            for (VoithSbxSequencer* s : i->sequencers()) {
                QSet<int> open;
                for (int z : s->zones()) {
                    const int word = i->addressTable[z * 3 + 1];
                    const int bit = i->addressTable[z * 3 + 2];
                    if (owner.value(word * 64 + bit) == s->converter() && word >= 0 &&
                        word < i->ioDigitalOutputs.size() && bit >= 0 && bit < 16 &&
                        (i->ioDigitalOutputs[word] >> bit) & 1)
                        open.insert(word * 64 + bit);
                }
                QVERIFY2(open.size() <= 1, qPrintable(QStringLiteral("step %1: converter %2 has %3 valves open")
                                                          .arg(k).arg(s->converter()).arg(open.size())));
            }
            for (int z = 0; z < zones; ++z)
                QVERIFY2(std::isfinite(i->actPosition[z]), qPrintable(QString::number(z)));
        });
    }

    // Sane settings again: every zone is served and reaches its setpoint.
    TarnVArray table;
    for (int z = 0; z < zones; ++z)
        table << z / 16 << z / 16 + 1 << z % 16;
    request(QStringLiteral(".Setup.AddressTable"), table);
    const QMap<QString, QVariant> sane{{QStringLiteral(".Setup.PositionSlope"), 327.67},
                                       {QStringLiteral(".Setup.PositionOffset"), 0.0},
                                       {QStringLiteral(".Setup.PositionMinimum"), 0.0},
                                       {QStringLiteral(".Setup.PositionDeadBand"), 0.1},
                                       {QStringLiteral(".Setup.PositionClearMask"), 0},
                                       {QStringLiteral(".Setup.SimulationMode"), true}};
    for (auto it = sane.begin(); it != sane.end(); ++it)
        set(it.key(), it.value());
    for (const char* delay : delays)
        set(QString::fromLatin1(delay), 1);
    TarnVArray setpoints;
    for (int z = 0; z < zones; ++z)
        setpoints << 30.0 + z;
    request(QStringLiteral(".Set.Position"), setpoints);
    for (int z = 0; z < zones; ++z) {
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Position")).value(z).toDouble(), 30.0 + z, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Status")).value(z).toInt(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.StatusBits")).value(z).toInt(), 0, 30000);
    }
}

QTEST_GUILESS_MAIN(TestVoithSbxSequencer)
#include "tst_voithsbxsequencer.moc"
