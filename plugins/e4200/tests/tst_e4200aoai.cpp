// The analog driver against one simulated rack: the 4 to 20 mA scale, the automatic address
// assignment and the check of stored entries, taking over the outputs at start, open inputs,
// setpoint updates (threshold, range, index and count), the first poll cycle's write, a rack lost
// and back with one rewrite (also one of two racks), and the I/O bus error with the outputs
// written again after it.

#include "e4200aoai.h"
#include "e4200fixture.h"

#include <cmath>
#include <limits>

using namespace e4200test;
using tarl::E4200AOAI;

class TestE4200AOAI : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> fx;
    std::unique_ptr<TraceLog> log;

    // One rack: an AO module and two AI modules of four channels; outputs and inputs at 4 mA.
    void standardRack(const QVector<uint16_t>& modules = {AO4, AI4, AI4})
    {
        Simulator::addRack(rackOne(), modules);
        for (int s = 1; s <= modules.size(); ++s) {
            if (modules[s - 1] == AO4)
                Simulator::setAnalogOutputs(rackOne(), s, {4, 4, 4, 4});
            else if (modules[s - 1] == AI4)
                Simulator::setAnalogInputs(rackOne(), s, {4, 4, 4, 4});
        }
    }
    static QString pub(E4200AOAI* d, const char* relative)
    {
        return d->GetPluginInstanceName() + QLatin1String(relative);
    }
    static TarnVArray read(E4200AOAI* d, const char* relative)
    {
        return Fixture::values(d, pub(d, relative));
    }
    static void cycle(E4200AOAI* d)
    {
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
    }
    static void update(E4200AOAI* d, const TarnVArray& values, int index, int count)
    {
        Fixture::inThread(
            d, [&] { d->ActuatorSetpointsUpdated(0, 0, values, index, count, QStringLiteral("test")); });
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<Fixture>();
        log = std::make_unique<TraceLog>();
    }
    void cleanupTestCase()
    {
        log.reset();
        fx.reset();
    }
    void init()
    {
        Simulator::reset();
        Simulator::setRecordWrites(true);
        log->clear();
    }

    void scale_data();
    void scale();
    void assignmentOfThreeZonesTwoPlanes();
    void storedEntriesChecked();
    void emptyEntryReassignsTable();
    void startupAdoption_data();
    void startupAdoption();
    void openWire();
    void inputBeyondAPercentage();
    void readingsThatAreNoNumber();
    void readOfOneModuleLost_data();
    void readOfOneModuleLost();
    void otherRackReadInFull();
    void whatOnlyTheDriverStatesRefusesRequests_data();
    void whatOnlyTheDriverStatesRefusesRequests();
    void updateOfThreeZones();
    void setpointWriteTimedOutIsWrittenAgain();
    void outputBetweenZonesReadBackAsNoNumber();
    void indexAndCountGuard();
    void setpointsHeldInRange_data();
    void setpointsOfAFailedLoadKeepTheStoredSetpoint_data();
    void setpointsOfAFailedLoadKeepTheStoredSetpoint();
    void setpointsHeldInRange();
    void updateBeyondLastZone();
    void rackLostAndBack();
    void rackStartsAfreshUnderAnUpdate();
    void oneOfTwoRacksLostAndBack();
    void busErrorCleared();
    void outputsBackAfterBusError();
    void unloadedWhileTheRewriteAfterABusErrorIsOwed_data();
    void unloadedWhileTheRewriteAfterABusErrorIsOwed();
    void rackBackWithBusError();
    void unloadLeavesSettings();
    void setpointPendingAtUnload_data();
    void setpointPendingAtUnload();
    void ioRunningOnlyAfterLoad();
    void rackRestartedWithItsModulesReordered();
    void zonesAndPlanesChangedBetweenRuns();
    void twoDriversOnOneOutputModule();
    void pollingStoppedWhileTheRackIsAway();
};

void TestE4200AOAI::scale_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("milliamps");
    QTest::addColumn<double>("back");
    QTest::newRow("0 %") << 0.0 << 4.0 << 0.0;
    QTest::newRow("50 %") << 50.0 << 12.0 << 50.0;
    QTest::newRow("100 %") << 100.0 << 20.0 << 100.0;
    QTest::newRow("60 %") << 60.0 << 13.6 << 60.0;
    QTest::newRow("rounded to 3 decimals") << 33.3333 << 9.333 << 33.331;
    QTest::newRow("above the range") << 120.0 << 23.2 << 120.0;
    QTest::newRow("below the range") << -10.0 << 2.4 << -10.0;
}

void TestE4200AOAI::scale()
{
    QFETCH(double, percent);
    QFETCH(double, milliamps);
    QFETCH(double, back);
    QCOMPARE(E4200AOAI::outputOf(percent), milliamps);
    QCOMPARE(E4200AOAI::percentOf(milliamps), back);
}

void TestE4200AOAI::assignmentOfThreeZonesTwoPlanes()
{
    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("assign"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {3}}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    const TarnVArray table = read(d, ".Actuator.Addresses");
    Fixture::park(d);
    QCOMPARE(toList(table),
             (QVariantList{"1:1:0", "1:2:0", "1:3:0", "1:1:1", "1:2:1", "1:3:1", "1:1:2", "1:2:2", "1:3:2"}));
    QCOMPARE(log->matching(QStringLiteral("valid address triple")),
             (QStringList{"Zone #1 analog output plane valid address triple: <1:1:0>",
                          "Zone #1 analog input plane #1 valid address triple: <1:2:0>",
                          "Zone #1 analog input plane #2 valid address triple: <1:3:0>",
                          "Zone #2 analog output plane valid address triple: <1:1:1>",
                          "Zone #2 analog input plane #1 valid address triple: <1:2:1>",
                          "Zone #2 analog input plane #2 valid address triple: <1:3:1>",
                          "Zone #3 analog output plane valid address triple: <1:1:2>",
                          "Zone #3 analog input plane #1 valid address triple: <1:2:2>",
                          "Zone #3 analog input plane #2 valid address triple: <1:3:2>"}));
}

void TestE4200AOAI::storedEntriesChecked()
{
    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("check"));
    const QVariantList stored{"1:1:0", "1:2:0", "1:3:0",  // zone 1: valid
                              "1:1:0", "1:4:0", "1:1:1",  // zone 2: same output, no slot 4, AO as input
                              "2:1:0", "1:2:7", "1:0:0"}; // zone 3: no rack 2, no channel 7, the CPU
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {3}},
                         {QStringLiteral(".Actuator.Addresses"), 3, 3, stored}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    const TarnVArray table = read(d, ".Actuator.Addresses");
    const TarnVArray status = read(d, ".Actuator.SetpointsStatus");
    const TarnVArray feedbackStatus = read(d, ".Actuator.FeedbacksStatus");
    QVector<moxa::MoxaAddress> checked;
    Fixture::inThread(d, [&] { checked = d->addressTable(); });

    // Entries that parse are never corrected.
    QCOMPARE(toList(table), stored);
    QCOMPARE(checked.size(), 9);
    QCOMPARE(checked[3], moxa::MoxaAddress(0, 1, 0));
    for (int i : {4, 5, 6, 7, 8})
        QVERIFY2(!checked[i].isValid(), qPrintable(QString::number(i)));
    QCOMPARE(log->matching(QStringLiteral("***")).mid(0, 6),
             (QStringList{"*** address triple <1:1:0> for zone #2 already in use ***",
                          "*** invalid address triple <1:4:0> for zone #2 ***",
                          "*** invalid address triple <1:1:1> for zone #2 ***",
                          "*** invalid address triple <2:1:0> for zone #3 ***",
                          "*** invalid address triple <1:2:7> for zone #3 ***",
                          "*** invalid address triple <1:0:0> for zone #3 ***"}));
    QCOMPARE(ints(status), (QVariantList{0, 0, 16}));
    QCOMPARE(ints(feedbackStatus), (QVariantList{0, 16, 16, 0, 16, 16}));

    // Both zones act on the one channel: zone 2's setpoint reaches it.
    Simulator::clearWriteLog();
    update(d, TarnVArray{0.0, 75.0}, 0, 2);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QVERIFY(Simulator::writeLog().first().endsWith(QLatin1String("192.168.127.254 1 AO 0 1 16")));
    // Zone 3 has no output: its change is traced as refused.
    update(d, TarnVArray{40.0}, 2, 1);
    QVERIFY(log->contains(QStringLiteral("*** failed to cache AO channel at <-1:-1:-1> ***")));
    Fixture::park(d);
}

void TestE4200AOAI::emptyEntryReassignsTable()
{
    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("empty"));
    QVariantList stored = filled(9, QStringLiteral("1:3:3"));
    stored[4] = QString();
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {3}},
                         {QStringLiteral(".Actuator.Addresses"), 3, 3, stored}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    const TarnVArray table = read(d, ".Actuator.Addresses");
    Fixture::park(d);
    QCOMPARE(toList(table),
             (QVariantList{"1:1:0", "1:2:0", "1:3:0", "1:1:1", "1:2:1", "1:3:1", "1:1:2", "1:2:2", "1:3:2"}));
}

void TestE4200AOAI::startupAdoption_data()
{
    QTest::addColumn<int>("word1");
    QTest::addColumn<double>("readBack");
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<int>("failedReads");
    QTest::addColumn<double>("raw");

    QTest::newRow("12 mA taken over") << 1 << 12.0 << 50.0 << 0 << 12.0;
    QTest::newRow("I/O not running: stored kept") << 0 << 12.0 << 30.0 << 0 << 12.0;
    QTest::newRow("23.2 mA held at 100 %") << 1 << 23.2 << 100.0 << 0 << 23.2;
    QTest::newRow("2.4 mA held at 0 %") << 1 << 2.4 << 0.0 << 0 << 2.4;
    // Nothing read from the output at Load: no read-back to take over, nor to show.
    QTest::newRow("output read failed: stored kept") << 1 << 12.0 << 30.0 << 1 << 50.0;
    QTest::newRow("output reads failed: stored kept") << 1 << 12.0 << 30.0 << 5 << 50.0;
}

void TestE4200AOAI::startupAdoption()
{
    QFETCH(int, word1);
    QFETCH(double, readBack);
    QFETCH(double, setpoint);
    QFETCH(int, failedReads);
    QFETCH(double, raw);

    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {readBack, 4, 4, 4});
    Simulator::setStatusWords(rackOne(), uint16_t(word1), 0);
    if (failedReads > 0)
        Simulator::failNext(rackOne(), QStringLiteral("E42_AO_Reads"), 2001, failedReads);
    const QString instance = fx->nextInstance(QStringLiteral("adopt"));
    fx->store(
        instance,
        {{QStringLiteral(".Actuator.Setpoints"), 1, 8, {30.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0}}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    const TarnVArray setpoints = read(d, ".Actuator.Setpoints");
    const TarnVArray raws = read(d, ".Actuator.SetpointsRaw");
    const TarnVArray status = read(d, ".Actuator.SetpointsStatus");
    Fixture::park(d);
    QCOMPARE(setpoints.size(), 8);
    QCOMPARE(setpoints[0].toDouble(), setpoint);
    QCOMPARE(raws[0].toDouble(), raw);
    QCOMPARE(status[0].toInt(), failedReads > 0 ? 2 : 0);
    // Zones without an output keep the stored value.
    QCOMPARE(setpoints[4].toDouble(), 50.0);
    // Nothing is written before the first poll cycle.
    QVERIFY(Simulator::writeLog().isEmpty());
}

void TestE4200AOAI::openWire()
{
    standardRack();
    Simulator::setAnalogInputs(rackOne(), 2, {4, 32768, 12, 20});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("open")));
    Fixture::quiet(d);
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), (QVariantList{0, 1, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.FeedbacksRaw")).mid(0, 4), (QVariantList{4.0, 32768.0, 12.0, 20.0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{0.0, 0.0, 50.0, 100.0}));

    Simulator::setAnalogInputs(rackOne(), 2, {4, 16, 12, 20});
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{0.0, 75.0, 50.0, 100.0}));

    // Open again: the raw value follows the input, the feedback keeps its last value.
    Simulator::setAnalogInputs(rackOne(), 2, {4, 32768, 12, 20});
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), (QVariantList{0, 1, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.FeedbacksRaw"))[1], QVariant(32768.0));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks"))[1], QVariant(75.0));
    Fixture::park(d);
}

// A finite input so far off the scale that its percentage is beyond what a double holds would
// reach the control as an infinite feedback with the status of a good one. It says no more of the
// actuator than an open wire does, and is reported as one: the raw value follows, the feedback stays.
void TestE4200AOAI::inputBeyondAPercentage()
{
    standardRack();
    Simulator::setAnalogInputs(rackOne(), 2, {4, 16, 12, 20});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("beyond")));
    Fixture::quiet(d);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{0.0, 75.0, 50.0, 100.0}));

    Simulator::setAnalogInputs(rackOne(), 2, {4, 1e307, -1e307, 20});
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), (QVariantList{0, 1, 1, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.FeedbacksRaw")).mid(0, 4), (QVariantList{4.0, 1e307, -1e307, 20.0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{0.0, 75.0, 50.0, 100.0}));
    Fixture::park(d);
}

// An output read back or an input that reads as no number: the output is reported as unread
// (not as a good read-back), the input as open, and both raw values keep the last reading that was
// a number.
void TestE4200AOAI::readingsThatAreNoNumber()
{
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {4, 8, 8, 12});
    Simulator::setAnalogInputs(rackOne(), 2, {8, 8, 8, 12});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("nonumber")));
    Fixture::quiet(d);
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")).mid(0, 4), (QVariantList{0.0, 25.0, 25.0, 50.0}));

    Simulator::setAnalogOutputs(rackOne(), 1, {4, qQNaN(), qInf(), 12});
    Simulator::setAnalogInputs(rackOne(), 2, {qQNaN(), qInf(), -qInf(), 12});
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.SetpointsRaw")).mid(0, 4), (QVariantList{4.0, 8.0, 8.0, 12.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")).mid(0, 4), (QVariantList{0, 2, 2, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.FeedbacksRaw")).mid(0, 4), (QVariantList{8.0, 8.0, 8.0, 12.0}));
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), (QVariantList{1, 1, 1, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{25.0, 25.0, 25.0, 50.0}));
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")).mid(0, 4), (QVariantList{0.0, 25.0, 25.0, 50.0}));

    // Numbers again: both follow.
    Simulator::setAnalogOutputs(rackOne(), 1, {4, 12, 16, 12});
    Simulator::setAnalogInputs(rackOne(), 2, {12, 16, 20, 12});
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.SetpointsRaw")).mid(0, 4), (QVariantList{4.0, 12.0, 16.0, 12.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{50.0, 75.0, 100.0, 50.0}));
    Fixture::park(d);
}

// One module's read fails while the rack's later reads go through, so the rack is in order again
// at the end of the poll: the failed module's cache still holds the reading of an earlier tick,
// which is no reading of this one. Every zone of that rack is reported unread for the tick, the
// values stay as they were, and the next full read shows the new ones as good.
void TestE4200AOAI::readOfOneModuleLost_data()
{
    QTest::addColumn<QString>("function");
    QTest::newRow("inputs in the first slot") << QStringLiteral("E42_AI_Reads");
    QTest::newRow("outputs after the inputs") << QStringLiteral("E42_AO_Reads");
}

void TestE4200AOAI::readOfOneModuleLost()
{
    QFETCH(QString, function);
    standardRack({AI4, AO4, AI4});
    Simulator::setAnalogOutputs(rackOne(), 2, {12, 12, 12, 12});
    Simulator::setAnalogInputs(rackOne(), 1, {12, 12, 12, 12});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("onelost")));
    Fixture::quiet(d);
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{50.0, 50.0, 50.0, 50.0}));
    QCOMPARE(doubles(read(d, ".Actuator.SetpointsRaw")).mid(0, 4), (QVariantList{12.0, 12.0, 12.0, 12.0}));

    Simulator::setAnalogOutputs(rackOne(), 2, {16, 16, 16, 16});
    Simulator::setAnalogInputs(rackOne(), 1, {20, 20, 20, 20});
    Simulator::failNext(rackOne(), function, 2001);
    cycle(d);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 0);
    const QVariantList unread{2, 2, 2, 2};
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")).mid(0, 4), unread);
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), unread);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{50.0, 50.0, 50.0, 50.0}));
    QCOMPARE(doubles(read(d, ".Actuator.FeedbacksRaw")).mid(0, 4), (QVariantList{12.0, 12.0, 12.0, 12.0}));
    QCOMPARE(doubles(read(d, ".Actuator.SetpointsRaw")).mid(0, 4), (QVariantList{12.0, 12.0, 12.0, 12.0}));

    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")).mid(0, 4), (QVariantList{100.0, 100.0, 100.0, 100.0}));
    QCOMPARE(doubles(read(d, ".Actuator.SetpointsRaw")).mid(0, 4), (QVariantList{16.0, 16.0, 16.0, 16.0}));
    Fixture::park(d);
}

// The read-backs, feedbacks and statuses are the driver's alone: a request from outside leaves
// them as the driver published them, also after the next cycle.
void TestE4200AOAI::whatOnlyTheDriverStatesRefusesRequests_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QVariant>("requested");
    QTest::newRow("raw setpoint") << QStringLiteral(".Actuator.SetpointsRaw") << QVariant(19.0);
    QTest::newRow("setpoint status") << QStringLiteral(".Actuator.SetpointsStatus") << QVariant(0);
    QTest::newRow("feedback") << QStringLiteral(".Actuator.Feedbacks") << QVariant(99.0);
    QTest::newRow("raw feedback") << QStringLiteral(".Actuator.FeedbacksRaw") << QVariant(19.0);
    QTest::newRow("feedback status") << QStringLiteral(".Actuator.FeedbacksStatus") << QVariant(0);
    QTest::newRow("rack status") << QStringLiteral(".Link.RackStatus") << QVariant(77);
}

void TestE4200AOAI::whatOnlyTheDriverStatesRefusesRequests()
{
    QFETCH(QString, relative);
    QFETCH(QVariant, requested);
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {12, 12, 12, 12});
    Simulator::setAnalogInputs(rackOne(), 2, {12, 12, 12, 12});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("alone")));
    Fixture::quiet(d);
    // The last element: of zone 8, which has no input and no output, or the rack's status word 2.
    const QString name = d->GetPluginInstanceName() + relative;
    const TarnVArray before = Fixture::values(d, name);
    const int last = before.size() - 1;
    QVERIFY(before.value(last) != requested);
    fx->platform().requestUpdate(name, TarnVArray{requested}, last);
    const QString marker = pub(d, ".Actuator.ZoneDisable");
    QVERIFY(fx->platform().requestUpdate(marker, TarnVArray{true}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(7).toBool(), 30000);
    QCOMPARE(Fixture::values(d, name), before);
    cycle(d);
    QCOMPARE(Fixture::values(d, name).value(last), before.value(last));
    Fixture::park(d);
}

// Only the rack whose read failed holds an earlier tick's reading: the feedbacks of a rack read in
// full in the same tick are taken, with their good status.
void TestE4200AOAI::otherRackReadInFull()
{
    const QString other = QStringLiteral("192.168.127.101");
    Simulator::addRack(rackOne(), {AI4, AO4});
    Simulator::addRack(other, {AO4, AI4});
    Simulator::setAnalogInputs(rackOne(), 1, {12, 12, 12, 12});
    Simulator::setAnalogOutputs(rackOne(), 2, {12, 12, 12, 12});
    Simulator::setAnalogOutputs(other, 1, {4, 4, 4, 4});
    Simulator::setAnalogInputs(other, 2, {12, 12, 12, 12});
    const QString instance = fx->nextInstance(QStringLiteral("otherrack"));
    fx->store(instance, {{QStringLiteral(".System.NbrRacks"), 1, 1, {2}},
                         {QStringLiteral(".System.NbrZones"), 1, 1, {4}},
                         {QStringLiteral(".Link.IpAddresses"), 1, 2, {rackOne(), other}}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    // Outputs and the first plane on the first rack, the second plane on the other one.
    QCOMPARE(toList(read(d, ".Actuator.Addresses")).mid(0, 3), (QVariantList{"1:2:0", "1:1:0", "2:2:0"}));
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")), filled(8, 0));

    Simulator::setAnalogInputs(rackOne(), 1, {20, 20, 20, 20});
    Simulator::setAnalogInputs(other, 2, {16, 16, 16, 16});
    Simulator::failNext(rackOne(), QStringLiteral("E42_AI_Reads"), 2001);
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{2, 2, 2, 2}));
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")), (QVariantList{2, 2, 2, 2, 0, 0, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")),
             (QVariantList{50.0, 50.0, 50.0, 50.0, 75.0, 75.0, 75.0, 75.0}));
    Fixture::park(d);
}

void TestE4200AOAI::updateOfThreeZones()
{
    standardRack({AO4, AO4, AI4, AI4});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("three")));
    Fixture::quiet(d);
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")), filled(8, 0.0));
    const quint64 writesBefore = Simulator::calls(rackOne(), QStringLiteral("E42_AO_Writes"));

    // Through the publication, as a window or the CD control asks: zone 4 moves by only 1e-7.
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{30.0, 1e-7, 50.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(Simulator::writeLog().size(), 2, 30000);
    Fixture::inThread(d, [] {});
    QVERIFY(Simulator::writeLog()[0].endsWith(QLatin1String("192.168.127.254 1 AO 2 1 8.8")));
    QVERIFY(Simulator::writeLog()[1].endsWith(QLatin1String("192.168.127.254 2 AO 0 1 12")));
    QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("E42_AO_Writes")) - writesBefore, quint64(2));
    QCOMPARE(log->matching(QStringLiteral("Actuator setpoint zone")),
             (QStringList{"Actuator setpoint zone #3 at <1:1:2>: 30% = 8.8mA",
                          "Actuator setpoint zone #5 at <1:2:0>: 50% = 12mA"}));
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")),
             (QVariantList{0.0, 0.0, 30.0, 1e-7, 50.0, 0.0, 0.0, 0.0}));
    Fixture::park(d);
}

// Two zones on channels 0 and 2 of one output module, whose channel 1 read back as no number at
// start: the setpoints still reach both outputs, and channel 1 is left as the rack holds it.
void TestE4200AOAI::outputBetweenZonesReadBackAsNoNumber()
{
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {4, qQNaN(), 4, 4});
    const QString instance = fx->nextInstance(QStringLiteral("gap"));
    const QVariantList stored{"1:1:0", "1:2:0", "1:3:0", "1:1:2", "1:2:1", "1:3:1"};
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {2}},
                         {QStringLiteral(".Actuator.Addresses"), 2, 3, stored}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    update(d, TarnVArray{50.0, 75.0}, 0, 2);
    const QVector<double> outputs = Simulator::analogOutputs(rackOne(), 1);
    QCOMPARE(outputs.size(), 4);
    QCOMPARE(outputs[0], 12.0);
    QVERIFY(std::isnan(outputs[1]));
    QCOMPARE(outputs[2], 16.0);
    // Nothing stays pending for the next flush.
    Simulator::clearWriteLog();
    update(d, TarnVArray{50.0}, 0, 1);
    QVERIFY(Simulator::writeLog().isEmpty());
    Fixture::park(d);
}

void TestE4200AOAI::indexAndCountGuard()
{
    standardRack();
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("guard")));
    Fixture::quiet(d);
    // An output left pending in the cache shows whether a flush happened.
    Fixture::inThread(d, [d] {
        const double value = 7.0;
        QVERIFY(d->rackArray()->cacheAO(moxa::MoxaAddress(0, 1, 3), &value, 1));
    });
    update(d, TarnVArray{50.0}, -1, 1);
    update(d, TarnVArray{50.0}, 0, 0);
    QVERIFY(Simulator::writeLog().isEmpty());
    // A change below the threshold caches nothing, but the slot still flushes.
    update(d, TarnVArray{1e-7}, 0, 1);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QVERIFY(Simulator::writeLog().first().endsWith(QLatin1String("1 AO 3 1 7")));
    QVERIFY(!log->contains(QStringLiteral("Actuator setpoint zone #1")));
    Fixture::park(d);
}

void TestE4200AOAI::setpointsHeldInRange_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<double>("inForce");
    QTest::addColumn<QString>("written");

    QTest::newRow("120 %") << QVariant(120.0) << 100.0 << "1 AO 0 1 20";
    QTest::newRow("-10 %") << QVariant(-10.0) << 0.0 << "1 AO 0 1 4";
    // No finite number: refused, never the nearer bound.
    QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << 50.0 << "";
    QTest::newRow("minus infinite") << QVariant(-std::numeric_limits<double>::infinity()) << 50.0 << "";
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 50.0 << "";
    // A switch is no setpoint: "on" would move the actuator to 1 %, "off" to 0 %.
    QTest::newRow("switch on") << QVariant(true) << 50.0 << "";
    QTest::newRow("switch off") << QVariant(false) << 50.0 << "";
}

void TestE4200AOAI::setpointsHeldInRange()
{
    QFETCH(QVariant, requested);
    QFETCH(double, inForce);
    QFETCH(QString, written);

    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {12, 4, 4, 4});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("range")));
    Fixture::quiet(d);
    const QString name = pub(d, ".Actuator.Setpoints");
    QCOMPARE(Fixture::values(d, name).value(0).toDouble(), 50.0);

    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{requested}, 0));
    // The value in force is written back to the publication in the same turn of the driver's
    // thread that took the request: the request itself stands there for a moment, and a value
    // that changes nothing (no number) is otherwise the value already in force.
    Fixture::inThread(d, [] {});
    QCOMPARE(Fixture::values(d, name).value(0).toDouble(), inForce);
    QCOMPARE(d->setpointArray()[0].toDouble(), inForce);
    if (written.isEmpty()) {
        QVERIFY(Simulator::writeLog().isEmpty());
        QCOMPARE(
            log->matching(QStringLiteral("is no finite number")),
            QStringList{
                "*** setpoint of zone #1 is no finite number, refused: the setpoint in force stays ***"});
    }
    else {
        QCOMPARE(Simulator::writeLog().size(), 1);
        QVERIFY(Simulator::writeLog().first().endsWith(written));
    }
    Fixture::park(d);
}

void TestE4200AOAI::setpointsOfAFailedLoadKeepTheStoredSetpoint_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("empty") << QVariant(QVariant::Double);
    QTest::newRow("text beyond any double") << QVariant(QStringLiteral("1e400"));
    QTest::newRow("switch") << QVariant(true);
}

// After a failed Load nothing looks at the setpoints until the next one: a request that Load
// would refuse is refused when it comes. Stored, it would replace the setpoint stored, and the
// next Load would start the zone from its default instead.
void TestE4200AOAI::setpointsOfAFailedLoadKeepTheStoredSetpoint()
{
    QFETCH(QVariant, requested);
    const QString instance = fx->nextInstance(QStringLiteral("failed"));
    const QVariantList stored{35.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0};
    fx->store(instance, {{QStringLiteral(".Actuator.Setpoints"), 1, 8, stored}});
    // No rack: Load fails.
    auto* d = new E4200AOAI;
    d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    const tarl::PLUGINID id = fx->platform().registerPlugin(d, instance, fx->databaseOf(instance));
    QVERIFY(log->contains(QStringLiteral("*** communication to at least one rack failed")));
    const QString name = pub(d, ".Actuator.Setpoints");
    QCOMPARE(doubles(Fixture::values(d, name)), stored);
    fx->platform().requestUpdate(name, TarnVArray{requested}, 0);
    // A later request, carried out after the first one.
    const QString marker = pub(d, ".Actuator.ZoneDisable");
    QVERIFY(fx->platform().requestUpdate(marker, TarnVArray{true}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
    QCOMPARE(doubles(Fixture::values(d, name)), stored);
    fx->platform().unload(id);

    // The rack is back, its I/O not running yet: the outputs are not taken over.
    standardRack();
    Simulator::setStatusWords(rackOne(), 0, 0);
    E4200AOAI* again = fx->load<E4200AOAI>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), stored);
    QCOMPARE(again->setpointArray()[0].toDouble(), 35.0);
    Fixture::park(again);
}

void TestE4200AOAI::updateBeyondLastZone()
{
    standardRack({AO4, AO4, AI4});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("beyond")));
    Fixture::quiet(d);
    update(d, TarnVArray{25.0, 60.0, 70.0}, 7, 3);
    QCOMPARE(d->setpointArray().size(), 8);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QVERIFY(Simulator::writeLog().first().endsWith(QLatin1String("2 AO 3 1 8")));
    // A count that reaches past what an int holds covers the values given from the index on.
    Simulator::clearWriteLog();
    update(d, TarnVArray{60.0}, 1, std::numeric_limits<int>::max());
    QCOMPARE(d->setpointArray().value(1).toDouble(), 60.0);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QVERIFY(Simulator::writeLog().first().endsWith(QLatin1String("1 AO 1 1 13.6")));
    Fixture::park(d);
}

void TestE4200AOAI::rackLostAndBack()
{
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {12, 4, 20, 4});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("lost")));
    Fixture::quiet(d);

    // The first cycle finds the rack come back from 4 and writes every output once.
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QVERIFY(Simulator::writeLog().first().endsWith(QLatin1String("1 AO 0 4 12,4,20,4")));
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), 1);

    // Set while the rack is away: pending until it returns.
    Simulator::setOnline(rackOne(), false);
    QStringList rackStates;
    QStringList zoneStates;
    for (int i = 0; i < 4; ++i) {
        cycle(d);
        rackStates << read(d, ".Link.RackStatus")[0].toString();
        zoneStates << read(d, ".Actuator.SetpointsStatus")[0].toString();
    }
    // Timed out (link held, but the caches hold the last tick's reading), dropped, then every
    // connect times out.
    QCOMPARE(rackStates, (QStringList{"2", "4", "2", "4"}));
    QCOMPARE(zoneStates, (QStringList{"2", "4", "4", "4"}));
    update(d, TarnVArray{75.0}, 1, 1);
    QCOMPARE(Simulator::writeLog().size(), 1);

    // Dropped, connected again, then back: one rewrite of every zone from the setpoints in force.
    Simulator::setOnline(rackOne(), true);
    int cycles = 0;
    while (cycles < 5 && read(d, ".Link.RackStatus")[0].toInt() != 0) {
        cycle(d);
        ++cycles;
    }
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 0);
    QVERIFY(cycles <= 3);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(Simulator::writeLog().size(), 2);
    QVERIFY(Simulator::writeLog().last().endsWith(QLatin1String("1 AO 0 4 12,16,20,4")));
    cycle(d);
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), 2);
    Fixture::park(d);
}

// The rack starts afresh (a power cycle: outputs at 0) and an update of three zones, one of them
// no number, arrives before any cycle has seen the rack go: its write meets the dead link. The
// next cycles drop the link, make it again and write every zone once from the setpoints in
// force, the zone given no number with the setpoint it had; nothing is written twice.
void TestE4200AOAI::rackStartsAfreshUnderAnUpdate()
{
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {12, 4, 20, 4});
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("afresh")));
    Fixture::quiet(d);
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), 1);
    Simulator::clearWriteLog();

    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {0, 0, 0, 0});
    update(d, TarnVArray{25.0, std::numeric_limits<double>::quiet_NaN(), 75.0}, 0, 3);
    QVERIFY(Simulator::writeLog().isEmpty());
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")).mid(0, 4), (QVariantList{25.0, 0.0, 75.0, 0.0}));

    int cycles = 0;
    while (cycles < 5 && Simulator::writeLog().isEmpty()) {
        cycle(d);
        ++cycles;
    }
    QVERIFY2(cycles <= 3, qPrintable(QString::number(cycles)));
    QCOMPARE(Simulator::writeLog().size(), 1);
    QVERIFY2(Simulator::writeLog().first().endsWith(QLatin1String("1 AO 0 4 8,4,16,4")),
             qPrintable(Simulator::writeLog().first()));
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{8, 4, 16, 4}));
    cycle(d);
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 0);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")).mid(0, 4), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")).mid(0, 4), (QVariantList{25.0, 0.0, 75.0, 0.0}));
    Fixture::park(d);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QCOMPARE(Simulator::openHandles(), 0);
}

// Two racks, each with the outputs of four zones. The second drops out while running: the first
// goes on being polled and written, a setpoint of a zone of the second waits in the cache, and the
// second's return brings one rewrite of every zone, that setpoint included.
void TestE4200AOAI::oneOfTwoRacksLostAndBack()
{
    const QString second = QStringLiteral("192.168.127.101");
    Simulator::addRack(rackOne(), {AO4, AI4});
    Simulator::addRack(second, {AO4});
    Simulator::setAnalogOutputs(rackOne(), 1, {4, 4, 4, 4});
    Simulator::setAnalogOutputs(second, 1, {4, 4, 4, 4});
    Simulator::setAnalogInputs(rackOne(), 2, {4, 4, 4, 4});
    const QString instance = fx->nextInstance(QStringLiteral("tworacks"));
    fx->store(instance, {{QStringLiteral(".System.NbrRacks"), 1, 1, {2}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {1}},
                         {QStringLiteral(".Link.IpAddresses"), 1, 2, {rackOne(), second}}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    QCOMPARE(toList(read(d, ".Actuator.Addresses")).mid(8, 2), (QVariantList{"2:1:0", "-1:-1:-1"}));
    cycle(d);
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 1, 0, 0, 1, 0}));
    Simulator::clearWriteLog();

    Simulator::setOnline(second, false);
    QVariantList firstRack;
    QVariantList secondRack;
    for (int i = 0; i < 4; ++i) {
        cycle(d);
        const TarnVArray racks = read(d, ".Link.RackStatus");
        firstRack << racks[0].toInt();
        secondRack << racks[3].toInt();
    }
    QCOMPARE(firstRack, (QVariantList{0, 0, 0, 0}));
    // Timed out (link held), dropped, then every connect times out.
    QCOMPARE(secondRack, (QVariantList{2, 4, 2, 4}));
    // The first rack is still read: its zones show their inputs, the second's zones none.
    Simulator::setAnalogInputs(rackOne(), 2, {12, 4, 4, 4});
    cycle(d);
    QCOMPARE(read(d, ".Actuator.Feedbacks")[0].toDouble(), 50.0);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0, 0, 0, 4, 4, 4, 4}));

    update(d, TarnVArray{75.0}, 0, 1);
    update(d, TarnVArray{60.0}, 4, 1);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QVERIFY2(Simulator::writeLog().first().endsWith(QLatin1String("1 AO 0 1 16")),
             qPrintable(Simulator::writeLog().first()));
    QCOMPARE(Simulator::analogOutputs(second, 1), (QVector<double>{4, 4, 4, 4}));

    Simulator::setOnline(second, true);
    Simulator::clearWriteLog();
    int cycles = 0;
    while (cycles < 5 && read(d, ".Link.RackStatus")[3].toInt() != 0) {
        cycle(d);
        ++cycles;
    }
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 1, 0, 0, 1, 0}));
    QCOMPARE(Simulator::analogOutputs(second, 1), (QVector<double>{13.6, 4, 4, 4}));
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{16, 4, 4, 4}));
    QCOMPARE(Simulator::writeLog().size(), 2);
    Simulator::clearWriteLog();
    cycle(d);
    QVERIFY(Simulator::writeLog().isEmpty());
    Fixture::park(d);
}

void TestE4200AOAI::busErrorCleared()
{
    standardRack();
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("bus")));
    Fixture::quiet(d);
    cycle(d);
    Simulator::setStatusWords(rackOne(), 3, 0);
    log->clear();
    cycle(d);
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 3, 0}));
    QCOMPARE(log->matching(QStringLiteral("I/O bus error")),
             QStringList{"I/O bus error #3 at E4200 rack #1, clearing safe state and restarting I/O"});
    QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("E42_ClearSafeStatus")), quint64(1));
    QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")), quint64(1));
    cycle(d);
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 1, 0}));
    QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")), quint64(1));
    Fixture::park(d);
}

// An I/O bus error while the rack stays linked: the rack puts its outputs into their safe state
// (here 4 mA, 0 %). Once the safe state is cleared and the I/O runs again, every output is written
// once more from the setpoints in force, as on a rack's return; left alone, the zones would stay
// at their safe values for good while the setpoints say otherwise.
void TestE4200AOAI::outputsBackAfterBusError()
{
    standardRack();
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("safe")));
    Fixture::quiet(d);
    cycle(d);
    update(d, TarnVArray{50.0, 100.0}, 0, 2);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 20, 4, 4}));

    Simulator::setStatusWords(rackOne(), 3, 0);
    Simulator::setAnalogOutputs(rackOne(), 1, {4, 4, 4, 4});
    cycle(d);
    QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")), quint64(1));
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 3, 0}));
    cycle(d);
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 1, 0}));
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 20, 4, 4}));
    QCOMPARE(doubles(d->setpointArray()).mid(0, 2), (QVariantList{50.0, 100.0}));
    // Written once: the next cycle writes nothing more.
    const int writes = Simulator::writeLog().size();
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), writes);
    Fixture::park(d);
}

// Unloaded right after the cycle that cleared the rack's bus error and restarted its I/O (its
// outputs in their safe state), or that linked again a rack which had started afresh (its
// outputs at 0): the rewrite owed to it is not left to a cycle that never comes. The rack gets
// the setpoints in force once, at Unload; with its I/O still not running it keeps what it holds,
// and the log says so.
void TestE4200AOAI::unloadedWhileTheRewriteAfterABusErrorIsOwed_data()
{
    QTest::addColumn<bool>("startedAfresh");
    QTest::addColumn<int>("wordAfterRestart");
    QTest::newRow("bus error, I/O running again") << false << 1;
    QTest::newRow("bus error, I/O still in error") << false << 3;
    QTest::newRow("started afresh, linked again") << true << 1;
}

void TestE4200AOAI::unloadedWhileTheRewriteAfterABusErrorIsOwed()
{
    QFETCH(bool, startedAfresh);
    QFETCH(int, wordAfterRestart);
    standardRack();
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("safeunload")));
    Fixture::quiet(d);
    cycle(d);
    update(d, TarnVArray{50.0, 100.0}, 0, 2);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 20, 4, 4}));

    if (startedAfresh) {
        standardRack();
        Simulator::setAnalogOutputs(rackOne(), 1, {0, 0, 0, 0});
        // The cycle finds the link dead and makes it again; the rewrite would come with the next.
        cycle(d);
        QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 4);
        QCOMPARE(Simulator::openHandles(), 1);
        QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{0, 0, 0, 0}));
    }
    else {
        Simulator::setStatusWords(rackOne(), 3, 0);
        Simulator::setAnalogOutputs(rackOne(), 1, {4, 4, 4, 4});
        cycle(d);
        QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")), quint64(1));
    }
    Simulator::setStatusWords(rackOne(), quint16(wordAfterRestart), 0);
    Simulator::clearWriteLog();
    log->clear();
    Fixture::park(d);
    if (wordAfterRestart == 1) {
        QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 20, 4, 4}));
        QCOMPARE(Simulator::writeLog().size(), 1);
        QVERIFY(!log->contains(QStringLiteral("keeps the outputs it holds")));
    }
    else {
        QVERIFY2(Simulator::writeLog().isEmpty(), qPrintable(Simulator::writeLog().join('|')));
        QCOMPARE(log->matching(QStringLiteral("keeps the outputs it holds")).size(), 1);
    }
    QCOMPARE(Simulator::openHandles(), 0);
}

// A rack that comes back with its I/O not yet running (status word 1 not 1, a bus error being
// cleared) is owed the rewrite of its outputs until its I/O runs: a setpoint it missed while it
// was away must still reach it.
void TestE4200AOAI::rackBackWithBusError()
{
    standardRack();
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("owed")));
    Fixture::quiet(d);
    cycle(d);
    Simulator::setOnline(rackOne(), false);
    for (int i = 0; i < 2; ++i)
        cycle(d);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 4);
    update(d, TarnVArray{50.0}, 0, 1);
    Simulator::setStatusWords(rackOne(), 3, 0);
    Simulator::setOnline(rackOne(), true);

    // The cycle that sees the bus error clears it; the outputs are written once the I/O runs.
    int cycles = 0;
    while (cycles < 5 && Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")) == 0) {
        cycle(d);
        ++cycles;
    }
    QCOMPARE(Simulator::calls(rackOne(), QStringLiteral("MXIO_Restart")), quint64(1));
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{4, 4, 4, 4}));
    cycle(d);
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 1, 0}));
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 4, 4, 4}));
    // Owed once: the next cycle writes nothing more.
    const int writes = Simulator::writeLog().size();
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), writes);
    Fixture::park(d);
}

void TestE4200AOAI::unloadLeavesSettings()
{
    standardRack();
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("unload")));
    Fixture::park(d);
    for (const char* gone :
         {".Link.RackStatus", ".Actuator.Setpoints", ".Actuator.SetpointsRaw", ".Actuator.SetpointsStatus",
          ".Actuator.Feedbacks", ".Actuator.FeedbacksRaw", ".Actuator.FeedbacksStatus"})
        QVERIFY2(!Fixture::exists(d, pub(d, gone)), gone);
    for (const char* kept :
         {".Actuator.ZoneDisable", ".System.PollCycleTime", ".Actuator.Addresses", ".Info.Modules"})
        QVERIFY2(Fixture::exists(d, pub(d, kept)), kept);
    QVERIFY(!d->rackArray());
    QVERIFY(d->addressTable().isEmpty());
    // The racks' connections went with the array.
    QCOMPARE(Simulator::openHandles(), 0);
}

void TestE4200AOAI::setpointPendingAtUnload_data()
{
    QTest::addColumn<bool>("backByUnload");
    QTest::addColumn<QVector<double>>("outputs");
    QTest::newRow("rack back by Unload") << true << QVector<double>{4, 16, 4, 4};
    QTest::newRow("rack still away") << false << QVector<double>{4, 4, 4, 4};
}

void TestE4200AOAI::setpointPendingAtUnload()
{
    QFETCH(bool, backByUnload);
    QFETCH(QVector<double>, outputs);
    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("pending"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {4}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {0}}});
    E4200AOAI* d = fx->load<E4200AOAI>(instance);
    Fixture::quiet(d);
    cycle(d);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{4, 4, 4, 4}));

    // The rack drops out of one poll cycle; an operator sets zone 2 meanwhile. The flush passes
    // the rack over, so the output waits in the cache.
    Simulator::setOnline(rackOne(), false);
    cycle(d);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), int(moxa::MoxaStatus::StatusTimeOut));
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{75.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(read(d, ".Actuator.Setpoints").value(1).toDouble(), 75.0, 30000);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{4, 4, 4, 4}));

    if (backByUnload)
        Simulator::setOnline(rackOne(), true);
    log->clear();
    Fixture::park(d);
    // What the operator set reaches the rack when it can be reached; else Unload says so.
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), outputs);
    QCOMPARE(log->contains(QStringLiteral("cannot be reached")), !backByUnload);
    QCOMPARE(Simulator::openHandles(), 0);
}

// A setpoint whose write timed out, on a rack whose next call went through before the poll cycle
// looked: the rack never shows as away, and the output is still written by the next cycle.
void TestE4200AOAI::setpointWriteTimedOutIsWrittenAgain()
{
    standardRack();
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("aolost")));
    Fixture::quiet(d);
    cycle(d);
    Simulator::failNext(rackOne(), QStringLiteral("E42_AO_Writes"), 2001, 1);
    update(d, TarnVArray{50.0}, 0, 1);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{4, 4, 4, 4}));
    for (int i = 0; i < 4 && Simulator::analogOutputs(rackOne(), 1).value(0) != 12.0; ++i)
        cycle(d);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 4, 4, 4}));
    Fixture::park(d);
}

// The rack's I/O does not run yet when the driver starts: the stored setpoints stay, a change
// made meanwhile goes out, and once the I/O runs every output is written from the setpoints, so
// that what the next start finds and takes over are the setpoints.
void TestE4200AOAI::ioRunningOnlyAfterLoad()
{
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {12, 4, 4, 4});
    Simulator::setStatusWords(rackOne(), 0, 0);
    const QString instance = fx->nextInstance(QStringLiteral("notrunning"));
    fx->store(
        instance,
        {{QStringLiteral(".Actuator.Setpoints"), 1, 8, {30.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0}}});
    auto* d = new E4200AOAI;
    d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    // Before Load there are no racks to report from.
    QVERIFY(!d->processPolledData());
    const tarl::PLUGINID id = fx->platform().registerPlugin(d, instance, fx->databaseOf(instance));
    Fixture::quiet(d);
    QCOMPARE(read(d, ".Actuator.Setpoints").value(0).toDouble(), 30.0);
    cycle(d);
    cycle(d);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 4, 4, 4}));

    update(d, TarnVArray{75.0}, 1, 1);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 16, 4, 4}));

    Simulator::setStatusWords(rackOne(), 1, 0);
    for (int i = 0; i < 3 && Simulator::analogOutputs(rackOne(), 1)[0] != 8.8; ++i)
        cycle(d);
    // 30 % is 8.8 mA, 40 % 10.4 mA.
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{8.8, 16, 8.8, 10.4}));
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.SetpointsRaw")).mid(0, 4), (QVariantList{8.8, 16.0, 8.8, 10.4}));
    fx->platform().unload(id);

    E4200AOAI* again = fx->load<E4200AOAI>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")).mid(0, 4), (QVariantList{30.0, 75.0, 30.0, 40.0}));
    Fixture::park(again);
    // Nor after Unload: the racks are gone and nothing reaches them.
    Simulator::clearCalls();
    bool reported = true;
    Fixture::inThread(again, [&] { reported = again->processPolledData(); });
    QVERIFY(!reported);
    QCOMPARE(Simulator::calls(rackOne()), quint64(0));
}

// A story: an installer stops the poll cycle (0 ms) from a window while the rack is away, an
// operator sets two zones meanwhile (one of them no number), and the poll cycle is started again
// after the rack is back: the driver reconnects and every output reaches the rack from the
// setpoints in force; the next run starts from the stored cycle time and takes the outputs over.
void TestE4200AOAI::pollingStoppedWhileTheRackIsAway()
{
    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("stopped"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {4}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {0}}});
    tarl::PLUGINID id = -1;
    E4200AOAI* d = fx->load<E4200AOAI>(instance, &id);
    const QString poll = pub(d, ".System.PollCycleTime");
    QVERIFY(fx->platform().requestUpdate(poll, TarnVArray{0}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!d->pollTimerActive() && d->pollCycleTime() == 0, 30000);
    cycle(d);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 0);

    Simulator::setOnline(rackOne(), false);
    cycle(d);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), int(moxa::MoxaStatus::StatusTimeOut));
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"),
                                         TarnVArray{std::numeric_limits<double>::quiet_NaN(), 25.0, 75.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(doubles(read(d, ".Actuator.Setpoints")), (QVariantList{0.0, 0.0, 25.0, 75.0}),
                              30000);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{4, 4, 4, 4}));

    Simulator::setOnline(rackOne(), true);
    QVERIFY(fx->platform().requestUpdate(poll, TarnVArray{50}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{4, 4, 8, 16}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(read(d, ".Link.RackStatus")[0].toInt(), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0, 0, 0}), 30000);
    fx->platform().unload(id);
    QCOMPARE(Simulator::openHandles(), 0);

    E4200AOAI* again = fx->load<E4200AOAI>(instance, &id);
    QCOMPARE(again->pollCycleTime(), 50);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{0.0, 0.0, 25.0, 75.0}));
    Fixture::park(again);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{4, 4, 8, 16}));
}

QTEST_GUILESS_MAIN(TestE4200AOAI)

// The rack restarts while the driver runs, with its output module and first input module swapped.
// The driver keeps to the modules it scanned: the rack refuses the writes meant for the AO module
// it no longer holds in that slot, no output of the AO module now in slot 2 is written, the zones
// report the refusals and the feedbacks keep their last values. An operator's setpoint of that
// time is kept; the next Load finds the stored addresses on modules of the wrong kind, leaves them
// invalid, writes nothing and keeps the stored setpoints, taking over no output.
void TestE4200AOAI::rackRestartedWithItsModulesReordered()
{
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {8.8, 13.6, 18.4, 4});
    Simulator::setAnalogInputs(rackOne(), 2, {8, 12, 16, 4});
    const QString instance = fx->nextInstance(QStringLiteral("reordered"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {3}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {1}}});
    tarl::PLUGINID id = -1;
    E4200AOAI* d = fx->load<E4200AOAI>(instance, &id);
    Fixture::quiet(d);
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")), (QVariantList{30.0, 60.0, 90.0}));
    cycle(d);
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{70.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{15.2, 13.6, 18.4, 4}),
                              30000);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{25.0, 50.0, 75.0}));

    Simulator::addRack(rackOne(), {AI4, AO4, AI4});
    Simulator::setAnalogInputs(rackOne(), 1, {9, 9, 9, 9});
    Simulator::setAnalogOutputs(rackOne(), 2, {4, 4, 4, 4});
    Simulator::clearWriteLog();
    for (int i = 0; i < 4; ++i)
        cycle(d);
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{10.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray().value(1).toDouble(), 10.0, 30000);
    cycle(d);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 2), (QVector<double>{4, 4, 4, 4}));
    for (const QString& write : Simulator::writeLog())
        QVERIFY2(!write.contains(QLatin1String(" 2 AO ")), qPrintable(write));
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 0);
    for (const QVariant& status : ints(read(d, ".Actuator.SetpointsStatus")))
        QVERIFY(status.toInt() != 0);
    for (const QVariant& status : ints(read(d, ".Actuator.FeedbacksStatus")))
        QVERIFY(status.toInt() != 0);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{25.0, 50.0, 75.0}));
    fx->platform().unload(id);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 2), (QVector<double>{4, 4, 4, 4}));

    log->clear();
    E4200AOAI* again = fx->load<E4200AOAI>(instance, &id);
    Fixture::quiet(again);
    QCOMPARE(toList(read(again, ".Actuator.Addresses")),
             (QVariantList{"1:1:0", "1:2:0", "1:1:1", "1:2:1", "1:1:2", "1:2:2"}));
    QVERIFY(log->contains(QStringLiteral("*** invalid address triple <1:1:0> for zone #1 ***")));
    QVERIFY(log->contains(QStringLiteral("*** invalid address triple <1:2:2> for zone #3 ***")));
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{70.0, 10.0, 90.0}));
    cycle(again);
    QCOMPARE(ints(read(again, ".Actuator.SetpointsStatus")), (QVariantList{16, 16, 16}));
    QCOMPARE(ints(read(again, ".Actuator.FeedbacksStatus")), (QVariantList{16, 16, 16}));
    QCOMPARE(Simulator::analogOutputs(rackOne(), 2), (QVector<double>{4, 4, 4, 4}));
    fx->platform().unload(id);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 2), (QVector<double>{4, 4, 4, 4}));
}

// Zone and plane counts changed by the installer between runs, while the outputs keep what the
// operator set. Each run assigns a table of its own shape, takes over the outputs as it finds
// them (a zone new to the table included) and reads its inputs from the planes it has now; no
// input of another plane or output of another zone is taken for a zone's own.
void TestE4200AOAI::zonesAndPlanesChangedBetweenRuns()
{
    standardRack();
    Simulator::setAnalogInputs(rackOne(), 2, {5, 6, 7, 8});
    Simulator::setAnalogInputs(rackOne(), 3, {9, 10, 11, 12});
    const QString instance = fx->nextInstance(QStringLiteral("reshaped"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {3}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {2}}});
    tarl::PLUGINID id = -1;
    E4200AOAI* d = fx->load<E4200AOAI>(instance, &id);
    Fixture::quiet(d);
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{20.0, 40.0, 60.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{7.2, 10.4, 13.6, 4}),
                              30000);
    fx->platform().unload(id);

    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {4}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {1}}});
    d = fx->load<E4200AOAI>(instance, &id);
    Fixture::quiet(d);
    QCOMPARE(toList(read(d, ".Actuator.Addresses")),
             (QVariantList{"1:1:0", "1:2:0", "1:1:1", "1:2:1", "1:1:2", "1:2:2", "1:1:3", "1:2:3"}));
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")), (QVariantList{20.0, 40.0, 60.0, 0.0}));
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{6.25, 12.5, 18.75, 25.0}));
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")), (QVariantList{0, 0, 0, 0}));
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{80.0}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{7.2, 10.4, 13.6, 16.8}),
                              30000);
    fx->platform().unload(id);

    fx->store(instance, {{QStringLiteral(".System.NbrPlanes"), 1, 1, {0}}});
    d = fx->load<E4200AOAI>(instance, &id);
    Fixture::quiet(d);
    QCOMPARE(toList(read(d, ".Actuator.Addresses")), (QVariantList{"1:1:0", "1:1:1", "1:1:2", "1:1:3"}));
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")), (QVariantList{20.0, 40.0, 60.0, 80.0}));
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.FeedbacksStatus")), (QVariantList{16, 16, 16, 16}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{0.0, 0.0, 0.0, 0.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{7.2, 10.4, 13.6, 16.8}));
    fx->platform().unload(id);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{7.2, 10.4, 13.6, 16.8}));
}

// Two drivers share one AO module of a rack, each with an array of its own: one has channels 0
// and 2, the other channel 1. The second driver sets its output; then the first changes both of
// its outputs in one update. Its write must not put channel 1 back to what its own earlier poll
// read there: the other driver writes only on a change, so that output would stay wrong.
void TestE4200AOAI::twoDriversOnOneOutputModule()
{
    standardRack();
    const QString first = fx->nextInstance(QStringLiteral("sharedA"));
    const QString second = fx->nextInstance(QStringLiteral("sharedB"));
    fx->store(first, {{QStringLiteral(".System.NbrZones"), 1, 1, {2}},
                      {QStringLiteral(".System.NbrPlanes"), 1, 1, {0}},
                      {QStringLiteral(".Actuator.Addresses"), 2, 1, {QStringLiteral("1:1:0"), QStringLiteral("1:1:2")}}});
    fx->store(second, {{QStringLiteral(".System.NbrZones"), 1, 1, {1}},
                       {QStringLiteral(".System.NbrPlanes"), 1, 1, {0}},
                       {QStringLiteral(".Actuator.Addresses"), 1, 1, {QStringLiteral("1:1:1")}}});
    tarl::PLUGINID firstId = -1;
    tarl::PLUGINID secondId = -1;
    E4200AOAI* a = fx->load<E4200AOAI>(first, &firstId);
    Fixture::quiet(a);
    E4200AOAI* b = fx->load<E4200AOAI>(second, &secondId);
    Fixture::quiet(b);
    cycle(a);
    cycle(b);
    QVERIFY(fx->platform().requestUpdate(pub(b, ".Actuator.Setpoints"), TarnVArray{75.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Simulator::analogOutputs(rackOne(), 1).value(1), 16.0, 30000);
    QVERIFY(fx->platform().requestUpdate(pub(a, ".Actuator.Setpoints"), TarnVArray{50.0, 25.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Simulator::analogOutputs(rackOne(), 1).value(2), 8.0, 30000);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 16, 8, 4}));
    for (int i = 0; i < 3; ++i) {
        cycle(a);
        cycle(b);
    }
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 16, 8, 4}));
    QCOMPARE(doubles(read(b, ".Actuator.SetpointsRaw")), (QVariantList{16.0}));
    fx->platform().unload(firstId);
    fx->platform().unload(secondId);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1), (QVector<double>{12, 16, 8, 4}));
}

#include "tst_e4200aoai.moc"
