// Setting changes of the DE TCP/IP link made by another plug-in through requested updates:
// the verbose level, the actuator mapping and the scaling slopes and offsets.

#include "de485testutil.h"

#include "linkedrow.h"
#include "messagecapture.h"
#include "subscription.h"

#include <cmath>
#include <limits>

using namespace de485test;
using tarl::test::PlatformHarness;

namespace {

QString render(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("-");
    if (v.userType() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 12);
    return v.toString();
}

QString render(const TarnVArray& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << render(v);
    return parts.join(QLatin1Char('|'));
}

template <typename Array> QString renderArray(const Array& values)
{
    QStringList parts;
    for (const auto& v : values)
        parts << QVariant(v).toString();
    return parts.join(QLatin1Char('|'));
}

QString stateOf(de485::DE485TcpIp* plugin, const QString& setting)
{
    QString actual;
    withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) {
        if (setting == QLatin1String(".VerboseLevel"))
            actual = QString::number(inst->GetVerboseLevel());
        else if (setting == QLatin1String(".Actuator.Scaling.Slopes"))
            actual = renderArray(inst->Slopes());
        else if (setting == QLatin1String(".Actuator.Scaling.Offsets"))
            actual = renderArray(inst->Offsets());
        else
            actual = renderArray(inst->Mapping());
    });
    return actual;
}

} // namespace

class TestDe485SettingChanges : public QObject {
    Q_OBJECT
private slots:
    void changesRightBeforeAnUnloadKept();
    void zoneCountChangedOverARestart_data();
    void zoneCountChangedOverARestart();
    void requestedChanges_data();
    void requestedChanges();
    void requestsPastTheElements_data();
    void requestsPastTheElements();
    void refusedScalingKeptOverARestart_data();
    void refusedScalingKeptOverARestart();
    void verboseTraceNamesTheSetting();
    void emptyLevelOverLevelZeroKeptOverARestart();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
};

void TestDe485SettingChanges::requestedChanges_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("state");

    const QString mapping = QStringLiteral("A01:1|A02:1|A03:1|A04:1|A05:1|A06:1|A07:1|A08:1|A09:1|A10:1");
    QTest::newRow("verbose level 4 is taken") << ".VerboseLevel" << QVariantList{4} << 0 << "4"
                                              << "4";
    QTest::newRow("verbose level 7 is replaced by the level in force")
        << ".VerboseLevel" << QVariantList{7} << 0 << "1"
        << "1";
    // Qt would round 2.5 to 3, cut 4294967298 to 2 and make NaN 0.
    QTest::newRow("verbose level with a fraction is replaced by the level in force")
        << ".VerboseLevel" << QVariantList{2.5} << 0 << "1"
        << "1";
    QTest::newRow("verbose level beyond int is replaced by the level in force")
        << ".VerboseLevel" << QVariantList{4294967298.0} << 0 << "1"
        << "1";
    QTest::newRow("verbose level NaN is replaced by the level in force")
        << ".VerboseLevel" << QVariantList{std::numeric_limits<double>::quiet_NaN()} << 0 << "1"
        << "1";
    // An empty number (a source that has had no value yet) Qt reads as 0: the link would go quiet.
    QTest::newRow("verbose level empty is replaced by the level in force")
        << ".VerboseLevel" << QVariantList{QVariant(QVariant::Int)} << 0 << "1"
        << "1";
    // Qt reads a switch as 0 or 1: "off" would silence the link, "on" would stand as a level.
    QTest::newRow("verbose level switch off is replaced by the level in force")
        << ".VerboseLevel" << QVariantList{false} << 0 << "1"
        << "1";
    QTest::newRow("verbose level switch on is replaced by the level in force")
        << ".VerboseLevel" << QVariantList{true} << 0 << "1"
        << "1";
    QTest::newRow("slope 250 at index 3: 100 in the codec, 250 kept")
        << ".Actuator.Scaling.Slopes" << QVariantList{250.0} << 3 << "1|1|1|250|1|1|1|1|1|1"
        << "1|1|1|100|1|1|1|1|1|1";
    QTest::newRow("infinite slope leaves the slope")
        << ".Actuator.Scaling.Slopes" << QVariantList{std::numeric_limits<double>::infinity()} << 3
        << "1|1|1|1|1|1|1|1|1|1"
        << "1|1|1|1|1|1|1|1|1|1";
    QTest::newRow("slope that is no number leaves the slope")
        << ".Actuator.Scaling.Slopes" << QVariantList{QStringLiteral("steep")} << 2
        << "1|1|1|1|1|1|1|1|1|1"
        << "1|1|1|1|1|1|1|1|1|1";
    QTest::newRow("offset -20000 becomes -10000 in the codec")
        << ".Actuator.Scaling.Offsets" << QVariantList{-20000.0} << 0 << "-20000|0|0|0|0|0|0|0|0|0"
        << "-10000|0|0|0|0|0|0|0|0|0";
    QTest::newRow("slopes running past the last zone: those inside are taken")
        << ".Actuator.Scaling.Slopes" << QVariantList{5.0, 6.0} << 9 << "1|1|1|1|1|1|1|1|1|5"
        << "1|1|1|1|1|1|1|1|1|5";
    QTest::newRow("mapping of one element at index 5 replaces only that one")
        << ".Actuator.Mapping" << QVariantList{QStringLiteral("X09:2")} << 5
        << QString(mapping).replace(QLatin1String("A06:1"), QLatin1String("X09:2"))
        << QString(mapping).replace(QLatin1String("A06:1"), QLatin1String("X09:2"));
    QTest::newRow("mapping with a two-digit line counts as no actuator")
        << ".Actuator.Mapping" << QVariantList{QStringLiteral("A06:12")} << 5
        << QString(mapping).replace(QLatin1String("A06:1"), QLatin1String("A06:12"))
        << QString(mapping).replace(QLatin1String("A06:1"), QString());
    QTest::newRow("mapping with a bracket in the ID counts as no actuator")
        << ".Actuator.Mapping" << QVariantList{QStringLiteral("A]6:1")} << 5
        << QString(mapping).replace(QLatin1String("A06:1"), QLatin1String("A]6:1"))
        << QString(mapping).replace(QLatin1String("A06:1"), QString());
    // Zone 3 has actuator A03 on line 1: a second zone on it would drive it with both setpoints.
    // The entry in force, none, is shown again, so the next start cannot take it either.
    QTest::newRow("mapping naming the actuator of another zone counts as no actuator")
        << ".Actuator.Mapping" << QVariantList{QStringLiteral("A03:1")} << 5
        << QString(mapping).replace(QLatin1String("A06:1"), QString())
        << QString(mapping).replace(QLatin1String("A06:1"), QString());
}

void TestDe485SettingChanges::requestedChanges()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    QFETCH(int, index);
    QFETCH(QString, publication);
    QFETCH(QString, state);

    PlatformHarness harness;
    de485::DE485TcpIp* plugin =
        startLink(harness, QStringLiteral("de1"), harness.tempPath() + QStringLiteral("/de1.de485tcpip.db"));
    const QString name = QStringLiteral("de1.DE485") + setting;
    QVERIFY(harness.waitForPublication(name));
    const TarnVArray request = arrayOf(values);
    // Watch the publication first, so that the update the request makes is seen for sure. Only
    // that update counts: the link's own first value and its own writes may still arrive after
    // the watch has joined.
    tarl::Subscription watch(harness.probe(), name, 0, 0);
    bool requested = false;
    connect(&watch, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
            [&](const QString&, const TarnVArray&, int, const QVariant& source) {
                if (source == QVariant(QStringLiteral("operator")))
                    requested = true;
            });
    watch.Subscribe(QStringLiteral("watch"));
    // The probe plug-in of the harness asks, as any other plug-in or window would.
    QVERIFY(harness.requestUpdate(name, request, index, QStringLiteral("operator")));
    QTRY_VERIFY_WITH_TIMEOUT(requested, 30000);
    // What the link writes back in answer follows the request's update in its thread.
    QTRY_COMPARE_WITH_TIMEOUT(render(valuesOf(harness, name)), publication, 30000);

    QCOMPARE(stateOf(plugin, setting), state);
}

void TestDe485SettingChanges::requestsPastTheElements_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("state");

    const QString mapping = QStringLiteral("A01:1|A02:1|A03:1|A04:1|A05:1|A06:1|A07:1|A08:1|A09:1|A10:1");
    QTest::newRow("verbose level with two values changes nothing")
        << ".VerboseLevel" << QVariantList{3, 3} << 0 << "1"
        << "1";
    QTest::newRow("verbose level at index 1 changes nothing")
        << ".VerboseLevel" << QVariantList{3} << 1 << "1"
        << "1";
    QTest::newRow("slope past the last zone changes nothing")
        << ".Actuator.Scaling.Slopes" << QVariantList{5.0} << 10 << "1|1|1|1|1|1|1|1|1|1"
        << "1|1|1|1|1|1|1|1|1|1";
    QTest::newRow("offset far past the last zone changes nothing")
        << ".Actuator.Scaling.Offsets" << QVariantList{5.0} << 100000 << "0|0|0|0|0|0|0|0|0|0"
        << "0|0|0|0|0|0|0|0|0|0";
    QTest::newRow("mapping past the last zone changes nothing")
        << ".Actuator.Mapping" << QVariantList{QStringLiteral("A11:1")} << 10 << mapping << mapping;
}

// A change that names elements past those of the setting is refused: the setting would grow,
// every window would show the extra elements and its stored row would keep them.
void TestDe485SettingChanges::requestsPastTheElements()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    QFETCH(int, index);
    QFETCH(QString, publication);
    QFETCH(QString, state);

    PlatformHarness harness;
    de485::DE485TcpIp* plugin =
        startLink(harness, QStringLiteral("de1"), harness.tempPath() + QStringLiteral("/de1.de485tcpip.db"));
    const QString name = QStringLiteral("de1.DE485") + setting;
    QVERIFY(harness.waitForPublication(name));
    const TarnVArray request = arrayOf(values);
    QVERIFY(requestAndSettle(harness, name, request, index));
    QCOMPARE(render(valuesOf(harness, name)), publication);
    QCOMPARE(stateOf(plugin, setting), state);
}

// Changes requested just before the link is unloaded, with no wait between, are in force at the
// next load: the store is written before the link goes.
void TestDe485SettingChanges::changesRightBeforeAnUnloadKept()
{
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    startLink(harness, QStringLiteral("de1"), db, &id);
    const QString pre = QStringLiteral("de1.DE485");
    QVERIFY(harness.waitForPublication(pre + ".Actuator.Scaling.Slopes"));
    QVERIFY(harness.requestUpdate(pre + ".Actuator.Scaling.Slopes", TarnVArray{2.0, 3.0}, 2, QStringLiteral("operator")));
    QVERIFY(harness.requestUpdate(pre + ".VerboseLevel", TarnVArray{3}, 0, QStringLiteral("operator")));
    harness.unload(id);
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(pre + ".Actuator.Scaling.Slopes"));
    QCOMPARE(stateOf(plugin, QStringLiteral(".Actuator.Scaling.Slopes")), QStringLiteral("1|1|2|3|1|1|1|1|1|1"));
    QCOMPARE(stateOf(plugin, QStringLiteral(".VerboseLevel")), QStringLiteral("3"));
    QCOMPARE(render(valuesOf(harness, pre + ".Actuator.Scaling.Slopes")), QStringLiteral("1|1|2|3|1|1|1|1|1|1"));
}

void TestDe485SettingChanges::zoneCountChangedOverARestart_data()
{
    QTest::addColumn<int>("zones");
    QTest::newRow("more") << 12;
    QTest::newRow("fewer") << 8;
}

// A zone count changed at run time takes effect at the next load. The per-zone settings are then
// laid out for the new count (the store keeps no table of the old shape), and the codec works with
// what they show: every zone mapped, scaled and offset, none left over from the old count.
void TestDe485SettingChanges::zoneCountChangedOverARestart()
{
    QFETCH(int, zones);
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    const QString pre = QStringLiteral("de1.DE485");
    QVERIFY(harness.waitForPublication(pre + ".Actuator.Scaling.Slopes"));
    QVERIFY(requestAndSettle(harness, pre + ".Actuator.Scaling.Slopes", TarnVArray{2.0}, 2));
    QVERIFY(requestAndSettle(harness, pre + ".NbrZones", TarnVArray{zones}, 0));
    withInstance(plugin, [](de485::DE485TcpIpInstance* inst) { QCOMPARE(inst->zonesPerBank(), 10); });

    harness.unload(id);
    plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(pre + ".Actuator.Scaling.Offsets"));
    withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) { QCOMPARE(inst->zonesPerBank(), zones); });
    QStringList mapping;
    for (int z = 1; z <= zones; ++z)
        mapping << QStringLiteral("A%1:1").arg(z, 2, 10, QLatin1Char('0'));
    const struct {
        const char* name;
        QString shown;
    } expected[] = {
        {".Actuator.Mapping", mapping.join(QLatin1Char('|'))},
        {".Actuator.Scaling.Slopes", QVector<QString>(zones, QStringLiteral("1")).toList().join(QLatin1Char('|'))},
        {".Actuator.Scaling.Offsets", QVector<QString>(zones, QStringLiteral("0")).toList().join(QLatin1Char('|'))},
    };
    for (const auto& e : expected) {
        QCOMPARE(render(valuesOf(harness, pre + QLatin1String(e.name))), e.shown);
        QCOMPARE(stateOf(plugin, QLatin1String(e.name)), e.shown);
    }
}

void TestDe485SettingChanges::refusedScalingKeptOverARestart_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("taken");
    QTest::addColumn<QVariant>("refused");
    QTest::addColumn<QString>("state");
    QTest::newRow("slope, then a text") << ".Actuator.Scaling.Slopes" << 2.0 << QVariant(QStringLiteral("steep"))
                                        << "1|1|2|1|1|1|1|1|1|1";
    QTest::newRow("slope, then NaN") << ".Actuator.Scaling.Slopes" << 2.0
                                     << QVariant(std::numeric_limits<double>::quiet_NaN()) << "1|1|2|1|1|1|1|1|1|1";
    // Qt reads an empty number as 0: a slope that flattens every setpoint.
    QTest::newRow("slope, then an empty number")
        << ".Actuator.Scaling.Slopes" << 2.0 << QVariant(QVariant::Double) << "1|1|2|1|1|1|1|1|1|1";
    QTest::newRow("offset, then minus infinity")
        << ".Actuator.Scaling.Offsets" << 30.0 << QVariant(-std::numeric_limits<double>::infinity())
        << "0|0|30|0|0|0|0|0|0|0";
}

// A slope or offset the link refuses leaves the one in force working; the setting shows that one
// again, so the next start takes it too instead of the default.
void TestDe485SettingChanges::refusedScalingKeptOverARestart()
{
    QFETCH(QString, setting);
    QFETCH(double, taken);
    QFETCH(QVariant, refused);
    QFETCH(QString, state);

    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    const QString name = QStringLiteral("de1.DE485") + setting;
    QVERIFY(harness.waitForPublication(name));
    QVERIFY(requestAndSettle(harness, name, TarnVArray{taken}, 2));
    QCOMPARE(stateOf(plugin, setting), state);
    QVERIFY(requestAndSettle(harness, name, TarnVArray{refused}, 2));
    QCOMPARE(stateOf(plugin, setting), state);
    QCOMPARE(render(valuesOf(harness, name)), state);

    harness.unload(id);
    plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(name));
    QCOMPARE(stateOf(plugin, setting), state);
}

// An instance name may hold what reads as a place holder ("%2"); the trace line of a change still
// names the setting as it is and shows the values after it.
void TestDe485SettingChanges::verboseTraceNamesTheSetting()
{
    tarl::test::MessageCapture trace("tarn.de485tcpip");
    PlatformHarness harness;
    const QString instance = QStringLiteral("de%2");
    startLink(harness, instance, harness.tempPath() + QStringLiteral("/de.de485tcpip.db"));
    const QString name = instance + QStringLiteral(".DE485.VerboseLevel");
    QVERIFY(harness.waitForPublication(name));
    QVERIFY(requestAndSettle(harness, name, TarnVArray{2}, 0));
    const QStringList lines = trace.containing(QStringLiteral("update request to"));
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines)
        QVERIFY2(line.contains(QStringLiteral("update request to '") + name + QStringLiteral("' ")), qPrintable(line));
}

// Qt 5 calls an empty number equal to 0: an empty request over the level 0 in force must not be
// left standing in the setting, where it would be stored and the next start take the default.
void TestDe485SettingChanges::emptyLevelOverLevelZeroKeptOverARestart()
{
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    const QString name = QStringLiteral("de1.DE485.VerboseLevel");
    const QString slopes = QStringLiteral("de1.DE485.Actuator.Scaling.Slopes");
    QVERIFY(harness.waitForPublication(name));
    QVERIFY(harness.waitForPublication(slopes));
    QVERIFY(harness.requestUpdate(name, TarnVArray{0}, 0, QStringLiteral("operator")));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin, QStringLiteral(".VerboseLevel")), QStringLiteral("0"), 30000);

    // The slope change is handled after the empty level: once it is in force, so is the level.
    QVERIFY(harness.requestUpdate(name, TarnVArray{QVariant(QVariant::Int)}, 0, QStringLiteral("operator")));
    QVERIFY(harness.requestUpdate(slopes, TarnVArray{2.0}, 9, QStringLiteral("operator")));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin, QStringLiteral(".Actuator.Scaling.Slopes")),
                              QStringLiteral("1|1|1|1|1|1|1|1|1|2"), 30000);
    QCOMPARE(stateOf(plugin, QStringLiteral(".VerboseLevel")), QStringLiteral("0"));
    const QVariant shown = valuesOf(harness, name).value(0);
    QVERIFY2(!shown.isNull() && shown.toInt() == 0, qPrintable(render(shown)));

    harness.unload(id);
    plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(name));
    QCOMPARE(stateOf(plugin, QStringLiteral(".VerboseLevel")), QStringLiteral("0"));
}

void TestDe485SettingChanges::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("accepted");
    QTest::addColumn<QVariant>("refused");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("refusedState");
    QTest::addColumn<QString>("startState");

    QTest::newRow("verbose level beyond its range")
        << ".VerboseLevel" << int(QVariant::Int) << QVariant(3) << QVariant(2) << QVariant(7) << "2"
        << "2"
        << "3";
    const QString slopes = QStringLiteral("2|1|1|1|1|1|1|1|1|1");
    QTest::newRow("slope not finite") << ".Actuator.Scaling.Slopes" << int(QVariant::Double) << QVariant(-3.0)
                                      << QVariant(2.0) << QVariant(std::numeric_limits<double>::quiet_NaN())
                                      << slopes << slopes << "-3|1|1|1|1|1|1|1|1|1";
    // Qt reads an empty number as 0: every setpoint of the zone would be flattened.
    QTest::newRow("slope empty") << ".Actuator.Scaling.Slopes" << int(QVariant::Double) << QVariant(-3.0)
                                 << QVariant(2.0) << QVariant(QVariant::Double) << slopes << slopes
                                 << "-3|1|1|1|1|1|1|1|1|1";
    const QString offsets = QStringLiteral("30|0|0|0|0|0|0|0|0|0");
    QTest::newRow("offset not finite") << ".Actuator.Scaling.Offsets" << int(QVariant::Double) << QVariant(-5.0)
                                       << QVariant(30.0) << QVariant(-std::numeric_limits<double>::infinity())
                                       << offsets << offsets << "-5|0|0|0|0|0|0|0|0|0";
    // The zone is left without an actuator, as with an unlinked mapping.
    const QString mapping = QStringLiteral("A11:1|A02:1|A03:1|A04:1|A05:1|A06:1|A07:1|A08:1|A09:1|A10:1");
    QTest::newRow("mapping naming the actuator of another zone")
        << ".Actuator.Mapping" << int(QVariant::String) << QVariant(QStringLiteral("A12:1"))
        << QVariant(QStringLiteral("A11:1")) << QVariant(QStringLiteral("A03:1")) << mapping
        << QString(mapping).replace(QLatin1String("A11:1"), QString())
        << QString(mapping).replace(QLatin1String("A11:1"), QLatin1String("A12:1"));
}

// A setting that an installer linked to another plug-in's publication follows that source: the
// source's value is in force from the start, and so is a value it takes later. A value the link
// refuses while it runs is left there, and the value in force keeps working: writing that value
// back would send it on to the source, over the value the source holds.
void TestDe485SettingChanges::linkedSettingLeftToItsSource()
{
    QFETCH(QString, setting);
    QFETCH(int, sourceType);
    QFETCH(QVariant, first);
    QFETCH(QVariant, accepted);
    QFETCH(QVariant, refused);
    QFETCH(QString, state);
    QFETCH(QString, refusedState);
    QFETCH(QString, startState);

    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    const QString name = QStringLiteral("de1.DE485") + setting;
    tarl::PLUGINID id = 0;
    startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(name, 30000));
    harness.unload(id);
    QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("machine.Value")));

    tarl::PLUGINID machineId = 0;
    auto* machine = tarl::test::startLinkSource(harness, QStringLiteral("machine"), sourceType, first, &machineId);
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(name, 30000));
    QTRY_COMPARE_WITH_TIMEOUT(render(valuesOf(harness, name).value(0)), render(first), 30000);
    // The source's value is in force from the start.
    QCOMPARE(stateOf(plugin, setting), startState);

    // A value the link takes from its source is in force.
    machine->publishValues(QStringLiteral(".Value"), {accepted});
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin, setting), state, 30000);
    machine->settle(30000);
    machine->clearRequests();

    machine->publishValues(QStringLiteral(".Value"), {refused});
    // The source's value stands in the linked setting as the source holds it; a number that is
    // none stops at the link, and the setting shows the value in force.
    const bool noNumber = refused.userType() == QMetaType::Double && !refused.isNull() &&
                          !std::isfinite(refused.toDouble());
    if (!noNumber)
        QTRY_COMPARE_WITH_TIMEOUT(render(valuesOf(harness, name).value(0)), render(refused), 30000);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, refused);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    if (noNumber)
        QCOMPARE(render(valuesOf(harness, name).value(0)), render(accepted));
    QCOMPARE(stateOf(plugin, setting), refusedState);
    harness.unload(id);
    harness.unload(machineId);
}

QTEST_MAIN(TestDe485SettingChanges)
#include "tst_de485settingchanges.moc"
