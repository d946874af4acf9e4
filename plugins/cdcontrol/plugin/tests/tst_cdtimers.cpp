// The time-driven side of an in-process CD control instance with short settings: link watchdogs
// fed by heart beats (the 60 s actuator watchdog shortened for the test), the simulation standing
// aside for a real actuator link, the pairing of two raw profiles and its 5 s wait, the
// remaining-delay countdown, sheet break from the plant and from the time-out, and the reel
// statistics rolling over.

#include "cdplugintestfixture.h"

#include "algo/profilestatistics.h"
#include "fakepublisher.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

using namespace cdtest;

namespace {

const QString Instance = QStringLiteral("cd1");

TarnVArray scan(int n, double scale = 1.0)
{
    TarnVArray values;
    for (int i = 0; i < 100; ++i)
        values.append(QVariant(scale * (45.0 + 2.0 * std::sin(0.3 * i) + 0.3 * std::sin(0.7 * i + 1.3 * n))));
    return values;
}

// Ends a connection to a test's locals on every way out of the test, failures included.
struct ScopedConnection {
    QMetaObject::Connection connection;
    ~ScopedConnection() { QObject::disconnect(connection); }
};

} // namespace

class TestCdTimers : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void actuatorWatchdog();
    void linkStatusStatedByTheControlOnly_data();
    void linkStatusStatedByTheControlOnly();
    void heartBeatThatIsNoNumber_data();
    void heartBeatThatIsNoNumber();
    void simulatedActuatorsKeepTheirLinkAlive();
    void simulationStandsAsideForRealActuators();
    void scannerWatchdogWithoutTimeout();
    void scannerWatchdogFollowsATimeoutChanged_data();
    void scannerWatchdogFollowsATimeoutChanged();
    void rawProfilePairing_data();
    void rawProfilePairing();
    void pairingWaitEndsAfterFiveSeconds();
    void remainingDelayCountsDown_data();
    void remainingDelayCountsDown();
    void remainingDelayAtItsEdges_data();
    void remainingDelayAtItsEdges();
    void sheetBreakFromThePlant();
    void sheetBreakOutlastsATimeoutWrittenAgain_data();
    void sheetBreakOutlastsATimeoutWrittenAgain();
    void safetyInputsHonouredDuringSimulation();
    void reelStatisticsRollOver();
    void reelAfterAGivenReelNumber();
    void reelMinimumReturnsWithAWiderMaximum();
    void reelMinimumHoldsWithoutAMaximum();
    void openReelOfAnInstanceGoneWithoutItsStop();
    void reelNumberAndTurnup();
    void reelsCountedPastTheLargestReelNumber();
    void reelOpenAtUnloadComesBack();
    void statisticsOfProfilesAtTheEdges_data();
    void statisticsOfProfilesAtTheEdges();
    void statisticsRowsTakeNumbersOnly_data();
    void statisticsRowsTakeNumbersOnly();
    void simulatedBeatComingBackThroughItsLink();
    void simulatedActuatorsKeepTheirSetpointsOverARestart_data();
    void simulatedActuatorsKeepTheirSetpointsOverARestart();
    void startWithTheSimulationOn_data();
    void startWithTheSimulationOn();
    void scannerPeerGoneAndBackInAnotherShape_data();
    void scannerPeerGoneAndBackInAnotherShape();
    void sheetBreakDuringAModeChange_data();
    void sheetBreakDuringAModeChange();
    void countdownCutShortByAnUnload();

private:
    int linesEndingWith(const QString& text) const
    {
        int n = 0;
        for (const QVariant& line : values(QStringLiteral(".Alarms.History")))
            n += line.toString().endsWith(text) ? 1 : 0;
        return n;
    }
    bool timerActive(int i)
    {
        bool active = false;
        runIn(plugin, [&] { active = in()->timers().at(i)->isActive(); });
        return active;
    }
    // Milliseconds the actuator link watchdog still has, -1 when it does not run.
    int watchdogRemaining()
    {
        int remaining = -1;
        runIn(plugin, [&] { remaining = in()->timers().at(ActuatorWatchdog)->remainingTime(); });
        return remaining;
    }
    // Two scans of a reel, each with its own profile, then the turn-up that closes the reel.
    void scanAReel(int reel)
    {
        runIn(plugin, [&] {
            for (int n = 0; n < 2; ++n) {
                cdcontrol::DoubleArray profile;
                for (int i = 0; i < 100; ++i)
                    profile.append(45.0 + std::sin(0.2 * i + n + reel));
                in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
                cdcontrol::DoubleArray mapped;
                mapped.append(profile.constData(), in()->NbrZones);
                in()->UpdateChangesMappedProfileAdjusted(mapped, 0, 0);
            }
        });
        write(QStringLiteral(".Machine.ReelTurnup"), true);
        write(QStringLiteral(".Machine.ReelTurnup"), false);
    }
    static constexpr int ActuatorWatchdog = 5;
    static constexpr int WatchdogMs = 300;
};

void TestCdTimers::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    load(Instance);
    QVERIFY(in());
    runIn(plugin, [&] { in()->setActuatorLinkWatchdogInterval(WatchdogMs); });
}

void TestCdTimers::cleanupTestCase()
{
    harness.reset();
}

void TestCdTimers::init()
{
    // Every test starts quiet: no simulation, no actuator cycle, no time-out, plain profile #1.
    stopCycles();
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.0);
    write(QStringLiteral(".Scanner.Profile.Mixing"), 0.0);
    write(QStringLiteral(".CdControl.Profile.Mode"), 0);
}

void TestCdTimers::actuatorWatchdog()
{
    const QString timeout = QStringLiteral("*** actuator link timeout, heart beat stopped ***");
    // The real request path of a link plug-in; back once the plug-in's thread has handled it.
    auto beat = [this](int v) {
        TarnVArray a;
        a.append(v);
        QVERIFY(harness->requestUpdate(Instance + QStringLiteral(".Actuator.Link.HeartBeat"), a, 0));
        runIn(plugin, [] {});
    };
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), false, 30000);
    const int before = linesEndingWith(timeout);
    beat(5);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), true, 30000);
    // A counter that stands still does not feed the watchdog: its time keeps running from the
    // first beat. (Gone, the watchdog reads -1, also below the half.)
    QTRY_VERIFY_WITH_TIMEOUT(watchdogRemaining() < WatchdogMs / 2, 30000);
    beat(5);
    QVERIFY2(watchdogRemaining() < WatchdogMs / 2, qPrintable(QString::number(watchdogRemaining())));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), false, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(linesEndingWith(timeout), before + 1, 30000);
    // Single shot: once it has fired, silence adds no further line.
    QVERIFY(!timerActive(ActuatorWatchdog));
    QCOMPARE(linesEndingWith(timeout), before + 1);
    // A new beat brings the link back.
    beat(6);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), true, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), false, 30000);
}

void TestCdTimers::linkStatusStatedByTheControlOnly_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("actuator link") << QStringLiteral(".Actuator.Link.StatusOK");
    QTest::newRow("scanner link") << QStringLiteral(".Scanner.Link.StatusOK");
}

// Only a heart beat that moves shows a link alive, only the watchdog shows it dead: a window or
// peer that writes the status is refused, either way, and the status in force stays.
void TestCdTimers::linkStatusStatedByTheControlOnly()
{
    QFETCH(QString, status);
    const bool inForce = value(status).toBool();
    for (const bool written : {!inForce, inForce}) {
        TarnVArray v;
        v.append(written);
        QCOMPARE(request(status, v), 0);
        QCOMPARE(value(status), QVariant(inForce));
    }
}

void TestCdTimers::heartBeatThatIsNoNumber_data()
{
    QTest::addColumn<QVariant>("beat");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("text") << QVariant(QStringLiteral("alive"));
}

void TestCdTimers::heartBeatThatIsNoNumber()
{
    QFETCH(QVariant, beat);
    const QString name = Instance + QStringLiteral(".Actuator.Link.HeartBeat");
    // A real beat, then silence until the watchdog has run out.
    static int next = 100;
    TarnVArray counter;
    counter.append(++next);
    QVERIFY(harness->requestUpdate(name, counter, 0));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), true, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), false, 30000);

    TarnVArray noNumber;
    noNumber.append(beat);
    QVERIFY(harness->requestUpdate(name, noNumber, 0));
    runIn(plugin, [] {});
    QCOMPARE(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), false);
    QVERIFY(!timerActive(ActuatorWatchdog));
}

void TestCdTimers::simulatedActuatorsKeepTheirLinkAlive()
{
    write(QStringLiteral(".Actuator.NoRealFeedbacks"), true);
    const int start = value(QStringLiteral(".Actuator.Link.HeartBeat")).toInt();
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.1);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.HeartBeat")).toInt() >= start + 3, 30000);
    // Longer than the shortened watchdog: the own beats keep the link alive.
    QTest::qWait(600);
    QCOMPARE(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), true);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
}

void TestCdTimers::simulationStandsAsideForRealActuators()
{
    const QString aside =
        QStringLiteral("^^^ CD control simulation stands aside, a real actuator link is alive ^^^");
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), false, 30000);
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.05);
    // The simulation publishes raw profiles while no real link is alive.
    auto rawUpdater = [this] {
        return observe(plugin, Instance + QStringLiteral(".Scanner.Profile.RawArray"));
    };
    QTRY_COMPARE_WITH_TIMEOUT(rawUpdater().lastUpdater.toString(), QStringLiteral("cdcontrol"), 30000);

    // A real link beats: the simulation stops publishing and says so once.
    const int asideBefore = linesEndingWith(aside);
    int beatValue = 100;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400) {
        write(QStringLiteral(".Actuator.Link.HeartBeat"), beatValue++);
        if (clock.elapsed() > 150)
            break;
        QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(linesEndingWith(aside), asideBefore + 1, 30000);
    const TarnVArray frozen = values(QStringLiteral(".Scanner.Profile.RawArray"));
    QTest::qWait(150);
    write(QStringLiteral(".Actuator.Link.HeartBeat"), beatValue++);
    QTest::qWait(150);
    QCOMPARE(vlist(values(QStringLiteral(".Scanner.Profile.RawArray"))), vlist(frozen));
    QCOMPARE(linesEndingWith(aside), asideBefore + 1);
    // Nor does an initialisation of the simulation send random setpoints to them.
    const TarnVArray setpoints = values(QStringLiteral(".Actuator.Setpoint.Array"));
    write(QStringLiteral(".Actuator.Link.HeartBeat"), beatValue++);
    write(QStringLiteral(".Simulation.Initialize"), true);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.Setpoint.Array"))), vlist(setpoints));
    QCOMPARE(linesEndingWith(aside), asideBefore + 2);

    // The real link times out: the simulation goes on.
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Actuator.Link.StatusOK")).toBool(), false, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(vlist(values(QStringLiteral(".Scanner.Profile.RawArray"))) != vlist(frozen),
                             30000);
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
}

void TestCdTimers::scannerWatchdogWithoutTimeout()
{
    const QString timeout = QStringLiteral("*** scanner link timeout, heart beat stopped ***");
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.3);
    const int before = linesEndingWith(timeout);
    write(QStringLiteral(".Scanner.Link.HeartBeat"), 41);
    QCOMPARE(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), false, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(linesEndingWith(timeout), before + 1, 30000);

    // A time-out of 0 runs no watchdog: beats set the link alive and it stays so, silently.
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.0);
    write(QStringLiteral(".Scanner.Link.HeartBeat"), 42);
    QCOMPARE(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), true);
    QVERIFY(!timerActive(6));
    QTest::qWait(300);
    QCOMPARE(linesEndingWith(timeout), before + 1);
    QCOMPARE(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), true);

    // A time-out set again watches the link shown alive: with no further beat it times out.
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.3);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), false, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(linesEndingWith(timeout), before + 2, 30000);
    QVERIFY(!timerActive(6));
    // A change of the time-out after the link timed out adds no further line.
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.2);
    QVERIFY(!timerActive(6));
    QCOMPARE(linesEndingWith(timeout), before + 2);
}

void TestCdTimers::scannerWatchdogFollowsATimeoutChanged_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("shortened") << 60.0 << 0.3;
    QTest::newRow("lengthened") << 10.0 << 60.0;
}

// The scanner profile time-out is changed between two beats of a scanner link: the watchdog
// counts from the last beat with the time-out in force, not with the one it was started with. A
// link that then never beats again is reported after the new time-out, not the old one (up to
// ten minutes); one still beating is not reported on the old, shorter time-out.
void TestCdTimers::scannerWatchdogFollowsATimeoutChanged()
{
    QFETCH(double, from);
    QFETCH(double, to);
    const QString timeout = QStringLiteral("*** scanner link timeout, heart beat stopped ***");
    const QString setting = QStringLiteral(".Scanner.Profile.Timeout");
    write(setting, from);
    const int before = linesEndingWith(timeout);
    write(QStringLiteral(".Scanner.Link.HeartBeat"), value(QStringLiteral(".Scanner.Link.HeartBeat")).toInt() + 1);
    QCOMPARE(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), true);
    write(setting, to);
    QVERIFY(timerActive(6));
    int remaining = -1;
    runIn(plugin, [&] { remaining = in()->timers().at(6)->remainingTime(); });
    // What is left is the new time-out less the time since the beat (a timer may report a few
    // per cent more than it was given).
    QVERIFY2(remaining <= int(to * 1100), qPrintable(QString::number(remaining)));
    QVERIFY2(remaining > int(to * 1000) - 10000, qPrintable(QString::number(remaining)));
    QCOMPARE(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), true);
    if (to < from) {
        QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), false, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(linesEndingWith(timeout), before + 1, 10000);
    }
    // Written again as it stands, the time-out leaves the watchdog's time as it runs.
    runIn(plugin, [&] { remaining = in()->timers().at(6)->remainingTime(); });
    write(setting, to);
    int again = -1;
    runIn(plugin, [&] { again = in()->timers().at(6)->remainingTime(); });
    QVERIFY2(again <= remaining, qPrintable(QStringLiteral("%1 then %2").arg(remaining).arg(again)));
    write(setting, 0.0);
    QVERIFY(!timerActive(6));
}

void TestCdTimers::rawProfilePairing_data()
{
    QTest::addColumn<double>("mixing");
    QTest::addColumn<int>("mode");
    // 1 and 2: accepted profiles; r: a refused profile #1; m and M: the mixing set to 0 % and
    // 100 %; p: plain profiles (mode 0); s: no scan in time (sheet break); e: the wait for a
    // partner runs out
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("calculations");
    QTest::addColumn<bool>("waiting");

    QTest::newRow("mixing 0: each #1 at once") << 0.0 << 0 << "11" << 2 << false;
    QTest::newRow("mixing 0: #2 unused") << 0.0 << 0 << "22" << 0 << false;
    QTest::newRow("mixing 100: each #2 at once") << 100.0 << 0 << "22" << 2 << false;
    QTest::newRow("mixing 100: #1 unused") << 100.0 << 0 << "1" << 0 << false;
    QTest::newRow("mixing 50: #1 waits") << 50.0 << 0 << "1" << 0 << true;
    QTest::newRow("mixing 50: pair") << 50.0 << 0 << "12" << 1 << false;
    QTest::newRow("mixing 50: #2 first") << 50.0 << 0 << "21" << 1 << false;
    QTest::newRow("mixing 50: two #1") << 50.0 << 0 << "11" << 1 << false;
    QTest::newRow("mixing 50: refused drops the wait") << 50.0 << 0 << "1r2" << 0 << true;
    QTest::newRow("moisture mode pairs") << 0.0 << 1 << "12" << 1 << false;
    // A wait that runs out goes on with the profile that came, when that profile is used under
    // the mixing and mode in force then; one that the setting now leaves unused would run the
    // chain on its partner from the pair before, a scan that counted already.
    QTest::newRow("moisture mode: the wait runs out, #1 goes on") << 0.0 << 1 << "121e" << 2 << false;
    QTest::newRow("mixing 50 then 0: the waiting #1 goes on") << 50.0 << 0 << "1me" << 1 << false;
    QTest::newRow("mixing 50 then 100: the waiting #1 is unused") << 50.0 << 0 << "211Me" << 1 << false;
    QTest::newRow("mixing 50 then 0: the waiting #2 is unused") << 50.0 << 0 << "212me" << 1 << false;
    QTest::newRow("moisture then plain mode: the waiting #2 is unused") << 0.0 << 1 << "122pe" << 1 << false;
    // A profile that runs the chain on its own ends a wait begun under the mixing before: at
    // its end the waiting profile would run the chain once more, an extra count to the action.
    QTest::newRow("mixing 50 then 0: #1 ends the wait") << 50.0 << 0 << "1m1" << 1 << false;
    // A scan waiting for its partner was measured before the break: it neither opens the reel
    // after it nor reaches the control, and no partner is missing any more.
    QTest::newRow("moisture mode: break drops the wait") << 0.0 << 1 << "1s" << 0 << false;
    QTest::newRow("mixing 50: break drops the wait") << 50.0 << 0 << "1s" << 0 << false;
    QTest::newRow("moisture mode: pair after a break") << 0.0 << 1 << "1s12" << 1 << false;
}

void TestCdTimers::rawProfilePairing()
{
    QFETCH(double, mixing);
    QFETCH(int, mode);
    QFETCH(QString, sequence);
    QFETCH(int, calculations);
    QFETCH(bool, waiting);

    write(QStringLiteral(".Scanner.Profile.Mixing"), mixing);
    write(QStringLiteral(".CdControl.Profile.Mode"), mode);
    runIn(plugin, [&] { in()->timers().at(1)->stop(); });
    // Every calculated scanner profile goes out as a row of the scanner profile history (a sheet
    // break adds the empty mark of a reel's end, no profile).
    CdControlPublication* history = find(QStringLiteral(".Scanner.Profile.History"));
    QVERIFY(history);
    int rows = 0;
    ScopedConnection connection{QObject::connect(
        history, &tarl::Publication::NotifyUpdatePluginsSignal, history,
        [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int, int, const QVariant&) {
            if (!v.isEmpty() && !v.at(0).isNull())
                ++rows;
        },
        Qt::DirectConnection)};
    static int n = 0;
    for (const QChar c : sequence) {
        ++n;
        if (c == QLatin1Char('1'))
            write(QStringLiteral(".Scanner.Profile.RawArray"), scan(n));
        else if (c == QLatin1Char('2'))
            write(QStringLiteral(".Scanner.Profile2.RawArray"), scan(n, 1.08));
        else if (c == QLatin1Char('m'))
            write(QStringLiteral(".Scanner.Profile.Mixing"), 0.0);
        else if (c == QLatin1Char('M'))
            write(QStringLiteral(".Scanner.Profile.Mixing"), 100.0);
        else if (c == QLatin1Char('p'))
            write(QStringLiteral(".CdControl.Profile.Mode"), 0);
        else if (c == QLatin1Char('e'))
            runIn(plugin, [&] {
                QTimer* wait = in()->timers().at(1);
                QVERIFY(wait->isActive());
                wait->stop();
                in()->ScannerProfileDelayTriggered();
            });
        else if (c == QLatin1Char('s'))
            runIn(plugin, [&] { in()->ScannerProfileTimeoutTriggered(); });
        else
            write(QStringLiteral(".Scanner.Profile.RawArray"), varray({QStringLiteral("bad")}));
    }
    QObject::disconnect(connection.connection);
    QCOMPARE(rows, calculations);
    QCOMPARE(timerActive(1), waiting);
    runIn(plugin, [&] { in()->timers().at(1)->stop(); });
}

void TestCdTimers::pairingWaitEndsAfterFiveSeconds()
{
    const QString failure = QStringLiteral("*** scanner profile raw array synchronization failure ***");
    write(QStringLiteral(".Scanner.Profile.Mixing"), 50.0);
    const int before = linesEndingWith(failure);
    write(QStringLiteral(".Scanner.Profile.RawArray"), scan(900));
    QVERIFY(timerActive(1));
    QTRY_COMPARE_WITH_TIMEOUT(linesEndingWith(failure), before + 1, 30000);
    QVERIFY(!timerActive(1));
}

void TestCdTimers::remainingDelayCountsDown_data()
{
    QTest::addColumn<bool>("waitForPositioned");
    QTest::newRow("transport delay only") << false;
    QTest::newRow("waiting for positioned first") << true;
}

void TestCdTimers::remainingDelayCountsDown()
{
    QFETCH(bool, waitForPositioned);
    write(QStringLiteral(".Actuator.WaitForPositioned"), waitForPositioned);
    QList<double> seen;
    CdControlPublication* remaining = find(QStringLiteral(".Machine.RemainingDelay"));
    const ScopedConnection connection{QObject::connect(
        remaining, &tarl::Publication::NotifyUpdatePluginsSignal, remaining,
        [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int, int, const QVariant&) {
            seen << v.value(0).toDouble();
        },
        Qt::DirectConnection)};
    bool started = false;
    runIn(plugin, [&] {
        // Zones at rest where they were sent: positioned.
        in()->ActuatorFeedbackArray = in()->ActuatorSetpointArray;
        in()->MachineTransportDelay = 2.0;
        in()->ControlActionPending = true;
        started = in()->StartMachineRemainingDelay();
    });
    QVERIFY(started);
    QTRY_VERIFY_WITH_TIMEOUT(!timerActive(4), 30000);
    // The zones are positioned at the first tick: the wait ends and the delay counts.
    const QList<double> expected =
        waitForPositioned ? QList<double>{200.0, 2.0, 1.0, 0.0} : QList<double>{2.0, 1.0, 0.0};
    QCOMPARE(seen, expected);
    bool pending = true;
    runIn(plugin, [&] { pending = in()->ControlActionPending; });
    QVERIFY2(!pending, "the expiry ends the pending action");
    write(QStringLiteral(".Actuator.WaitForPositioned"), false);
}

void TestCdTimers::remainingDelayAtItsEdges_data()
{
    QTest::addColumn<double>("transportDelay");
    QTest::addColumn<bool>("waitForPositioned");
    QTest::addColumn<double>("waitLeft"); // the wait's seconds left before the first tick (NaN: as started)
    QTest::addColumn<bool>("waitSwitchedOff"); // during the wait
    QTest::addColumn<QList<double>>("shown");
    const double asStarted = std::numeric_limits<double>::quiet_NaN();
    // Below a second the delay runs out at the first tick.
    QTest::newRow("delay of half a second") << 0.5 << false << asStarted << false << QList<double>{0.5, 0.0};
    // Never positioned: when the wait has run out, the transport delay counts from its start.
    QTest::newRow("wait runs out unpositioned") << 2.0 << true << 1.0 << false
                                                << QList<double>{200.0, 2.0, 1.0, 0.0};
    // The wait switched off keeps its limit and runs out without a transport-delay phase.
    QTest::newRow("wait switched off") << 30.0 << true << 2.0 << true << QList<double>{200.0, 1.0, 0.0};
}

void TestCdTimers::remainingDelayAtItsEdges()
{
    QFETCH(double, transportDelay);
    QFETCH(bool, waitForPositioned);
    QFETCH(double, waitLeft);
    QFETCH(bool, waitSwitchedOff);
    QFETCH(QList<double>, shown);
    write(QStringLiteral(".Actuator.WaitForPositioned"), waitForPositioned);
    const auto restore = qScopeGuard([&] { write(QStringLiteral(".Actuator.WaitForPositioned"), false); });
    QList<double> seen;
    CdControlPublication* remaining = find(QStringLiteral(".Machine.RemainingDelay"));
    CdControlPublication* wait = find(QStringLiteral(".Actuator.WaitForPositioned"));
    const ScopedConnection connection{QObject::connect(
        remaining, &tarl::Publication::NotifyUpdatePluginsSignal, remaining,
        [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int, int, const QVariant&) {
            seen << v.value(0).toDouble();
        },
        Qt::DirectConnection)};
    int expired = 0;
    bool started = false;
    runIn(plugin, [&] {
        // Every zone far from its setpoint: none is positioned.
        for (int i = 0; i < in()->ActuatorFeedbackArray.size() && i < in()->ActuatorSetpointArray.size(); ++i)
            in()->ActuatorFeedbackArray[i] = in()->ActuatorSetpointArray[i] + 500.0;
        in()->MachineTransportDelay = transportDelay;
        in()->ControlActionPending = true;
        started = in()->StartMachineRemainingDelay();
        if (!std::isnan(waitLeft))
            in()->MachineRemainingDelay = waitLeft;
        if (waitSwitchedOff) {
            TarnVArray off{false};
            wait->Update(off, 0, QVariant(QStringLiteral("test")));
            emit wait->RequestedUpdateCompleted(off, 0, QVariant(QStringLiteral("test")));
        }
    });
    QVERIFY(started);
    QTRY_VERIFY_WITH_TIMEOUT(!timerActive(4), 30000);
    runIn(plugin, [&] { expired = in()->ControlActionPending ? 0 : 1; });
    QCOMPARE(seen, shown);
    QCOMPARE(expired, 1);
}

void TestCdTimers::sheetBreakFromThePlant()
{
    const QString line = QStringLiteral("*** sheet break indicated by QCS/DCS ***");
    write(QStringLiteral(".Scanner.Profile.Timeout"), 60.0);
    runIn(plugin, [&] { in()->ControlCounter = 1; });
    const int before = linesEndingWith(line);
    write(QStringLiteral(".Machine.SheetBreak"), true);
    write(QStringLiteral(".Machine.SheetBreak"), true);
    QCOMPARE(linesEndingWith(line), before + 1);
    // The time-out reaction ran: timer stopped, counter reloaded, no time-out line of its own.
    QVERIFY(!timerActive(0));
    QCOMPARE(value(QStringLiteral(".CdControl.Counter")).toInt(), in()->FilterDepthMinimum);
    QVERIFY(values(QStringLiteral(".Alarms.History")).value(0).toString().endsWith(line));
    write(QStringLiteral(".Machine.SheetBreak"), false);
    QVERIFY(values(QStringLiteral(".Alarms.History"))
                .value(0)
                .toString()
                .endsWith(QStringLiteral("^^^ paper on reel indicated by QCS/DCS ^^^")));
}

void TestCdTimers::sheetBreakOutlastsATimeoutWrittenAgain_data()
{
    QTest::addColumn<bool>("fromThePlant");
    QTest::addColumn<double>("timeout");
    QTest::newRow("signalled by the plant") << true << 60.0;
    QTest::newRow("profile time-out") << false << 0.3;
}

// A sheet break stops the profile time-out until a valid profile comes in again. A source that
// writes the time-out at every poll, unchanged, must not start it again meanwhile: at every run
// the break would be taken up anew, the counter reloaded and the reel closed again, with an
// empty row marked in every profile history.
void TestCdTimers::sheetBreakOutlastsATimeoutWrittenAgain()
{
    QFETCH(bool, fromThePlant);
    QFETCH(double, timeout);
    const QString setting = QStringLiteral(".Scanner.Profile.Timeout");
    write(setting, timeout);
    QVERIFY(timerActive(0));
    if (fromThePlant)
        write(QStringLiteral(".Machine.SheetBreak"), true);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Machine.SheetBreak")).toBool(), true, 30000);
    QVERIFY(!timerActive(0));
    for (int poll = 0; poll < 3; ++poll) {
        write(setting, timeout);
        QVERIFY(!timerActive(0));
    }
    // A value that is no time-out leaves it as it stands too.
    write(setting, qQNaN());
    QVERIFY(!timerActive(0));
    QCOMPARE(value(setting).toDouble(), timeout);
    write(QStringLiteral(".Machine.SheetBreak"), false);
    QCOMPARE(value(QStringLiteral(".Machine.SheetBreak")).toBool(), false);
}

void TestCdTimers::safetyInputsHonouredDuringSimulation()
{
    const QString note = QStringLiteral("^^^ CD control simulation is on, the indication is honoured ^^^");
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 100.0);
    write(QStringLiteral(".Actuator.SystemRetracted"), true);
    QCOMPARE(in()->ActuatorSystemRetracted, true);
    QCOMPARE(value(QStringLiteral(".Actuator.SystemRetracted")).toBool(), true);
    const TarnVArray history = values(QStringLiteral(".Alarms.History"));
    QVERIFY(history.value(0).toString().endsWith(note));
    QVERIFY(history.value(1).toString().endsWith(
        QStringLiteral("*** system (beam..) retracted indicated by PLC/DCS ***")));
    write(QStringLiteral(".Actuator.BreakerTripped"), true);
    QCOMPARE(in()->ActuatorBreakerTripped, true);
    write(QStringLiteral(".Actuator.SystemRetracted"), false);
    write(QStringLiteral(".Actuator.BreakerTripped"), false);
    QVERIFY(values(QStringLiteral(".Alarms.History"))
                .value(0)
                .toString()
                .endsWith(QStringLiteral("^^^ breaker ON indicated by PLC/DCS ^^^")));
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
}

void TestCdTimers::reelAfterAGivenReelNumber()
{
    // The reel number given by the mill system is the one the next reel counts on from.
    write(QStringLiteral(".Machine.ReelMinScans"), 1);
    write(QStringLiteral(".Machine.ReelNumber"), QVariant(quint64(5000)));
    for (int reel = 0; reel < 2; ++reel) {
        scanAReel(reel);
        QCOMPARE(value(QStringLiteral(".Machine.ReelNumber")).toULongLong(), quint64(5001 + reel));
        for (const char* history : {".Scanner.Profile.History2D", ".MappedProfile.History2D"})
            QCOMPARE(values(QLatin1String(history)).value(0).toULongLong(), quint64(5000 + reel));
        QCOMPARE(values(QStringLiteral(".Scanner.Profile.Stats2D")).value(0).toULongLong(),
                 quint64(5000 + reel));
    }
    write(QStringLiteral(".Machine.ReelMinScans"), 20);
}

void TestCdTimers::reelStatisticsRollOver()
{
    write(QStringLiteral(".Machine.ReelMaxScans"), 2);
    write(QStringLiteral(".Machine.ReelMinScans"), 1);
    write(QStringLiteral(".Machine.ReelMaxScans"), 401); // refused, the 2 stays
    QCOMPARE(value(QStringLiteral(".Machine.ReelMaxScans")).toInt(), 2);
    const quint64 reel = value(QStringLiteral(".Machine.ReelNumber")).toULongLong();
    const TarnVArray historyBefore = values(QStringLiteral(".Scanner.Profile.History2D"));
    QCOMPARE(historyBefore.size(), 480);

    // Three distinct adjusted profiles: the third closes the reel of two scans.
    for (int n = 0; n < 3; ++n) {
        runIn(plugin, [&] {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
        });
    }
    QCOMPARE(value(QStringLiteral(".Machine.ReelNumber")).toULongLong(), reel + 1);
    const TarnVArray history = values(QStringLiteral(".Scanner.Profile.History2D"));
    QCOMPARE(history.value(0).toULongLong(), reel);
    // The older rows moved down by one.
    for (int i = 0; i < 464; ++i)
        QCOMPARE(history.value(16 + i), historyBefore.value(i));
    const TarnVArray scanRow = values(QStringLiteral(".Scanner.Profile.Stats2D"));
    QCOMPARE(scanRow.value(0).toULongLong(), reel + 1);
    // The reel number is a real there, as every element of both statistics publications.
    for (const TarnVArray& row : {history, scanRow})
        for (int i = 0; i < 16; ++i)
            QCOMPARE(row.value(i).userType(), int(QMetaType::Double));
    // The change of reel is marked in the profile histories: an empty first value.
    QVERIFY(!values(QStringLiteral(".Scanner.Profile.History")).value(0).isValid() ||
            values(QStringLiteral(".Scanner.Profile.History")).value(0).isNull());
    write(QStringLiteral(".Machine.ReelMaxScans"), 200);
    write(QStringLiteral(".Machine.ReelMinScans"), 20);
}

void TestCdTimers::reelMinimumReturnsWithAWiderMaximum()
{
    // A fresh reel, so that only the scans below count.
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    // A maximum below the minimum holds the minimum down; widened again, the minimum shown is
    // the one in force, and a reel of fewer scans adds no history row.
    write(QStringLiteral(".Machine.ReelMaxScans"), 2);
    write(QStringLiteral(".Machine.ReelMinScans"), 20);
    write(QStringLiteral(".Machine.ReelMaxScans"), 200);
    QCOMPARE(value(QStringLiteral(".Machine.ReelMinScans")).toInt(), 20);
    const TarnVArray historyBefore = values(QStringLiteral(".Scanner.Profile.History2D"));
    runIn(plugin, [&] {
        for (int n = 0; n < 3; ++n) {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
        }
    });
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.History2D")), historyBefore);
}

void TestCdTimers::reelMinimumHoldsWithoutAMaximum()
{
    // A fresh reel, so that only the scans below count.
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    // A maximum of 0 sets no limit below the statistics' capacity: the minimum shown stays the
    // one in force, so a reel of fewer scans adds no history row and keeps its number.
    write(QStringLiteral(".Machine.ReelMinScans"), 20);
    write(QStringLiteral(".Machine.ReelMaxScans"), 0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelMaxScans")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelMinScans")).toInt(), 20);
    const quint64 reel = value(QStringLiteral(".Machine.ReelNumber")).toULongLong();
    const TarnVArray historyBefore = values(QStringLiteral(".Scanner.Profile.History2D"));
    runIn(plugin, [&] {
        for (int n = 0; n < 5; ++n) {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
        }
    });
    // The five scans are one reel so far.
    int scans = 0;
    runIn(plugin, [&] { scans = in()->scannerProfileStatistics()->profileCount(); });
    QCOMPARE(scans, 5);
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.History2D")), historyBefore);
    QCOMPARE(value(QStringLiteral(".Machine.ReelNumber")).toULongLong(), reel);
    write(QStringLiteral(".Machine.ReelMaxScans"), 200);
}

void TestCdTimers::openReelOfAnInstanceGoneWithoutItsStop()
{
    // The statistics close their open reel when they go, which reaches the instance's history
    // publications: those must still be there, or be known gone.
    const QString other = QStringLiteral("cdnostop");
    runIn(plugin, [&] {
        auto* extra = new CdControlInstance(plugin, other);
        extra->start();
        TarnVArray one;
        one.append(1);
        extra->UpdateMachineReelMinScans(one, 0, QVariant());
        for (int n = 0; n < 2; ++n) {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            extra->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
        }
        delete extra;
    });
    QCOMPARE(publicationNames(harness->probe(), other + '.'), QStringList());
}

void TestCdTimers::reelNumberAndTurnup()
{
    write(QStringLiteral(".Machine.ReelNumber"), QVariant(quint64(4294967296ULL)));
    QCOMPARE(value(QStringLiteral(".Machine.ReelNumber")).toULongLong(), quint64(4294967296ULL));
    bool ok = true;
    quint64 reel = 0;
    runIn(plugin, [&] { reel = in()->MachineReelNumber; });
    QCOMPARE(reel, quint64(4294967296ULL));
    // 0 is no reel: the number in force is shown again.
    write(QStringLiteral(".Machine.ReelNumber"), 0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelNumber")).toULongLong(&ok), quint64(4294967296ULL));
    // Turn-up: true, true starts one reel (statistics numbering needs a closed reel with scans,
    // so the count of new reels shows in the history marks of the profile histories).
    int marks = 0;
    CdControlPublication* history = find(QStringLiteral(".Actuator.Mode.History"));
    QVERIFY(history);
    ScopedConnection connection{QObject::connect(
        history, &tarl::Publication::NotifyUpdatePluginsSignal, history, [&] { ++marks; },
        Qt::DirectConnection)};
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    QObject::disconnect(connection.connection);
    QCOMPARE(marks, 2);
}

void TestCdTimers::reelsCountedPastTheLargestReelNumber()
{
    // The largest reel number taken is 2^53 - 1, the last a real holds apart from its neighbours.
    // The reels counted on from it must keep numbers of their own that the plug-in takes again.
    const quint64 largest = (quint64(1) << 53) - 1;
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    write(QStringLiteral(".Machine.ReelMinScans"), 1);
    write(QStringLiteral(".Machine.ReelNumber"), QVariant(largest));
    QCOMPARE(value(QStringLiteral(".Machine.ReelNumber")).toULongLong(), largest);
    QList<quint64> shown{largest};
    for (int reel = 0; reel < 2; ++reel) {
        scanAReel(reel);
        const quint64 now = value(QStringLiteral(".Machine.ReelNumber")).toULongLong();
        QVERIFY2(!shown.contains(now), qPrintable(QString::number(now)));
        shown << now;
        // The reel that closed is the newest history row, under the number it had.
        for (const char* history : {".Scanner.Profile.History2D", ".MappedProfile.History2D"})
            QCOMPARE(quint64(values(QLatin1String(history)).value(0).toDouble()), shown.at(reel));
        // (Read as a real: Qt rounds a real near 2^53 up when it turns it into a whole number.)
        QCOMPARE(quint64(values(QStringLiteral(".Scanner.Profile.Stats2D")).value(0).toDouble()), shown.at(reel));
        // What the plug-in counted is a reel number it takes again (as at the next start).
        write(QStringLiteral(".Machine.ReelNumber"), QVariant(now));
        quint64 inForce = 0;
        runIn(plugin, [&] { inForce = in()->MachineReelNumber; });
        QCOMPARE(inForce, now);
    }
    write(QStringLiteral(".Machine.ReelMinScans"), 20);
}

// Unloading closes the open reel: its row and the next reel number are written on the way out and
// are what the next load shows, so a reel cut short by a restart is not lost.
void TestCdTimers::reelOpenAtUnloadComesBack()
{
    const QString other = QStringLiteral("cdunload");
    const QString database = harness->tempPath() + QStringLiteral("/cdunload.cdcontrol.db");
    auto first = startInstance(other, database);
    CdControlInstance* cd = first.first->instance();
    QVERIFY(cd);
    TarnVArray scanRow;
    runIn(first.first, [&] {
        cd->UpdateMachineReelMinScans(TarnVArray{QVariant(2)}, 0, QVariant());
        cd->UpdateMachineReelNumber(TarnVArray{QVariant(quint64(77))}, 0, QVariant());
        for (int n = 0; n < 3; ++n) {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < cd->NbrDataboxes; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            cd->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
            cdcontrol::DoubleArray mapped;
            mapped.append(profile.constData(), cd->NbrZones);
            cd->UpdateChangesMappedProfileAdjusted(mapped, 0, 0);
        }
    });
    const TarnVArray scannerScan = observe(first.first, other + ".Scanner.Profile.Stats2D").values;
    const TarnVArray mappedScan = observe(first.first, other + ".MappedProfile.Stats2D").values;
    QCOMPARE(scannerScan.value(0).toDouble(), 77.0);
    QCOMPARE(scannerScan.value(1).toDouble(), 3.0);
    harness->unload(first.second);

    auto second = startInstance(other, database);
    QVERIFY(second.first->instance());
    const struct {
        const char* history;
        TarnVArray lastScan;
    } reels[] = {{".Scanner.Profile.History2D", scannerScan}, {".MappedProfile.History2D", mappedScan}};
    for (const auto& r : reels) {
        const TarnVArray history = observe(second.first, other + r.history).values;
        QCOMPARE(history.size(), 480);
        for (int i = 0; i < 16; ++i)
            QVERIFY2(history.at(i).toDouble() == r.lastScan.value(i).toDouble(),
                     qPrintable(QStringLiteral("%1 value %2").arg(r.history).arg(i)));
        // Only the one reel: the row below is still empty.
        QCOMPARE(history.at(16).toDouble(), 0.0);
    }
    QCOMPARE(observe(second.first, other + ".Machine.ReelNumber").values.value(0).toULongLong(), quint64(78));
    quint64 reel = 0;
    runIn(second.first, [&] { reel = second.first->instance()->MachineReelNumber; });
    QCOMPARE(reel, quint64(78));
    harness->unload(second.second);
}

void TestCdTimers::statisticsOfProfilesAtTheEdges_data()
{
    QTest::addColumn<QList<double>>("pattern");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("gaps") << QList<double>{45.0, nan, 46.0, nan};
    QTest::newRow("infinities") << QList<double>{45.0, inf, 46.0, -inf};
    QTest::newRow("all equal") << QList<double>{45.0};
}

// Gaps and infinities in a profile are left out of its statistics; a flat profile has a range
// and spread of 0: every element of the scan and reel rows stays a finite number.
void TestCdTimers::statisticsOfProfilesAtTheEdges()
{
    QFETCH(QList<double>, pattern);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    write(QStringLiteral(".Machine.ReelMinScans"), 1);
    runIn(plugin, [&] {
        for (int n = 0; n < 3; ++n) {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(pattern.at(i % pattern.size()) + (i == 0 ? n : 0));
            in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
            cdcontrol::DoubleArray mapped;
            mapped.append(profile.constData(), in()->NbrZones);
            in()->UpdateChangesMappedProfileAdjusted(mapped, 0, 0);
        }
    });
    write(QStringLiteral(".Machine.ReelTurnup"), true);
    write(QStringLiteral(".Machine.ReelTurnup"), false);
    for (const char* name : {".Scanner.Profile.Stats2D", ".MappedProfile.Stats2D", ".Scanner.Profile.History2D",
                             ".MappedProfile.History2D"}) {
        const TarnVArray row = values(QLatin1String(name));
        QVERIFY(row.size() >= 16);
        for (int i = 0; i < 16; ++i)
            QVERIFY2(std::isfinite(row.at(i).toDouble()),
                     qPrintable(QStringLiteral("%1 element %2: %3").arg(name).arg(i).arg(row.at(i).toString())));
    }
    write(QStringLiteral(".Machine.ReelMinScans"), 20);
}


void TestCdTimers::statisticsRowsTakeNumbersOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<bool>("taken");

    const QString history = QStringLiteral(".Scanner.Profile.History2D");
    QTest::newRow("word") << history << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("empty") << history << QVariant() << false;
    QTest::newRow("NaN") << QStringLiteral(".MappedProfile.History2D")
                         << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("infinity") << QStringLiteral(".MappedProfile.Stats2D")
                              << QVariant(std::numeric_limits<double>::infinity()) << false;
    QTest::newRow("word in the scan row") << QStringLiteral(".Scanner.Profile.Stats2D")
                                          << QVariant(QStringLiteral("x")) << false;
    // A number is a request like any other into the scan row (the next scan states the row
    // again), held as a real; the row of a reel that is closed takes none.
    QTest::newRow("number as text") << QStringLiteral(".Scanner.Profile.Stats2D") << QVariant(QStringLiteral("12.5"))
                                    << true;
    QTest::newRow("number into a closed reel") << history << QVariant(12.5) << false;
}

// A request into a row of the 2-D statistics that is no finite number is refused: it would stand
// in the reel's row as it came, go on down the history, and come back as 0 at the next start.
void TestCdTimers::statisticsRowsTakeNumbersOnly()
{
    QFETCH(QString, name);
    QFETCH(QVariant, requested);
    QFETCH(bool, taken);

    const int element = 3;
    const TarnVArray before = values(name);
    QVERIFY(before.size() > element);
    QCOMPARE(request(name, TarnVArray{requested}, element), taken ? 1 : 0);
    const TarnVArray after = values(name);
    QCOMPARE(after.size(), before.size());
    if (taken) {
        QCOMPARE(after.at(element).userType(), int(QMetaType::Double));
        QCOMPARE(after.at(element).toDouble(), requested.toDouble());
    }
    else {
        QCOMPARE(after.at(element), before.at(element));
    }
    for (int i = 0; i < after.size(); ++i)
        if (i != element)
            QCOMPARE(after.at(i), before.at(i));
}

// An installer linked the actuator heart beat to a link plug-in's counter, and the actuators are
// simulated. Our simulated beat goes on to that counter and comes back through the link: it is our
// own beat, not a real link, and the simulated scanner goes on. A beat the link counts itself is
// a real link, and the simulation stands aside for it.
void TestCdTimers::simulatedBeatComingBackThroughItsLink()
{
    const QString instance = QStringLiteral("echo");
    const QString aside =
        QStringLiteral("^^^ CD control simulation stands aside, a real actuator link is alive ^^^");
    const QString database = harness->tempPath() + QStringLiteral("/echo.cdcontrol.db");
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, QStringLiteral(".Actuator.Link.HeartBeat"),
                                QStringLiteral("link.Value")));
    tarl::PLUGINID linkId = -1;
    auto* link =
        tarl::test::startLinkSource(*harness, QStringLiteral("link"), int(QVariant::Int), QVariant(7), &linkId);
    const auto cd = startInstance(instance, database);
    CdControlInstance* echo = cd.first->instance();
    QVERIFY(echo);
    auto publication = [&](const QString& relative) {
        CdControlPublication* found = nullptr;
        for (CdControlPublication* p : echo->ownedPublications())
            if (p->getName() == instance + relative)
                found = p;
        return found;
    };
    auto set = [&](const QString& relative, const QVariant& v) {
        CdControlPublication* p = publication(relative);
        QVERIFY2(p, qPrintable(relative));
        runIn(cd.first, [&] {
            TarnVArray values;
            values.append(v);
            p->Update(values, 0, QVariant(QStringLiteral("test")));
            emit p->RequestedUpdateCompleted(values, 0, QVariant(QStringLiteral("test")));
        });
    };
    auto asideLines = [&] {
        int n = 0;
        for (const QVariant& line : observe(cd.first, instance + QStringLiteral(".Alarms.History")).values)
            n += line.toString().endsWith(aside) ? 1 : 0;
        return n;
    };
    auto beat = [&] {
        return observe(cd.first, instance + QStringLiteral(".Actuator.Link.HeartBeat")).values.value(0).toInt();
    };
    auto rawUpdater = [&] {
        return observe(cd.first, instance + QStringLiteral(".Scanner.Profile.RawArray")).lastUpdater.toString();
    };

    // The link's counter as it stood when the link was answered counts as a real beat: the
    // watchdog shortened, the simulation may go on soon after it.
    runIn(cd.first, [&] { echo->setActuatorLinkWatchdogInterval(WatchdogMs); });
    set(QStringLiteral(".Actuator.NoRealFeedbacks"), true);
    set(QStringLiteral(".Actuator.SystemCycleTime"), 0.05);
    // Our beats reach the link's counter and come back.
    QTRY_VERIFY_WITH_TIMEOUT(beat() > 7 + 5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(link->stored(QStringLiteral(".Value")).value(0).toInt() > 7 + 5, 30000);
    set(QStringLiteral(".Simulation.ScannerCycleTime"), 0.05);
    QTRY_COMPARE_WITH_TIMEOUT(rawUpdater(), QStringLiteral("cdcontrol"), 30000);

    // The link counts on its own: a real link, the simulation stands aside.
    const int asideBefore = asideLines();
    link->publishValues(QStringLiteral(".Value"), {100000});
    QTRY_COMPARE_WITH_TIMEOUT(asideLines(), asideBefore + 1, 30000);

    set(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
    set(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    harness->unload(cd.second);
    harness->unload(linkId);
}

void TestCdTimers::simulatedActuatorsKeepTheirSetpointsOverARestart_data()
{
    QTest::addColumn<double>("timeConstant");
    QTest::addColumn<bool>("acceleration");
    QTest::newRow("fast") << 20.0 << false;
    QTest::newRow("slow, accelerated") << 150.0 << true;
}

// Actuators without real feedbacks, simulated by the actuator cycle. Their setpoints are stored,
// and after a restart the actuators stand where the setpoints put them: the real setpoints the
// actuator driver sends out are the stored ones, not the first simulated step away from 0 or a
// command to the end of the range formed from there.
void TestCdTimers::simulatedActuatorsKeepTheirSetpointsOverARestart()
{
    QFETCH(double, timeConstant);
    QFETCH(bool, acceleration);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    const QString instance = QStringLiteral("restarted_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    auto request = [&](const QString& relative, const TarnVArray& v) {
        QVERIFY2(harness->requestUpdate(instance + relative, v, 0), qPrintable(relative));
    };
    auto shown = [&](CdControl* cd, const QString& relative) {
        return vlist(observe(cd, instance + relative).values);
    };
    TarnVArray setpoints;
    for (int i = 0; i < 10; ++i)
        setpoints.append(100.0 + 10.0 * i);

    const auto first = startInstance(instance, database);
    QVERIFY(first.first->instance());
    request(QStringLiteral(".Simulation.ScannerCycleTime"), {0.0});
    request(QStringLiteral(".Actuator.NoRealFeedbacks"), {true});
    request(QStringLiteral(".Actuator.TimeConstant"), {timeConstant});
    request(QStringLiteral(".Actuator.AccelerationMode"), {acceleration});
    request(QStringLiteral(".Actuator.GlobalMode"), {2});
    request(QStringLiteral(".Actuator.SystemCycleTime"), {0.05});
    request(QStringLiteral(".Actuator.Setpoint.Array"), setpoints);
    QTRY_COMPARE_WITH_TIMEOUT(shown(first.first, QStringLiteral(".Actuator.Setpoint.Array")), vlist(setpoints),
                              30000);
    harness->unload(first.second);

    const auto second = startInstance(instance, database);
    QVERIFY(second.first->instance());
    // The feedbacks are published first, the setpoints after them in the same update of the
    // plug-in's thread: a look from here in between sees the one and not yet the others.
    QTRY_COMPARE_WITH_TIMEOUT(shown(second.first, QStringLiteral(".Actuator.Feedback.Array")), vlist(setpoints),
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(second.first, QStringLiteral(".Actuator.SetpointReal.Array")), vlist(setpoints),
                              30000);
    QCOMPARE(shown(second.first, QStringLiteral(".Actuator.FeedbackReal.Array")), vlist(setpoints));
    QCOMPARE(shown(second.first, QStringLiteral(".Actuator.Setpoint.Array")), vlist(setpoints));
    harness->unload(second.second);
}

void TestCdTimers::startWithTheSimulationOn_data()
{
    QTest::addColumn<int>("linkCounter");
    QTest::addColumn<bool>("initialised");
    // -1 is the counter of a link that has not beaten yet.
    QTest::newRow("real actuator link beating") << 7 << false;
    QTest::newRow("link not beating yet") << -1 << true;
}

// Actuators without position feedback, driven by a real link whose heart beat an installer linked
// to the control's, kept in manual mode at setpoints of the last run, restarted with the simulation
// on. While that link beats the start does not initialise the simulation: its random setpoints
// would go out to the real actuators, over the ones kept for them.
void TestCdTimers::startWithTheSimulationOn()
{
    QFETCH(int, linkCounter);
    QFETCH(bool, initialised);
    const QString aside =
        QStringLiteral("^^^ CD control simulation stands aside, a real actuator link is alive ^^^");
    const QString tag = dataTagAsName();
    const QString instance = QStringLiteral("started_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    auto shown = [&](CdControl* cd, const QString& relative) {
        return vlist(observe(cd, instance + relative).values);
    };
    TarnVArray kept;
    for (int i = 0; i < 10; ++i)
        kept.append(100.0 + 10.0 * i);

    const auto first = startInstance(instance, database);
    QVERIFY(first.first->instance());
    for (const auto& setting : {std::make_pair(".Simulation.ScannerCycleTime", QVariant(0.0)),
                                std::make_pair(".Actuator.NoRealFeedbacks", QVariant(true)),
                                std::make_pair(".Actuator.GlobalMode", QVariant(2))})
        QVERIFY(harness->requestUpdate(instance + QLatin1String(setting.first), TarnVArray{setting.second}, 0));
    QVERIFY(harness->requestUpdate(instance + setpoints, kept, 0));
    QTRY_COMPARE_WITH_TIMEOUT(shown(first.first, setpoints), vlist(kept), 30000);
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".Simulation.ScannerCycleTime"), {100.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(shown(first.first, QStringLiteral(".Simulation.ScannerCycleTime")).value(0).toDouble(),
                              100.0, 30000);
    harness->unload(first.second);

    QVERIFY(tarl::test::linkRow(database, QStringLiteral(".Actuator.Link.HeartBeat"),
                                QStringLiteral("link_") + tag + QStringLiteral(".Value")));
    tarl::PLUGINID linkId = -1;
    tarl::test::startLinkSource(*harness, QStringLiteral("link_") + tag, int(QVariant::Int), QVariant(linkCounter),
                                &linkId);
    const auto second = startInstance(instance, database);
    CdControlInstance* cd = second.first->instance();
    QVERIFY(cd);
    bool timerRuns = false;
    runIn(second.first, [&] { timerRuns = cd->timers().at(2)->isActive(); });
    QVERIFY(timerRuns);
    const QVariantList held = shown(second.first, setpoints);
    QVariantList inForce;
    runIn(second.first, [&] {
        for (double v : cd->ActuatorSetpointArray)
            inForce << v;
    });
    QCOMPARE(inForce, held);
    QCOMPARE(held != vlist(kept), initialised);
    int asideLines = 0;
    for (const QVariant& line : shown(second.first, QStringLiteral(".Alarms.History")))
        asideLines += line.toString().endsWith(aside) ? 1 : 0;
    QCOMPARE(asideLines, initialised ? 0 : 1);
    // The plant is there for scans simulated after the link has gone.
    double response = 0.0;
    runIn(second.first, [&] {
        for (unsigned i = 0; i < cd->SimulationMatrix.RowCount(); ++i)
            for (unsigned j = 0; j < cd->SimulationMatrix.ColumnCount(); ++j)
                response += std::abs(cd->SimulationMatrix(i, j).real());
    });
    QVERIFY(response > 0.0);
    harness->unload(second.second);
    harness->unload(linkId);
}

void TestCdTimers::scannerPeerGoneAndBackInAnotherShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("columns");
    QTest::newRow("int, one value") << int(QVariant::Int) << 1;
    QTest::newRow("double, one value") << int(QVariant::Double) << 1;
    QTest::newRow("int, three values") << int(QVariant::Int) << 3;
    QTest::newRow("text, one value") << int(QVariant::String) << 1;
}

// A scanner link whose heart beat an installer linked to the scanner plug-in's counter: the
// scanner beats, goes away (its counter is withdrawn), and comes back with its counter published
// in another type or shape, at first with the value it stood at, then counting on.
void TestCdTimers::scannerPeerGoneAndBackInAnotherShape()
{
    QFETCH(int, type);
    QFETCH(int, columns);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    const QString instance = QStringLiteral("peer_") + tag;
    const QString source = QStringLiteral("scanner_") + tag;
    const QString timeoutLine = QStringLiteral("*** scanner link timeout, heart beat stopped ***");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, QStringLiteral(".Scanner.Link.HeartBeat"), source + QStringLiteral(".Value")));
    tarl::PLUGINID peerId = -1;
    auto* peer = tarl::test::startLinkSource(*harness, source, int(QVariant::Int), QVariant(1), &peerId);
    const auto cd = startInstance(instance, database);
    QVERIFY(cd.first->instance());
    auto shown = [&](const QString& relative) {
        return observe(cd.first, instance + relative).values.value(0);
    };
    auto lines = [&] {
        int n = 0;
        for (const QVariant& line : observe(cd.first, instance + QStringLiteral(".Alarms.History")).values)
            n += line.toString().endsWith(timeoutLine) ? 1 : 0;
        return n;
    };
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".Simulation.ScannerCycleTime"), {0.0}, 0));
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".Actuator.SystemCycleTime"), {0.0}, 0));
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".Scanner.Profile.Timeout"), {0.3}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral(".Scanner.Profile.Timeout")).toDouble(), 0.3, 30000);

    peer->publishValues(QStringLiteral(".Value"), {2});
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), true, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), false, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(lines() >= 1, 30000);

    // Gone: the link stays timed out and no further line is added.
    peer->withdraw(QStringLiteral(".Value"));
    runIn(cd.first, [] {});
    const int afterGone = lines();
    QCOMPARE(shown(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), false);

    // Back in another type or shape, standing at 2: no beat.
    tarl::test::FakeEntry back;
    back.name = QStringLiteral(".Value");
    back.type = QVariant::Type(type);
    back.columns = columns;
    const QVariant two = type == int(QVariant::String) ? QVariant(QStringLiteral("2")) : QVariant(2);
    for (int i = 0; i < columns; ++i)
        back.values << two;
    peer->addEntry(back);
    peer->settle();
    runIn(cd.first, [] {});
    QCOMPARE(shown(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), false);
    QCOMPARE(lines(), afterGone);

    // Counting on: alive, and timed out once more when it stops.
    const QVariant three = type == int(QVariant::String) ? QVariant(QStringLiteral("3")) : QVariant(3);
    peer->publishValues(QStringLiteral(".Value"), {three});
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), true, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral(".Scanner.Link.StatusOK")).toBool(), false, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(lines(), afterGone + 1, 30000);
    // Nothing was written into the scanner's counter.
    QVERIFY(peer->requests().isEmpty());
    harness->unload(cd.second);
    harness->unload(peerId);
}

void TestCdTimers::sheetBreakDuringAModeChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("auto to manual") << 0 << 2;
    QTest::newRow("manual to auto") << 2 << 0;
    QTest::newRow("remote to local") << 1 << 3;
}

// Profiles stop coming while the operator changes the global mode; the break is taken up once,
// in the mode then in force, and the first valid profile after it ends it once.
void TestCdTimers::sheetBreakDuringAModeChange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    const QString breakLine = QStringLiteral("*** scanner profile timeout --> sheet break ***");
    const QString endLine = QStringLiteral("^^^ first valid scanner profile array after sheet break ^^^");
    write(QStringLiteral(".Actuator.GlobalMode"), from);
    write(QStringLiteral(".Scanner.Profile.Timeout"), 60.0);
    write(QStringLiteral(".Scanner.Profile.RawArray"), scan(1));
    QCOMPARE(value(QStringLiteral(".Machine.SheetBreak")).toBool(), false);
    const int breaksBefore = linesEndingWith(breakLine);
    const int endsBefore = linesEndingWith(endLine);
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.2);
    write(QStringLiteral(".Actuator.GlobalMode"), to);
    QCOMPARE(value(QStringLiteral(".Actuator.GlobalMode")).toInt(), to);
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Machine.SheetBreak")).toBool(), true, 30000);
    QVERIFY(!timerActive(0));
    QCOMPARE(linesEndingWith(breakLine), breaksBefore + 1);
    int minimum = 0;
    int counter = -1;
    runIn(plugin, [&] {
        minimum = in()->FilterDepthMinimum;
        counter = in()->ControlCounter;
        QCOMPARE(in()->FilterDepth, minimum);
    });
    QCOMPARE(counter, to == 0 ? minimum : 0);
    QCOMPARE(value(QStringLiteral(".CdControl.Counter")).toInt(), counter);

    // Back to the first mode during the break: still one break.
    write(QStringLiteral(".Actuator.GlobalMode"), from);
    QCOMPARE(value(QStringLiteral(".Machine.SheetBreak")).toBool(), true);
    QCOMPARE(linesEndingWith(breakLine), breaksBefore + 1);
    runIn(plugin, [&] { counter = in()->ControlCounter; });
    QCOMPARE(value(QStringLiteral(".CdControl.Counter")).toInt(), counter);

    write(QStringLiteral(".Scanner.Profile.Timeout"), 60.0);
    write(QStringLiteral(".Scanner.Profile.RawArray"), scan(2));
    QCOMPARE(value(QStringLiteral(".Machine.SheetBreak")).toBool(), false);
    QCOMPARE(linesEndingWith(endLine), endsBefore + 1);
    QVERIFY(timerActive(0));
    QCOMPARE(linesEndingWith(breakLine), breaksBefore + 1);
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.0);
    write(QStringLiteral(".Actuator.GlobalMode"), 0);
}

// A control action's countdown is under way when the instance is unloaded: nothing of it runs on,
// and the next run starts idle.
void TestCdTimers::countdownCutShortByAnUnload()
{
    const QString instance = QStringLiteral("countdown");
    const QString database = harness->tempPath() + QStringLiteral("/countdown.cdcontrol.db");
    auto first = startInstance(instance, database);
    CdControlInstance* cd = first.first->instance();
    QVERIFY(cd);
    bool started = false;
    runIn(first.first, [&] {
        cd->MachineTransportDelay = 30.0;
        cd->ControlActionPending = true;
        started = cd->StartMachineRemainingDelay();
    });
    QVERIFY(started);
    QTRY_COMPARE_WITH_TIMEOUT(observe(first.first, instance + QStringLiteral(".Machine.RemainingDelay")).values.value(0).toDouble(),
                              29.0, 30000);
    harness->unload(first.second);

    auto second = startInstance(instance, database);
    cd = second.first->instance();
    QVERIFY(cd);
    bool counting = true;
    runIn(second.first, [&] { counting = cd->timers().at(4)->isActive(); });
    QVERIFY(!counting);
    QCOMPARE(observe(second.first, instance + QStringLiteral(".Machine.RemainingDelay")).values.value(0).toDouble(), 0.0);
    harness->unload(second.second);
}

QTEST_MAIN(TestCdTimers)
#include "tst_cdtimers.moc"
