// The answer sequencer of the DE TCP/IP link against a simulated line: the lists each answer
// chains, the actuator publications it makes and keeps, and how operator writes into those
// publications reach the actuators. One table of situations; each row loads the link afresh
// with its settings and watches the requests on the wire.

#include "de485testutil.h"
#include "delinesimulator.h"
#include "linkedrow.h"
#include "messagecapture.h"

#include <QRegularExpression>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

using namespace de485test;
using desim::DeLineSimulator;
using tarl::test::PlatformHarness;

namespace {

// Lines retry every five seconds: a connection can take that long.
constexpr int ConnectWaitMs = 30000;
constexpr int StepWaitMs = 30000;

QString id(int type, int zone)
{
    return QStringLiteral("%1%2").arg(type == 0 ? QLatin1Char('D') : QLatin1Char('A')).arg(zone, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestDe485Sequencer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // One table of situations, cut into functions: QtTest's function time-out (300 s) does not
    // always start again at each row, and the whole table runs longer than that.
    void startUpChain_data();
    void startUpChain() { runSituation(); }
    void setpoints_data();
    void setpoints() { runSituation(); }
    void lockoutsAndCommands_data();
    void lockoutsAndCommands() { runSituation(); }
    void displaysAndBanks_data();
    void displaysAndBanks() { runSituation(); }
    void publicationsPerSystemType_data();
    void publicationsPerSystemType();
    void traceLinesShowNamesAndValuesAsTheyAre_data();
    void traceLinesShowNamesAndValuesAsTheyAre();
    void refusedDisplaySwitchLeftToItsSource();
    void restartStartsFromWhatTheActuatorsTell();
    void watchdogWaitsForAWorkingLine_data();
    void watchdogWaitsForAWorkingLine();

private:
    static void addSituationColumns();
    // The row's situation: loads the link as the row sets it, then drives and watches it.
    void runSituation();
    // Stores the settings over two loads, then loads the link for good and waits until the
    // first poll's answers made the actuator publications and the start-up chain has run.
    void start(int type, int banks, int zones, const QVariantMap& settings,
               const QString& instance = QStringLiteral("de1"));
    TarnVArray now(const QString& relative) { return valuesOf(*harness, Pre + relative); }
    bool waitFor(const QString& relative, const std::function<bool(const TarnVArray&)>& accept,
                 int timeoutMs = StepWaitMs);
    bool request(const QString& relative, const TarnVArray& values, int index = 0)
    {
        return harness->requestUpdate(Pre + relative, values, index);
    }
    // Requests whose text matches, since the log was last cleared.
    QStringList sent(const QString& pattern) const;
    bool waitForSent(const QString& pattern, int count, int timeoutMs = StepWaitMs);
    // Clears the service-mode lockout of every zone.
    void unlockAll(int n);

    PlatformHarness* harness = nullptr;
    DeLineSimulator* line = nullptr;
    // The link of the last start, and what runs on its database just before that start.
    de485::DE485TcpIp* plugin = nullptr;
    tarl::PLUGINID pluginId = 0;
    std::function<void(const QString& database)> beforeLastLoad;
    QString Pre = QStringLiteral("de1.DE485");
};

void TestDe485Sequencer::init()
{
    harness = new PlatformHarness;
    line = new DeLineSimulator;
    QVERIFY(line->listen());
}

void TestDe485Sequencer::cleanup()
{
    delete harness;
    delete line;
}

bool TestDe485Sequencer::waitFor(const QString& relative, const std::function<bool(const TarnVArray&)>& accept,
                                 int timeoutMs)
{
    bool ok = false;
    harness->waitForValue(
        Pre + relative, [&](const TarnVArray&, int) { return accept(now(relative)); }, timeoutMs, &ok);
    if (ok)
        return true;
    return accept(now(relative));
}

QStringList TestDe485Sequencer::sent(const QString& pattern) const
{
    const QRegularExpression re(pattern);
    QStringList out;
    for (const QString& text : line->requestTexts())
        if (re.match(text).hasMatch())
            out << text;
    return out;
}

bool TestDe485Sequencer::waitForSent(const QString& pattern, int count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (sent(pattern).size() < count && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
    return sent(pattern).size() >= count;
}

void TestDe485Sequencer::unlockAll(int n)
{
    TarnVArray off;
    for (int k = 0; k < n; ++k)
        off.append(false);
    QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), off));
    QVERIFY(waitFor(QStringLiteral(".Actuator.ServiceMode"),
                    [](const TarnVArray& v) { return !v.isEmpty() && !v.at(0).toBool(); }));
}

void TestDe485Sequencer::start(int type, int banks, int zones, const QVariantMap& settings, const QString& instance)
{
    Pre = instance + QStringLiteral(".DE485");
    for (int k = 1; k <= banks * zones; ++k) {
        desim::Actuator a;
        a.position = 40;
        a.second = 38;
        line->addActuator(id(type, k), a);
    }
    const QString db = harness->tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID pid = 0;
    startLink(*harness, instance, db, &pid);
    harness->unload(pid);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".System.Type"), {type}, QStringLiteral("int"));
        s.store(QStringLiteral(".NbrBanks"), {banks}, QStringLiteral("int"));
        s.store(QStringLiteral(".NbrZones"), {zones}, QStringLiteral("int"));
    }
    startLink(*harness, instance, db, &pid);
    harness->unload(pid);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("127.0.0.1:%1").arg(line->port())},
                QStringLiteral("QString"));
        s.store(QStringLiteral(".System.PollCycle"), {500}, QStringLiteral("int"));
        // Every zone on the one line, numbered through the banks.
        QVariantList mapping;
        for (int k = 1; k <= banks * zones; ++k)
            mapping << id(type, k) + QStringLiteral(":1");
        s.store(QStringLiteral(".Actuator.Mapping"), mapping, QStringLiteral("QString"));
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            // A list is a per-zone setting, stored whole.
            const QVariantList values =
                it.value().type() == QVariant::List ? it.value().toList() : QVariantList{it.value()};
            s.store(it.key(), values, QString::fromLatin1(values.value(0).typeName()));
        }
    }
    if (beforeLastLoad)
        beforeLastLoad(db);
    plugin = startLink(*harness, instance, db, &pid);
    pluginId = pid;
    QVERIFY(harness->waitForPublication(Pre + QStringLiteral(".Actuator.ZoneStatus"), ConnectWaitMs + 4000));
}

void TestDe485Sequencer::addSituationColumns()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("banks");
    QTest::addColumn<int>("zones");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("situation");
}

void TestDe485Sequencer::startUpChain_data()
{
    addSituationColumns();
    QTest::newRow("dilution start-up chain") << 0 << 1 << 10 << QVariantMap() << "dilution start";
    QTest::newRow("slice-lip start-up chain") << 1 << 1 << 4 << QVariantMap() << "slice-lip start";
    QTest::newRow("dilution start-up chain cut short by a line drop")
        << 0 << 1 << 4 << QVariantMap() << "dilution chain cut";
    QTest::newRow("slice-lip start-up chain cut short by a line drop")
        << 1 << 1 << 4 << QVariantMap() << "slice-lip chain cut";
    QTest::newRow("minimal protocol: no chain")
        << 1 << 1 << 4 << QVariantMap{{".MinimalProtocolOnly", true}} << "minimal";
}

void TestDe485Sequencer::setpoints_data()
{
    addSituationColumns();
    QTest::newRow("setpoint within deltaMax") << 0 << 1 << 6 << QVariantMap() << "move 100";
    QTest::newRow("setpoints cut short by a line drop") << 0 << 1 << 6 << QVariantMap() << "move cut";
    QTest::newRow("setpoints written while a zone is gone, then back") << 0 << 1 << 6 << QVariantMap()
                                                                      << "zone gone and back";
    QTest::newRow("setpoint in steps of deltaMax 20")
        << 0 << 1 << 6 << QVariantMap{{".Setpoint.DeltaMax", 20.0}} << "move in steps";
    QTest::newRow("scaled setpoint")
        << 0 << 1 << 4 << QVariantMap{{".Actuator.Scaling.Slopes", QVariantList{1.0, 1.0, 2.0, 1.0}}} << "scaled";
    QTest::newRow("slope and mapping changed while the link runs")
        << 0 << 1 << 4 << QVariantMap() << "changed while running";
    QTest::newRow("dead band 2.0: 41.5 stays, 42.0 moves") << 0 << 1 << 6 << QVariantMap() << "dead band";
    QTest::newRow("not a number: refused, 40 kept") << 0 << 1 << 6 << QVariantMap() << "not finite";
    QTest::newRow("empty number: refused, 40 kept") << 0 << 1 << 6 << QVariantMap() << "empty number";
    QTest::newRow("text: refused, 40 kept") << 0 << 1 << 6 << QVariantMap() << "text";
    QTest::newRow("switch: refused, 40 kept") << 0 << 1 << 6 << QVariantMap() << "switch";
}

void TestDe485Sequencer::lockoutsAndCommands_data()
{
    addSituationColumns();
    QTest::newRow("stuck zone: retries, then POSERROR")
        << 0 << 1 << 6 << QVariantMap{{".Setpoint.RetriesMax", 3}} << "retries";
    QTest::newRow("silent zone fails, slice-lip neighbours disabled")
        << 1 << 1 << 6 << QVariantMap{{".Status.TimeoutsMax", 2}} << "silent zone";
    QTest::newRow("lockout: no SET POINT, setpoint follows")
        << 0 << 1 << 6 << QVariantMap() << "lockout";
    QTest::newRow("lockout: a refused setpoint brings back the followed one")
        << 0 << 1 << 6 << QVariantMap() << "refused after follow";
    QTest::newRow("edge calibration of bank 2, all zones") << 0 << 2 << 5 << QVariantMap() << "calibrate";
    QTest::newRow("calibration asked while a zone falls silent, then back")
        << 0 << 1 << 4 << QVariantMap() << "calibrate over a count change";
    QTest::newRow("selection, flag and lockout beyond their type")
        << 0 << 2 << 5 << QVariantMap() << "beyond the type";
    QTest::newRow("auto ADC offset, slice lip") << 1 << 1 << 4 << QVariantMap() << "auto adc";
    QTest::newRow("slope and offset, slice lip") << 1 << 1 << 4 << QVariantMap() << "slope offset";
    QTest::newRow("manual ADC offset, slice lip") << 1 << 1 << 4 << QVariantMap() << "manual adc";
    QTest::newRow("manual ADC offset: NaN for the selected zone, then a number")
        << 1 << 1 << 4 << QVariantMap() << "manual adc not finite";
    QTest::newRow("slope and offset entered while a zone falls silent")
        << 1 << 1 << 4 << QVariantMap() << "slope offset over a count change";
    QTest::newRow("manual ADC offset entered while a zone falls silent")
        << 1 << 1 << 4 << QVariantMap() << "manual adc over a count change";
}

void TestDe485Sequencer::displaysAndBanks_data()
{
    addSituationColumns();
    QTest::newRow("display in volts") << 0 << 1 << 4 << QVariantMap() << "volts";
    QTest::newRow("display switch cut short by a line drop") << 0 << 1 << 4 << QVariantMap() << "volts cut";
    QTest::newRow("readings written from outside") << 0 << 1 << 4 << QVariantMap() << "outside readings";
    // An empty number is what a source that has had no value yet hands on; Qt reads it as off.
    QTest::newRow("empty number: lockout kept") << 0 << 1 << 4 << QVariantMap() << "empty lockout";
    QTest::newRow("empty number: volts kept") << 0 << 1 << 4 << QVariantMap() << "empty volts";
    // An element the writer never set holds no value at all; Qt reads that as off as well.
    QTest::newRow("element never written: lockout kept") << 0 << 1 << 4 << QVariantMap() << "unwritten lockout";
    QTest::newRow("writes past the last zone") << 0 << 2 << 3 << QVariantMap() << "past the end";
    QTest::newRow("join banks to one, 3 banks of 5")
        << 0 << 3 << 5 << QVariantMap{{".JoinBanksToOne", true}} << "join banks";
    QTest::newRow("join banks: a refused value of bank 1 is not handed on")
        << 0 << 3 << 5 << QVariantMap{{".JoinBanksToOne", true}} << "join banks refused";
}

void TestDe485Sequencer::runSituation()
{
    QFETCH(int, type);
    QFETCH(int, banks);
    QFETCH(int, zones);
    QFETCH(QVariantMap, settings);
    QFETCH(QString, situation);
    const int n = banks * zones;
    const bool chainCut = situation.endsWith(QLatin1String("chain cut"));
    if (chainCut) {
        // The line drops at the second request of the list after the first STATUS answers.
        QList<desim::Action> actions;
        for (int k = 0; k < n + 1; ++k)
            actions << desim::Action();
        desim::Action drop;
        drop.kind = desim::Action::Close;
        actions << drop;
        line->script(actions);
    }
    start(type, banks, zones, settings);
    if (QTest::currentTestFailed())
        return;

    // First values of the first group.
    QCOMPARE(now(QStringLiteral(".Actuator.NbrZones")).value(0).toInt(), n);
    QCOMPARE(now(QStringLiteral(".Actuator.Feedbacks")).size(), n);
    QCOMPARE(now(QStringLiteral(".Actuator.Setpoints")).value(0).toDouble(), 40.0);

    auto zoneStatus = [this](int k) { return now(QStringLiteral(".Actuator.ZoneStatus")).value(k).toInt(); };

    if (situation == QLatin1String("dilution start")) {
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        QStringList expected;
        for (const char* command : {"STATUS", "VERSION", "GETLIMITS", "VOLT:OFF"})
            for (int k = 1; k <= n; ++k)
                expected << QStringLiteral("[%1:%2]").arg(id(type, k), QLatin1String(command));
        QCOMPARE(line->requestTexts().mid(0, 4 * n), expected);
        QCOMPARE(now(QStringLiteral(".Actuator.Versions")).value(9).toString(), QStringLiteral("1.99"));
        QCOMPARE(now(QStringLiteral(".Actuator.LowerEdges")).value(0).toInt(), 7);
        QCOMPARE(now(QStringLiteral(".Actuator.UpperEdges")).value(0).toInt(), 93);
        // Every zone starts locked out, so no setpoint moves and every zone answered: the
        // polls that follow read the ADC.
        QVERIFY(waitForSent(QStringLiteral(":ADC\\]"), n));
        QVERIFY(sent(QStringLiteral("SET POINT")).isEmpty());
        QVERIFY(waitFor(QStringLiteral(".Actuator.ADCReading"),
                        [](const TarnVArray& v) { return v.value(0).toDouble() == 2.5; }));
        QCOMPARE(zoneStatus(0), 1);
    }
    else if (situation == QLatin1String("slice-lip start")) {
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 2 * n));
        QStringList expected;
        for (const char* command : {"STATUS", "VERSION", "GETSLOPE", "GETADCOFS", "STATUS"})
            for (int k = 1; k <= n; ++k)
                expected << QStringLiteral("[%1:%2]").arg(id(type, k), QLatin1String(command));
        QCOMPARE(line->requestTexts().mid(0, 5 * n), expected);
        QCOMPARE(now(QStringLiteral(".Actuator.Position.Slope")).value(1).toInt(), 9100);
        QCOMPARE(now(QStringLiteral(".Actuator.Position.Offset")).value(1).toInt(), -4000);
        QCOMPARE(now(QStringLiteral(".Actuator.ADCOffset")).size(), n);
    }
    else if (chainCut) {
        // The chain is not given up with the line: once the line is back, the next poll's STATUS
        // answer starts it again, and it runs to its end.
        QVERIFY(waitForSent(QStringLiteral(":VERSION\\]"), 2));
        QTRY_COMPARE_WITH_TIMEOUT(line->connectionCount(), 2, ConnectWaitMs);
        const QString last = type == 0 ? QStringLiteral(":VOLT:OFF\\]") : QStringLiteral(":GETADCOFS\\]");
        QVERIFY(waitForSent(last, n, ConnectWaitMs));
        QVERIFY(harness->waitForPublication(Pre + QStringLiteral(".Actuator.Versions"), StepWaitMs));
        QCOMPARE(now(QStringLiteral(".Actuator.Versions")).value(n - 1).toString(), QStringLiteral("1.99"));
        if (type == 0) {
            QCOMPARE(now(QStringLiteral(".Actuator.LowerEdges")).value(0).toInt(), 7);
        }
        else {
            QCOMPARE(now(QStringLiteral(".Actuator.Position.Slope")).value(n - 1).toInt(), 9100);
            QCOMPARE(now(QStringLiteral(".Actuator.ADCOffset")).size(), n);
        }
        // Once: the polls that follow go on with the zone control. Two VERSION requests went
        // out before the drop.
        QVERIFY(waitForSent(QStringLiteral(":ADC\\]"), n));
        QCOMPARE(sent(QStringLiteral(":VERSION\\]")).size(), n + 2);
    }
    else if (situation == QLatin1String("minimal")) {
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 3 * n));
        QVERIFY(sent(QStringLiteral("VERSION|GETSLOPE|GETADCOFS|GETLIMITS|VOLT")).isEmpty());
        QVERIFY(!harness->waitForPublication(Pre + QStringLiteral(".Actuator.Versions"), 200));
    }
    else if (situation == QLatin1String("move 100") || situation == QLatin1String("move in steps")) {
        unlockAll(n);
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {100.0}, 4));
        const bool steps = situation == QLatin1String("move in steps");
        const QStringList wanted = steps ? QStringList{"[D05:SET POINT:060]", "[D05:SET POINT:080]",
                                                       "[D05:SET POINT:100]"}
                                         : QStringList{"[D05:SET POINT:100]"};
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), wanted.size()));
        QCOMPARE(sent(QStringLiteral("SET POINT")).mid(0, wanted.size()), wanted);
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"),
                        [](const TarnVArray& v) { return v.value(4).toDouble() == 100.0; }));
        // Reached: no more requests in the three polls of every zone that follow.
        const int before = sent(QStringLiteral(":STATUS\\]")).size();
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), before + 3 * n));
        QCOMPARE(sent(QStringLiteral("SET POINT")).size(), wanted.size());
        QCOMPARE(zoneStatus(4), 0);
    }
    else if (situation == QLatin1String("scaled")) {
        // Zone 3 reads raw 40 as 20 and is sent its setpoint as raw value.
        QCOMPARE(now(QStringLiteral(".Actuator.Feedbacks")).value(2).toDouble(), 20.0);
        unlockAll(n);
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 2));
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), 1));
        QCOMPARE(sent(QStringLiteral("SET POINT")), QStringList{"[D03:SET POINT:100]"});
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"), [](const TarnVArray& v) { return v.value(2).toDouble() == 50.0; }));
    }
    else if (situation == QLatin1String("changed while running")) {
        // A slope changed while the link runs scales the next frames and readings: the zone is
        // driven to the raw value of its setpoint under the new slope. A zone mapped to another
        // actuator is polled and driven there, and its old actuator no more.
        desim::Actuator spare;
        spare.position = 40;
        line->addActuator(QStringLiteral("D09"), spare);
        unlockAll(n);
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Scaling.Slopes"), {2.0}, 2));
        QVERIFY(waitForSent(QStringLiteral("\\[D03:SET POINT:080\\]"), 1));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"), [](const TarnVArray& v) { return v.value(2).toDouble() == 40.0; }));
        QVERIFY(request(QStringLiteral(".Actuator.Mapping"), {QStringLiteral("D09:1")}, 1));
        QVERIFY(waitForSent(QStringLiteral("\\[D09:STATUS\\]"), 1));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {60.0, 50.0}, 1));
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), 2));
        QCOMPARE(sent(QStringLiteral("SET POINT")).mid(0, 2),
                 (QStringList{"[D09:SET POINT:060]", "[D03:SET POINT:100]"}));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"), [](const TarnVArray& v) {
            return v.value(1).toDouble() == 60.0 && v.value(2).toDouble() == 50.0;
        }));
        QVERIFY(sent(QStringLiteral("\\[D02:")).isEmpty());
    }
    else if (situation == QLatin1String("dead band")) {
        unlockAll(n);
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {41.5}, 2));
        QVERIFY(waitForSent(QStringLiteral(":ADC\\]"), 2 * n));
        QVERIFY(sent(QStringLiteral("SET POINT")).isEmpty());
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {42.0}, 2));
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), 1));
        QCOMPARE(sent(QStringLiteral("SET POINT")).first(), QStringLiteral("[D03:SET POINT:042]"));
    }
    else if (situation == QLatin1String("not finite") || situation == QLatin1String("empty number") ||
             situation == QLatin1String("text") || situation == QLatin1String("switch")) {
        // An empty number is what a source that has had no value yet hands on.
        const QVariant refused = situation == QLatin1String("not finite")
                                     ? QVariant(std::numeric_limits<double>::quiet_NaN())
                                 : situation == QLatin1String("empty number") ? QVariant(QVariant::Double)
                                 : situation == QLatin1String("switch")       ? QVariant(true)
                                                                              : QVariant(QStringLiteral("open"));
        unlockAll(n);
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {refused}, 2));
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 4));
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), 1));
        QCOMPARE(sent(QStringLiteral("SET POINT")).first(), QStringLiteral("[D05:SET POINT:050]"));
        QCOMPARE(sent(QStringLiteral("D03:SET POINT")), QStringList());
        QCOMPARE(now(QStringLiteral(".Actuator.Setpoints")).value(2).toString(), QStringLiteral("40"));
    }
    else if (situation == QLatin1String("retries")) {
        line->actuator(id(type, 2))->stuck = true;
        unlockAll(n);
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {90.0}, 1));
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), 3));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) { return v.value(1).toInt() == 4; }));
        const int before = sent(QStringLiteral(":STATUS\\]")).size();
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), before + 3 * n));
        QCOMPARE(sent(QStringLiteral("SET POINT")), (QStringList{"[D02:SET POINT:090]", "[D02:SET POINT:090]", "[D02:SET POINT:090]"}));
        QCOMPARE(zoneStatus(1), 4);
        // A new setpoint starts over.
        line->actuator(id(type, 2))->stuck = false;
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {70.0}, 1));
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), 4));
        QCOMPARE(sent(QStringLiteral("SET POINT")).last(), QStringLiteral("[D02:SET POINT:070]"));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) { return v.value(1).toInt() == 0; }));
    }
    else if (situation == QLatin1String("silent zone")) {
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        unlockAll(n);
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) { return v.value(3).toInt() == 0; }));
        line->actuator(id(type, 4))->silent = true;
        line->clearLog();
        // The count drops to 5 and the start-up chain runs once more.
        QVERIFY(waitFor(QStringLiteral(".Actuator.NbrZones"), [](const TarnVArray& v) { return v.value(0).toInt() == 5; }));
        QVERIFY(waitForSent(QStringLiteral(":VERSION\\]"), n));
        // Two polls with the old feedback and status 0, then FAILED with the neighbours disabled.
        // The chain's three frames still to come and those polls each wait out the silent zone's
        // frame time-out, the polls half a cycle apart: about 6 s on an idle machine, so a
        // single step's wait would end just as the status comes.
        const int chainAndPolls = 3 + 3;
        const int failWaitMs =
            chainAndPolls * (de485::FrameSendTimeoutMs + de485::MinPollCycleMs) + StepWaitMs;
        QVERIFY(waitFor(
            QStringLiteral(".Actuator.ZoneStatus"),
            [](const TarnVArray& v) { return v.value(3).toInt() == 2; }, failWaitMs));
        TarnVArray status = now(QStringLiteral(".Actuator.ZoneStatus"));
        QCOMPARE(status.value(2).toInt(), 1);
        QCOMPARE(status.value(4).toInt(), 1);
        QCOMPARE(status.value(0).toInt(), 0);
        QVERIFY(!now(QStringLiteral(".Actuator.Feedbacks")).value(3).isValid());
        // Fewer answers than zones: no ADC readings. Two polls, each waiting out the silent zone.
        line->clearLog();
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 2 * n,
                            2 * (de485::FrameSendTimeoutMs + de485::MinPollCycleMs) + StepWaitMs));
        QVERIFY(sent(QStringLiteral(":ADC\\]")).isEmpty());
        line->actuator(id(type, 4))->silent = false;
        QVERIFY(waitFor(QStringLiteral(".Actuator.NbrZones"), [](const TarnVArray& v) { return v.value(0).toInt() == 6; }));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) {
            return v.value(2).toInt() == 0 && v.value(3).toInt() == 0 && v.value(4).toInt() == 0;
        }));
        QCOMPARE(now(QStringLiteral(".Actuator.Feedbacks")).value(3).toDouble(), 40.0);
    }
    else if (situation == QLatin1String("lockout")) {
        unlockAll(n);
        QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {true}, 2));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) { return v.value(2).toInt() == 1; }));
        line->clearLog();
        // Far from the feedback: the setpoint follows it, and nothing is sent.
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 2));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Setpoints"), [](const TarnVArray& v) { return v.value(2).toDouble() == 40.0; }));
        // Within twice the dead band: the setpoint stays.
        line->actuator(id(type, 3))->position = 47;
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"), [](const TarnVArray& v) { return v.value(2).toDouble() == 47.0; }));
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 2));
        const int before = sent(QStringLiteral(":STATUS\\]")).size();
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), before + 2 * n));
        QCOMPARE(now(QStringLiteral(".Actuator.Setpoints")).value(2).toDouble(), 50.0);
        QVERIFY(sent(QStringLiteral("SET POINT")).isEmpty());
    }
    else if (situation == QLatin1String("refused after follow")) {
        unlockAll(n);
        QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {true}, 2));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) { return v.value(2).toInt() == 1; }));
        line->clearLog();
        // The locked zone moves away from its setpoint 40; the run that reads feedback 30 lets the
        // setpoint follow it. Right then, before the next poll can be answered (the line answers
        // in this thread), the zone is released and given a setpoint that is no number; zone 5
        // gets a new setpoint as a marker of the run that takes them.
        bool moved = false;
        bool requested = false;
        bool ok = false;
        harness->waitForValue(
            Pre + QStringLiteral(".Actuator.Feedbacks"),
            [&](const TarnVArray&, int) {
                if (!moved) {
                    line->actuator(id(type, 3))->position = 30;
                    moved = true;
                    return false;
                }
                if (now(QStringLiteral(".Actuator.Feedbacks")).value(2).toDouble() != 30.0)
                    return false;
                requested = request(QStringLiteral(".Actuator.Setpoints"),
                                    {std::numeric_limits<double>::quiet_NaN()}, 2) &&
                            request(QStringLiteral(".Actuator.ServiceMode"), {false}, 2) &&
                            request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 4);
                return true;
            },
            StepWaitMs, &ok);
        QVERIFY(ok);
        QVERIFY(requested);
        QVERIFY(waitForSent(QStringLiteral("D05:SET POINT"), 1));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) { return v.value(2).toInt() == 0; }));
        // The refused value brings back the followed setpoint: the zone stays where it is.
        QCOMPARE(sent(QStringLiteral("D03:SET POINT")), QStringList());
        QCOMPARE(now(QStringLiteral(".Actuator.Setpoints")).value(2).toDouble(), 30.0);
    }
    else if (situation == QLatin1String("calibrate")) {
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.BankSelection"), {2}));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {999}));
        QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"), {true}));
        QVERIFY(waitForSent(QStringLiteral(":EDGE\\]"), zones));
        QStringList edges;
        for (int k = zones + 1; k <= n; ++k)
            edges << QStringLiteral("[%1:EDGE]").arg(id(type, k));
        QCOMPARE(sent(QStringLiteral(":EDGE\\]")), edges);
        QVERIFY(waitFor(QStringLiteral(".Actuator.StartCalibration"), [](const TarnVArray& v) { return !v.value(0).toBool(); }));
        QCOMPARE(now(QStringLiteral(".Actuator.BankSelection")).value(0).toInt(), 0);
        QCOMPARE(now(QStringLiteral(".Actuator.ZoneSelection")).value(0).toInt(), 0);
        // No zone selected: the flag is reset and nothing is sent.
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"), {true}));
        QVERIFY(waitFor(QStringLiteral(".Actuator.StartCalibration"), [](const TarnVArray& v) { return !v.value(0).toBool(); }));
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 2 * n));
        QVERIFY(sent(QStringLiteral(":EDGE\\]")).isEmpty());
    }
    else if (situation == QLatin1String("calibrate over a count change")) {
        // The zone count changes in the poll that would take the command: the count wins that
        // poll, the command waits in its publications and is carried out once, on the zone the
        // operator named, when the chain the count started is through.
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        line->clearLog();
        line->actuator(id(type, 4))->silent = true;
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {2}));
        QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"), {true}));
        QVERIFY(waitFor(QStringLiteral(".Actuator.NbrZones"), [](const TarnVArray& v) { return v.value(0).toInt() == 3; }));
        QVERIFY(waitFor(QStringLiteral(".Actuator.StartCalibration"), [](const TarnVArray& v) {
            return v.value(0).userType() == QMetaType::Bool && !v.value(0).toBool();
        }));
        QVERIFY(waitForSent(QStringLiteral(":EDGE\\]"), 1));
        QCOMPARE(sent(QStringLiteral(":EDGE\\]")), QStringList{QStringLiteral("[%1:EDGE]").arg(id(type, 2))});
        QCOMPARE(now(QStringLiteral(".Actuator.ZoneSelection")).value(0), QVariant(0));
        QCOMPARE(now(QStringLiteral(".Actuator.BankSelection")).value(0), QVariant(0));
        // Back on the bus: the count changes again and the chain runs once more; the command,
        // taken, is not done twice.
        line->actuator(id(type, 4))->silent = false;
        QVERIFY(waitFor(QStringLiteral(".Actuator.NbrZones"), [](const TarnVArray& v) { return v.value(0).toInt() == 4; }));
        const int before = sent(QStringLiteral(":STATUS\\]")).size();
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), before + 2 * n));
        QCOMPARE(sent(QStringLiteral(":EDGE\\]")).size(), 1);
        QVERIFY(sent(QStringLiteral("\\[D04:VERSION\\]")).size() >= 1);
        QCOMPARE(zoneStatus(3) & 2, 0);
    }
    else if (situation == QLatin1String("beyond the type")) {
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        // The requests land within a poll; three polls later each has been taken.
        auto afterPolls = [&] { return waitForSent(QStringLiteral(":STATUS\\]"), 3 * n); };
        auto isBool = [this](const QString& relative, int k, bool wanted) {
            const QVariant v = now(relative).value(k);
            return v.userType() == QMetaType::Bool && v.toBool() == wanted;
        };
        // A zone selection beyond int names no zone (cut to int it would be zone 1): the flag
        // and the selection are reset and nothing is sent.
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.BankSelection"), {1}));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {4294967297.0}));
        QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"), {true}));
        QVERIFY(afterPolls());
        QVERIFY(isBool(QStringLiteral(".Actuator.StartCalibration"), 0, false));
        QCOMPARE(now(QStringLiteral(".Actuator.ZoneSelection")).value(0), QVariant(0));
        QCOMPARE(sent(QStringLiteral(":EDGE\\]")), QStringList());
        // An infinite flag (true to Qt) starts nothing and is reset.
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.BankSelection"), {1}));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {2}));
        QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"),
                        {std::numeric_limits<double>::infinity()}));
        QVERIFY(afterPolls());
        QVERIFY(isBool(QStringLiteral(".Actuator.StartCalibration"), 0, false));
        QCOMPARE(sent(QStringLiteral(":EDGE\\]")), QStringList());
        // A fraction names no zone or bank (rounded it would name a neighbour), nor does a bank
        // written beyond a double (Qt reads "1e400" as no number at all, which would leave bank 1
        // selected), nor a switch (on is 1 to Qt: the first zone or bank), and a text that is no
        // switch ("off", true to Qt) starts nothing: each flag is reset, nothing is sent.
        const QList<QPair<QVariantList, QVariant>> refused{{{1, 2.7}, true},
                                                           {{1.5, 2}, true},
                                                           {{1, true}, true},
                                                           {{true, 2}, true},
                                                           {{QStringLiteral("1e400"), 2}, true},
                                                           {{QStringLiteral("-1e400"), 2}, true},
                                                           {{1, 2}, QStringLiteral("off")}};
        for (const auto& r : refused) {
            line->clearLog();
            QVERIFY(request(QStringLiteral(".Actuator.BankSelection"), {r.first.at(0)}));
            QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {r.first.at(1)}));
            QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"), {r.second}));
            QVERIFY(afterPolls());
            QVERIFY2(isBool(QStringLiteral(".Actuator.StartCalibration"), 0, false), qPrintable(r.second.toString()));
            QCOMPARE(sent(QStringLiteral(":EDGE\\]")), QStringList());
        }
        // Nor does "off" switch the displays to volts; the setting shows false again.
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.DisplayInVolts"), {QStringLiteral("off")}));
        QVERIFY(afterPolls());
        QCOMPARE(sent(QStringLiteral(":VOLT:")), QStringList());
        QVERIFY(isBool(QStringLiteral(".Actuator.DisplayInVolts"), 0, false));
        // NaN (false to Qt) does not lift a zone's lockout: it is not moved, and the lockout is
        // shown again.
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 2));
        QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {std::numeric_limits<double>::quiet_NaN()}, 2));
        QVERIFY(afterPolls());
        QCOMPARE(sent(QStringLiteral("SET POINT")), QStringList());
        QVERIFY(isBool(QStringLiteral(".Actuator.ServiceMode"), 2, true));
        QCOMPARE(zoneStatus(2), 1);
        // Nor does a text that is no switch: an empty one (false to Qt) or "off" (true to Qt).
        for (const QString& text : {QString(""), QStringLiteral("off")}) {
            line->clearLog();
            QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 2));
            QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {text}, 2));
            QVERIFY(afterPolls());
            QCOMPARE(sent(QStringLiteral("SET POINT")), QStringList());
            QVERIFY2(isBool(QStringLiteral(".Actuator.ServiceMode"), 2, true), qPrintable(text));
            QCOMPARE(zoneStatus(2), 1);
        }
        // A number is a switch as C reads it: a lockout of 0.4 is on, though Qt rounds it to off,
        // and the zone is not moved; a start flag of 0.4 starts the calibration.
        QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {false}, 3));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ZoneStatus"), [](const TarnVArray& v) { return v.value(3).toInt() == 0; }));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {0.4}, 3));
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 3));
        QVERIFY(afterPolls());
        QCOMPARE(sent(QStringLiteral("SET POINT")), QStringList());
        QCOMPARE(zoneStatus(3), 1);
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.BankSelection"), {1}));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {2}));
        QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"), {0.4}));
        QVERIFY(afterPolls());
        QCOMPARE(sent(QStringLiteral(":EDGE\\]")), QStringList{QStringLiteral("[D02:EDGE]")});
        QVERIFY(isBool(QStringLiteral(".Actuator.StartCalibration"), 0, false));
    }
    else if (situation == QLatin1String("auto adc")) {
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        QVERIFY(request(QStringLiteral(".Actuator.ADCOffset"), {55}, 2));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ADCOffset"), [](const TarnVArray& v) { return v.value(2).toInt() == 55; }));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {3}));
        QVERIFY(request(QStringLiteral(".Actuator.StartCalibration"), {true}));
        QVERIFY(waitForSent(QStringLiteral("SETADCOFS\\]"), 1));
        QCOMPARE(sent(QStringLiteral("SETADCOFS")), QStringList{"[A03:SETADCOFS]"});
        QVERIFY(waitFor(QStringLiteral(".Actuator.ADCOffset"), [](const TarnVArray& v) { return v.value(2).toInt() == 0; }));
        QVERIFY(waitFor(QStringLiteral(".Actuator.StartCalibration"), [](const TarnVArray& v) { return !v.value(0).toBool(); }));
    }
    else if (situation == QLatin1String("slope offset")) {
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        QVERIFY(request(QStringLiteral(".Actuator.Position.Slope"), {9200}, 1));
        QVERIFY(request(QStringLiteral(".Actuator.Position.Offset"), {-3900}, 1));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {2}));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.SetSlopeOffset"), {true}));
        QVERIFY(waitForSent(QStringLiteral("SETSLOPE"), 1));
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        const QStringList texts = line->requestTexts();
        const int at = texts.indexOf(QStringLiteral("[A02:SETSLOPE:9200:-3900]"));
        // Taken from a poll's STATUS answer.
        QVERIFY2(at >= 1 && texts.at(at - 1).endsWith(QLatin1String(":STATUS]")),
                 qPrintable(texts.join(QLatin1Char(' '))));
        QCOMPARE(texts.value(at + 1), QStringLiteral("[A01:GETSLOPE]"));
        QCOMPARE(texts.value(at + 1 + n), QStringLiteral("[A01:GETADCOFS]"));
        QVERIFY(waitFor(QStringLiteral(".Actuator.SetSlopeOffset"), [](const TarnVArray& v) { return !v.value(0).toBool(); }));
        QCOMPARE(now(QStringLiteral(".Actuator.Position.Slope")).value(1).toInt(), 9200);
        QCOMPARE(now(QStringLiteral(".Actuator.ZoneSelection")).value(0).toInt(), 0);
    }
    else if (situation == QLatin1String("manual adc")) {
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        QVERIFY(request(QStringLiteral(".Actuator.ADCOffset"), {123}, 3));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {4}));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.SetManualADCOffset"), {true}));
        QVERIFY(waitForSent(QStringLiteral("SETADCOFSMAN"), 1));
        QCOMPARE(sent(QStringLiteral("SETADCOFSMAN")), QStringList{"[A04:SETADCOFSMAN:123]"});
        QVERIFY(waitFor(QStringLiteral(".Actuator.SetManualADCOffset"), [](const TarnVArray& v) { return !v.value(0).toBool(); }));
        QCOMPARE(line->actuator(id(type, 4))->adcOffset, 123);
        QCOMPARE(now(QStringLiteral(".Actuator.ADCOffset")).value(3).toInt(), 123);
    }
    else if (situation == QLatin1String("manual adc not finite")) {
        // The operator's offset for the selected zone is NaN when the command is taken: nothing
        // reaches the actuator, the command is reset, and the link goes on polling. The same
        // command with a number then goes out as asked.
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        const int before = line->actuator(id(type, 2))->adcOffset;
        request(QStringLiteral(".Actuator.ADCOffset"), {std::numeric_limits<double>::quiet_NaN()}, 1);
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {2}));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.SetManualADCOffset"), {true}));
        QVERIFY(waitFor(QStringLiteral(".Actuator.SetManualADCOffset"), [](const TarnVArray& v) {
            return v.value(0).userType() == QMetaType::Bool && !v.value(0).toBool();
        }));
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 2 * n));
        QVERIFY(sent(QStringLiteral("SETADCOFSMAN")).isEmpty());
        QCOMPARE(line->actuator(id(type, 2))->adcOffset, before);
        // The offset in force is shown again in place of the NaN, and stays through the polls.
        QVERIFY(waitFor(QStringLiteral(".Actuator.ADCOffset"), [&](const TarnVArray& v) {
            bool isNumber = false;
            const double shown = v.value(1).toDouble(&isNumber);
            return isNumber && std::isfinite(shown) && shown == before;
        }));
        QVERIFY(request(QStringLiteral(".Actuator.ADCOffset"), {-77}, 1));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {2}));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.SetManualADCOffset"), {true}));
        QVERIFY(waitForSent(QStringLiteral("SETADCOFSMAN"), 1));
        QCOMPARE(sent(QStringLiteral("SETADCOFSMAN")), QStringList{QStringLiteral("[%1:SETADCOFSMAN:-77]").arg(id(type, 2))});
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), n));
        QCOMPARE(line->actuator(id(type, 2))->adcOffset, -77);
    }
    else if (situation == QLatin1String("slope offset over a count change") ||
             situation == QLatin1String("manual adc over a count change")) {
        // The operator enters the values for zone 2 and starts the command just as zone 4 falls
        // silent. The changed count wins that poll and runs the start-up chain, whose read-back
        // of slopes, offsets and ADC offsets comes while the command still waits: the command is
        // then carried out with the values the operator entered, not with what was read back.
        const bool slope = situation.startsWith(QLatin1String("slope"));
        QVERIFY(waitForSent(QStringLiteral(":GETADCOFS\\]"), n));
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 2 * n));
        QCOMPARE(now(QStringLiteral(".Actuator.Position.Slope")).value(1).toInt(), 9100);
        QCOMPARE(now(QStringLiteral(".Actuator.ADCOffset")).value(1).toInt(), 0);
        bool written = true;
        bool entered = false;
        // Zone 4 falls silent in the middle of a poll's STATUS list; the values and the command
        // reach the link while that list waits for it.
        const QMetaObject::Connection hook =
            connect(line, &DeLineSimulator::requestReceived, this, [&](const QString& text) {
                if (entered || text != QStringLiteral("[%1:STATUS]").arg(id(type, 4)))
                    return;
                entered = true;
                line->actuator(id(type, 4))->silent = true;
                line->clearLog();
                if (slope) {
                    written = request(QStringLiteral(".Actuator.Position.Slope"), {9200}, 1) &&
                              request(QStringLiteral(".Actuator.Position.Offset"), {-3900}, 1);
                }
                else {
                    written = request(QStringLiteral(".Actuator.ADCOffset"), {123}, 1);
                }
                written = written && request(QStringLiteral(".Actuator.ZoneSelection"), {2}) &&
                          request(slope ? QStringLiteral(".Actuator.SetSlopeOffset")
                                        : QStringLiteral(".Actuator.SetManualADCOffset"),
                                  {true});
            });
        QTRY_VERIFY_WITH_TIMEOUT(entered, StepWaitMs);
        disconnect(hook);
        QVERIFY(written);
        QVERIFY(waitFor(QStringLiteral(".Actuator.NbrZones"), [](const TarnVArray& v) { return v.value(0).toInt() == 3; }));
        // Each list of the chain waits out the silent zone's frame.
        const int chainWaitMs = 5 * (de485::FrameSendTimeoutMs + de485::MinPollCycleMs) + StepWaitMs;
        const QString command = slope ? QStringLiteral("SETSLOPE") : QStringLiteral("SETADCOFSMAN");
        QVERIFY(waitForSent(command, 1, chainWaitMs));
        // The chain's read-back came first.
        QVERIFY(!sent(slope ? QStringLiteral("\\[A02:GETSLOPE\\]") : QStringLiteral("\\[A02:GETADCOFS\\]")).isEmpty());
        const QString expected = slope ? QStringLiteral("[A02:SETSLOPE:9200:-3900]")
                                       : QStringLiteral("[A02:SETADCOFSMAN:123]");
        QCOMPARE(sent(command), QStringList{expected});
        const QString flag = slope ? QStringLiteral(".Actuator.SetSlopeOffset") : QStringLiteral(".Actuator.SetManualADCOffset");
        QVERIFY(waitFor(flag, [](const TarnVArray& v) { return v.value(0).userType() == QMetaType::Bool && !v.value(0).toBool(); }));
        QCOMPARE(now(QStringLiteral(".Actuator.ZoneSelection")).value(0), QVariant(0));
        if (slope) {
            QCOMPARE(line->actuator(id(type, 2))->slope, 9200);
            QCOMPARE(line->actuator(id(type, 2))->offset, -3900);
            // Read back once sent: what the actuator holds now.
            QVERIFY(waitFor(QStringLiteral(".Actuator.Position.Slope"), [](const TarnVArray& v) { return v.value(1).toInt() == 9200; }));
            QCOMPARE(now(QStringLiteral(".Actuator.Position.Offset")).value(1).toInt(), -3900);
        }
        else {
            QCOMPARE(line->actuator(id(type, 2))->adcOffset, 123);
            QVERIFY(waitFor(QStringLiteral(".Actuator.ADCOffset"), [](const TarnVArray& v) { return v.value(1).toInt() == 123; }));
        }
        // Zones without an entry of the operator's show what their actuators read back.
        QCOMPARE(now(slope ? QStringLiteral(".Actuator.Position.Slope") : QStringLiteral(".Actuator.ADCOffset")).value(0).toInt(),
                 slope ? 9100 : 0);
    }
    else if (situation == QLatin1String("outside readings")) {
        // What the actuators told is the link's to write: their number, feedbacks, status,
        // versions, edges and ADC readings refuse writes from other plug-ins and clients. Taken,
        // a feedback would be published again as the zone's own while the zone is silent, and
        // the number, the versions and the edges would stand until the number of zones changes.
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        QVERIFY(waitFor(QStringLiteral(".Actuator.ADCReading"), [](const TarnVArray& v) { return !v.isEmpty(); }));
        const QStringList readings{".Actuator.NbrZones", ".Actuator.Feedbacks", ".Actuator.ZoneStatus",
                                   ".Actuator.Versions", ".Actuator.LowerEdges", ".Actuator.UpperEdges",
                                   ".Actuator.ADCReading"};
        QMap<QString, QVariantList> before;
        for (const QString& r : readings)
            before[r] = toList(now(r));
        QCOMPARE(before[".Actuator.Feedbacks"].value(1).toDouble(), 40.0);
        QCOMPARE(before[".Actuator.ZoneStatus"].value(1).toInt(), 1);
        QVERIFY(request(QStringLiteral(".Actuator.NbrZones"), {9}));
        QVERIFY(request(QStringLiteral(".Actuator.Feedbacks"), {5.0}, 1));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneStatus"), {4}, 1));
        QVERIFY(request(QStringLiteral(".Actuator.Versions"), {QStringLiteral("9.99")}, 0));
        QVERIFY(request(QStringLiteral(".Actuator.LowerEdges"), {55}, 2));
        QVERIFY(request(QStringLiteral(".Actuator.UpperEdges"), {55}, 2));
        QVERIFY(request(QStringLiteral(".Actuator.ADCReading"), {1.25}, 0));
        // The operator's inputs still take their changes.
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {45.0}, 0));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Setpoints"), [](const TarnVArray& v) { return v.value(0).toDouble() == 45.0; }));
        for (const QString& r : readings)
            QVERIFY2(toList(now(r)) == before[r], qPrintable(r));
    }
    else if (situation == QLatin1String("volts")) {
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.DisplayInVolts"), {true}));
        QVERIFY(waitForSent(QStringLiteral(":VOLT:ON\\]"), n));
        QCOMPARE(sent(QStringLiteral("VOLT")).first(), QStringLiteral("[D01:VOLT:ON]"));
    }
    else if (situation == QLatin1String("move cut")) {
        unlockAll(n);
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        // The line drops at the first SET POINT of the list: neither request reaches an actuator.
        bool dropped = false;
        const QMetaObject::Connection dropAtFirst =
            connect(line, &DeLineSimulator::requestReceived, line, [&](const QString& text) {
                if (!dropped && text.contains(QLatin1String("SET POINT"))) {
                    dropped = true;
                    desim::Action drop;
                    drop.kind = desim::Action::Close;
                    line->script({drop});
                }
            });
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {60.0, 70.0}, 2));
        QTRY_COMPARE_WITH_TIMEOUT(line->connectionCount(), 2, ConnectWaitMs);
        disconnect(dropAtFirst);
        // Once the line is back, the setpoints in force are sent again and reached.
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"),
                        [](const TarnVArray& v) {
                            return v.value(2).toDouble() == 60.0 && v.value(3).toDouble() == 70.0;
                        },
                        ConnectWaitMs));
        QCOMPARE(now(QStringLiteral(".Actuator.Setpoints")).value(2).toDouble(), 60.0);
        QCOMPARE(now(QStringLiteral(".Actuator.Setpoints")).value(3).toDouble(), 70.0);
        QTRY_COMPARE_WITH_TIMEOUT(zoneStatus(2), 0, StepWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(zoneStatus(3), 0, StepWaitMs);
        const QStringList moves = sent(QStringLiteral("SET POINT"));
        QCOMPARE(moves.first(), QStringLiteral("[D03:SET POINT:060]"));
        QCOMPARE(moves.last(), QStringLiteral("[D04:SET POINT:070]"));
    }
    else if (situation == QLatin1String("zone gone and back")) {
        unlockAll(n);
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        // Zone 3 leaves the bus: one zone fewer answers, and it is shown failed.
        line->actuator(id(type, 3))->silent = true;
        QVERIFY(waitFor(QStringLiteral(".Actuator.NbrZones"),
                        [n](const TarnVArray& v) { return v.value(0).toInt() == n - 1; }, ConnectWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(zoneStatus(2), 2, StepWaitMs);
        // Setpoints for the gone zone and one that answers, written while it is away.
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {70.0}, 2));
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {60.0}, 4));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"),
                        [](const TarnVArray& v) { return v.value(4).toDouble() == 60.0; }, ConnectWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(zoneStatus(4), 0, StepWaitMs);
        QCOMPARE(now(QStringLiteral(".Actuator.Setpoints")).value(2).toDouble(), 70.0);
        // Back on the bus: counted again, and the setpoint written while it was away is reached.
        line->actuator(id(type, 3))->silent = false;
        QVERIFY(waitFor(QStringLiteral(".Actuator.NbrZones"),
                        [n](const TarnVArray& v) { return v.value(0).toInt() == n; }, ConnectWaitMs));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Feedbacks"),
                        [](const TarnVArray& v) { return v.value(2).toDouble() == 70.0; }, ConnectWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(zoneStatus(2), 0, StepWaitMs);
        const TarnVArray setpoints = now(QStringLiteral(".Actuator.Setpoints"));
        QCOMPARE(setpoints.value(2).toDouble(), 70.0);
        QCOMPARE(setpoints.value(4).toDouble(), 60.0);
        QCOMPARE(now(QStringLiteral(".Actuator.Feedbacks")).value(4).toDouble(), 60.0);
        QCOMPARE(line->actuator(id(type, 3))->position, 70);
        QCOMPARE(line->actuator(id(type, 5))->position, 60);
        // The others were never moved.
        QCOMPARE(line->actuator(id(type, 1))->position, 40);
        QCOMPARE(line->actuator(id(type, 6))->position, 40);
    }
    else if (situation == QLatin1String("volts cut")) {
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        // The line drops at the second request of the switch; the first display has switched.
        int switched = 0;
        const QMetaObject::Connection dropAtSecond =
            connect(line, &DeLineSimulator::requestReceived, line, [&](const QString& text) {
                if (text.endsWith(QLatin1String(":VOLT:ON]")) && ++switched == 2) {
                    desim::Action drop;
                    drop.kind = desim::Action::Close;
                    line->script({drop});
                }
            });
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.DisplayInVolts"), {true}));
        QTRY_COMPARE_WITH_TIMEOUT(line->connectionCount(), 2, ConnectWaitMs);
        // Once the line is back, every display is switched.
        QVERIFY(waitForSent(QStringLiteral(":VOLT:ON\\]"), n + 2, ConnectWaitMs));
        disconnect(dropAtSecond);
        QStringList all;
        for (int k = 1; k <= n; ++k)
            all << QStringLiteral("[%1:VOLT:ON]").arg(id(type, k));
        QCOMPARE(sent(QStringLiteral("VOLT")), QStringList(all.mid(0, 2)) + all);
        QVERIFY(waitForSent(QStringLiteral(":ADC\\]"), n));
        QCOMPARE(sent(QStringLiteral("VOLT")).size(), n + 2);
    }
    else if (situation == QLatin1String("empty lockout") || situation == QLatin1String("empty volts") ||
             situation == QLatin1String("unwritten lockout")) {
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        const QVariant empty = situation == QLatin1String("unwritten lockout") ? QVariant() : QVariant(QVariant::Double);
        // The requests land within a poll; three polls later each has been taken.
        auto afterPolls = [&] { return waitForSent(QStringLiteral(":STATUS\\]"), 3 * n); };
        auto shownOn = [this](const QString& relative, int k) {
            const QVariant v = now(relative).value(k);
            return v.userType() == QMetaType::Bool && v.toBool();
        };
        if (situation != QLatin1String("empty volts")) {
            // Every zone starts locked out: zone 3 is neither released nor moved.
            line->clearLog();
            QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {50.0}, 2));
            QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {empty}, 2));
            QVERIFY(afterPolls());
            QCOMPARE(sent(QStringLiteral("SET POINT")), QStringList());
            QVERIFY(shownOn(QStringLiteral(".Actuator.ServiceMode"), 2));
            QCOMPARE(zoneStatus(2), 1);
        }
        else {
            line->clearLog();
            QVERIFY(request(QStringLiteral(".Actuator.DisplayInVolts"), {true}));
            QVERIFY(waitForSent(QStringLiteral(":VOLT:ON\\]"), n));
            line->clearLog();
            QVERIFY(request(QStringLiteral(".Actuator.DisplayInVolts"), {empty}));
            QVERIFY(afterPolls());
            QCOMPARE(sent(QStringLiteral(":VOLT:")), QStringList());
            QVERIFY(shownOn(QStringLiteral(".Actuator.DisplayInVolts"), 0));
        }
    }
    else if (situation == QLatin1String("join banks")) {
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {41.0, 42.0, 43.0, 44.0, 45.0}, 0));
        QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {false, true, false, true, false}, 0));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Setpoints"), [](const TarnVArray& v) {
            return v.size() == 15 && v.value(14).toDouble() == 45.0 && v.value(5).toDouble() == 41.0;
        }));
        const TarnVArray setpoints = now(QStringLiteral(".Actuator.Setpoints"));
        const TarnVArray service = now(QStringLiteral(".Actuator.ServiceMode"));
        for (int k = 5; k < 15; ++k) {
            QCOMPARE(setpoints.value(k).toDouble(), setpoints.value(k % 5).toDouble());
            QCOMPARE(service.value(k).toBool(), service.value(k % 5).toBool());
        }
    }
    else if (situation == QLatin1String("join banks refused")) {
        QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
        // Every update of the two publications, as their readers get them: the refused values
        // must not reach the elements of banks 2 and 3 even for a moment.
        std::atomic<int> handedOn{0};
        auto watch = [&](const QString& relative, const std::function<bool(const QVariant&)>& refused) {
            auto* s = new tarl::Subscription(harness->probe(), Pre + relative, 0, 0);
            QObject::connect(s, &tarl::SubscriberAbstract::UserAllUpdatesSignal,
                             [&handedOn, refused, zones](const QString&, const TarnVArray& values, int index,
                                                         const QVariant&) {
                                 for (int i = 0; i < values.size(); ++i)
                                     if (index + i >= zones && refused(values.at(i)))
                                         ++handedOn;
                             });
            s->Subscribe(QStringLiteral("join watch"));
            return std::unique_ptr<tarl::Subscription>(s);
        };
        const auto setpointsWatch = watch(QStringLiteral(".Actuator.Setpoints"), [](const QVariant& v) {
            bool ok = false;
            return !std::isfinite(v.toDouble(&ok)) || !ok;
        });
        const auto serviceWatch = watch(QStringLiteral(".Actuator.ServiceMode"),
                                        [](const QVariant& v) { return v.userType() != QMetaType::Bool; });
        line->clearLog();
        QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {std::numeric_limits<double>::quiet_NaN()}, 0));
        QVERIFY(request(QStringLiteral(".Actuator.ServiceMode"), {QStringLiteral("off")}, 1));
        // The requests land within a poll; three polls later each has been taken.
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 3 * n));
        QCOMPARE(handedOn.load(), 0);
        const TarnVArray setpoints = now(QStringLiteral(".Actuator.Setpoints"));
        const TarnVArray service = now(QStringLiteral(".Actuator.ServiceMode"));
        for (int b = 0; b < banks; ++b) {
            QCOMPARE(setpoints.value(b * zones).toDouble(), 40.0);
            QCOMPARE(service.value(b * zones + 1), QVariant(true));
        }
    }
    else if (situation == QLatin1String("past the end")) {
        unlockAll(n);
        // A zone that does not exist is refused, and the publication keeps its zones; a change
        // that runs past the last zone is taken for the zones it names.
        const struct {
            const char* relative;
            TarnVArray values;
            int index;
        } writes[] = {{".Actuator.Setpoints", {55.0}, 100},
                      {".Actuator.Setpoints", {55.0}, n},
                      {".Actuator.ServiceMode", {true}, n},
                      {".Actuator.Setpoints", {44.0, 66.0, 77.0}, n - 1},
                      {".Actuator.ZoneSelection", {3}, 1},
                      {".Actuator.StartCalibration", {true}, 1}};
        for (const auto& w : writes)
            QVERIFY(request(QLatin1String(w.relative), w.values, w.index));
        QVERIFY(waitFor(QStringLiteral(".Actuator.Setpoints"),
                        [n](const TarnVArray& v) { return v.value(n - 1).toDouble() == 44.0; }));
        QVERIFY(waitForSent(QStringLiteral("SET POINT"), 1));
        QCOMPARE(sent(QStringLiteral("SET POINT")).first(), QStringLiteral("[D06:SET POINT:044]"));
        for (const char* perZone : {".Actuator.Setpoints", ".Actuator.ServiceMode", ".Actuator.Feedbacks",
                                    ".Actuator.ZoneStatus"})
            QVERIFY2(now(QLatin1String(perZone)).size() == n, perZone);
        for (const char* single : {".Actuator.ZoneSelection", ".Actuator.StartCalibration"})
            QVERIFY2(now(QLatin1String(single)).size() == 1, single);
    }
    else {
        QFAIL("unknown situation");
    }
}

void TestDe485Sequencer::publicationsPerSystemType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QStringList sliceLip{".Actuator.SetSlopeOffset", ".Actuator.SetManualADCOffset"};
    const QStringList calibration{".Actuator.Position.Slope", ".Actuator.Position.Offset", ".Actuator.ADCOffset"};
    const QStringList edges{".Actuator.LowerEdges", ".Actuator.UpperEdges"};
    QTest::newRow("dilution") << 0 << edges << sliceLip + calibration;
    QTest::newRow("slice lip") << 1 << sliceLip + calibration << edges;
    QTest::newRow("coater") << 2 << calibration << sliceLip + edges;
}

void TestDe485Sequencer::publicationsPerSystemType()
{
    QFETCH(int, type);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    start(type, 2, 3, QVariantMap());
    if (QTest::currentTestFailed())
        return;
    for (const QString& name : present)
        QVERIFY2(harness->waitForPublication(Pre + name, StepWaitMs), qPrintable(name));
    // Per-zone publications: zones as columns, banks as rows; element 4 is zone 2 of bank 2.
    bool ok = false;
    const TarnVArray feedbacks = harness->waitForValue(
        Pre + QStringLiteral(".Actuator.Feedbacks"), [](const TarnVArray& v, int) { return v.size() == 6; }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(feedbacks.value(4).toDouble(), 40.0);
    // Wait for one more full poll before looking for the absent ones.
    line->clearLog();
    QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 6));
    for (const QString& name : absent)
        QVERIFY2(!harness->waitForPublication(Pre + name, 100), qPrintable(name));
}

void TestDe485Sequencer::traceLinesShowNamesAndValuesAsTheyAre_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("relative"); // the publication written to, none for the start-up
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<QString>("said");
    // An instance name may hold what reads as a place holder, and so may a requested text.
    QTest::newRow("first update, instance name holding %2")
        << "de%2" << QString() << 0 << QVariant() << "initial update of 'de%2.DE485.Actuator.ZoneStatus' ";
    QTest::newRow("refused flag, instance name holding %2")
        << "de%2" << ".Actuator.StartCalibration" << 0 << QVariant(QStringLiteral("off"))
        << "de%2.DE485.Actuator.StartCalibration off refused: not true or false";
    QTest::newRow("refused display switch, instance name holding %2")
        << "de%2" << ".Actuator.DisplayInVolts" << 0 << QVariant(QStringLiteral("off"))
        << "'de%2.DE485.Actuator.DisplayInVolts' refuses 'off': no value of type bool; false stays in force";
    QTest::newRow("refused service mode holding %2")
        << "de1" << ".Actuator.ServiceMode" << 2 << QVariant(QStringLiteral("on%2"))
        << "service mode on%2 of zone 3 refused: not a switch, true kept";
}

void TestDe485Sequencer::traceLinesShowNamesAndValuesAsTheyAre()
{
    QFETCH(QString, instance);
    QFETCH(QString, relative);
    QFETCH(int, index);
    QFETCH(QVariant, requested);
    QFETCH(QString, said);
    tarl::test::MessageCapture trace("tarn.de485tcpip");
    const int n = 3;
    start(0, 1, n, QVariantMap{{QStringLiteral(".VerboseLevel"), 1}}, instance);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
    if (!relative.isEmpty()) {
        line->clearLog();
        QVERIFY(request(relative, {requested}, index));
        // The request lands within a poll; three polls later it has been taken.
        QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 3 * n));
    }
    QVERIFY2(!trace.containing(said).isEmpty(), qPrintable(trace.matching(QRegularExpression(QStringLiteral("refused|initial update"))).join('\n')));
}

// A display switch that an installer linked to another plug-in's publication follows that
// source. A value written into it that is no switch is refused at the next STATUS answer and
// left there: writing the switch in force back would send it on to the source, over its value.
void TestDe485Sequencer::refusedDisplaySwitchLeftToItsSource()
{
    tarl::PLUGINID machineId = 0;
    tarl::test::FakePublisher* machine = nullptr;
    beforeLastLoad = [&](const QString& db) {
        QVERIFY(tarl::test::linkRow(db, QStringLiteral(".Actuator.DisplayInVolts"), QStringLiteral("machine.Value")));
        machine = tarl::test::startLinkSource(*harness, QStringLiteral("machine"), int(QVariant::Bool), false,
                                              &machineId);
    };
    const int n = 4;
    start(0, 1, n, QVariantMap());
    beforeLastLoad = nullptr;
    QVERIFY(machine);
    QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
    machine->settle(30000);
    machine->clearRequests();

    line->clearLog();
    QVERIFY(request(QStringLiteral(".Actuator.DisplayInVolts"), {QStringLiteral("maybe")}));
    // Two polls later the value has been looked at, and the displays were left as they are.
    QVERIFY(waitForSent(QStringLiteral(":STATUS\\]"), 2 * n));
    QCOMPARE(sent(QStringLiteral("VOLT")), QStringList());
    const QString written = tarl::test::writtenIntoSource(plugin, machine, false);
    QVERIFY2(written.isEmpty(), qPrintable(written));
}

// The actuator publications are not kept: a link loaded again starts from what the actuators
// tell, whatever operators wrote into the ones of the run before.
void TestDe485Sequencer::restartStartsFromWhatTheActuatorsTell()
{
    const int n = 4;
    start(1, 1, n, QVariantMap());
    QVERIFY(waitFor(QStringLiteral(".Actuator.ADCOffset"), [](const TarnVArray& v) { return !v.isEmpty(); }));
    const QVariant slope = now(QStringLiteral(".Actuator.Position.Slope")).value(2);
    const QVariant adcOffset = now(QStringLiteral(".Actuator.ADCOffset")).value(2);
    unlockAll(n);
    QVERIFY(request(QStringLiteral(".Actuator.Setpoints"), {48.0}, 1));
    QVERIFY(waitForSent(QStringLiteral("SET POINT"), 1));
    QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {3}));
    QVERIFY(request(QStringLiteral(".Actuator.Position.Slope"), {slope.toInt() + 7}, 2));
    QVERIFY(request(QStringLiteral(".Actuator.ADCOffset"), {adcOffset.toInt() + 7}, 2));
    QVERIFY(waitFor(QStringLiteral(".Actuator.ADCOffset"),
                    [&](const TarnVArray& v) { return v.value(2).toInt() == adcOffset.toInt() + 7; }));

    harness->unload(pluginId);
    const QString db = harness->tempPath() + QStringLiteral("/de1.de485tcpip.db");
    plugin = startLink(*harness, QStringLiteral("de1"), db, &pluginId);
    QVERIFY(harness->waitForPublication(Pre + QStringLiteral(".Actuator.ZoneStatus"), ConnectWaitMs + 4000));
    QVERIFY(waitFor(QStringLiteral(".Actuator.ADCOffset"), [](const TarnVArray& v) { return !v.isEmpty(); }));
    QCOMPARE(toList(now(QStringLiteral(".Actuator.ServiceMode"))), QVariantList({true, true, true, true}));
    QCOMPARE(now(QStringLiteral(".Actuator.ZoneSelection")).value(0).toInt(), 0);
    QCOMPARE(now(QStringLiteral(".Actuator.StartCalibration")).value(0).toBool(), false);
    // The setpoints start from the positions then read, the moved zone's among them.
    const QVariantList feedbacks = toList(now(QStringLiteral(".Actuator.Feedbacks")));
    QCOMPARE(feedbacks.value(1).toDouble(), 48.0);
    QCOMPARE(toList(now(QStringLiteral(".Actuator.Setpoints"))), feedbacks);
    QCOMPARE(now(QStringLiteral(".Actuator.Position.Slope")).value(2), slope);
    QCOMPARE(now(QStringLiteral(".Actuator.ADCOffset")).value(2), adcOffset);
}

void TestDe485Sequencer::watchdogWaitsForAWorkingLine_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("wanted");
    QTest::newRow("edge calibration") << ".Actuator.StartCalibration" << ":EDGE\\]";
    QTest::newRow("display in volts") << ".Actuator.DisplayInVolts" << ":VOLT:ON\\]";
}

// Timers are not exact (a coarse timer may run out a little early or late), so the watchdog of a
// sequence can run out while a line is still waiting out the last time-outs of its list. Here it
// is made to run out then: the STATUS list has every answer it will get, but the line is still
// busy, and an operator's command taken from that answer must still reach the actuators once the
// line is free, not be refused by it while its flag is reset as if done.
void TestDe485Sequencer::watchdogWaitsForAWorkingLine()
{
    QFETCH(QString, flag);
    QFETCH(QString, wanted);
    const int n = 6;
    // Zones 5 and 6 never answer: every list ends with two time-outs.
    beforeLastLoad = [this](const QString&) {
        line->actuator(id(0, 5))->silent = true;
        line->actuator(id(0, 6))->silent = true;
    };
    start(0, 1, n, QVariantMap());
    beforeLastLoad = nullptr;
    if (QTest::currentTestFailed())
        return;
    QVERIFY(waitForSent(QStringLiteral(":VOLT:OFF\\]"), n));
    de485::DE485TcpIpInstance* inst = nullptr;
    withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { inst = i; });
    QVERIFY(inst);

    QObject guard;
    bool fired = false;
    connect(line, &DeLineSimulator::requestReceived, &guard, [&](const QString& text) {
        if (fired || text != QLatin1String("[D05:STATUS]") || !now(flag).value(0).toBool())
            return;
        fired = true;
        QMetaObject::invokeMethod(inst, "sequenceWatchdogExpired", Qt::QueuedConnection);
    });
    line->clearLog();
    if (flag == QLatin1String(".Actuator.StartCalibration")) {
        QVERIFY(request(QStringLiteral(".Actuator.BankSelection"), {1}));
        QVERIFY(request(QStringLiteral(".Actuator.ZoneSelection"), {999}));
    }
    QVERIFY(request(flag, {true}));
    QVERIFY(waitForSent(wanted, n));
    QVERIFY(fired);
}

QTEST_MAIN(TestDe485Sequencer)
#include "tst_de485sequencer.moc"
