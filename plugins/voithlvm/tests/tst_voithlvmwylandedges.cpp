// The link at its edges, loaded from its file as a Wyland system against the simulated master on
// loopback. A value that is not a number never moves an actuator: asked for NaN or an infinity
// through a setting or setpoint, as a telnet "wr" asks, the link refuses it, the publication
// shows the value in force again, and the master sees no command until a sound request follows,
// whose line is exactly what the values in force give. A command written as the link unloads
// still reaches the master.

#include "pluginfixture.h"
#include "storedsetting.h"
#include "testsupport.h"
#include "wylandmaster.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using tarl::TarnVArray;
using tarl::test::PlatformHarness;

namespace {

constexpr int Zones = 20;
const QString Prefix = QStringLiteral("w1.VoithLVM");

TarnVArray valuesOf(tarl::PluginInterface* plugin, const QString& relative)
{
    return tarl::test::observe(plugin, Prefix + relative).values;
}

QString render(const TarnVArray& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << v.toString();
    return parts.join(QLatin1Char(','));
}

// A line that makes the master act: setpoints, a preset, a start.
bool isCommand(const QString& line)
{
    return line.startsWith(QLatin1Char('P')) || line == QLatin1String("S") ||
           (line.startsWith(QLatin1Char('I')) && line.size() > 1);
}

} // namespace

class TestVoithLvmWylandEdges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.debug=false")); }
    void refusedAndNoCommand_data();
    void refusedAndNoCommand();
    void writtenBeforeUnload();

private:
    // Loads the link on the master and waits until it has read the configuration and taken the
    // positions it read (50 % everywhere) as its setpoints.
    tarl::PluginInterface* start(PlatformHarness& harness, const wylandsim::WylandMaster& master);
};

tarl::PluginInterface* TestVoithLvmWylandEdges::start(PlatformHarness& harness,
                                                      const wylandsim::WylandMaster& master)
{
    const QString database = harness.tempPath() + QStringLiteral("/w1.voithlvm.db");
    QString statements;
    const QList<QStringList> settings{{"_Setup_ActuatorSystem", "int", "14"},
                                      {"_Setup_NbrZones", "int", QString::number(Zones)},
                                      {"_Link_Settings", "QString", QStringLiteral("'127.0.0.1:%1'").arg(master.port())},
                                      {"_Setup_SimulationMode", "bool", "0"},
                                      {"_Link_PollCycle", "int", "500"},
                                      {"_Link_Timeout", "int", "10000"}};
    for (const QStringList& s : settings)
        statements += QStringLiteral("CREATE TABLE %1 (datetime, datatype, I0); "
                                     "INSERT INTO %1 VALUES ('', '%2', %3); ")
                          .arg(s[0], s[1], s[2]);
    const QByteArray failed = tarl::test::runSqlite3(database, statements);
    if (!failed.isEmpty()) {
        qWarning() << failed;
        return nullptr;
    }
    tarl::PluginInterface* link = harness.loadPlugin(PlatformHarness::pluginFile(QStringLiteral("voithlvm")),
                                                     QStringLiteral("w1"), database);
    const QString positions = QStringList(QVector<QString>(Zones, QStringLiteral("50")).toList()).join(',');
    if (!link || !QTest::qWaitFor([&] { return render(valuesOf(link, QStringLiteral(".Set.Position"))) == positions; },
                                  30000))
        return nullptr;
    if (!QTest::qWaitFor([&] { return master.commandLog.contains(QStringLiteral("I")); }, 30000))
        return nullptr;
    return link;
}

void TestVoithLvmWylandEdges::refusedAndNoCommand_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    // A sound request that follows, and the one line the master must see next for it.
    QTest::addColumn<QString>("followRelative");
    QTest::addColumn<int>("followIndex");
    QTest::addColumn<QVariant>("followValue");
    QTest::addColumn<QString>("expectedLine");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 60 % is raw (60 - 100) * -40 = 1600, on the line 0x8640 for zone 2.
    const QString setpoint = QStringLiteral(".Set.Position");
    QTest::newRow("slope") << ".Setup.PositionSlope" << 0 << nan << setpoint << 2 << QVariant(60.0)
                           << "P028640";
    QTest::newRow("single real with a check") << ".Setup.PositionDeadBand" << 0 << inf << setpoint << 2
                                              << QVariant(60.0) << "P028640";
    QTest::newRow("single int") << ".Setup.PositionNbrRetries" << 0 << nan << setpoint << 2 << QVariant(60.0)
                                << "P028640";
    QTest::newRow("setpoint") << ".Set.Position" << 1 << nan << setpoint << 2 << QVariant(60.0) << "P028640";
    // The preset of zone 3 carries the write position in force, 0 %: raw 4000, 0x8FA0 on the line.
    QTest::newRow("zone real") << ".Set.WritePosition" << 3 << nan << ".Set.Command" << 3 << QVariant(13)
                               << "I038FA0";
    QTest::newRow("zone command") << ".Set.Command" << 3 << -inf << setpoint << 2 << QVariant(60.0)
                                  << "P028640";
}

void TestVoithLvmWylandEdges::refusedAndNoCommand()
{
    QFETCH(QString, relative);
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(QString, followRelative);
    QFETCH(int, followIndex);
    QFETCH(QVariant, followValue);
    QFETCH(QString, expectedLine);

    wylandsim::WylandMaster master(Zones);
    QVERIFY(master.start());
    PlatformHarness harness;
    tarl::PluginInterface* link = start(harness, master);
    QVERIFY(link);

    const TarnVArray before = valuesOf(link, relative);
    QVERIFY2(index < before.size(), qPrintable(relative));
    const int mark = master.commandLog.size();
    QVERIFY(harness.requestUpdate(Prefix + relative, TarnVArray{QVariant(value)}, index));
    // The request reaches the link through its thread's queue, and so does what the link writes
    // back: once the queue has turned twice both have been handled, and the publication shows the
    // value in force again (not the one before, seen while the request was still on its way).
    tarl::test::runIn(link, [] {});
    tarl::test::runIn(link, [] {});
    QTRY_COMPARE_WITH_TIMEOUT(render(valuesOf(link, relative)), render(before), 30000);

    QVERIFY(harness.requestUpdate(Prefix + followRelative, TarnVArray{followValue}, followIndex));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(mark).contains(expectedLine), 30000);
    // Between the refused request and the sound one the master was given nothing to do.
    QStringList commands;
    for (const QString& line : master.commandLog.mid(mark))
        if (isCommand(line))
            commands << line;
    QCOMPARE(commands.value(0), expectedLine);
    QCOMPARE(render(valuesOf(link, relative)).section(QLatin1Char(','), index, index),
             render(before).section(QLatin1Char(','), index, index));
}

// A setpoint taken in the same turn of the link's thread as its unload: the "P" line it writes
// goes out before the connection closes.
void TestVoithLvmWylandEdges::writtenBeforeUnload()
{
    wylandsim::WylandMaster master(Zones);
    QVERIFY(master.start());
    PlatformHarness harness;
    tarl::PluginInterface* link = start(harness, master);
    QVERIFY(link);
    tarl::PLUGINID id = 0;
    tarl::TARNID entry = 0;
    tarl::UserDataProperty property;
    QVERIFY(link->getPublicationInfo(Prefix + QStringLiteral(".Set.Position"), id, entry, property));
    // The write and the unload in one turn of the link's thread, nothing between them.
    tarl::test::runIn(link, [&] {
        tarl::Publication* p = link->getAndLockPublication(entry);
        QVERIFY(p);
        TarnVArray v{QVariant(60.0)};
        p->unlock();
        p->RequestUpdate(v, 2, QStringLiteral("test"));
        QVERIFY(link->Unload());
    });
    harness.unload(id);
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.contains(QStringLiteral("P028640")), 30000);
}

QTEST_MAIN(TestVoithLvmWylandEdges)
#include "tst_voithlvmwylandedges.moc"
