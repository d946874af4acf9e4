// The inputs of an in-process CD control instance: machine values, stored setpoint sets, target
// profiles, scanner flags and validity, the zones in local and the impact interface. A value the
// engine takes is stored; one it does not take leaves the engine as it was and the publication
// shows the value in force again.

#include "cdplugintestfixture.h"
#include "fakepublisher.h"
#include "storedsetting.h"

#include "algo/profilestatistics.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>

using namespace cdtest;

namespace {

const QString Instance = QStringLiteral("cd1");

} // namespace

class TestCdInputs : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void scalarInput_data();
    void scalarInput();
    void switchThatIsNoNumber_data();
    void switchThatIsNoNumber();
    void switchFromText_data();
    void switchFromText();
    void reelSpeedRememberedInGrade();
    void storedSetpointSets();
    void setTitleHeldAsText_data();
    void setTitleHeldAsText();
    void targetProfileIndex();
    void tableRowsHoldOnlyNumbers_data();
    void tableRowsHoldOnlyNumbers();
    void setpointsShownAsInForce();
    void restartCommandsNoZoneBeforeItReports();
    void refusedValueShownAsInForce_data();
    void refusedValueShownAsInForce();
    void tableElementShownAsInForce_data();
    void tableElementShownAsInForce();
    void zonesInLocalSetBack();
    void zoneBackToAutoAfterSimulatedFeedbacks();
    void scannerFlagsAndValidity();
    void scannerFlagBeyondAnIntMarksItsDatabox_data();
    void scannerFlagBeyondAnIntMarksItsDatabox();
    void rawProfileSpanKeepsTheRest();
    void rawProfileSpanAfterAScanThatWasNoNumber_data();
    void rawProfileSpanAfterAScanThatWasNoNumber();
    void rawProfileBeyondTheDataboxes();
    void impactInputs();
    void linkedZoneModesNotChangedByTheImpactSystem();
    void zoneStatusStatedByTheControlAlone_data();
    void zoneStatusStatedByTheControlAlone();
    void requestedArrayTakenInItsOwnType_data();
    void requestedArrayTakenInItsOwnType();
    void switchRequestedAsANumber_data();
    void switchRequestedAsANumber();
    void resultTakesOnlyValuesOfItsType_data();
    void resultTakesOnlyValuesOfItsType();
    void linkedInputLeftToItsSource_data();
    void linkedInputLeftToItsSource();
    void linkedFeedbacksLeftToTheirSource();
    void linkedSheetBreakLeftToItsSource_data();
    void linkedSheetBreakLeftToItsSource();
    void linkedInputTakenAtStart_data();
    void linkedInputTakenAtStart();
    void linkedCommandHeldWhenItsSourceReturns_data();
    void linkedCommandHeldWhenItsSourceReturns();
    void machineInputsThroughARestart();
    void storedSetSavedRightBeforeAnUnload();
    void writeRunningPastTheLastZone_data();
    void writeRunningPastTheLastZone();
};

void TestCdInputs::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    load(Instance);
    QVERIFY(in());
    stopCycles();
}

void TestCdInputs::cleanupTestCase()
{
    harness.reset();
}

void TestCdInputs::scalarInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<double>("inForce");

    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    auto row = [](const char* tag, const char* name, const QVariant& before, const QVariant& written,
                  double inForce) {
        QTest::newRow(tag) << QString::fromLatin1(name) << before << written << inForce;
    };
    row("reel speed 10000", ".Machine.ReelSpeed", 400.0, 10000.0, 10000.0);
    row("reel speed 20000", ".Machine.ReelSpeed", 400.0, 20000.0, 400.0);
    row("reel speed NaN", ".Machine.ReelSpeed", 400.0, nan, 400.0);
    row("reel speed text", ".Machine.ReelSpeed", 400.0, QStringLiteral("fast"), 400.0);
    row("reel speed as text", ".Machine.ReelSpeed", 400.0, QStringLiteral("500"), 500.0);
    row("pressure 0", ".Machine.PressureDiff", 5.0, 0.0, 0.0);
    row("pressure 2000", ".Machine.PressureDiff", 5.0, 2000.0, 2000.0);
    row("pressure -0.1", ".Machine.PressureDiff", 5.0, -0.1, 5.0);
    row("pressure 2000.5", ".Machine.PressureDiff", 5.0, 2000.5, 5.0);
    row("dilution any number", ".Machine.DilutionFlow", 1.0, -123.5, -123.5);
    row("dilution infinite", ".Machine.DilutionFlow", 1.0, std::numeric_limits<double>::infinity(), 1.0);
    row("headbox text", ".Machine.HeadboxFlow", 2.0, QStringLiteral("x"), 2.0);
    row("flow ratio 30", ".Machine.FlowRatio.LcHc", 10.0, 30.0, 30.0);
    row("flow ratio 4.9", ".Machine.FlowRatio.LcHc", 10.0, 4.9, 10.0);
    row("flow ratio whole number", ".Machine.FlowRatio.LcHc", 10.0, 12, 12.0);
    row("pressure as text", ".Machine.PressureDiff", 5.0, QStringLiteral("7.5"), 7.5);
    row("max scans 401", ".Machine.ReelMaxScans", 150, 401, 150);
    row("max scans 0", ".Machine.ReelMaxScans", 150, 0, 0);
    row("min scans -1", ".Machine.ReelMinScans", 15, -1, 15);
    row("reel number 0", ".Machine.ReelNumber", QVariant(quint64(7)), 0, 7);
    row("reel number -5", ".Machine.ReelNumber", QVariant(quint64(7)), -5, 7);
    row("reel number -5.0", ".Machine.ReelNumber", QVariant(quint64(7)), -5.0, 7);
    row("reel number 8.5", ".Machine.ReelNumber", QVariant(quint64(7)), 8.5, 7);
    row("reel number NaN", ".Machine.ReelNumber", QVariant(quint64(7)), nan, 7);
    row("reel number 8.0", ".Machine.ReelNumber", QVariant(quint64(7)), 8.0, 8);
    row("reel number as text", ".Machine.ReelNumber", QVariant(quint64(7)), QStringLiteral("9"), 9);
    row("reel number as text, the one in force", ".Machine.ReelNumber", QVariant(quint64(7)), QStringLiteral("7"), 7);
    row("reel number 2^53 - 1", ".Machine.ReelNumber", QVariant(quint64(7)), QVariant(quint64(9007199254740991ULL)),
        9007199254740991.0);
    row("reel number 2^53", ".Machine.ReelNumber", QVariant(quint64(7)), QVariant(quint64(9007199254740992ULL)), 7);
    row("reel number 2^63", ".Machine.ReelNumber", QVariant(quint64(7)), QVariant(quint64(9223372036854775808ULL)),
        7);
    row("stored set index 7", ".Actuator.StoredSetpoint.Index", 2, 7, 2);
    row("stored set index 5", ".Actuator.StoredSetpoint.Index", 2, 5, 5);
    row("target index 6", ".MappedTargetProfile.Index", 1, 6, 1);
}

void TestCdInputs::scalarInput()
{
    QFETCH(QString, name);
    QFETCH(QVariant, before);
    QFETCH(QVariant, written);
    QFETCH(double, inForce);

    write(name, before);
    QCOMPARE(value(name).toDouble(), before.toDouble());
    // A value that is no finite number is refused and said once.
    if (written.userType() == QMetaType::Double && !std::isfinite(written.toDouble()))
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(Instance + name) +
                                                           ": (nan|inf) is no finite number, refused"));
    write(name, written);
    QCOMPARE(value(name).toDouble(), inForce);
    // Taken or not, the publication holds the value in force in its own type, as windows, peers,
    // links and the stored row read it: a text "500" in a real input is no value of it.
    QCOMPARE(value(name).userType(), before.userType());
}

void TestCdInputs::switchThatIsNoNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QVariant>("written");

    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    const QVariant inf(std::numeric_limits<double>::infinity());
    // Qt reads NaN as false: the beam would count as on the sheet again.
    QTest::newRow("retracted NaN") << QStringLiteral(".Actuator.SystemRetracted") << true << nan;
    QTest::newRow("breaker NaN") << QStringLiteral(".Actuator.BreakerTripped") << true << nan;
    // Qt reads an infinity as true: a sheet break with its time-out reaction.
    QTest::newRow("sheet break inf") << QStringLiteral(".Machine.SheetBreak") << false << inf;
    QTest::newRow("turn-up inf") << QStringLiteral(".Machine.ReelTurnup") << false << inf;
    // A scanner's validity of infinity would let a profile it marked invalid through as a scan.
    QTest::newRow("validity inf") << QStringLiteral(".Scanner.Profile.Validity") << false << inf;
    QTest::newRow("validity #2 inf") << QStringLiteral(".Scanner.Profile2.Validity") << false << inf;
    QTest::newRow("validity #2 NaN") << QStringLiteral(".Scanner.Profile2.Validity") << true << nan;
}

void TestCdInputs::switchThatIsNoNumber()
{
    QFETCH(QString, name);
    QFETCH(bool, before);
    QFETCH(QVariant, written);

    auto engine = [&]() {
        if (name.endsWith(QLatin1String("Retracted")))
            return in()->ActuatorSystemRetracted;
        if (name.endsWith(QLatin1String("Tripped")))
            return in()->ActuatorBreakerTripped;
        if (name.endsWith(QLatin1String("SheetBreak")))
            return in()->MachineSheetBreak;
        if (name.endsWith(QLatin1String("Profile.Validity")))
            return in()->ScannerProfileValidity;
        if (name.endsWith(QLatin1String("Profile2.Validity")))
            return in()->ScannerProfile2Validity;
        return in()->MachineReelTurnup;
    };
    write(name, before);
    QCOMPARE(engine(), before);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(Instance + name) +
                                                       ": (nan|inf) is no finite number, refused"));
    write(name, written);
    QCOMPARE(engine(), before);
    // The state, or the turn-up, is shown as in force again.
    QCOMPARE(value(name).toBool(), before);
    QCOMPARE(value(name).userType(), int(QMetaType::Bool));
    write(name, name.endsWith(QLatin1String("Validity")));
}

void TestCdInputs::switchFromText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("inForce");

    // Qt reads every text but "", "0" and "false" as true: "off" would break the sheet, and an
    // empty text would put a retracted beam back on the sheet.
    QTest::newRow("sheet break off") << QStringLiteral(".Machine.SheetBreak") << false << QStringLiteral("off") << false;
    QTest::newRow("breaker no") << QStringLiteral(".Actuator.BreakerTripped") << false << QStringLiteral("no") << false;
    QTest::newRow("retracted empty") << QStringLiteral(".Actuator.SystemRetracted") << true << QString() << true;
    QTest::newRow("turn-up off") << QStringLiteral(".Machine.ReelTurnup") << false << QStringLiteral("off") << false;
    QTest::newRow("turn-up yes") << QStringLiteral(".Machine.ReelTurnup") << false << QStringLiteral("yes") << false;
    QTest::newRow("turn-up TRUE") << QStringLiteral(".Machine.ReelTurnup") << false << QStringLiteral("TRUE") << true;
    QTest::newRow("sheet break TRUE") << QStringLiteral(".Machine.SheetBreak") << false << QStringLiteral(" TRUE ")
                                      << true;
    QTest::newRow("retracted 0") << QStringLiteral(".Actuator.SystemRetracted") << true << QStringLiteral("0")
                                 << false;
    QTest::newRow("breaker 1, as it is") << QStringLiteral(".Actuator.BreakerTripped") << true << QStringLiteral("1")
                                         << true;
}

void TestCdInputs::switchFromText()
{
    QFETCH(QString, name);
    QFETCH(bool, before);
    QFETCH(QString, written);
    QFETCH(bool, inForce);

    auto engine = [&]() {
        if (name.endsWith(QLatin1String("Retracted")))
            return in()->ActuatorSystemRetracted;
        if (name.endsWith(QLatin1String("Tripped")))
            return in()->ActuatorBreakerTripped;
        if (name.endsWith(QLatin1String("SheetBreak")))
            return in()->MachineSheetBreak;
        return in()->MachineReelTurnup;
    };
    write(name, before);
    QCOMPARE(engine(), before);
    write(name, written);
    QCOMPARE(engine(), inForce);
    // A state, or the turn-up, is shown as in force again, as a switch whatever type it was
    // written in.
    QCOMPARE(value(name).toBool(), inForce);
    QCOMPARE(value(name).userType(), int(QMetaType::Bool));
    write(name, false);
}

void TestCdInputs::reelSpeedRememberedInGrade()
{
    write(QStringLiteral(".Machine.ReelSpeed"), 333.0);
    QCOMPARE(values(QStringLiteral(".Grade.GeneralModel")).value(1).toDouble(), 333.0);
    // The transport delay follows the speed: 60 x web length / speed.
    write(QStringLiteral(".Machine.WebLength"), 100);
    write(QStringLiteral(".Machine.ReelSpeed"), 600.0);
    QVERIFY(value(QStringLiteral(".Machine.TransportDelay")).toDouble() >= 10.0);
    QVERIFY(value(QStringLiteral(".Machine.TransportDelay")).toDouble() < 11.0);
}

void TestCdInputs::storedSetpointSets()
{
    // Texts: one at index 5 changes the sixth, two at index 5 reach past the six.
    write(QStringLiteral(".Actuator.StoredSetpoint.Texts"), varray({QStringLiteral("sixth")}), 5);
    QCOMPARE(in()->ActuatorStoredSetpointTexts.at(5), QStringLiteral("sixth"));
    write(QStringLiteral(".Actuator.StoredSetpoint.Texts"),
          varray({QStringLiteral("a"), QStringLiteral("b")}), 5);
    QCOMPARE(in()->ActuatorStoredSetpointTexts.at(5), QStringLiteral("sixth"));

    // Save the setpoints into set 2, then load them back after a change, in manual mode.
    write(QStringLiteral(".Actuator.StoredSetpoint.Index"), 2);
    write(QStringLiteral(".Actuator.GlobalMode"), 2);
    TarnVArray setpoints;
    for (int i = 0; i < 10; ++i)
        setpoints.append(QVariant(10.0 * i));
    write(QStringLiteral(".Actuator.Setpoint.Array"), setpoints);
    write(QStringLiteral(".Actuator.StoredSetpoint.Save"), true);
    const TarnVArray stored = values(QStringLiteral(".Actuator.StoredSetpoint.Array"));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(stored.value(20 + i).toDouble(), 10.0 * i);
    QCOMPARE(stored.value(0).toDouble(), 0.0);
    write(QStringLiteral(".Actuator.Setpoint.Array"), varray({5.0}), 3);
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(3).toDouble(), 5.0);
    write(QStringLiteral(".Actuator.StoredSetpoint.Load"), true);
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(3).toDouble(), 30.0);
    write(QStringLiteral(".Actuator.Setpoint.Array"), varray({5.0}), 3);
    write(QStringLiteral(".Actuator.StoredSetpoint.Load"), true);
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(3).toDouble(), 30.0);
    // An infinity, which Qt reads as true, loads nothing.
    write(QStringLiteral(".Actuator.Setpoint.Array"), varray({5.0}), 3);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("StoredSetpoint.Load: inf is no finite number, refused"));
    write(QStringLiteral(".Actuator.StoredSetpoint.Load"), std::numeric_limits<double>::infinity());
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(3).toDouble(), 5.0);
    // Nor does a text that Qt reads as true.
    write(QStringLiteral(".Actuator.StoredSetpoint.Load"), QStringLiteral("off"));
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(3).toDouble(), 5.0);
    write(QStringLiteral(".Actuator.GlobalMode"), 0);
}

void TestCdInputs::setTitleHeldAsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("title");

    const QString stored = QStringLiteral(".Actuator.StoredSetpoint.Texts");
    const QString target = QStringLiteral(".MappedTargetProfile.Texts");
    QTest::newRow("stored set, text") << stored << QVariant(QStringLiteral("winter")) << QStringLiteral("winter");
    QTest::newRow("stored set, real") << stored << QVariant(5.5) << QStringLiteral("5.5");
    QTest::newRow("stored set, whole number") << stored << QVariant(7) << QStringLiteral("7");
    QTest::newRow("stored set, no value") << stored << QVariant() << QString();
    QTest::newRow("target, real") << target << QVariant(80.25) << QStringLiteral("80.25");
    QTest::newRow("target, no value") << target << QVariant() << QString();
}

// A set's title is taken as the text it converts to. The publication holds that text, in its own
// type, as windows, peers and the stored row read it: not a number or an empty value of no type,
// which would stand in the stored row of titles and come back so at the next start.
void TestCdInputs::setTitleHeldAsText()
{
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(QString, title);

    const cdcontrol::StringArray& held = name.startsWith(QLatin1String(".Actuator"))
                                             ? in()->ActuatorStoredSetpointTexts
                                             : in()->MappedTargetProfileTexts;
    const TarnVArray before = values(name);
    QCOMPARE(request(name, TarnVArray{written}, 4), 1);
    QCOMPARE(held.at(4), title);
    const TarnVArray after = values(name);
    QCOMPARE(after.size(), before.size());
    QVERIFY2(after.at(4).userType() == QMetaType::QString,
             qPrintable(QStringLiteral("title 5 holds a %1").arg(after.at(4).typeName())));
    QCOMPARE(after.at(4).toString(), title);
    // The other titles are left as they were.
    for (int i : {3, 5})
        QCOMPARE(after.at(i), before.at(i));
    write(name, TarnVArray{before.at(4)}, 4);
}

void TestCdInputs::targetProfileIndex()
{
    TarnVArray table;
    for (int i = 0; i < 60; ++i)
        table.append(QVariant(i >= 20 && i < 30 ? double(i - 20) : 0.0));
    write(QStringLiteral(".MappedTargetProfile.Array"), table);
    write(QStringLiteral(".MappedTargetProfile.Index"), 2);
    QCOMPARE(value(QStringLiteral(".MappedTargetProfile.Index")).toInt(), 2);
    // The third row is the active target profile.
    QCOMPARE(in()->MappedTargetProfileArray.value(9), 9.0);
    write(QStringLiteral(".MappedTargetProfile.Texts"), varray({QStringLiteral("flat")}), 0);
    QCOMPARE(in()->MappedTargetProfileTexts.at(0), QStringLiteral("flat"));
}

void TestCdInputs::tableRowsHoldOnlyNumbers_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QVariant>("refused");
    const QString stored = QStringLiteral(".Actuator.StoredSetpoint.Array");
    const QString storedIndex = QStringLiteral(".Actuator.StoredSetpoint.Index");
    const QString target = QStringLiteral(".MappedTargetProfile.Array");
    const QString targetIndex = QStringLiteral(".MappedTargetProfile.Index");
    QTest::newRow("stored set, nan") << stored << storedIndex << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("stored set, text") << stored << storedIndex << QVariant(QStringLiteral("abc"));
    QTest::newRow("target row, infinity") << target << targetIndex
                                          << QVariant(std::numeric_limits<double>::infinity());
    // An empty value requested comes as a null of the table's own type, which Qt reads as 0.
    QTest::newRow("target row, empty") << target << targetIndex << QVariant(QVariant::Double);
}

// The engine holds the selected row of a six-row table only. A row written by a window or another
// plug-in with a value that is no number is refused whole: once selected, the row in force is the
// row shown, with no element left over from the row selected before.
void TestCdInputs::tableRowsHoldOnlyNumbers()
{
    QFETCH(QString, table);
    QFETCH(QString, selector);
    QFETCH(QVariant, refused);
    const auto row = [](double first) {
        QVariantList values;
        for (int zone = 0; zone < 10; ++zone)
            values << first + zone;
        return values;
    };
    const auto inForce = [&] {
        const cdcontrol::DoubleArray& held = table.startsWith(QLatin1String(".Actuator"))
                                      ? in()->ActuatorStoredSetpointArray
                                      : in()->MappedTargetProfileArray;
        QVariantList values;
        for (double v : held)
            values << v;
        return values;
    };
    write(selector, 0);
    QVariantList whole = row(100.0) + row(200.0);
    for (int i = whole.size(); i < 60; ++i)
        whole << 0.0;
    write(table, varray(whole));
    QCOMPARE(inForce(), row(100.0));

    QVariantList written = row(300.0);
    written[3] = refused;
    QVERIFY(harness->requestUpdate(instanceName + table, varray(written), 10));
    runIn(plugin, [] {});
    QCOMPARE(vlist(values(table)).mid(10, 10), row(200.0));

    write(selector, 1);
    QCOMPARE(inForce(), row(200.0));
    write(selector, 0);
}

void TestCdInputs::setpointsShownAsInForce()
{
    write(QStringLiteral(".Actuator.GlobalMode"), 2);
    const double maximum = in()->ActuatorPositionMaximum;
    write(QStringLiteral(".Actuator.Setpoint.Array"), varray({maximum + 500.0, 1.5}), 4);
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(4).toDouble(), maximum);
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(5).toDouble(), 1.5);
    const double sixth = values(QStringLiteral(".Actuator.Setpoint.Array")).value(6).toDouble();
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("Setpoint.Array: nan is no finite number, refused"));
    write(QStringLiteral(".Actuator.Setpoint.Array"),
          varray({QVariant(std::numeric_limits<double>::quiet_NaN()),
                  QVariant(std::numeric_limits<double>::infinity())}),
          5);
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(5).toDouble(), 1.5);
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(6).toDouble(), sixth);
    write(QStringLiteral(".Actuator.GlobalMode"), 0);
}

// After a restart the setpoints are restored before any actuator has reported where it stands:
// no real setpoint (what the driver sends to the actuators) is formed from the zeros held in place
// of positions. Stepped from there, every zone would be sent far from where it stands.
void TestCdInputs::restartCommandsNoZoneBeforeItReports()
{
    const auto kept = std::make_tuple(plugin, pluginId, instanceName);
    const QString database = harness->tempPath() + QStringLiteral("/restart.cdcontrol.db");
    load(QStringLiteral("restart"), database);
    QVERIFY(in());
    stopCycles();
    write(QStringLiteral(".Actuator.Stepping.Maximum"), 10.0);
    const TarnVArray positions = varray({1500.0, 1510.0, 1520.0, 1530.0, 1540.0, 1550.0, 1560.0, 1570.0, 1580.0,
                                         1590.0});
    write(QStringLiteral(".Actuator.FeedbackReal.Array"), positions);
    write(QStringLiteral(".Actuator.Setpoint.Array"), positions);
    QCOMPARE(values(QStringLiteral(".Actuator.SetpointReal.Array")).value(9).toDouble(), 1590.0);
    unload();

    load(QStringLiteral("restart"), database);
    QVERIFY(in());
    QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(9).toDouble(), 1590.0);
    for (const QVariant& command : values(QStringLiteral(".Actuator.SetpointReal.Array")))
        QCOMPARE(command.toDouble(), 0.0);

    // Once the actuators have reported, each is commanded from where it stands.
    write(QStringLiteral(".Actuator.FeedbackReal.Array"), positions);
    QCOMPARE(values(QStringLiteral(".Actuator.SetpointReal.Array")).value(9).toDouble(), 1590.0);
    write(QStringLiteral(".Actuator.Setpoint.Array"), varray({1620.0}), 9);
    QCOMPARE(values(QStringLiteral(".Actuator.SetpointReal.Array")).value(9).toDouble(), 1620.0);
    QCOMPARE(values(QStringLiteral(".Actuator.SetpointReal.Array")).value(0).toDouble(), 1500.0);
    unload();
    std::tie(plugin, pluginId, instanceName) = kept;
}

void TestCdInputs::refusedValueShownAsInForce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("refused");
    const QString real = QStringLiteral(".Actuator.SetpointReal.Array");
    const QString target = QStringLiteral(".CdControl.TargetProfile.Array");
    QTest::newRow("real setpoint, nan") << real << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("real setpoint, infinity") << real << QVariant(-std::numeric_limits<double>::infinity());
    QTest::newRow("real setpoint, text") << real << QVariant(QStringLiteral("abc"));
    QTest::newRow("real setpoint, beyond the range") << real << QVariant(5000.0);
    const QString feedback = QStringLiteral(".Actuator.Feedback.Array");
    QTest::newRow("feedback, infinity") << feedback << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("feedback, text") << feedback << QVariant(QStringLiteral("abc"));
    QTest::newRow("feedback, empty of its type") << feedback << QVariant(QVariant::Double);
    QTest::newRow("real setpoint, empty of its type") << real << QVariant(QVariant::Double);
    QTest::newRow("target, nan") << target << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("target, text") << target << QVariant(QStringLiteral("abc"));
    QTest::newRow("target, empty of its type") << target << QVariant(QVariant::Double);
}

// The driver reads the real setpoints, control works with the feedbacks and towards the databox
// target (kept for the next start): a value the engine refuses is not left in the publication.
void TestCdInputs::refusedValueShownAsInForce()
{
    QFETCH(QString, name);
    QFETCH(QVariant, refused);
    const QString real = QStringLiteral(".Actuator.SetpointReal.Array");
    const QString feedback = QStringLiteral(".Actuator.Feedback.Array");
    write(name, varray({12.0, 13.0}), 4);
    write(name, varray({refused, 14.0}), 4);
    // The valid value of the update is taken, the refused one leaves its element as it was.
    QCOMPARE(vlist(values(name)).mid(4, 2), (QVariantList{12.0, 14.0}));
    const cdcontrol::DoubleArray& inForce = name == real       ? in()->ActuatorSetpointRealArray
                                            : name == feedback ? in()->ActuatorFeedbackArray
                                                               : in()->CdControlTargetProfileArray;
    QCOMPARE(inForce.at(4), 12.0);
    QCOMPARE(inForce.at(5), 14.0);
}

void TestCdInputs::tableElementShownAsInForce_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QVariant>("refused");
    QTest::addColumn<int>("element");
    const QString target = QStringLiteral(".MappedTargetProfile.Array");
    const QString targetIndex = QStringLiteral(".MappedTargetProfile.Index");
    const QString stored = QStringLiteral(".Actuator.StoredSetpoint.Array");
    const QString storedIndex = QStringLiteral(".Actuator.StoredSetpoint.Index");
    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    // Row 0 is selected: elements 0 to 9 are in force in the engine, 10 to 19 are row 1.
    QTest::newRow("target, selected row, NaN") << target << targetIndex << nan << 4;
    QTest::newRow("target, selected row, infinity")
        << target << targetIndex << QVariant(std::numeric_limits<double>::infinity()) << 4;
    QTest::newRow("target, selected row, text beyond a double")
        << target << targetIndex << QVariant(QStringLiteral("1e400")) << 4;
    QTest::newRow("target, selected row, empty text") << target << targetIndex << QVariant(QString()) << 4;
    QTest::newRow("target, selected row, no value") << target << targetIndex << QVariant() << 4;
    QTest::newRow("target, selected row, empty of the table's type")
        << target << targetIndex << QVariant(QVariant::Double) << 4;
    QTest::newRow("target, other row, NaN") << target << targetIndex << nan << 14;
    QTest::newRow("stored set, selected row, text beyond a double")
        << stored << storedIndex << QVariant(QStringLiteral("1e400")) << 4;
    QTest::newRow("stored set, other row, NaN") << stored << storedIndex << nan << 14;
}

// A six-row table takes finite numbers only. An element that is none and reached the table with
// an update is replaced by the value in force: the engine's in the selected row, 0 in another row
// (as such an element is read at the next load and once its row is selected). Otherwise the table
// would show and store a value that no row in force holds.
void TestCdInputs::tableElementShownAsInForce()
{
    QFETCH(QString, table);
    QFETCH(QString, selector);
    QFETCH(QVariant, refused);
    QFETCH(int, element);
    const cdcontrol::DoubleArray& held = table.startsWith(QLatin1String(".Actuator"))
                                             ? in()->ActuatorStoredSetpointArray
                                             : in()->MappedTargetProfileArray;
    write(selector, 0);
    write(table, varray({12.0, 13.0}), element);
    write(table, varray({refused, 14.0}), element);
    const bool selectedRow = element < 10;
    const double inForce = selectedRow ? 12.0 : 0.0;
    QCOMPARE(vlist(values(table)).mid(element, 2), (QVariantList{inForce, 14.0}));
    if (!selectedRow)
        write(selector, 1);
    QCOMPARE(held.at(element % 10), inForce);
    QCOMPARE(held.at(element % 10 + 1), 14.0);
    write(table, varray({0.0, 0.0}), element);
    write(selector, 0);
}

void TestCdInputs::zonesInLocalSetBack()
{
    write(QStringLiteral(".Actuator.ZoneMode"), varray({3}), 2);
    QCOMPARE(values(QStringLiteral(".Actuator.Zone.InLocal")).value(2).toBool(), true);
    write(QStringLiteral(".Actuator.Zone.InLocal"), varray({false}), 2);
    QCOMPARE(values(QStringLiteral(".Actuator.Zone.InLocal")).value(2).toBool(), true);
    write(QStringLiteral(".Actuator.Zone.InLocal"), varray({true}), 4);
    QCOMPARE(values(QStringLiteral(".Actuator.Zone.InLocal")).value(4).toBool(), false);
    write(QStringLiteral(".Actuator.ZoneMode"), varray({0}), 2);
}

// A driver that publishes changes only sends the status of zone 6 once; the zone was put in local
// while the feedbacks were simulated, and comes back to auto after real feedbacks are in force.
void TestCdInputs::zoneBackToAutoAfterSimulatedFeedbacks()
{
    const QString noReal = QStringLiteral(".Actuator.NoRealFeedbacks");
    const QString mode = QStringLiteral(".Actuator.ZoneMode");
    const QString shown = QStringLiteral(".Actuator.ZoneStatus");
    const bool simulated = in()->ActuatorNoRealFeedbacks;
    write(QStringLiteral(".Actuator.ZoneStatusReal"), varray({0, 2}), 6);
    QCOMPARE(in()->ActuatorZoneStatus.at(7) & 0x3, 2);

    write(noReal, true);
    write(mode, varray({3}), 6);
    QCOMPARE(in()->ActuatorZoneStatus.at(6) & 0x1, 1);
    write(noReal, false);
    write(mode, varray({0}), 6);
    QCOMPARE(in()->ActuatorZoneStatus.at(6) & 0x1, 0);
    QCOMPARE(values(shown).value(6).toInt() & 0x1, 0);
    // What the driver said about the other zone still holds.
    QCOMPARE(in()->ActuatorZoneStatus.at(7) & 0x3, 2);

    write(QStringLiteral(".Actuator.ZoneStatusReal"), varray({0, 0}), 6);
    write(noReal, simulated);
}

void TestCdInputs::scannerFlagsAndValidity()
{
    write(QStringLiteral(".Scanner.Profile.RawFlags"), varray({1, QStringLiteral("x"), 2}), 10);
    QCOMPARE(in()->ScannerProfileRawFlags.at(10), 1);
    QCOMPARE(in()->ScannerProfileRawFlags.at(11), 0);
    QCOMPARE(in()->ScannerProfileRawFlags.at(12), 2);
    // Past the end: nothing is taken.
    write(QStringLiteral(".Scanner.Profile2.RawFlags"), varray({5, 5}), 99);
    QCOMPARE(in()->ScannerProfile2RawFlags.at(99), 0);
    write(QStringLiteral(".Scanner.Profile.RawFlags"), varray({0, 0, 0}), 10);

    write(QStringLiteral(".Scanner.Profile.Validity"), false);
    QCOMPARE(in()->ScannerProfileValidity, false);
    write(QStringLiteral(".Scanner.Profile.Validity"), true);
    QCOMPARE(in()->ScannerProfileValidity, true);
}

void TestCdInputs::scannerFlagBeyondAnIntMarksItsDatabox_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<bool>("marked");

    QTest::newRow("status word with the top bit") << QVariant(uint(0x80000000u)) << true;
    QTest::newRow("all bits of a 32-bit word") << QVariant(uint(0xFFFFFFFFu)) << true;
    QTest::newRow("64-bit word") << QVariant(qulonglong(1) << 40) << true;
    QTest::newRow("below int") << QVariant(qlonglong(-3000000000LL)) << true;
    QTest::newRow("fraction") << QVariant(0.5) << true;
    QTest::newRow("fraction as text") << QVariant(QStringLiteral("0.5")) << true;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << true;
    QTest::newRow("whole 0 as a real") << QVariant(0.0) << false;
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("word") << QVariant(QStringLiteral("x")) << false;
}

// Any flag other than 0 marks its databox invalid, also one that no int holds.
void TestCdInputs::scannerFlagBeyondAnIntMarksItsDatabox()
{
    QFETCH(QVariant, flag);
    QFETCH(bool, marked);
    const QString flags = QStringLiteral(".Scanner.Profile.RawFlags");
    write(flags, varray({0, 0}), 20);
    QCOMPARE(in()->ScannerProfileRawFlags.at(20), 0);

    // The flag after it is taken in the same update: the update has been carried out.
    write(flags, TarnVArray{flag, 7}, 20);
    QCOMPARE(in()->ScannerProfileRawFlags.at(21), 7);
    QCOMPARE(in()->ScannerProfileRawFlags.at(20) != 0, marked);
    // The publication shows the flag in force, as the int it is.
    const QVariant shown = values(flags).value(20);
    QVERIFY2(shown.userType() == QMetaType::Int, qPrintable(QStringLiteral("the flag shows a %1").arg(shown.typeName())));
    QCOMPARE(shown.toInt(), in()->ScannerProfileRawFlags.at(20));
    write(flags, varray({0, 0}), 20);
}

void TestCdInputs::rawProfileSpanKeepsTheRest()
{
    TarnVArray whole;
    for (int i = 0; i < 100; ++i)
        whole.append(QVariant(45.0 + (i % 7) * 0.1));
    write(QStringLiteral(".Scanner.Profile.RawArray"), whole);
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.Array")).value(0).toDouble(), 45.0);

    // One databox moved: the scanner sends the databoxes from 4 on, 92 of them.
    TarnVArray span;
    for (int i = 4; i < 96; ++i)
        span.append(i == 4 ? QVariant(44.39) : whole.at(i));
    write(QStringLiteral(".Scanner.Profile.RawArray"), span, 4);
    const TarnVArray profile = values(QStringLiteral(".Scanner.Profile.Array"));
    QCOMPARE(profile.value(4).toDouble(), 44.39);
    for (int i : {0, 1, 2, 3, 96, 99})
        QCOMPARE(profile.value(i).toDouble(), whole.at(i).toDouble());
}

void TestCdInputs::rawProfileSpanAfterAScanThatWasNoNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("spoiled");

    const QString first = QStringLiteral(".Scanner.Profile.RawArray");
    const QString second = QStringLiteral(".Scanner.Profile2.RawArray");
    QTest::newRow("word") << first << QVariant(QStringLiteral("gauge fault"));
    QTest::newRow("empty text") << first << QVariant(QString(QLatin1String("")));
    QTest::newRow("word, profile #2") << second << QVariant(QStringLiteral("gauge fault"));
}

// A scan holding a databox that is no number is refused whole. The scanner then sends only the
// databoxes that changed; the refused word is still held in the publication, but it belongs to
// the refused scan: it is no measurement of the later ones and refuses none of them.
void TestCdInputs::rawProfileSpanAfterAScanThatWasNoNumber()
{
    QFETCH(QString, name);
    QFETCH(QVariant, spoiled);
    const bool second = name.contains(QLatin1String("Profile2"));
    auto accepted = [&] { return second ? in()->AcceptedRawProfile2 : in()->AcceptedRawProfile1; };

    TarnVArray whole;
    for (int i = 0; i < 100; ++i)
        whole.append(QVariant(48.0 + (i % 3) * 0.1));
    write(name, whole);
    QCOMPARE(accepted().value(50), 48.2);

    // Through the request path, as a scanner on another plug-in or a peer hands it in.
    TarnVArray bad = whole;
    bad[10] = spoiled;
    bad[50] = QVariant(48.9);
    QVERIFY(harness->requestUpdate(Instance + name, bad, 0));
    QTRY_COMPARE_WITH_TIMEOUT(values(name).value(50).toDouble(), 48.9, 30000);
    QCOMPARE(accepted().value(50), 48.2);

    // The next scans move databox 4, and then 20 to 22.
    TarnVArray span;
    span.append(QVariant(47.5));
    write(name, span, 4);
    QCOMPARE(accepted().value(4), 47.5);
    QCOMPARE(accepted().value(50), 48.9);
    QCOMPARE(accepted().value(10), 0.0);
    write(name, varray({47.1, 47.2, 47.3}), 20);
    QCOMPARE(accepted().value(21), 47.2);
    QCOMPARE(accepted().value(4), 47.5);

    // A scan that brings the databox again measures it again.
    write(name, varray({48.4}), 10);
    QCOMPARE(accepted().value(10), 48.4);
    write(name, whole);
}

void TestCdInputs::rawProfileBeyondTheDataboxes()
{
    TarnVArray whole;
    for (int i = 0; i < 100; ++i)
        whole.append(QVariant(46.0 + (i % 5) * 0.1));
    write(QStringLiteral(".Scanner.Profile.RawArray"), whole);
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.Array")).value(1).toDouble(), 46.1);
    const QVariant newest = values(QStringLiteral(".Alarms.History")).value(0);

    // Nothing of it lies on one of the 100 databoxes: no scan, and no alarm about the held one.
    write(QStringLiteral(".Scanner.Profile.RawArray"), varray({47.0}), 100);
    write(QStringLiteral(".Scanner.Profile2.RawArray"), varray({47.0, 47.5}), 120);
    QCOMPARE(values(QStringLiteral(".Alarms.History")).value(0), newest);
}

void TestCdInputs::impactInputs()
{
    // An empty array does nothing; a zone mode 2 from the impact side is taken by the engine.
    const TarnVArray before = values(QStringLiteral(".Impact.Setpoints"));
    write(QStringLiteral(".Impact.Setpoints"), TarnVArray());
    QCOMPARE(vlist(values(QStringLiteral(".Impact.Setpoints"))), vlist(before));
    write(QStringLiteral(".Impact.ZoneOpenCircuit"), varray({true}), 1);
    QCOMPARE(in()->ImpactZoneOpenCircuit.at(1), true);
    write(QStringLiteral(".Impact.ZoneOpenCircuit"), varray({false}), 1);
    QCOMPARE(in()->ImpactZoneOpenCircuit.at(1), false);
}

void TestCdInputs::zoneStatusStatedByTheControlAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QVariant>("written");

    // Zone 4 has an open circuit, zone 6 is OK.
    QTest::newRow("fault written away") << ".Actuator.ZoneStatus" << 3 << QVariant(0);
    QTest::newRow("fault written in") << ".Actuator.ZoneStatus" << 5 << QVariant(2);
    QTest::newRow("impact fault written away") << ".Impact.ZoneStatus" << 3 << QVariant(false);
    QTest::newRow("impact fault written in") << ".Impact.ZoneStatus" << 5 << QVariant(true);
}

// The status words say what the control found out about each zone: a status written by a window
// or a peer would show a failed zone as OK (or an OK one as failed) to the operator and the impact
// system until the zone's status next changes, which with steady actuators may be never.
void TestCdInputs::zoneStatusStatedByTheControlAlone()
{
    QFETCH(QString, name);
    QFETCH(int, zone);
    QFETCH(QVariant, written);
    const QString status = QStringLiteral(".Actuator.ZoneStatus");
    const QString impact = QStringLiteral(".Impact.ZoneStatus");
    write(QStringLiteral(".Impact.ZoneOpenCircuit"), varray({true}), 3);
    QCOMPARE(values(status).value(3).toInt(), 0x400);
    QCOMPARE(values(impact).value(3).toBool(), true);

    request(name, TarnVArray{written}, zone);
    QCOMPARE(values(status).value(3).toInt(), 0x400);
    QCOMPARE(values(impact).value(3).toBool(), true);
    QCOMPARE(values(status).value(5).toInt(), 0);
    QCOMPARE(values(impact).value(5).toBool(), false);
    runIn(plugin, [&] {
        QCOMPARE(in()->ActuatorZoneStatus.at(3), 0x400);
        QCOMPARE(in()->ActuatorZoneStatus.at(5), 0);
    });

    // The next change of any zone's status still reaches both.
    write(QStringLiteral(".Impact.ZoneOpenCircuit"), varray({false}), 3);
    QCOMPARE(values(status).value(3).toInt(), 0);
    QCOMPARE(values(impact).value(3).toBool(), false);
}

// Zone modes an installer linked to a panel of the mill's system are the panel's. The impact
// system asking for a zone in manual changes no mode behind the panel's back: the zone shown in
// auto stays in auto, is not left alone by the control, and the impact flag shows the mode in force.
void TestCdInputs::linkedZoneModesNotChangedByTheImpactSystem()
{
    const QString instance = QStringLiteral("linked_modes");
    const QString name = QStringLiteral(".Actuator.ZoneMode");
    const QString impact = QStringLiteral(".Impact.ZoneModes");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    auto start = [&] { return startInstance(instance, database); };
    harness->unload(start().second);
    QVERIFY(tarl::test::linkRow(database, name, QStringLiteral("panel.Value")));
    tarl::PLUGINID panelId = -1;
    auto* panel = tarl::test::startLinkSource(*harness, QStringLiteral("panel"), int(QVariant::Int), QVariant(0),
                                              &panelId);
    const auto linked = start();
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    CdControlPublication* impactFlags = nullptr;
    for (CdControlPublication* p : cd->ownedPublications())
        if (p->getName() == instance + impact)
            impactFlags = p;
    QVERIFY(impactFlags);
    for (int zone : {0, 4}) {
        const int before = observe(linked.first, instance + impact).values.size();
        QVERIFY(before > zone);
        QSignalSpy completed(impactFlags, &tarl::Publication::RequestedUpdateCompleted);
        QVERIFY(harness->requestUpdate(instance + impact, TarnVArray{QVariant(true)}, zone));
        QVERIFY(completed.wait(30000) || !completed.isEmpty());
        runIn(linked.first, [] {});
        QCOMPARE(observe(linked.first, instance + impact).values.value(zone).toBool(), false);
        int inForce = -1;
        double autoPercent = 0.0;
        runIn(linked.first, [&] {
            inForce = cd->ActuatorZoneMode.at(zone);
            autoPercent = cd->CalculateAutoZonesPercent();
            QCOMPARE(bool(cd->ImpactZoneModes.at(zone)), false);
        });
        QCOMPARE(inForce, observe(linked.first, instance + name).values.value(zone).toInt());
        QCOMPARE(inForce, 0);
        QCOMPARE(autoPercent, 100.0);
    }
    QCOMPARE(tarl::test::writtenIntoSource(linked.first, panel, QVariant(0)), QString());
    harness->unload(linked.second);
    harness->unload(panelId);
}

void TestCdInputs::requestedArrayTakenInItsOwnType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("held");

    // A driver, a link or a peer may hand a real feedback as a whole number or a text, a status
    // word as a text or a whole real; the stored sets are kept in the database as they are held.
    QTest::newRow("real feedback as whole number") << ".Actuator.FeedbackReal.Array" << QVariant(40) << QVariant(40.0);
    QTest::newRow("real feedback as text") << ".Actuator.FeedbackReal.Array" << QVariant(QStringLiteral("45.5"))
                                           << QVariant(45.5);
    QTest::newRow("zone status as text") << ".Actuator.ZoneStatusReal" << QVariant(QStringLiteral("2"))
                                         << QVariant(2);
    QTest::newRow("zone status as whole real") << ".Actuator.ZoneStatusReal" << QVariant(4.0) << QVariant(4);
    QTest::newRow("stored set as text") << ".Actuator.StoredSetpoint.Array" << QVariant(QStringLiteral("45"))
                                        << QVariant(45.0);
    QTest::newRow("stored set as whole number") << ".Actuator.StoredSetpoint.Array" << QVariant(qint64(47))
                                                << QVariant(47.0);
    // What does not convert without loss is left to the binding, as before.
    QTest::newRow("zone status 2.5 left as it came") << ".Actuator.ZoneStatusReal" << QVariant(2.5) << QVariant(2.5);
}

// A change requested in another type than the input's own is held in the input's own type: windows,
// links, peers and the stored row read the publication, not the engine.
void TestCdInputs::requestedArrayTakenInItsOwnType()
{
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(QVariant, held);

    QVERIFY(harness->requestUpdate(Instance + name, varray({written, written}), 1));
    QTRY_COMPARE_WITH_TIMEOUT(values(name).value(2).toString(), held.toString(), 30000);
    const TarnVArray after = values(name);
    for (int i : {1, 2}) {
        QVERIFY2(after.at(i).userType() == held.userType(),
                 qPrintable(QStringLiteral("element %1 holds a %2").arg(i).arg(after.at(i).typeName())));
        QCOMPARE(after.at(i), held);
    }
    write(name, varray({0, 0}), 1);
}

void TestCdInputs::switchRequestedAsANumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("element");
    QTest::addColumn<QVariant>("inForce"); // written first, as the control takes it
    QTest::addColumn<double>("number");    // a number then requested, which is taken

    // Values in force other than 1, so that a switch read as 1 would show.
    QTest::newRow("position move") << ".CdControl.PositionDelta.Array" << 2 << QVariant(0.0) << 3.0;
    QTest::newRow("reel speed") << ".Machine.ReelSpeed" << 0 << QVariant(450.0) << 500.0;
    QTest::newRow("bending maximum") << ".Actuator.Bending.Maximum" << 0 << QVariant(2500.0) << 3.0;
    QTest::newRow("correlation mode") << ".CdControl.Correlation.Mode" << 0 << QVariant(2) << 0.0;
    QTest::newRow("correlation depth") << ".CdControl.Correlation.Depth" << 0 << QVariant(10) << 3.0;
    QTest::newRow("correlation weight limit") << ".CdControl.Correlation.Weight.Limit" << 0 << QVariant(0.5)
                                              << 0.25;
    QTest::newRow("transport delay") << ".Machine.TransportDelay" << 0 << QVariant(30.0) << 45.0;
    // The actuator and machine inputs: a switch would set a zone to position 1, report an actuator
    // at 1, store 1 in a set, start reel 1 or select set 1.
    QTest::newRow("setpoint") << ".Actuator.Setpoint.Array" << 2 << QVariant(100.0) << 250.0;
    QTest::newRow("real setpoint") << ".Actuator.SetpointReal.Array" << 2 << QVariant(100.0) << 120.0;
    QTest::newRow("real feedback") << ".Actuator.FeedbackReal.Array" << 2 << QVariant(100.0) << 120.0;
    QTest::newRow("stored set") << ".Actuator.StoredSetpoint.Array" << 2 << QVariant(7.0) << 9.0;
    QTest::newRow("reel number") << ".Machine.ReelNumber" << 0 << QVariant(quint64(7)) << 8.0;
    QTest::newRow("most scans of a reel") << ".Machine.ReelMaxScans" << 0 << QVariant(150) << 120.0;
    QTest::newRow("stored set index") << ".Actuator.StoredSetpoint.Index" << 0 << QVariant(2) << 0.0;
}

// A switch (a check box, a peer's flag) requested into a number is no number, though Qt reads on
// as 1: the request is refused, the value in force stays, and no zone moves.
void TestCdInputs::switchRequestedAsANumber()
{
    QFETCH(QString, name);
    QFETCH(int, element);
    QFETCH(QVariant, inForce);
    QFETCH(double, number);

    write(QStringLiteral(".Actuator.Feedback.Array"), varray({100.0, 100.0, 100.0, 100.0}));
    write(QStringLiteral(".Actuator.FeedbackReal.Array"), varray({100.0, 100.0, 100.0, 100.0}));
    write(QStringLiteral(".Actuator.Setpoint.Array"), varray({100.0, 100.0, 100.0, 100.0}));
    write(name, TarnVArray{inForce}, element);
    QCOMPARE(values(name).value(element).toDouble(), inForce.toDouble());
    const TarnVArray setpoints = values(QStringLiteral(".Actuator.Setpoint.Array"));
    QCOMPARE(setpoints.value(element).toDouble(), 100.0);

    QCOMPARE(request(name, TarnVArray{QVariant(true)}, element), 0);
    QCOMPARE(values(name).value(element).toDouble(), inForce.toDouble());
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.Setpoint.Array"))), vlist(setpoints));

    // A number is still taken.
    QCOMPARE(request(name, TarnVArray{QVariant(number)}, element), 1);
    if (name == QLatin1String(".CdControl.PositionDelta.Array"))
        QCOMPARE(values(QStringLiteral(".Actuator.Setpoint.Array")).value(element).toDouble(), 100.0 + number);
    else
        QCOMPARE(values(name).value(element).toDouble(), number);
}

void TestCdInputs::resultTakesOnlyValuesOfItsType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QVariant>("held"); // what the element holds afterwards (taken: in its own type)

    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QVariant emptyReal(QVariant::Double);
    QTest::newRow("delay as a word") << ".Machine.TransportDelay" << QVariant(QStringLiteral("abc")) << false
                                     << QVariant(30.0);
    QTest::newRow("delay as a time") << ".Machine.TransportDelay" << QVariant(time) << false << QVariant(30.0);
    QTest::newRow("delay empty") << ".Machine.TransportDelay" << emptyReal << false << QVariant(30.0);
    QTest::newRow("bending as a time") << ".Actuator.SliceLip.Bending" << QVariant(time) << false << QVariant(30.0);
    QTest::newRow("trend coefficient as a word")
        << ".CdControl.Correlation.Trend.Coeff" << QVariant(QStringLiteral("abc")) << false << QVariant(30.0);
    QTest::newRow("trend time as a number") << ".CdControl.Correlation.Trend.Time" << QVariant(5.0) << false
                                            << QVariant(time);
    QTest::newRow("trend time as a word") << ".CdControl.Correlation.Trend.Time" << QVariant(QStringLiteral("abc"))
                                          << false << QVariant(time);
    // The scanner's position and its link's beat are read by no binding either.
    QTest::newRow("scanner position as a word") << ".Scanner.Position" << QVariant(QStringLiteral("abc")) << false
                                                << QVariant(30.0);
    QTest::newRow("scanner position as a time") << ".Scanner.Position" << QVariant(time) << false << QVariant(30.0);
    QTest::newRow("beat as a word") << ".Scanner.Link.HeartBeat" << QVariant(QStringLiteral("alive")) << false
                                    << QVariant(7);
    QTest::newRow("beat NaN") << ".Scanner.Link.HeartBeat" << QVariant(std::numeric_limits<double>::quiet_NaN())
                              << false << QVariant(7);
    QTest::newRow("beat as a fraction") << ".Scanner.Link.HeartBeat" << QVariant(8.5) << false << QVariant(7);
    QTest::newRow("beat beyond int") << ".Scanner.Link.HeartBeat" << QVariant(1e300) << false << QVariant(7);
    // What converts without loss is held in the result's own type.
    QTest::newRow("scanner position as a text number") << ".Scanner.Position" << QVariant(QStringLiteral("45"))
                                                       << true << QVariant(45.0);
    QTest::newRow("delay as a text number") << ".Machine.TransportDelay" << QVariant(QStringLiteral("45")) << true
                                            << QVariant(45.0);
    QTest::newRow("trend coefficient as a whole number") << ".CdControl.Correlation.Trend.Coeff" << QVariant(45)
                                                         << true << QVariant(45.0);
    QTest::newRow("trend time") << ".CdControl.Correlation.Trend.Time" << QVariant(time.addDays(1)) << true
                                << QVariant(time.addDays(1));
}

// A result or an input that no binding reads as a value of its own (the transport delay, the
// lip's bending, a correlation trend, the scanner's position, a link's beat) takes only a value of
// its own type: a word, a time, a number or an empty value of another kind
// would stand in it where windows and peers read it, and a kept trend would store it.
void TestCdInputs::resultTakesOnlyValuesOfItsType()
{
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(bool, taken);
    QFETCH(QVariant, held);

    // The value in force, as the control publishes it.
    const QVariant inForce = taken ? (held.userType() == QMetaType::QDateTime
                                          ? QVariant(held.toDateTime().addDays(-1))
                                          : QVariant(30.0))
                                   : held;
    write(name, TarnVArray{inForce}, 0);
    QCOMPARE(values(name).value(0), inForce);

    QCOMPARE(request(name, TarnVArray{written}), taken ? 1 : 0);
    const QVariant now = values(name).value(0);
    QVERIFY2(now.userType() == held.userType(), qPrintable(QStringLiteral("element 1 holds a %1").arg(now.typeName())));
    QCOMPARE(now, held);
}

void TestCdInputs::linkedInputLeftToItsSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("accepted");
    QTest::addColumn<QVariant>("refused");

    QTest::newRow("reel speed") << ".Machine.ReelSpeed" << int(QVariant::Double) << QVariant(650.0)
                                << QVariant(20000.0);
    QTest::newRow("pressure difference") << ".Machine.PressureDiff" << int(QVariant::Double) << QVariant(15.0)
                                         << QVariant(2000.5);
    QTest::newRow("flow ratio") << ".Machine.FlowRatio.LcHc" << int(QVariant::Double) << QVariant(12.0)
                                << QVariant(4.9);
    QTest::newRow("reel number") << ".Machine.ReelNumber" << int(QVariant::Int) << QVariant(12) << QVariant(0);
    QTest::newRow("reel maximum scans") << ".Machine.ReelMaxScans" << int(QVariant::Int) << QVariant(150)
                                        << QVariant(401);
    // The plant states come from the mill's system as numbers: a 0 or 1 taken as a switch is
    // left to the source as it holds it, not written back as the switch.
    QTest::newRow("breaker tripped") << ".Actuator.BreakerTripped" << int(QVariant::Int) << QVariant(1)
                                     << QVariant(0);
    // A set chosen on a panel of the mill's system: the CD selects only sets it has.
    QTest::newRow("stored set index") << ".Actuator.StoredSetpoint.Index" << int(QVariant::Int) << QVariant(2)
                                      << QVariant(7);
}

// An input that an installer linked to the machine's own publication follows that source. A
// value the CD control does not take is left to its source: writing the value in force back
// would send it on to the source, over the machine's value (and through a PLC link, to the PLC).
void TestCdInputs::linkedInputLeftToItsSource()
{
    QFETCH(QString, name);
    QFETCH(int, sourceType);
    QFETCH(QVariant, accepted);
    QFETCH(QVariant, refused);
    linkedLeftToItsSource(name, sourceType, accepted, refused);
}

// Feedbacks an installer linked to the driver's own publication, with the actuator model off:
// a feedback that is no number stays with the driver, whose to mend it is. The CD keeps its
// last position, and does not send that position on into the driver's feedbacks.
void TestCdInputs::linkedFeedbacksLeftToTheirSource()
{
    const QString instance = QStringLiteral("linked_feedbacks");
    const QString name = QStringLiteral(".Actuator.Feedback.Array");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    auto start = [&] { return startInstance(instance, database); };
    harness->unload(start().second);
    QVERIFY(tarl::test::linkRow(database, name, QStringLiteral("driver.Value")));
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Actuator.NoRealFeedbacks"), {false},
                                     QStringLiteral("bool")));

    tarl::PLUGINID driverId = -1;
    auto* driver = tarl::test::startLinkSource(*harness, QStringLiteral("driver"), int(QVariant::Double),
                                               QVariant(10.0), &driverId);
    const auto linked = start();
    QVERIFY(linked.first->instance());
    QVERIFY(!linked.first->instance()->ActuatorNoRealFeedbacks);
    const QString full = instance + name;
    auto feedback = [&] {
        double v = 0.0;
        runIn(linked.first, [&] { v = linked.first->instance()->ActuatorFeedbackArray.value(0); });
        return v;
    };
    // The first copy of the source comes in while the publication is made; a change is taken too.
    driver->publishValues(QStringLiteral(".Value"), {12.5});
    QTRY_COMPARE_WITH_TIMEOUT(feedback(), 12.5, 30000);

    CdControlPublication* publication = nullptr;
    for (CdControlPublication* owned : linked.first->instance()->ownedPublications())
        if (owned->getName() == full)
            publication = owned;
    QVERIFY(publication);
    // A number that is none stops at the link: the publication never takes it.
    std::atomic<bool> cameIn{false};
    const QMetaObject::Connection watch = connect(
        publication, &tarl::Publication::NotifyUpdatePluginsSignal, publication,
        [&cameIn](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int index, int, const QVariant&) {
            if (index == 0 && !values.isEmpty() && std::isnan(values.at(0).toDouble()))
                cameIn = true;
        },
        Qt::DirectConnection);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    driver->publishValues(QStringLiteral(".Value"), {nan});
    const QString written = tarl::test::writtenIntoSource(linked.first, driver, nan);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    disconnect(watch);
    QVERIFY(!cameIn.load());
    QCOMPARE(feedback(), 12.5);

    harness->unload(linked.second);
    harness->unload(driverId);
}

void TestCdInputs::linkedSheetBreakLeftToItsSource_data()
{
    QTest::addColumn<bool>("plantSays");
    QTest::addColumn<bool>("scanComes"); // an accepted scan; otherwise no scan comes in time
    QTest::addColumn<bool>("controlSees");

    QTest::newRow("scan during a break") << true << true << false;
    QTest::newRow("no scan while on reel") << false << false << true;
}

// The sheet break linked to the mill's own indication: what the CD control concludes from its
// scans (an accepted scan, or none in time) is its own view, and it does not go on into the
// mill's publication, over what the plant reports.
void TestCdInputs::linkedSheetBreakLeftToItsSource()
{
    QFETCH(bool, plantSays);
    QFETCH(bool, scanComes);
    QFETCH(bool, controlSees);

    const QString tag =
        dataTagAsName();
    const QString instance = QStringLiteral("sheet_") + tag;
    const QString source = QStringLiteral("qcs_") + tag;
    const QString name = QStringLiteral(".Machine.SheetBreak");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    auto start = [&] { return startInstance(instance, database); };
    harness->unload(start().second);
    QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value")));
    // No simulated scans: the test decides whether one comes.
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Simulation.ScannerCycleTime"), {0.0},
                                     QStringLiteral("double")));

    tarl::PLUGINID qcsId = -1;
    auto* qcs = tarl::test::startLinkSource(*harness, source, int(QVariant::Bool), QVariant(plantSays), &qcsId);
    const auto linked = start();
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, instance + name).values.value(0).toBool(), plantSays, 30000);

    CdControlPublication* raw = nullptr;
    for (CdControlPublication* owned : cd->ownedPublications())
        if (owned->getName() == instance + QStringLiteral(".Scanner.Profile.RawArray"))
            raw = owned;
    QVERIFY(raw);
    runIn(linked.first, [&] {
        if (scanComes) {
            TarnVArray scan;
            for (int i = 0; i < cd->NbrDataboxes; ++i)
                scan.append(QVariant(45.0 + (i % 7) * 0.1));
            raw->Update(scan, 0, QVariant(QStringLiteral("test")));
            emit raw->RequestedUpdateCompleted(scan, 0, QVariant(QStringLiteral("test")));
        } else {
            cd->ScannerProfileTimeoutTriggered();
        }
    });
    bool seen = !controlSees;
    runIn(linked.first, [&] { seen = cd->MachineSheetBreak; });
    QCOMPARE(seen, controlSees);
    const QString written = tarl::test::writtenIntoSource(linked.first, qcs, QVariant(plantSays));
    QVERIFY2(written.isEmpty(), qPrintable(written));

    harness->unload(linked.second);
    harness->unload(qcsId);
}

// Machine inputs and the zone arrays through values that are no numbers or lie beyond their range,
// writes that overrun the zones, and a restart: every value the engine works with is the one its
// publication shows, before and after; what is kept comes back and reaches the reel statistics,
// what is not kept starts again from its default in the engine and the publication alike.
void TestCdInputs::machineInputsThroughARestart()
{
    // The story runs on an instance of its own; the shared one is in force again afterwards.
    CdControl* const shared = plugin;
    const tarl::PLUGINID sharedId = pluginId;
    const QString sharedName = instanceName;
    auto restore = qScopeGuard([&] {
        if (plugin && plugin != shared)
            unload();
        plugin = shared;
        pluginId = sharedId;
        instanceName = sharedName;
    });
    const QString name = QStringLiteral("machine_story");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const quint64 reel = quint64(1) << 32;
    loadOn(name);

    struct Step {
        const char* name;
        QVariant written;
        double shown;
    };
    const Step steps[] = {
        {".Machine.PressureDiff", 2000.0, 2000.0},      {".Machine.PressureDiff", nan, 2000.0},
        {".Machine.PressureDiff", 2000.1, 2000.0},      {".Machine.FlowRatio.LcHc", 30.0, 30.0},
        {".Machine.FlowRatio.LcHc", inf, 30.0},         {".Machine.FlowRatio.LcHc", 4.9, 30.0},
        {".Machine.HeadboxFlow", 12.5, 12.5},           {".Machine.HeadboxFlow", nan, 12.5},
        {".Machine.DilutionFlow", -inf, 0.0},           {".Machine.ReelMaxScans", 50, 50},
        {".Machine.ReelMinScans", 30, 30},              {".Machine.ReelMaxScans", nan, 50},
        {".Machine.ReelMaxScans", 401, 50},             {".Machine.ReelNumber", QVariant(reel), double(reel)},
        {".Machine.ReelNumber", nan, double(reel)},     {".Actuator.StoredSetpoint.Index", QStringLiteral("3"), 3},
        {".Actuator.StoredSetpoint.Index", QVariant(qlonglong(1) << 32), 3},
    };
    const auto inEngine = [this, nan](const QString& n) {
        double v = nan;
        runIn(plugin, [&] {
            const CdControlInstance* cd = in();
            if (n == QLatin1String(".Machine.PressureDiff"))
                v = cd->MachinePressureDiff;
            else if (n == QLatin1String(".Machine.FlowRatio.LcHc"))
                v = cd->MachineFlowRatioLcHc;
            else if (n == QLatin1String(".Machine.HeadboxFlow"))
                v = cd->MachineHeadboxFlow;
            else if (n == QLatin1String(".Machine.DilutionFlow"))
                v = cd->MachineDilutionFlow;
            else if (n == QLatin1String(".Machine.ReelMaxScans"))
                v = cd->MachineReelMaxScans;
            else if (n == QLatin1String(".Machine.ReelMinScans"))
                v = cd->MachineReelMinScans;
            else if (n == QLatin1String(".Machine.ReelNumber"))
                v = double(cd->MachineReelNumber);
            else if (n == QLatin1String(".Actuator.StoredSetpoint.Index"))
                v = cd->ActuatorStoredSetpointIndex;
        });
        return v;
    };
    for (const Step& step : steps) {
        const QString n = QString::fromLatin1(step.name);
        const QString what = n + QStringLiteral(" <- ") + step.written.toString();
        QVERIFY2(request(n, TarnVArray{step.written}) >= 0, qPrintable(what));
        QVERIFY2(value(n).toDouble() == step.shown, qPrintable(what + QStringLiteral(": shown ") + value(n).toString()));
        QVERIFY2(inEngine(n) == step.shown, qPrintable(what + QStringLiteral(": in force ") + QString::number(inEngine(n))));
    }

    // Writes past the zones change neither an array's length nor what the engine holds.
    const int zones = in()->NbrZones;
    const char* arrays[] = {".Actuator.Setpoint.Array",     ".Actuator.SetpointReal.Array", ".Actuator.FeedbackReal.Array",
                            ".Actuator.Feedback.Array",     ".Actuator.Zone.InLocal",       ".Actuator.ZoneStatusReal",
                            ".Actuator.StoredSetpoint.Array"};
    for (const char* a : arrays) {
        const QString n = QString::fromLatin1(a);
        const TarnVArray before = values(n);
        QCOMPARE(before.size(), n.contains(QLatin1String("Stored")) ? 6 * zones : zones);
        QCOMPARE(request(n, TarnVArray{before.value(0)}, before.size()), 0);
        TarnVArray longer = before;
        longer.append(before.value(0));
        longer.append(before.value(0));
        QVERIFY(request(n, longer) >= 0);
        QVERIFY2(vlist(values(n)) == vlist(before), qPrintable(n));
    }
    QCOMPARE(inForce(in()->ActuatorSetpointArray), vlist(values(QStringLiteral(".Actuator.Setpoint.Array"))));
    unload();

    loadOn(name);
    // Kept: the reel and its limits, in the engine and in both reel statistics, and the selected set.
    QCOMPARE(value(QStringLiteral(".Machine.ReelNumber")).toULongLong(), reel);
    QCOMPARE(value(QStringLiteral(".Actuator.StoredSetpoint.Index")).toInt(), 3);
    runIn(plugin, [&] {
        QCOMPARE(in()->MachineReelNumber, reel);
        QCOMPARE(in()->ActuatorStoredSetpointIndex, 3);
        for (tarl::ProfileStatistics* statistics : {in()->scannerProfileStatistics(), in()->mappedProfileStatistics()}) {
            QVERIFY(statistics);
            QCOMPARE(statistics->reelNumber(), reel);
            QCOMPARE(statistics->profileCountMax(), 50);
            QCOMPARE(statistics->profileCountMin(), 30);
        }
    });
    // Not kept: the default, the same in the engine as in the publication.
    for (const auto& fresh : {std::make_pair(".Machine.PressureDiff", 0.0), std::make_pair(".Machine.FlowRatio.LcHc", 10.0),
                              std::make_pair(".Machine.HeadboxFlow", 0.0), std::make_pair(".Machine.DilutionFlow", 0.0)}) {
        const QString n = QString::fromLatin1(fresh.first);
        QCOMPARE(value(n).toDouble(), fresh.second);
        QCOMPARE(inEngine(n), fresh.second);
    }
    for (const char* a : arrays)
        QCOMPARE(values(QString::fromLatin1(a)).size(),
                 QString::fromLatin1(a).contains(QLatin1String("Stored")) ? 6 * zones : zones);
    unload();
}

// A title and a save requested by a window that is closed with the plug-in at once: the unload
// comes after the requests, which are carried out and stored; the next start shows the saved set
// in its row and selected, with its title and statistics, and the setpoints in force as shown.
void TestCdInputs::storedSetSavedRightBeforeAnUnload()
{
    // The story runs on an instance of its own; the shared one is in force again afterwards.
    CdControl* const shared = plugin;
    const tarl::PLUGINID sharedId = pluginId;
    const QString sharedName = instanceName;
    auto restore = qScopeGuard([&] {
        if (plugin && plugin != shared)
            unload();
        plugin = shared;
        pluginId = sharedId;
        instanceName = sharedName;
    });
    const QString name = QStringLiteral("save_story");
    loadOn(name);
    const int zones = in()->NbrZones;
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    TarnVArray setpoints;
    for (int i = 0; i < zones; ++i)
        setpoints.append(QVariant(3.0 * i + 1.0));
    QCOMPARE(request(QStringLiteral(".Actuator.Setpoint.Array"), setpoints), 1);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.Setpoint.Array"))), vlist(setpoints));
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Index"), TarnVArray{4}), 1);
    const TarnVArray rowsBefore = values(QStringLiteral(".Actuator.StoredSetpoint.Array"));
    QVERIFY(harness->requestUpdate(instanceName + QStringLiteral(".Actuator.StoredSetpoint.Texts"),
                                   TarnVArray{QStringLiteral("late")}, 4));
    QVERIFY(harness->requestUpdate(instanceName + QStringLiteral(".Actuator.StoredSetpoint.Save"), TarnVArray{true}, 0));
    unload();

    loadOn(name);
    const QVariantList rows = vlist(values(QStringLiteral(".Actuator.StoredSetpoint.Array")));
    QCOMPARE(rows.size(), 6 * zones);
    QCOMPARE(rows.mid(4 * zones, zones), vlist(setpoints));
    // The other rows are as they were.
    QCOMPARE(rows.mid(0, 4 * zones), vlist(rowsBefore).mid(0, 4 * zones));
    QCOMPARE(rows.mid(5 * zones), vlist(rowsBefore).mid(5 * zones));
    QCOMPARE(value(QStringLiteral(".Actuator.StoredSetpoint.Index")).toInt(), 4);
    QCOMPARE(values(QStringLiteral(".Actuator.StoredSetpoint.Texts")).value(4).toString(), QStringLiteral("late"));
    QCOMPARE(in()->ActuatorStoredSetpointTexts.value(4), QStringLiteral("late"));
    // The statistics of the selected set: maximum, average and minimum of the saved setpoints.
    const TarnVArray stats = values(QStringLiteral(".Actuator.StoredSetpoint.Stats"));
    QCOMPARE(stats.value(2).toDouble(), 3.0 * (zones - 1) + 1.0);
    QCOMPARE(stats.value(3).toDouble(), 1.5 * (zones - 1) + 1.0);
    QCOMPARE(stats.value(4).toDouble(), 1.0);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.Setpoint.Array"))), vlist(setpoints));
    QCOMPARE(inForce(in()->ActuatorSetpointArray), vlist(setpoints));
    unload();
}

void TestCdInputs::writeRunningPastTheLastZone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("written");
    QTest::addColumn<double>("first");

    QTest::newRow("setpoints") << QStringLiteral(".Actuator.Setpoint.Array") << 5 << 7 << 100.0;
    QTest::newRow("real feedbacks") << QStringLiteral(".Actuator.FeedbackReal.Array") << 8 << 4 << 50.0;
    QTest::newRow("stored set, selected row") << QStringLiteral(".Actuator.StoredSetpoint.Array") << 55 << 10 << 200.0;
    QTest::newRow("zone status") << QStringLiteral(".Actuator.ZoneStatusReal") << 8 << 3 << 2.0;
}

// A write that runs on past the last zone (a driver or a panel configured for more zones) is cut
// at the end of the publication. What lies inside is taken, by the publication and the control
// alike; nothing before it changes, and nothing beyond it is made.
void TestCdInputs::writeRunningPastTheLastZone()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, written);
    QFETCH(double, first);
    const bool status = name.endsWith(QLatin1String("ZoneStatusReal"));
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Index"), TarnVArray{5}), 1);
    const int zones = in()->NbrZones;
    const TarnVArray before = values(name);
    TarnVArray change;
    for (int i = 0; i < written; ++i)
        change.append(status ? QVariant(int(first)) : QVariant(first + i));
    QCOMPARE(request(name, change, index), 1);

    const QVariantList shown = vlist(values(name));
    QCOMPARE(shown.size(), before.size());
    QCOMPARE(shown.mid(0, index), vlist(before).mid(0, index));
    const int taken = before.size() - index;
    QVERIFY(taken < written);
    for (int i = 0; i < taken; ++i)
        QCOMPARE(shown.at(index + i).toDouble(), status ? first : first + i);
    // The control works with what was taken.
    const int zone = index % zones;
    QVariantList held;
    if (status) {
        held = vlist(values(QStringLiteral(".Actuator.ZoneStatus")));
        for (int i = 0; i < zones; ++i)
            QCOMPARE(held.at(i).toInt() & 2, i >= zone ? 2 : before.at(i).toInt() & 2);
    } else {
        held = inForce(name.contains(QLatin1String("Stored")) ? in()->ActuatorStoredSetpointArray
                       : name.contains(QLatin1String("Feedback")) ? in()->ActuatorFeedbackRealArray
                                                                   : in()->ActuatorSetpointArray);
        QCOMPARE(held.size(), zones);
        QCOMPARE(held.mid(zone), shown.mid(index, taken));
        QCOMPARE(held.mid(0, zone), shown.mid(index - zone, zone));
    }
    write(name, before);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Index"), TarnVArray{0}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{0}), 1);
}

QTEST_MAIN(TestCdInputs)
#include "tst_cdinputs.moc"

void TestCdInputs::linkedInputTakenAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("held");

    QTest::newRow("breaker tripped") << ".Actuator.BreakerTripped" << int(QVariant::Int) << QVariant(1);
    QTest::newRow("beam retracted") << ".Actuator.SystemRetracted" << int(QVariant::Bool) << QVariant(true);
    QTest::newRow("sheet break") << ".Machine.SheetBreak" << int(QVariant::Int) << QVariant(1);
    QTest::newRow("pressure difference") << ".Machine.PressureDiff" << int(QVariant::Double) << QVariant(15.5);
    QTest::newRow("flow ratio") << ".Machine.FlowRatio.LcHc" << int(QVariant::Double) << QVariant(12.0);
}

// The mill's system holds its state and sends it once, when the CD control links to it at start:
// that state is in force from the start, not only after the source's next change.
void TestCdInputs::linkedInputTakenAtStart()
{
    QFETCH(QString, name);
    QFETCH(int, sourceType);
    QFETCH(QVariant, held);
    const QString tag =
        dataTagAsName();
    const QString instance = QStringLiteral("at_start_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    harness->unload(startInstance(instance, database).second);
    const QString source = QStringLiteral("mill_") + tag;
    QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value")));
    tarl::PLUGINID sourceId = -1;
    auto* publisher = tarl::test::startLinkSource(*harness, source, sourceType, held, &sourceId);

    const auto linked = startInstance(instance, database);
    CdControl* cd = linked.first;
    QVERIFY(cd->instance());
    QTRY_COMPARE_WITH_TIMEOUT(observe(cd, instance + name).values.value(0).toDouble(), held.toDouble(), 30000);
    double inForce = -1.0;
    runIn(cd, [&] {
        const CdControlInstance* in = cd->instance();
        inForce = name == QLatin1String(".Actuator.BreakerTripped")    ? double(in->ActuatorBreakerTripped)
                  : name == QLatin1String(".Actuator.SystemRetracted") ? double(in->ActuatorSystemRetracted)
                  : name == QLatin1String(".Machine.SheetBreak")       ? double(in->MachineSheetBreak)
                  : name == QLatin1String(".Machine.PressureDiff")     ? in->MachinePressureDiff
                                                                       : in->MachineFlowRatioLcHc;
    });
    QCOMPARE(inForce, held.toDouble());
    // Taken as it is held: nothing goes back into the source.
    const QString written = tarl::test::writtenIntoSource(cd, publisher, held);
    QVERIFY2(written.isEmpty(), qPrintable(written));

    harness->unload(linked.second);
    harness->unload(sourceId);
}

void TestCdInputs::linkedCommandHeldWhenItsSourceReturns_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("load") << QStringLiteral(".Actuator.StoredSetpoint.Load");
    QTest::newRow("save") << QStringLiteral(".Actuator.StoredSetpoint.Save");
}

// A stored-set command linked to a button of the mill's system, pressed and left pressed. When the
// button's plug-in goes away and comes back, the state it holds is handed over once more: that is
// no press. Acted on, it would load the kept set over the setpoints the operator gave since (and
// so move the actuators), or save over the kept set. A press after the return acts again.
void TestCdInputs::linkedCommandHeldWhenItsSourceReturns()
{
    QFETCH(QString, command);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString instance = QStringLiteral("held_") + tag;
    const QString button = QStringLiteral("button_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, command, button + QStringLiteral(".Value")));
    // Manual actuators, whose setpoints a load sets; no simulated cycles.
    for (const auto& setting : {std::make_tuple(".Simulation.ScannerCycleTime", QVariant(0.0), "double"),
                                std::make_tuple(".Actuator.SystemCycleTime", QVariant(0.0), "double"),
                                std::make_tuple(".Actuator.GlobalMode", QVariant(2), "int")})
        QVERIFY(tarl::test::storeSetting(database, QLatin1String(std::get<0>(setting)), {std::get<1>(setting)},
                                         QLatin1String(std::get<2>(setting))));

    tarl::PLUGINID buttonId = -1;
    auto* source = tarl::test::startLinkSource(*harness, button, int(QVariant::Bool), QVariant(false), &buttonId);
    const auto cd = startInstance(instance, database);
    CdControlInstance* in = cd.first->instance();
    QVERIFY(in);
    CdControlPublication* linked = nullptr;
    for (CdControlPublication* owned : in->ownedPublications())
        if (owned->getName() == instance + command)
            linked = owned;
    QVERIFY(linked);
    const int zones = in->NbrZones;
    auto setpoints = [&] {
        return vlist(observe(cd.first, instance + QStringLiteral(".Actuator.Setpoint.Array")).values);
    };
    auto kept = [&] {
        return vlist(observe(cd.first, instance + QStringLiteral(".Actuator.StoredSetpoint.Array")).values)
            .mid(0, zones);
    };
    auto give = [&](double position) {
        QVariantList all;
        TarnVArray values;
        for (int i = 0; i < zones; ++i) {
            all << position;
            values.append(position);
        }
        QVERIFY(harness->requestUpdate(instance + QStringLiteral(".Actuator.Setpoint.Array"), values, 0));
        QTRY_COMPARE_WITH_TIMEOUT(setpoints(), all, 30000);
    };
    auto follows = [&] {
        bool linkedNow = false;
        runIn(cd.first, [&] { linkedNow = linked->followsASource(); });
        return linkedNow;
    };

    // A set kept by the operator, other setpoints given since; then the button pressed: its
    // command is carried out.
    give(10.0);
    QVERIFY(harness->requestUpdate(instance + QStringLiteral(".Actuator.StoredSetpoint.Save"), TarnVArray{true}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(kept().value(zones - 1).toDouble(), 10.0, 30000);
    give(20.0);
    source->publishValues(QStringLiteral(".Value"), {true});
    QTRY_COMPARE_WITH_TIMEOUT(setpoints(), kept(), 30000);

    // The operator's setpoints since, then the button's plug-in gone and back, still pressed.
    give(30.0);
    const QVariantList given = setpoints();
    const QVariantList keptBefore = kept();
    QVERIFY(given != keptBefore);
    harness->unload(buttonId);
    QTRY_VERIFY_WITH_TIMEOUT(!follows(), 30000);
    source = tarl::test::startLinkSource(*harness, button, int(QVariant::Bool), QVariant(true), &buttonId);
    // The held state has been taken in once the link follows its source again.
    QTRY_VERIFY_WITH_TIMEOUT(follows(), 30000);
    runIn(cd.first, [] {});
    QCOMPARE(observe(cd.first, instance + command).values.value(0).toBool(), true);
    QCOMPARE(setpoints(), given);
    QCOMPARE(kept(), keptBefore);

    // Let go and pressed again: a press.
    source->publishValues(QStringLiteral(".Value"), {false});
    QTRY_COMPARE_WITH_TIMEOUT(observe(cd.first, instance + command).values.value(0).toBool(), false, 30000);
    source->publishValues(QStringLiteral(".Value"), {true});
    QTRY_COMPARE_WITH_TIMEOUT(setpoints(), kept(), 30000);

    harness->unload(cd.second);
    harness->unload(buttonId);
}
