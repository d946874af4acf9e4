// The DE window bound to the real DE link over TCP/IP, whose one line is a simulated line of
// ten slice lip actuators on loopback: the link's stored settings reach their widgets, and so do
// its zone tables once the actuators have answered; a setting written from the window is checked
// by the link, and an operation started from the window clears itself.

#include "forminspector.h"
#include "delinesimulator.h"
#include "guiharness.h"
#include "storedsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// The settings the link publishes from its database when it loads.
const QStringList kSettings{".System.Type",
                            ".NbrBanks",
                            ".NbrZones",
                            ".JoinBanksToOne",
                            ".MinimalProtocolOnly",
                            ".System.NbrLinks",
                            ".Link.Settings",
                            ".Link.Connected",
                            ".Link.HeartBeat",
                            ".Setpoint.DeltaMax",
                            ".Setpoint.Deadband",
                            ".Setpoint.RetriesMax",
                            ".Status.TimeoutsMax",
                            ".System.PollCycle",
                            ".Actuator.DisplayInVolts",
                            ".Simulation.Enable",
                            ".Actuator.Mapping",
                            ".Actuator.Scaling.Slopes",
                            ".Actuator.Scaling.Offsets"};

// The names the link creates from its actuators' answers in a slice lip system.
const QStringList kFromAnswers{
    ".Actuator.NbrZones",         ".Actuator.ZoneSelection",  ".Actuator.BankSelection",
    ".Actuator.StartCalibration", ".Actuator.SetSlopeOffset", ".Actuator.SetManualADCOffset",
    ".Actuator.Feedbacks",        ".Actuator.Setpoints",      ".Actuator.ServiceMode",
    ".Actuator.ZoneStatus",       ".Actuator.Versions",       ".Actuator.Position.Slope",
    ".Actuator.Position.Offset",  ".Actuator.ADCOffset"};

const QString kInstance = QStringLiteral("tcp1.DE485");

bool resolved(const tarl::test::BoundWidget& b)
{
    return !b.widget->toolTip().startsWith("*** ") && b.widget->toolTip().contains(b.boundNames.value(0));
}

// The operator types text into the field of window w and presses Return.
void typeInto(QWidget* w, QLineEdit* field, const QString& text)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 30000);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The identifiers of the zones the line was asked to calibrate, in the order asked.
QStringList calibratedZones(desim::DeLineSimulator& dil)
{
    QStringList ids;
    for (const QString& r : dil.requestTexts())
        if (r.endsWith(QLatin1String(":EDGE]")))
            ids << r.mid(1, r.indexOf(QLatin1Char(':')) - 1);
    return ids;
}

} // namespace

class TestDe485GuiLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedSettingsResolve();
    void zoneTablesResolveOnceTheActuatorsAnswer();
    void operationStartedFromTheWindowClearsItself();
    void settingWrittenFromTheWindowIsChecked();
    void countTheLinkStatesTypedInTheWindowGoesBack();
    void zoneOutsideTheLineStartsNothing_data();
    void zoneOutsideTheLineStartsNothing();
    void linkStatusFollowsTheLine();
    void manualOffsetsTypedInTheWindowReachTheActuators();
    void slopeEnteredWhileTheLineIsAwayReachesTheActuator();
    void zoneFreedInTheWindowMovesToTheSetpointTyped();
    void operationStartedWhileTheLineFails_data();
    void operationStartedWhileTheLineFails();
    void adcReadingsFollowTheActuatorsWhileShownInVolts();
    void systemChosenInTheWindowShapesThePagesAtTheNextLoad_data();
    void systemChosenInTheWindowShapesThePagesAtTheNextLoad();
    void dilutionCalibrationOfABankOverALinkRestart();
    void minimalProtocolChosenOnTheDilutionSystem();
    void adcReadingsOfTwoBanksOverALinkRestart();
    void dilutionPageReshapedByARestartOnFewerZones();
    void dilutionCommandsFromTwoWindowsAndAnotherWriter();

private:
    // A dilution system of two banks of four zones, its actuators D01 to D08 (lower edge 10 + n,
    // upper edge 80 + n) on one line, stored before the link's first load under this name; the
    // link loaded, null when it could not be.
    tarl::PluginInterface* loadDilutionSystem(desim::DeLineSimulator& dil, const QString& plain, QString& file,
                                              QString& database);

    desim::DeLineSimulator line;
    tarl::test::GuiHarness* gui = nullptr;
    QWidget* window = nullptr;
};

void TestDe485GuiLink::initTestCase()
{
    const QString link = tarl::test::PlatformHarness::pluginFile(QStringLiteral("de485tcpip"));
    QVERIFY2(QFile::exists(link), qPrintable(link));
    gui = new tarl::test::GuiHarness;
    // Ten slice lip actuators A01 to A10 on one simulated line.
    QVERIFY(line.listen());
    for (int k = 1; k <= 10; ++k)
        line.addActuator(QStringLiteral("A%1").arg(k, 2, 10, QLatin1Char('0')));
    // The line's address and a short poll cycle are stored before the link's first load, so that
    // it never tries the default server address, which lies outside this machine.
    const QString database = QDir(gui->platform().tempPath()).filePath(QStringLiteral("tcp1.de485tcpip.db"));
    QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".Link.Settings"),
                                             {QStringLiteral("127.0.0.1:%1").arg(line.port())}, QStringLiteral("QString")));
    QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".System.PollCycle"), {500}, QStringLiteral("int")));
    QVERIFY(gui->platform().loadPlugin(link, QStringLiteral("tcp1"), database));
    // The link names its publications "<instance>.DE485.<name>": the window serves it under that
    // prefix as its own instance name.
    window = gui->openWindow(QStringLiteral("de485gui"), kInstance);
    QVERIFY(window);
}

void TestDe485GuiLink::cleanupTestCase()
{
    delete gui;
}

void TestDe485GuiLink::storedSettingsResolve()
{
    QStringList seen;
    for (const tarl::test::BoundWidget& b : tarl::test::inspectForm(window)) {
        const QString relative = b.boundNames.value(0).mid(kInstance.size());
        if (!kSettings.contains(relative))
            continue;
        seen << relative;
        QTRY_VERIFY2_WITH_TIMEOUT(resolved(b), qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
    }
    seen.removeDuplicates();
    QCOMPARE(seen.size(), kSettings.size());
    // The link's defaults: a slice lip system of one bank of 10 zones on one line.
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"))->currentIndex(), 1);
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditNbrZones"))->text(),
             QStringLiteral("10"));
    auto* mapping = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddressMapping"));
    QTRY_COMPARE_WITH_TIMEOUT(mapping->rowCount(), 10, 30000);
    QCOMPARE(mapping->columnCount(), 1);
    QCOMPARE(mapping->item(0, 0)->text(), QStringLiteral("A01:1"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkStatus"));
    QTRY_COMPARE_WITH_TIMEOUT(status->rowCount(), 1, 30000);
    auto* lines = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkSettings"));
    QCOMPARE(lines->item(0, 0)->text(), QStringLiteral("127.0.0.1:%1").arg(line.port()));
    // The link connects its line after its first retry period.
    QTRY_COMPARE_WITH_TIMEOUT(status->item(0, 0)->text(), QStringLiteral("connected"), 30000);
}

void TestDe485GuiLink::zoneTablesResolveOnceTheActuatorsAnswer()
{
    QStringList seen;
    for (const tarl::test::BoundWidget& b : tarl::test::inspectForm(window)) {
        const QString relative = b.boundNames.value(0).mid(kInstance.size());
        if (!kFromAnswers.contains(relative))
            continue;
        seen << relative;
        QTRY_VERIFY2_WITH_TIMEOUT(resolved(b), qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
    }
    seen.removeDuplicates();
    QCOMPARE(seen.size(), kFromAnswers.size());
    for (const char* object :
         {"tarnTableActuatorZoneStatus", "tarnTableActuatorZoneMode", "tarnTableActuatorFeedbackPositions",
          "tarnTableActuatorFirmwareVersion", "tarnTableActuatorPositionSlopes"}) {
        auto* t = window->findChild<QTableWidget*>(object);
        QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 10, 30000);
        QCOMPARE(t->columnCount(), 1);
        QCOMPARE(t->verticalHeaderItem(9)->text(), QStringLiteral("zone #10"));
        QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("bank #1"));
    }
    // A started link locks every zone out: the mode cells read DISABLED, so do the answering zones.
    auto* mode = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneMode"));
    auto* combo = qobject_cast<QComboBox*>(mode->cellWidget(0, 0));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("DISABLED"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneStatus"));
    QTRY_COMPARE_WITH_TIMEOUT(status->item(0, 0)->text(), QStringLiteral("DISABLED"), 30000);
}

void TestDe485GuiLink::operationStartedFromTheWindowClearsItself()
{
    auto* zone = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSliceLipZoneSelection"));
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxSetAutoZeroADCOffset"));
    QVERIFY(!window->findChild<QWidget*>(QStringLiteral("tarnGroupBoxSliceLip"))->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!zone->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!box->toolTip().startsWith("*** "), 30000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSliceLip")));
    zone->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(zone->hasFocus(), 30000);
    zone->selectAll();
    QTest::keyClicks(zone, QStringLiteral("999"));
    QTest::keyClick(zone, Qt::Key_Return);
    box->click();
    QVERIFY(box->isChecked());
    // The link takes the operation up at its next status answer and clears the command and the
    // selection.
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(zone->text(), QStringLiteral("0"), 30000);
    // The automatic zeroing went to the actuators, every zone of the bank.
    QTRY_VERIFY_WITH_TIMEOUT(line.requestTexts().filter(QStringLiteral(":SETADCOFS]")).size() >= 10, 30000);
    tabs->setCurrentIndex(0);
}

void TestDe485GuiLink::settingWrittenFromTheWindowIsChecked()
{
    auto* poll = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemPollCycle"));
    QTRY_COMPARE_WITH_TIMEOUT(poll->text(), QStringLiteral("500"), 30000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    poll->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(poll->hasFocus(), 30000);
    poll->selectAll();
    QTest::keyClicks(poll, QStringLiteral("100"));
    QTest::keyClick(poll, Qt::Key_Return);
    // Below the link's lower limit of 500 ms: the link clamps it at its next poll and writes it
    // back, and the field follows.
    QTRY_COMPARE_WITH_TIMEOUT(poll->text(), QStringLiteral("500"), 30000);
}

// The number of answering zones is the link's own: it refuses an entry, and the field must not go
// on showing the operator's number as the link's.
void TestDe485GuiLink::countTheLinkStatesTypedInTheWindowGoesBack()
{
    auto* count = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorNbrZones"));
    QVERIFY(!count->isReadOnly());
    QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("10"), 30000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    count->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(count->hasFocus(), 30000);
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("7"));
    QTest::keyClick(count, Qt::Key_Return);
    QVERIFY(!count->hasFocus());
    QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("10"), 30000);
    bool ok = false;
    const TarnVArray held = gui->platform().waitForValue(
        kInstance + QStringLiteral(".Actuator.NbrZones"), [](const TarnVArray& v, int) { return !v.isEmpty(); },
        30000, &ok);
    QVERIFY(ok);
    QCOMPARE(held.value(0).toInt(), 10);
}

void TestDe485GuiLink::zoneOutsideTheLineStartsNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("zeroed"); // the actuator that zeroes its offset, none if empty
    QTest::newRow("a zone of the line") << QStringLiteral("3") << QStringLiteral("A03");
    QTest::newRow("a fraction") << QStringLiteral("1.5") << QString();
    QTest::newRow("past the last zone") << QStringLiteral("11") << QString();
    QTest::newRow("negative") << QStringLiteral("-1") << QString();
    QTest::newRow("zero") << QStringLiteral("0") << QString();
    QTest::newRow("no number") << QStringLiteral("abc") << QString();
    QTest::newRow("past an int") << QStringLiteral("1e10") << QString();
    QTest::newRow("beyond a double") << QStringLiteral("1e400") << QString();
    QTest::newRow("not a number") << QStringLiteral("nan") << QString();
    QTest::newRow("infinite") << QStringLiteral("inf") << QString();
    QTest::newRow("all zones as a fraction") << QStringLiteral("999.") << QString();
}

void TestDe485GuiLink::zoneOutsideTheLineStartsNothing()
{
    QFETCH(QString, entry);
    QFETCH(QString, zeroed);
    auto* zone = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSliceLipZoneSelection"));
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxSetAutoZeroADCOffset"));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSliceLip")));
    QTRY_VERIFY_WITH_TIMEOUT(!zone->toolTip().startsWith("*** ") && !box->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
    const auto start = [&](const QString& text) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        zone->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(zone->hasFocus(), 30000);
        zone->selectAll();
        QTest::keyClicks(zone, text);
        QTest::keyClick(zone, Qt::Key_Return);
        box->click();
        // Taken up or not, the command and the selection clear themselves.
        QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(zone->text(), QStringLiteral("0"), 30000);
    };
    line.clearLog();
    start(entry);
    // A later operation on zone 5 is carried out after whatever the entry started.
    start(QStringLiteral("5"));
    const auto zeroing = [&] {
        QStringList ids;
        for (const QString& r : line.requestTexts())
            if (r.endsWith(QLatin1String(":SETADCOFS]")))
                ids << r.mid(1, r.indexOf(QLatin1Char(':')) - 1);
        return ids;
    };
    QTRY_VERIFY_WITH_TIMEOUT(zeroing().contains(QStringLiteral("A05")), 30000);
    QStringList expected;
    if (!zeroed.isEmpty())
        expected << zeroed;
    expected << QStringLiteral("A05");
    QCOMPARE(zeroing(), expected);
    tabs->setCurrentIndex(0);
}

// The line's server goes away (its connection closed, new ones refused) and comes back: the
// link status table reads the link's state in words, and the zone tables resume.
void TestDe485GuiLink::linkStatusFollowsTheLine()
{
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkStatus"));
    auto* versions = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFirmwareVersion"));
    QVERIFY(status && versions);
    const auto shown = [&] { return status->item(0, 0) ? status->item(0, 0)->text() : QString(); };
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("connected"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(versions->rowCount(), 10, 30000);
    line.setRefusing(true);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("disconnected"), 30000);
    QCOMPARE(status->rowCount(), 1);
    line.clearLog();
    line.setRefusing(false);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("connected"), 30000);
    // Polled again after the reconnection: the actuators answer and the tables keep their shape.
    QTRY_VERIFY_WITH_TIMEOUT(!line.requestTexts().isEmpty(), 30000);
    QCOMPARE(versions->rowCount(), 10);
    QCOMPARE(versions->item(9, 0)->text().isEmpty(), false);
}


// The ADC offsets typed into the slice-lip table go to every actuator with "Set Manual ADC
// Offset" on all zones; an entry the int publication cannot hold (a fraction, a number beyond an
// int) is not sent, and that zone keeps the offset in force.
void TestDe485GuiLink::manualOffsetsTypedInTheWindowReachTheActuators()
{
    auto* zone = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSliceLipZoneSelection"));
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxManualZeroADCOffset"));
    auto* offsets = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorADCOffsets"));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSliceLip")));
    for (QWidget* w : {static_cast<QWidget*>(zone), static_cast<QWidget*>(box), static_cast<QWidget*>(offsets)})
        QTRY_VERIFY_WITH_TIMEOUT(!w->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(offsets->rowCount() == 10 && offsets->item(3, 0), 30000);
    const QStringList typed{"123", "2.5", "99999999999"}; // zones 2 to 4
    QStringList kept;
    for (int i = 0; i < typed.size(); ++i) {
        kept << offsets->item(i + 1, 0)->text();
        offsets->setCurrentCell(i + 1, 0);
        offsets->item(i + 1, 0)->setText(typed.at(i));
    }
    QCOMPARE(offsets->item(1, 0)->text(), QStringLiteral("123"));
    QCOMPARE(offsets->item(2, 0)->text(), kept.at(1));
    QCOMPARE(offsets->item(3, 0)->text(), kept.at(2));

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    line.clearLog();
    zone->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(zone->hasFocus(), 30000);
    zone->selectAll();
    QTest::keyClicks(zone, QStringLiteral("999"));
    QTest::keyClick(zone, Qt::Key_Return);
    box->click();
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(line.requestTexts().filter(QStringLiteral(":SETADCOFSMAN:")).size() >= 10, 30000);
    const QStringList sent = line.requestTexts().filter(QStringLiteral(":SETADCOFSMAN:"));
    QVERIFY2(sent.contains(QStringLiteral("[A02:SETADCOFSMAN:123]")), qPrintable(sent.join(' ')));
    QVERIFY2(sent.contains(QStringLiteral("[A03:SETADCOFSMAN:%1]").arg(kept.at(1))), qPrintable(sent.join(' ')));
    QVERIFY2(sent.contains(QStringLiteral("[A04:SETADCOFSMAN:%1]").arg(kept.at(2))), qPrintable(sent.join(' ')));
    QCOMPARE(line.actuator(QStringLiteral("A02"))->adcOffset, 123);
    tabs->setCurrentIndex(0);
}

// The operator enters zone 2's position slope and offset on the Slice Lip page and starts "Set
// Slope+Offset" while the line's server is away. When it is back, one actuator no longer answers:
// the changed number of zones runs the start-up chain, which reads every slope and offset back,
// before the command's turn comes. The actuator gets the values the operator entered, not its own
// read back in their place, and the tables show them afterwards.
void TestDe485GuiLink::slopeEnteredWhileTheLineIsAwayReachesTheActuator()
{
    auto* zone = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSliceLipZoneSelection"));
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxSetSlopeAndOffset"));
    auto* slopes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorPositionSlopes"));
    auto* offsets = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorPositionOffsets"));
    auto* count = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorNbrZones"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkStatus"));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    QVERIFY(zone && box && slopes && offsets && count && status);
    const auto shown = [&] { return status->item(0, 0) ? status->item(0, 0)->text() : QString(); };
    const auto cell = [](QTableWidget* t, int row) { return t->item(row, 0) ? t->item(row, 0)->text() : QString(); };
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSliceLip")));
    for (QWidget* w : {static_cast<QWidget*>(zone), static_cast<QWidget*>(box), static_cast<QWidget*>(slopes),
                       static_cast<QWidget*>(offsets)})
        QTRY_VERIFY_WITH_TIMEOUT(!w->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("connected"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked() && zone->text() == QLatin1String("0"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell(slopes, 1), QStringLiteral("9100"), 30000);
    QCOMPARE(cell(offsets, 1), QStringLiteral("-4000"));

    line.setRefusing(true);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("disconnected"), 30000);
    slopes->setCurrentCell(1, 0);
    slopes->item(1, 0)->setText(QStringLiteral("9200"));
    offsets->setCurrentCell(1, 0);
    offsets->item(1, 0)->setText(QStringLiteral("-3900"));
    typeInto(window, zone, QStringLiteral("2"));
    box->click();
    QVERIFY(box->isChecked());
    // The link holds the entries while the line is away.
    QVERIFY(gui->platform().waitForElement(kInstance + QStringLiteral(".Actuator.Position.Offset"), 1,
                                           QVariant(-3900), 30000));
    QVERIFY(gui->platform().waitForElement(kInstance + QStringLiteral(".Actuator.Position.Slope"), 1,
                                           QVariant(9200), 30000));
    QCOMPARE(cell(slopes, 1), QStringLiteral("9200"));

    line.actuator(QStringLiteral("A10"))->silent = true;
    line.clearLog();
    line.setRefusing(false);
    QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("9"), 60000);
    // Each list waits out the silent actuator's frame.
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(zone->text(), QStringLiteral("0"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!line.requestTexts().filter(QStringLiteral(":SETSLOPE:")).isEmpty(), 30000);
    // The chain read the slopes back before the command was carried out.
    const QStringList sent = line.requestTexts();
    QVERIFY2(sent.indexOf(QStringLiteral("[A02:GETSLOPE]")) >= 0 &&
                 sent.indexOf(QStringLiteral("[A02:GETSLOPE]")) < sent.indexOf(QRegularExpression(QStringLiteral(".*:SETSLOPE:.*"))),
             qPrintable(sent.join(' ')));
    QCOMPARE(sent.filter(QStringLiteral(":SETSLOPE:")), QStringList{QStringLiteral("[A02:SETSLOPE:9200:-3900]")});
    QCOMPARE(line.actuator(QStringLiteral("A02"))->slope, 9200);
    QCOMPARE(line.actuator(QStringLiteral("A02"))->offset, -3900);
    // Read back after the command: what the actuator holds now.
    QTRY_COMPARE_WITH_TIMEOUT(cell(slopes, 1), QStringLiteral("9200"), 30000);
    QCOMPARE(cell(offsets, 1), QStringLiteral("-3900"));
    QCOMPARE(cell(slopes, 0), QStringLiteral("9100"));

    line.actuator(QStringLiteral("A10"))->silent = false;
    QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("10"), 60000);
    tabs->setCurrentIndex(0);
}

// The Positions and Mode/Status pages together: the operator frees zone 3 in the mode table and
// types its setpoint; the link moves that zone alone (the others stay locked out) and the feedback
// and status tables follow. Locked out again, the zone is not moved by a new setpoint: the setpoint
// follows its feedback, and the mode cell keeps what the link holds without writing it back.
void TestDe485GuiLink::zoneFreedInTheWindowMovesToTheSetpointTyped()
{
    auto* modes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneMode"));
    auto* states = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneStatus"));
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointPositions"));
    auto* feedbacks = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFeedbackPositions"));
    QVERIFY(modes && states && setpoints && feedbacks);
    const auto cell = [](QTableWidget* t, int row) { return t->item(row, 0) ? t->item(row, 0)->text() : QString(); };
    for (QWidget* w : {static_cast<QWidget*>(modes), static_cast<QWidget*>(states),
                       static_cast<QWidget*>(setpoints), static_cast<QWidget*>(feedbacks)})
        QTRY_VERIFY_WITH_TIMEOUT(!w->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(modes->rowCount() == 10 && qobject_cast<QComboBox*>(modes->cellWidget(2, 0)), 30000);
    auto* mode = qobject_cast<QComboBox*>(modes->cellWidget(2, 0));
    QCOMPARE(mode->currentText(), QStringLiteral("DISABLED"));
    QTRY_COMPARE_WITH_TIMEOUT(cell(states, 2), QStringLiteral("DISABLED"), 30000);
    const QString start = cell(feedbacks, 2);
    QVERIFY(!start.isEmpty());
    const int target = start.toInt() + 60;

    mode->setCurrentIndex(0);
    QTRY_COMPARE_WITH_TIMEOUT(cell(states, 2), QStringLiteral("OK"), 30000);
    QCOMPARE(cell(states, 1), QStringLiteral("DISABLED"));
    line.clearLog();
    setpoints->setCurrentCell(2, 0);
    setpoints->item(2, 0)->setText(QString::number(target));
    QTRY_COMPARE_WITH_TIMEOUT(cell(feedbacks, 2), QString::number(target), 30000);
    QCOMPARE(mode->currentText(), QStringLiteral("ENABLED"));
    QCOMPARE(cell(states, 2), QStringLiteral("OK"));
    const QStringList moved = line.requestTexts().filter(QStringLiteral(":SET POINT:"));
    QVERIFY2(!moved.isEmpty(), qPrintable(line.requestTexts().join(' ')));
    for (const QString& r : moved)
        QVERIFY2(r.startsWith(QLatin1String("[A03:")), qPrintable(moved.join(' ')));

    mode->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(cell(states, 2), QStringLiteral("DISABLED"), 30000);
    line.clearLog();
    setpoints->setCurrentCell(2, 0);
    setpoints->item(2, 0)->setText(QString::number(target + 100));
    // Far from the feedback of a zone locked out: the link sets the setpoint back to the feedback.
    QTRY_COMPARE_WITH_TIMEOUT(cell(setpoints, 2), QString::number(target), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(line.requestTexts().filter(QStringLiteral("[A03:STATUS]")).size() >= 2, 30000);
    QCOMPARE(line.requestTexts().filter(QStringLiteral(":SET POINT:")), QStringList());
    QCOMPARE(cell(feedbacks, 2), QString::number(target));
    QCOMPARE(mode->currentText(), QStringLiteral("DISABLED"));
    bool ok = false;
    const TarnVArray lockouts = gui->platform().waitForValue(
        kInstance + QStringLiteral(".Actuator.ServiceMode"), [](const TarnVArray& v, int) { return v.size() == 10; },
        30000, &ok);
    QVERIFY(ok);
    QCOMPARE(lockouts.value(2), QVariant(true));
}

// The operator starts an operation while the line fails: its server away, or the next answers
// lost, cut short or never given. No status answer comes, so the operation waits, and once the
// line answers again it is carried out on the zone entered before, once, then clears itself.
// Nothing shows it as done before it was sent.
void TestDe485GuiLink::operationStartedWhileTheLineFails_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("server away") << "refused";
    QTest::newRow("connection closed instead of answers") << "closed";
    QTest::newRow("answers never given") << "silent";
    QTest::newRow("answers cut short") << "cut";
}

void TestDe485GuiLink::operationStartedWhileTheLineFails()
{
    QFETCH(QString, failure);
    auto* zone = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSliceLipZoneSelection"));
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxSetAutoZeroADCOffset"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkStatus"));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    const auto shown = [&] { return status->item(0, 0) ? status->item(0, 0)->text() : QString(); };
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("connected"), 30000);
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSliceLip")));
    QTRY_VERIFY_WITH_TIMEOUT(!zone->toolTip().startsWith("*** ") && !box->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked() && zone->text() == QLatin1String("0"), 30000);
    if (failure == QLatin1String("refused")) {
        line.setRefusing(true);
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("disconnected"), 30000);
    }
    line.clearLog();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    zone->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(zone->hasFocus(), 30000);
    zone->selectAll();
    QTest::keyClicks(zone, QStringLiteral("4"));
    QTest::keyClick(zone, Qt::Key_Return);
    // The answers to the requests after the tick, the status poll that would take the
    // operation up among them, fail.
    if (failure != QLatin1String("refused")) {
        desim::Action a;
        a.kind = failure == QLatin1String("closed") ? desim::Action::Close
                 : failure == QLatin1String("silent") ? desim::Action::Silent
                                                      : desim::Action::Cut;
        a.delayMs = 60000;
        line.script({a, a, a});
    }
    box->click();
    QVERIFY(box->isChecked());
    const auto zeroing = [&] {
        QStringList ids;
        for (const QString& r : line.requestTexts())
            if (r.endsWith(QLatin1String(":SETADCOFS]")))
                ids << r.mid(1, r.indexOf(QLatin1Char(':')) - 1);
        return ids;
    };
    if (failure == QLatin1String("refused"))
        line.setRefusing(false);
    // Cleared, the operation must have gone out: the clearing is the window's only word that it
    // was carried out.
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(zone->text(), QStringLiteral("0"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(zeroing(), QStringList{QStringLiteral("A04")}, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("connected"), 30000);
    tabs->setCurrentIndex(0);
}

// The operator makes a slice lip system of one bank a dilution system of two banks from the
// General page. The bank field shows at once; the link reads the type and the banks at its next
// load, while the window stays open: the pages then show the dilution group instead of the
// slice-lip group, and the bank-zone tables take a column per bank.
// Ticked on the General page, the display in volts has the link read every actuator's ADC; the
// ADC table of the Dilution/Voltage page follows the readings. An actuator that falls silent
// holds the readings of all (they are asked for only once every zone answers), and back, it
// shows its new reading.
void TestDe485GuiLink::adcReadingsFollowTheActuatorsWhileShownInVolts()
{
    auto* volts = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxActuatorDisplayInVolts"));
    auto* adc = window->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatorADCVoltage"));
    QVERIFY(volts && adc);
    QTRY_VERIFY_WITH_TIMEOUT(!volts->toolTip().startsWith("*** "), 30000);
    QVERIFY(!volts->isChecked());
    const auto text = [&](int row) { return adc->item(row, 0) ? adc->item(row, 0)->text() : QStringLiteral("-"); };
    volts->click();
    QTRY_VERIFY_WITH_TIMEOUT(!adc->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(adc->rowCount() == 10 && adc->columnCount() == 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(text(2) != QLatin1String("-") && !text(2).isEmpty(), 30000);
    const QString full = text(2);
    line.actuator(QStringLiteral("A03"))->adcCounts = 2048;
    QTRY_VERIFY_WITH_TIMEOUT(text(2) != full && !text(2).isEmpty(), 30000);
    const double half = text(2).toDouble();
    QVERIFY2(qAbs(full.toDouble() - 2.0 * half) < 0.01, qPrintable(full + " " + text(2)));
    line.actuator(QStringLiteral("A05"))->silent = true;
    line.clearLog();
    // With a zone unanswered the link asks for no readings: polls pass, and the table keeps the
    // last readings of every zone.
    QTRY_VERIFY_WITH_TIMEOUT(line.requestTexts().filter(QStringLiteral("[A06:STATUS]")).size() >= 3, 30000);
    QCOMPARE(line.requestTexts().filter(QStringLiteral(":ADC]")), QStringList());
    QCOMPARE(text(2).toDouble(), half);
    QCOMPARE(text(4), full);
    QCOMPARE(adc->rowCount(), 10);
    line.actuator(QStringLiteral("A05"))->adcCounts = 1024;
    line.actuator(QStringLiteral("A05"))->silent = false;
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(text(4).toDouble() - half / 2.0) < 0.01, 30000);
    QCOMPARE(adc->rowCount(), 10);
    volts->click();
    QTRY_VERIFY_WITH_TIMEOUT(!volts->isChecked(), 30000);
}

void TestDe485GuiLink::systemChosenInTheWindowShapesThePagesAtTheNextLoad_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("dilution of two banks") << 0;
    QTest::newRow("slice lip of two banks") << 1;
}

void TestDe485GuiLink::systemChosenInTheWindowShapesThePagesAtTheNextLoad()
{
    QFETCH(int, type);
    const bool dilutionChosen = type == 0;
    desim::DeLineSimulator other;
    QVERIFY(other.listen());
    // Slice lip actuators for the first run, dilution actuators for the second.
    for (int k = 1; k <= 4; ++k) {
        other.addActuator(QStringLiteral("A%1").arg(k, 2, 10, QLatin1Char('0')));
        other.addActuator(QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0')));
    }
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("de485tcpip"));
    const QString plain = QStringLiteral("system%1").arg(type);
    const QString instance = plain + QStringLiteral(".DE485");
    // Stored before the first load: the link never tries its default server address.
    const QString database = QDir(gui->platform().tempPath()).filePath(plain + QStringLiteral(".de485tcpip.db"));
    QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".Link.Settings"),
                                             {QStringLiteral("127.0.0.1:%1").arg(other.port())}, QStringLiteral("QString")));
    QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".System.PollCycle"), {500}, QStringLiteral("int")));
    QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".NbrZones"), {4}, QStringLiteral("int")));
    tarl::PluginInterface* link = gui->platform().loadPlugin(file, plain, database);
    QVERIFY(link);
    QWidget* w = gui->openWindow(QStringLiteral("de485gui"), instance);
    QVERIFY(w);
    auto* typeBox = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    auto* banks = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditNbrBanks"));
    auto* zones = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditNbrZones"));
    QWidget* slice = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxSliceLip"));
    QWidget* dilution = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilution"));
    QWidget* bankField = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilutionBankSelection"));
    auto* lower = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatoLowerEdges"));
    auto* feedbacks = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFeedbackPositions"));
    auto* mapping = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddressMapping"));
    QVERIFY(typeBox && mapping && banks && zones && slice && dilution && bankField && lower && feedbacks);
    QTRY_VERIFY_WITH_TIMEOUT(!typeBox->toolTip().startsWith("*** ") && !banks->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(typeBox->currentIndex(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(banks->text(), QStringLiteral("1"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!slice->isHidden() && dilution->isHidden() && bankField->isHidden(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(feedbacks->rowCount() == 4 && feedbacks->columnCount() == 1, 30000);

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    tabs->setCurrentIndex(0);
    typeBox->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(typeBox->hasFocus(), 30000);
    if (dilutionChosen)
        QTest::keyClick(typeBox, Qt::Key_Home);
    banks->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(banks->hasFocus(), 30000);
    banks->selectAll();
    QTest::keyClicks(banks, QStringLiteral("2"));
    QTest::keyClick(banks, Qt::Key_Return);
    const QList<QPair<QString, QVariant>> chosen{{".System.Type", type}, {".NbrBanks", 2}};
    for (const auto& c : chosen) {
        bool ok = false;
        gui->platform().waitForValue(
            instance + c.first, [&](const tarl::TarnVArray& v, int) { return v.value(0) == c.second; }, 30000,
            &ok);
        QVERIFY2(ok, qPrintable(c.first));
    }
    // Both are stored at once and shown at once; the bank field follows the banks at once.
    QTRY_VERIFY_WITH_TIMEOUT(!bankField->isHidden(), 30000);

    gui->platform().unload(link->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(typeBox->toolTip().startsWith("*** "), 30000);
    link = gui->platform().loadPlugin(file, plain, database);
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(!typeBox->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(typeBox->currentIndex(), type, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(banks->text(), QStringLiteral("2"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(zones->text(), QStringLiteral("4"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(slice->isHidden() == dilutionChosen && dilution->isHidden() != dilutionChosen &&
                                 !bankField->isHidden(),
                             30000);
    // Every zone of both banks has its actuator.
    QTRY_VERIFY2_WITH_TIMEOUT(
        mapping->rowCount() == 4 && mapping->columnCount() == 2,
        qPrintable(QStringLiteral("%1 x %2").arg(mapping->rowCount()).arg(mapping->columnCount())), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(
        feedbacks->rowCount() == 4 && feedbacks->columnCount() == 2,
        qPrintable(QStringLiteral("%1 x %2").arg(feedbacks->rowCount()).arg(feedbacks->columnCount())), 30000);
    QCOMPARE(feedbacks->horizontalHeaderItem(1)->text(), QStringLiteral("bank #2"));
    if (dilutionChosen) {
        QTRY_VERIFY2_WITH_TIMEOUT(
            lower->rowCount() == 4 && lower->columnCount() == 2,
            qPrintable(QStringLiteral("%1 x %2").arg(lower->rowCount()).arg(lower->columnCount())), 30000);
    }
    w->close();
    gui->platform().unload(link->GetLocalPluginId());
}

tarl::PluginInterface* TestDe485GuiLink::loadDilutionSystem(desim::DeLineSimulator& dil, const QString& plain,
                                                            QString& file, QString& database)
{
    if (!dil.listen())
        return nullptr;
    QVariantList mapping;
    for (int k = 1; k <= 8; ++k) {
        const QString id = QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0'));
        desim::Actuator a;
        a.lower = 10 + k;
        a.upper = 80 + k;
        dil.addActuator(id, a);
        mapping << id + QStringLiteral(":1");
    }
    file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("de485tcpip"));
    database = QDir(gui->platform().tempPath()).filePath(plain + QStringLiteral(".de485tcpip.db"));
    const QList<std::tuple<const char*, QVariantList, const char*>> stored{
        {".Link.Settings", {QStringLiteral("127.0.0.1:%1").arg(dil.port())}, "QString"},
        {".System.PollCycle", {500}, "int"},
        {".System.Type", {0}, "int"},
        {".NbrBanks", {2}, "int"},
        {".NbrZones", {4}, "int"},
        {".Actuator.Mapping", mapping, "QString"}};
    for (const auto& s : stored)
        if (!tarl::test::replaceStoredSetting(database, QLatin1String(std::get<0>(s)), std::get<1>(s),
                                              QLatin1String(std::get<2>(s))))
            return nullptr;
    return gui->platform().loadPlugin(file, plain, database);
}

// A dilution system of two banks of four zones, its actuators D01 to D08 on the one line. From
// the Dilution/Voltage page the operator calibrates one zone of the second bank, then every zone
// of the first, then names a bank the system does not have: each command clears itself and both
// fields return to "0", and only the zones named get the edge calibration. An edge typed into the
// edges table is the actuators' to tell and goes back. The link then restarts on its stored
// settings while the window stays open: a tick given while it is away starts nothing, and the
// page comes back with its groups, its tables and a command that works.
void TestDe485GuiLink::dilutionCalibrationOfABankOverALinkRestart()
{
    desim::DeLineSimulator dil;
    const QString plain = QStringLiteral("dil");
    const QString instance = plain + QStringLiteral(".DE485");
    QString file, database;
    tarl::PluginInterface* link = loadDilutionSystem(dil, plain, file, database);
    QVERIFY(link);
    QWidget* w = gui->openWindow(QStringLiteral("de485gui"), instance);
    QVERIFY(w);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    auto* zone = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionZoneSelection"));
    auto* bank = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionBankSelection"));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxStartAutomaticCalibration"));
    auto* lower = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatoLowerEdges"));
    auto* upper = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatorUpperEdges"));
    QWidget* dilution = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilution"));
    QWidget* bankField = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilutionBankSelection"));
    QWidget* edges = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilutionActuatorEdges"));
    QVERIFY(tabs && zone && bank && box && lower && upper && dilution && bankField && edges);
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabDilutionVoltage")));
    const auto cell = [](QTableWidget* t, int row, int column) {
        return t->item(row, column) ? t->item(row, column)->text() : QStringLiteral("-");
    };
    const auto pageReady = [&] {
        for (QWidget* x : {static_cast<QWidget*>(zone), static_cast<QWidget*>(bank), static_cast<QWidget*>(box),
                           static_cast<QWidget*>(lower), static_cast<QWidget*>(upper)})
            QTRY_VERIFY2_WITH_TIMEOUT(!x->toolTip().startsWith("*** "), qPrintable(x->objectName()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!dilution->isHidden() && !bankField->isHidden() && !edges->isHidden(), 30000);
        // Zone 3 of bank 2 is D07: its edges stand in row 3, column 2.
        QTRY_VERIFY2_WITH_TIMEOUT(lower->rowCount() == 4 && lower->columnCount() == 2 && cell(lower, 2, 1) == "17" &&
                                      cell(upper, 2, 1) == "87",
                                  qPrintable(QStringLiteral("%1 x %2 %3").arg(lower->rowCount())
                                                 .arg(lower->columnCount()).arg(cell(lower, 2, 1))),
                                  30000);
        QCOMPARE(lower->horizontalHeaderItem(1)->text(), QStringLiteral("bank #2"));
        QCOMPARE(lower->verticalHeaderItem(3)->text(), QStringLiteral("zone #4"));
    };
    const auto type = [&](QLineEdit* field, const QString& text) { typeInto(w, field, text); };
    const auto calibrated = [&] { return calibratedZones(dil); };
    // One command: the selection typed, the box ticked; taken up, everything clears itself.
    const auto calibrate = [&](const QString& zoneText, const QString& bankText) {
        QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked() && zone->text() == "0" && bank->text() == "0", 30000);
        dil.clearLog();
        type(zone, zoneText);
        type(bank, bankText);
        QCOMPARE(zone->text(), zoneText);
        box->click();
        QVERIFY(box->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(zone->text(), QStringLiteral("0"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(bank->text(), QStringLiteral("0"), 30000);
    };
    pageReady();

    calibrate(QStringLiteral("3"), QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(calibrated(), QStringList{QStringLiteral("D07")}, 30000);

    calibrate(QStringLiteral("999"), QStringLiteral("1"));
    const QStringList firstBank{"D01", "D02", "D03", "D04"};
    QTRY_COMPARE_WITH_TIMEOUT(calibrated(), firstBank, 30000);

    // A bank the system does not have: nothing starts, all the same the command clears.
    calibrate(QStringLiteral("1"), QStringLiteral("3"));
    QTRY_VERIFY_WITH_TIMEOUT(dil.requestTexts().filter(QStringLiteral("[D08:STATUS]")).size() >= 2, 30000);
    QCOMPARE(calibrated(), QStringList());

    // The edges are what the actuators tell: an entry in the table goes back to theirs.
    lower->setCurrentCell(2, 1);
    lower->item(2, 1)->setText(QStringLiteral("55"));
    QTRY_COMPARE_WITH_TIMEOUT(cell(lower, 2, 1), QStringLiteral("17"), 30000);

    // The link restarts on its stored settings, the window open.
    gui->platform().unload(link->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(box->toolTip().startsWith("*** ") && zone->toolTip().startsWith("*** "), 30000);
    // The groups hold their visibility while the link is away.
    QVERIFY(!dilution->isHidden() && !bankField->isHidden() && !edges->isHidden());
    // A tick given while nobody publishes the command is no command.
    box->click();
    dil.clearLog();
    link = gui->platform().loadPlugin(file, plain, database);
    QVERIFY(link);
    pageReady();
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(dil.requestTexts().filter(QStringLiteral("[D08:STATUS]")).size() >= 3, 30000);
    QCOMPARE(calibrated(), QStringList());
    QCOMPARE(zone->text(), QStringLiteral("0"));
    QCOMPARE(bank->text(), QStringLiteral("0"));

    calibrate(QStringLiteral("4"), QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(calibrated(), QStringList{QStringLiteral("D08")}, 30000);
    w->close();
    gui->platform().unload(link->GetLocalPluginId());
}

// On the dilution system the operator ticks "minimal protocol only" on the General page: the edges
// group goes at once; the link takes the setting at its next load and then reads no edges, while a
// calibration still reaches its zone. Unticked, the group is back at once, and after the next load
// the link reads the edges again and the tables show them.
void TestDe485GuiLink::minimalProtocolChosenOnTheDilutionSystem()
{
    desim::DeLineSimulator dil;
    const QString plain = QStringLiteral("minimal");
    const QString instance = plain + QStringLiteral(".DE485");
    QString file, database;
    tarl::PluginInterface* link = loadDilutionSystem(dil, plain, file, database);
    QVERIFY(link);
    QWidget* w = gui->openWindow(QStringLiteral("de485gui"), instance);
    QVERIFY(w);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    auto* minimal = w->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxMinimalProtocolOnly"));
    auto* zone = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionZoneSelection"));
    auto* bank = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionBankSelection"));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxStartAutomaticCalibration"));
    auto* lower = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatoLowerEdges"));
    QWidget* edges = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilutionActuatorEdges"));
    QWidget* dilution = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilution"));
    QVERIFY(tabs && minimal && zone && bank && box && lower && edges && dilution);
    const auto cell = [&](int row, int column) {
        return lower->item(row, column) ? lower->item(row, column)->text() : QStringLiteral("-");
    };
    const auto requested = [&](const QString& command) {
        return dil.requestTexts().filter(QStringLiteral(":%1]").arg(command));
    };
    QTRY_VERIFY_WITH_TIMEOUT(!minimal->toolTip().startsWith("*** ") && !box->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(cell(3, 1) == QLatin1String("18"), 30000);
    QVERIFY(!minimal->isChecked());
    QVERIFY(!edges->isHidden());

    tabs->setCurrentIndex(0);
    minimal->click();
    QTRY_VERIFY_WITH_TIMEOUT(edges->isHidden(), 30000);
    bool ok = false;
    gui->platform().waitForValue(
        instance + QStringLiteral(".MinimalProtocolOnly"),
        [](const tarl::TarnVArray& v, int) { return v.value(0).toBool(); }, 30000, &ok);
    QVERIFY(ok);

    gui->platform().unload(link->GetLocalPluginId());
    dil.clearLog();
    link = gui->platform().loadPlugin(file, plain, database);
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(!box->toolTip().startsWith("*** ") && !zone->toolTip().startsWith("*** ") &&
                                 !bank->toolTip().startsWith("*** "),
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(minimal->isChecked() && edges->isHidden() && !dilution->isHidden(), 30000);
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabDilutionVoltage")));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (QLineEdit* field : {zone, bank}) {
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 30000);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("2"));
        QTest::keyClick(field, Qt::Key_Return);
    }
    box->click();
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked() && zone->text() == QLatin1String("0") && bank->text() == QLatin1String("0"),
                             30000);
    // Zone 2 of bank 2.
    QTRY_COMPARE_WITH_TIMEOUT(requested(QStringLiteral("EDGE")), QStringList{QStringLiteral("[D06:EDGE]")}, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(requested(QStringLiteral("STATUS")).size() >= 24, 30000);
    QCOMPARE(requested(QStringLiteral("GETLIMITS")), QStringList());
    QCOMPARE(requested(QStringLiteral("VERSION")), QStringList());
    QVERIFY(edges->isHidden());

    tabs->setCurrentIndex(0);
    minimal->click();
    QTRY_VERIFY_WITH_TIMEOUT(!edges->isHidden(), 30000);
    gui->platform().unload(link->GetLocalPluginId());
    dil.clearLog();
    link = gui->platform().loadPlugin(file, plain, database);
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(requested(QStringLiteral("GETLIMITS")).size() >= 8, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!lower->toolTip().startsWith("*** ") && cell(3, 1) == QLatin1String("18"), 30000);
    QVERIFY(!minimal->isChecked());
    QVERIFY(!edges->isHidden());
    w->close();
    gui->platform().unload(link->GetLocalPluginId());
}

// The ADC table of a dilution system of two banks, the display in volts ticked: a row per zone and
// a column per bank, each reading in its own zone's cell; a reading that changes moves that cell
// alone. The display in volts is stored: after a restart of the link the table, unconnected while
// the link is away, resumes with the new readings.
void TestDe485GuiLink::adcReadingsOfTwoBanksOverALinkRestart()
{
    desim::DeLineSimulator dil;
    const QString plain = QStringLiteral("adc");
    const QString instance = plain + QStringLiteral(".DE485");
    QString file, database;
    tarl::PluginInterface* link = loadDilutionSystem(dil, plain, file, database);
    QVERIFY(link);
    // Every zone its own reading: 400 counts a zone number.
    for (int k = 1; k <= 8; ++k)
        dil.actuator(QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0')))->adcCounts = 400 * k;
    QWidget* w = gui->openWindow(QStringLiteral("de485gui"), instance);
    QVERIFY(w);
    auto* volts = w->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxActuatorDisplayInVolts"));
    auto* adc = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatorADCVoltage"));
    auto* feedbacks = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFeedbackPositions"));
    QVERIFY(volts && adc && feedbacks);
    const auto value = [&](int row, int column) {
        return adc->item(row, column) ? adc->item(row, column)->text().toDouble() : -1.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!volts->toolTip().startsWith("*** ") && feedbacks->rowCount() == 4, 30000);
    QVERIFY(!volts->isChecked());
    // Zone z of bank b is the reading of D(4 (b - 1) + z): proportional to its number.
    const auto eachInItsCell = [&]() {
        if (adc->rowCount() != 4 || adc->columnCount() != 2)
            return false;
        const double unit = value(0, 0);
        if (!(unit > 0))
            return false;
        for (int b = 0; b < 2; ++b)
            for (int z = 0; z < 4; ++z) {
                const int k = 4 * b + z + 1;
                const int counts = dil.actuator(QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0')))->adcCounts;
                if (qAbs(value(z, b) - unit * counts / 400.0) > 0.01)
                    return false;
            }
        return true;
    };
    const auto table = [&] {
        QStringList t;
        for (int r = 0; r < adc->rowCount(); ++r)
            for (int c = 0; c < adc->columnCount(); ++c)
                t << (adc->item(r, c) ? adc->item(r, c)->text() : QStringLiteral("-"));
        return QStringLiteral("%1 x %2: ").arg(adc->rowCount()).arg(adc->columnCount()) + t.join(' ');
    };
    volts->click();
    QTRY_VERIFY_WITH_TIMEOUT(!adc->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(eachInItsCell(), qPrintable(table()), 30000);
    QCOMPARE(adc->horizontalHeaderItem(1)->text(), QStringLiteral("bank #2"));
    QCOMPARE(adc->verticalHeaderItem(3)->text(), QStringLiteral("zone #4"));

    // Zone 3 of bank 2 reads as zone 1 of bank 1 from now on.
    dil.actuator(QStringLiteral("D07"))->adcCounts = 400;
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(value(2, 1) - value(0, 0)) < 0.01, qPrintable(table()), 30000);
    QVERIFY2(eachInItsCell(), qPrintable(table()));

    gui->platform().unload(link->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(adc->toolTip().startsWith("*** "), 30000);
    dil.actuator(QStringLiteral("D02"))->adcCounts = 4000;
    link = gui->platform().loadPlugin(file, plain, database);
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(volts->isChecked() && !volts->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!adc->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(eachInItsCell() && qAbs(value(1, 0) - 10 * value(0, 0)) < 0.01, qPrintable(table()),
                              30000);

    volts->click();
    QTRY_VERIFY_WITH_TIMEOUT(!volts->isChecked(), 30000);
    w->close();
    gui->platform().unload(link->GetLocalPluginId());
}

// A dilution system of two banks of four zones, its readings shown in volts. The link restarts on
// stored settings of one bank of three zones while the window stays open: the edges tables and
// the ADC table take the new shape without a stale row or column, the bank field goes, and a
// calibration reaches only a zone the system now has.
void TestDe485GuiLink::dilutionPageReshapedByARestartOnFewerZones()
{
    desim::DeLineSimulator dil;
    const QString plain = QStringLiteral("fewer");
    const QString instance = plain + QStringLiteral(".DE485");
    QString file, database;
    tarl::PluginInterface* link = loadDilutionSystem(dil, plain, file, database);
    QVERIFY(link);
    for (int k = 1; k <= 8; ++k)
        dil.actuator(QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0')))->adcCounts = 400 * k;
    QWidget* w = gui->openWindow(QStringLiteral("de485gui"), instance);
    QVERIFY(w);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    auto* volts = w->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxActuatorDisplayInVolts"));
    auto* zone = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionZoneSelection"));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxStartAutomaticCalibration"));
    auto* lower = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatoLowerEdges"));
    auto* upper = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatorUpperEdges"));
    auto* adc = w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatorADCVoltage"));
    QWidget* bankField = w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilutionBankSelection"));
    QVERIFY(tabs && volts && zone && box && lower && upper && adc && bankField);
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabDilutionVoltage")));
    const auto shape = [](QTableWidget* t) {
        QStringList cells;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                cells << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("-"));
        return QStringLiteral("%1 x %2: %3").arg(t->rowCount()).arg(t->columnCount()).arg(cells.join(' '));
    };
    QTRY_VERIFY_WITH_TIMEOUT(!volts->toolTip().startsWith("*** ") && !box->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shape(lower), QStringLiteral("4 x 2: 11 15 12 16 13 17 14 18"), 30000);
    volts->click();
    QTRY_VERIFY2_WITH_TIMEOUT(adc->rowCount() == 4 && adc->columnCount() == 2 && adc->item(3, 1) &&
                                  adc->item(3, 1)->text().toDouble() > 0,
                              qPrintable(shape(adc)), 30000);
    QVERIFY(!bankField->isHidden());

    gui->platform().unload(link->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(lower->toolTip().startsWith("*** ") && adc->toolTip().startsWith("*** "), 30000);
    const QList<std::tuple<const char*, QVariantList, const char*>> stored{
        {".NbrBanks", {1}, "int"},
        {".NbrZones", {3}, "int"},
        {".Actuator.Mapping", {"D01:1", "D02:1", "D03:1"}, "QString"}};
    for (const auto& s : stored)
        QVERIFY(tarl::test::replaceStoredSetting(database, QLatin1String(std::get<0>(s)), std::get<1>(s),
                                                 QLatin1String(std::get<2>(s))));
    link = gui->platform().loadPlugin(file, plain, database);
    QVERIFY(link);
    QTRY_VERIFY_WITH_TIMEOUT(!lower->toolTip().startsWith("*** ") && !box->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shape(lower), QStringLiteral("3 x 1: 11 12 13"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shape(upper), QStringLiteral("3 x 1: 81 82 83"), 30000);
    QCOMPARE(lower->verticalHeaderItem(2)->text(), QStringLiteral("zone #3"));
    QTRY_VERIFY_WITH_TIMEOUT(bankField->isHidden(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(volts->isChecked() && !adc->toolTip().startsWith("*** "), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(adc->rowCount() == 3 && adc->columnCount() == 1 && adc->item(2, 0) &&
                                  qAbs(adc->item(2, 0)->text().toDouble() - 3 * adc->item(0, 0)->text().toDouble()) <
                                      0.01 &&
                                  adc->item(0, 0)->text().toDouble() > 0,
                              qPrintable(shape(adc)), 30000);

    const auto calibrated = [&] { return calibratedZones(dil); };
    const auto calibrate = [&](const QString& zoneText) {
        QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked() && zone->text() == "0", 30000);
        dil.clearLog();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        zone->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(zone->hasFocus(), 30000);
        zone->selectAll();
        QTest::keyClicks(zone, zoneText);
        QTest::keyClick(zone, Qt::Key_Return);
        box->click();
        QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(zone->text(), QStringLiteral("0"), 30000);
    };
    // Zone 4 was there before the restart and is no longer.
    calibrate(QStringLiteral("4"));
    QTRY_VERIFY_WITH_TIMEOUT(dil.requestTexts().filter(QStringLiteral("[D03:STATUS]")).size() >= 2, 30000);
    QCOMPARE(calibrated(), QStringList());
    calibrate(QStringLiteral("999"));
    const QStringList all{"D01", "D02", "D03"};
    QTRY_COMPARE_WITH_TIMEOUT(calibrated(), all, 30000);

    volts->click();
    QTRY_VERIFY_WITH_TIMEOUT(!volts->isChecked(), 30000);
    w->close();
    gui->platform().unload(link->GetLocalPluginId());
}

// Two windows on the dilution page of one link, and another plug-in writing the same commands: a
// zone typed in one window and a bank typed in the other make one command, ticked in either, that
// calibrates the zones named once and clears both windows. Selections the link cannot use (NaN, a
// word, an infinity) written from outside start nothing and still clear. A system type changed
// from outside hides and shows the group in both windows at once. A window closed right after its
// entry leaves its entry to the command ticked in the other.
void TestDe485GuiLink::dilutionCommandsFromTwoWindowsAndAnotherWriter()
{
    desim::DeLineSimulator dil;
    const QString plain = QStringLiteral("dil2");
    const QString instance = plain + QStringLiteral(".DE485");
    QString file, database;
    tarl::PluginInterface* link = loadDilutionSystem(dil, plain, file, database);
    QVERIFY(link);
    QWidget* a = gui->openWindow(QStringLiteral("de485gui"), instance);
    QWidget* b = gui->openWindow(QStringLiteral("de485gui"), instance);
    QVERIFY(a && b && a != b);
    struct Page {
        QWidget* window;
        QLineEdit* zone;
        QLineEdit* bank;
        QCheckBox* box;
        QWidget* group;
        QTableWidget* lower;
    };
    const auto page = [](QWidget* w) {
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
        tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabDilutionVoltage")));
        return Page{w, w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionZoneSelection")),
                    w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionBankSelection")),
                    w->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxStartAutomaticCalibration")),
                    w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilution")),
                    w->findChild<QTableWidget*>(QStringLiteral("tarnTableDilutionActuatoLowerEdges"))};
    };
    const Page pa = page(a);
    const Page pb = page(b);
    for (const Page& p : {pa, pb}) {
        QVERIFY(p.zone && p.bank && p.box && p.group && p.lower);
        for (QWidget* x : {static_cast<QWidget*>(p.zone), static_cast<QWidget*>(p.bank),
                           static_cast<QWidget*>(p.box), static_cast<QWidget*>(p.lower)})
            QTRY_VERIFY2_WITH_TIMEOUT(!x->toolTip().startsWith("*** "), qPrintable(x->objectName()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!p.group->isHidden(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(p.lower->rowCount(), 4, 30000);
    }
    const auto type = typeInto;
    const auto calibrated = [&] { return calibratedZones(dil); };
    const auto allClear = [&](const QList<Page>& pages) {
        for (const Page& p : pages) {
            QTRY_VERIFY_WITH_TIMEOUT(!p.box->isChecked(), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(p.zone->text(), QStringLiteral("0"), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(p.bank->text(), QStringLiteral("0"), 30000);
        }
    };
    // The link has polled every actuator a few more times: whatever a command started is on the line.
    const auto polledOn = [&] {
        const int seen = dil.requestTexts().filter(QStringLiteral("[D08:STATUS]")).size();
        QTRY_VERIFY_WITH_TIMEOUT(dil.requestTexts().filter(QStringLiteral("[D08:STATUS]")).size() >= seen + 2, 30000);
    };
    allClear({pa, pb});

    // Zone in A, bank in B, each shown in the other; ticked in B.
    dil.clearLog();
    type(a, pa.zone, QStringLiteral("999"));
    QTRY_COMPARE_WITH_TIMEOUT(pb.zone->text(), QStringLiteral("999"), 30000);
    type(b, pb.bank, QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(pa.bank->text(), QStringLiteral("2"), 30000);
    pb.box->click();
    allClear({pa, pb});
    const QStringList secondBank{"D05", "D06", "D07", "D08"};
    QTRY_COMPARE_WITH_TIMEOUT(calibrated(), secondBank, 30000);
    polledOn();
    QCOMPARE(calibrated(), secondBank);

    // Another plug-in writes selections the link cannot use, then the command.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A bank that is no number at all leaves bank 1, as the link reads its selection.
    struct Unusable {
        QVariant zone;
        QVariant bank;
        QStringList calibrated;
    };
    const QList<Unusable> unusable{{nan, 1, {}},
                                   {QStringLiteral("abc"), 1, {}},
                                   {2, -inf, {}},
                                   {2, QStringLiteral("abc"), {QStringLiteral("D02")}}};
    for (const Unusable& u : unusable) {
        const QString shown = u.zone.toString() + " / " + u.bank.toString();
        allClear({pa, pb});
        dil.clearLog();
        QVERIFY(gui->platform().requestUpdate(instance + QStringLiteral(".Actuator.ZoneSelection"),
                                              tarl::TarnVArray{u.zone}, 0, QStringLiteral("other")));
        QVERIFY(gui->platform().requestUpdate(instance + QStringLiteral(".Actuator.BankSelection"),
                                              tarl::TarnVArray{u.bank}, 0, QStringLiteral("other")));
        QVERIFY(gui->platform().requestUpdate(instance + QStringLiteral(".Actuator.StartCalibration"),
                                              tarl::TarnVArray{true}, 0, QStringLiteral("other")));
        allClear({pa, pb});
        polledOn();
        QVERIFY2(calibrated() == u.calibrated, qPrintable(shown + ": " + calibrated().join(' ')));
        for (const Page& p : {pa, pb})
            for (QLineEdit* f : {p.zone, p.bank})
                QVERIFY2(f->text() == QLatin1String("0"), qPrintable(shown + ": " + f->text()));
    }

    // The system type changed from outside hides the group in both windows, and back.
    const QString typeName = instance + QStringLiteral(".System.Type");
    QVERIFY(gui->platform().requestUpdate(typeName, tarl::TarnVArray{1}, 0, QStringLiteral("other")));
    QTRY_VERIFY_WITH_TIMEOUT(pa.group->isHidden() && pb.group->isHidden(), 30000);
    QVERIFY(gui->platform().requestUpdate(typeName, tarl::TarnVArray{0}, 0, QStringLiteral("other")));
    QTRY_VERIFY_WITH_TIMEOUT(!pa.group->isHidden() && !pb.group->isHidden(), 30000);

    // A types zone 2 of bank 1 and closes; B ticks.
    allClear({pa, pb});
    dil.clearLog();
    type(a, pa.zone, QStringLiteral("2"));
    type(a, pa.bank, QStringLiteral("1"));
    QTRY_VERIFY_WITH_TIMEOUT(pb.zone->text() == QLatin1String("2") && pb.bank->text() == QLatin1String("1"), 30000);
    a->close();
    pb.box->click();
    allClear({pb});
    QTRY_COMPARE_WITH_TIMEOUT(calibrated(), QStringList{QStringLiteral("D02")}, 30000);
    polledOn();
    QCOMPARE(calibrated(), QStringList{QStringLiteral("D02")});
    b->close();
    gui->platform().unload(link->GetLocalPluginId());
}

QTEST_MAIN(TestDe485GuiLink)
#include "tst_de485guilink.moc"
