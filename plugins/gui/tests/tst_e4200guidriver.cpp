// The MOXA E4200 window bound to a real driver: the analog output/analog input driver on a
// simulated rack. Every name the driver publishes reaches its widget, the names it lacks stay
// waiting, and a setpoint edited in the window reaches the driver, which drives the output.

#include "forminspector.h"
#include "guiharness.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The names of the window the analog driver does not publish.
const QStringList kNotPublished{".System.SlowCycleOrBreakDelay", ".System.LineFrequencyOrMakeDelay",
                                ".Actuator.Phases"};

double cell(QTableWidget* t, int row)
{
    return t->item(row, 0) ? t->item(row, 0)->text().toDouble() : -1.0;
}

} // namespace

class TestE4200GuiDriver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPublishedNameResolves();
    void setpointEditReachesTheDriver();
    void settingTypedIsShownAsTheDriverKeepsIt_data();
    void settingTypedIsShownAsTheDriverKeepsIt();
    void zoneCountTypedShapesTheTablesAtTheNextLoad_data();
    void zoneCountTypedShapesTheTablesAtTheNextLoad();
    void linkSettingTypedIsReadAtTheNextLoad_data();
    void linkSettingTypedIsReadAtTheNextLoad();
    void linkSettingOfAnotherTypeIsNotWritten_data();
    void linkSettingOfAnotherTypeIsNotWritten();
    void rackAddressTypedIsReadAtTheNextLoad_data();
    void rackAddressTypedIsReadAtTheNextLoad();
    void rackCountTypedShapesTheInfoPageAtTheNextLoad();
    void rackAwayAndBackShowsInTheZoneStates();
    void zoneDisableKeptAcrossLoadsUntilTheZoneCountChanges();

private:
    bool showGeneralPage(QWidget* bound);
    static bool typeInto(QLineEdit* edit, const QString& typed, QWidget* next);

    bool writeRacks(bool firstOnline, int firstStatusWord = 0);

    QTemporaryDir dir;
    tarl::test::GuiHarness* gui = nullptr;
    QWidget* window = nullptr;
    tarl::PluginInterface* driverPlugin = nullptr;
};

// The General page on show in the active window, once bound's publication has joined.
bool TestE4200GuiDriver::showGeneralPage(QWidget* bound)
{
    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"))->setCurrentIndex(0);
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) &&
           QTest::qWaitFor([bound] { return !bound->toolTip().startsWith("*** "); }, 30000);
}

// Typed as the operator does: the field's text replaced, Return, and the focus moved on to next.
bool TestE4200GuiDriver::typeInto(QLineEdit* edit, const QString& typed, QWidget* next)
{
    edit->setFocus();
    if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 30000))
        return false;
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    next->setFocus();
    return true;
}

// The simulated racks; the simulator reads the file again when it changes.
bool TestE4200GuiDriver::writeRacks(bool firstOnline, int firstStatusWord)
{
    QFile ini(dir.filePath(QStringLiteral("racks.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("[library]\nversion = 0x2500\n"
              "[rack 1]\naddress = 192.168.127.254\nslots = 0x4402, 0x4402, 0x3802, 0x3802\n");
    ini.write(firstOnline ? "online = true\n" : "online = false\n");
    ini.write(QByteArray("status1 = ") + QByteArray::number(firstStatusWord) + "\n");
    ini.write("[rack 2]\naddress = 192.168.127.253\nslots = 0x4402, 0x3802\nonline = true\nstatus1 = 0\n");
    return ini.error() == QFile::NoError;
}

void TestE4200GuiDriver::initTestCase()
{
    const QString driver = tarl::test::PlatformHarness::pluginFile(QStringLiteral("e4200aoai"));
    QVERIFY2(QFile::exists(driver), qPrintable(driver));
    QVERIFY(dir.isValid());
    // One rack at the drivers' default address with room for the 8 zones of 1 output and 2
    // inputs each: two 4-channel analog output modules, two 8-channel analog input modules. A
    // second, smaller rack answers at another address once the driver is given two racks.
    QVERIFY(writeRacks(true));
    qputenv("TARN_MXIO_SIM", QFile::encodeName(dir.filePath(QStringLiteral("racks.ini"))));
    gui = new tarl::test::GuiHarness;
    driverPlugin = gui->platform().loadPlugin(driver, QStringLiteral("aoai1"));
    QVERIFY(driverPlugin);
    window = gui->openWindow(QStringLiteral("e4200gui"), QStringLiteral("aoai1"));
    QVERIFY(window);
}

void TestE4200GuiDriver::cleanupTestCase()
{
    delete gui;
}

void TestE4200GuiDriver::everyPublishedNameResolves()
{
    const QList<tarl::test::BoundWidget> widgets = tarl::test::inspectForm(window);
    QCOMPARE(widgets.size(), 28);
    for (const tarl::test::BoundWidget& b : widgets) {
        const QString full = b.boundNames.value(0);
        const QString relative = full.mid(QStringLiteral("aoai1").size());
        if (kNotPublished.contains(relative)) {
            QVERIFY2(b.widget->toolTip().startsWith("*** "), qPrintable(b.objectName));
            continue;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(!b.widget->toolTip().startsWith("*** ") &&
                                      b.widget->toolTip().contains(full),
                                  qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
    }
    // The driver's own shapes: 8 zones, addresses of 1 output and 2 inputs, one rack.
    auto* addresses = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddresses"));
    QTRY_COMPARE_WITH_TIMEOUT(addresses->rowCount(), 8, 30000);
    QCOMPARE(addresses->columnCount(), 3);
    QCOMPARE(addresses->item(0, 0)->text(), QStringLiteral("1:1:0"));
    auto* racks = window->findChild<QTableWidget*>(QStringLiteral("tarnTableLinkRackStatus"));
    QCOMPARE(racks->rowCount(), 1);
    QCOMPARE(racks->columnCount(), 3);
    QCOMPARE(racks->verticalHeaderItem(0)->text(), QStringLiteral("rack #1"));
}

void TestE4200GuiDriver::setpointEditReachesTheDriver()
{
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpoints"));
    auto* raw = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointsRaw"));
    QTRY_COMPARE_WITH_TIMEOUT(setpoints->rowCount(), 8, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(raw->rowCount(), 8, 30000);
    setpoints->setCurrentCell(2, 0);
    setpoints->clearSelection();
    setpoints->item(2, 0)->setSelected(true);
    setpoints->item(2, 0)->setText(QStringLiteral("42.5"));
    // The driver keeps the setpoint and drives zone 3's output: 4 to 20 mA over 0 to 100 %. The
    // raw value is published with the next poll, 5 s apart by the driver's default.
    QTRY_COMPARE_WITH_TIMEOUT(cell(setpoints, 2), 42.5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(cell(raw, 2) - (4.0 + 16.0 * 0.425)) < 1e-6, 30000);
}

// A setting typed on the General page travels to the driver, which keeps it, takes it to its
// range or refuses it; the field then shows what the driver keeps, not what was typed.
void TestE4200GuiDriver::settingTypedIsShownAsTheDriverKeepsIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("in range") << "250" << "250";
    QTest::newRow("no number") << "abc" << "250";
    QTest::newRow("no number again") << "xyz" << "250";
    QTest::newRow("beyond a double") << "1e400" << "250";
    QTest::newRow("not a number") << "nan" << "250";
    QTest::newRow("infinite") << "inf" << "250";
    QTest::newRow("a fraction") << "2.5" << "250";
    QTest::newRow("beyond an int") << "4294967296" << "250";
    QTest::newRow("negative") << "-1" << "0";
    QTest::newRow("above the range") << "30001" << "30000";
    QTest::newRow("back in range") << "5000" << "5000";
}

void TestE4200GuiDriver::settingTypedIsShownAsTheDriverKeepsIt()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemPollCycleTime"));
    QVERIFY(edit);
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkTimeout"));
    QVERIFY(showGeneralPage(edit));
    QVERIFY(typeInto(edit, typed, other));
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), shown, 30000);
}

// The number of zones is read when the driver loads: typed in the window, it reshapes the
// driver's tables, and with them the window's, once the driver is loaded again.
void TestE4200GuiDriver::zoneCountTypedShapesTheTablesAtTheNextLoad_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    QTest::newRow("fewer zones") << "3" << 3;
    // The driver takes at least one zone at its next load and writes that back.
    QTest::newRow("no zones") << "0" << 1;
    QTest::newRow("negative") << "-4" << 1;
    QTest::newRow("back to eight") << "8" << 8;
}

void TestE4200GuiDriver::zoneCountTypedShapesTheTablesAtTheNextLoad()
{
    QFETCH(QString, typed);
    QFETCH(int, rows);
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkTimeout"));
    auto* addresses = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddresses"));
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpoints"));
    QVERIFY(showGeneralPage(edit));
    QVERIFY(typeInto(edit, typed, other));
    bool ok = false;
    const QString name = QStringLiteral("aoai1.System.NbrZones");
    gui->platform().waitForValue(
        name, [&](const tarl::TarnVArray& v, int) { return v.value(0).toString() == typed; }, 30000, &ok);
    QVERIFY2(ok, qPrintable(name));
    const QString driver = tarl::test::PlatformHarness::pluginFile(QStringLiteral("e4200aoai"));
    gui->platform().unload(driverPlugin->GetLocalPluginId());
    driverPlugin = gui->platform().loadPlugin(driver, QStringLiteral("aoai1"));
    QVERIFY(driverPlugin);
    QTRY_COMPARE_WITH_TIMEOUT(addresses->rowCount(), rows, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(setpoints->rowCount(), rows, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QString::number(rows), 30000);
    QCOMPARE(addresses->verticalHeaderItem(rows - 1)->text(), QStringLiteral("zone #%1").arg(rows));
}

// The link settings are read when the driver loads: typed in the window, they are stored and
// shown again, as the driver reads them, once it is loaded again.
void TestE4200GuiDriver::linkSettingTypedIsReadAtTheNextLoad_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The driver reads its port and time-out as they are stored, without a range.
    QTest::newRow("another port") << "tarnLineEditLinkTcpPort" << "503" << "503";
    QTest::newRow("port back") << "tarnLineEditLinkTcpPort" << "502" << "502";
    QTest::newRow("time-out 0") << "tarnLineEditLinkTimeout" << "0" << "0";
    QTest::newRow("largest time-out") << "tarnLineEditLinkTimeout" << "4294967295" << "4294967295";
    QTest::newRow("time-out back") << "tarnLineEditLinkTimeout" << "5000" << "5000";
}

void TestE4200GuiDriver::linkSettingTypedIsReadAtTheNextLoad()
{
    QFETCH(QString, object);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto* edit = window->findChild<QLineEdit*>(object);
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrRacks"));
    QVERIFY(showGeneralPage(edit));
    QVERIFY(typeInto(edit, typed, other));
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), typed, 30000);
    const QString driver = tarl::test::PlatformHarness::pluginFile(QStringLiteral("e4200aoai"));
    gui->platform().unload(driverPlugin->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(edit->toolTip().startsWith("*** "), 30000);
    driverPlugin = gui->platform().loadPlugin(driver, QStringLiteral("aoai1"));
    QVERIFY(driverPlugin);
    QTRY_VERIFY_WITH_TIMEOUT(!edit->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), shown, 30000);
}

// The port and the time-out are unsigned: a negative number, one beyond their type, a fraction
// or a word is not written, and the field shows again what the driver keeps.
void TestE4200GuiDriver::linkSettingOfAnotherTypeIsNotWritten_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::newRow("negative time-out") << "tarnLineEditLinkTimeout" << "aoai1.Link.Timeout" << "-1";
    QTest::newRow("time-out beyond its type") << "tarnLineEditLinkTimeout" << "aoai1.Link.Timeout" << "4294967296";
    QTest::newRow("fractional port") << "tarnLineEditLinkTcpPort" << "aoai1.Link.TcpPort" << "502.5";
    QTest::newRow("port as a word") << "tarnLineEditLinkTcpPort" << "aoai1.Link.TcpPort" << "modbus";
    QTest::newRow("port not a number") << "tarnLineEditLinkTcpPort" << "aoai1.Link.TcpPort" << "nan";
}

void TestE4200GuiDriver::linkSettingOfAnotherTypeIsNotWritten()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    auto* edit = window->findChild<QLineEdit*>(object);
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrRacks"));
    QVERIFY(showGeneralPage(edit));
    bool ok = false;
    const tarl::TarnVArray kept = gui->platform().waitForValue(
        name, [](const tarl::TarnVArray& v, int) { return !v.isEmpty(); }, 30000, &ok);
    QVERIFY(ok);
    const QString before = kept.value(0).toString();
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), before, 30000);
    QVERIFY(typeInto(edit, typed, other));
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), before, 30000);
    // What the driver keeps is unchanged, in its own type, at its next load too.
    const QString driver = tarl::test::PlatformHarness::pluginFile(QStringLiteral("e4200aoai"));
    gui->platform().unload(driverPlugin->GetLocalPluginId());
    driverPlugin = gui->platform().loadPlugin(driver, QStringLiteral("aoai1"));
    QVERIFY(driverPlugin);
    const tarl::TarnVArray after = gui->platform().waitForValue(
        name, [](const tarl::TarnVArray& v, int) { return !v.isEmpty(); }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(after.value(0), kept.value(0));
    QTRY_VERIFY_WITH_TIMEOUT(!edit->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), before, 30000);
}

// A rack address edited in the list is stored as typed and read so at the driver's next load:
// one that names no rack (empty, blank, holding "%1") stays on show for the operator to mend.
void TestE4200GuiDriver::rackAddressTypedIsReadAtTheNextLoad_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("place holders") << "rack%1%2";
    QTest::newRow("back") << "192.168.127.254";
}

void TestE4200GuiDriver::rackAddressTypedIsReadAtTheNextLoad()
{
    QFETCH(QString, typed);
    auto* list = window->findChild<QListWidget*>(QStringLiteral("tarnListLinkIpAddresses"));
    QVERIFY(showGeneralPage(list));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, 30000);
    list->setCurrentRow(0);
    list->editItem(list->item(0));
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    bool ok = false;
    gui->platform().waitForValue(
        QStringLiteral("aoai1.Link.IpAddresses"),
        [&](const tarl::TarnVArray& v, int) { return v.value(0).toString() == typed; }, 30000, &ok);
    QVERIFY(ok);
    const QString driver = tarl::test::PlatformHarness::pluginFile(QStringLiteral("e4200aoai"));
    gui->platform().unload(driverPlugin->GetLocalPluginId());
    QTRY_VERIFY_WITH_TIMEOUT(list->toolTip().startsWith("*** "), 30000);
    driverPlugin = gui->platform().loadPlugin(driver, QStringLiteral("aoai1"));
    QVERIFY(driverPlugin);
    QTRY_VERIFY_WITH_TIMEOUT(!list->toolTip().startsWith("*** "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(list->item(0)->text(), typed, 30000);
    QCOMPARE(list->count(), 1);
}

// The number of racks is read when the driver loads: typed in the window, it gives the address
// list, the rack tables and the information lists one entry per rack from the driver's next
// load on, and an address typed for the new rack connects it at the load after.
void TestE4200GuiDriver::rackCountTypedShapesTheInfoPageAtTheNextLoad()
{
    auto* racks = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrRacks"));
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkTimeout"));
    auto* list = window->findChild<QListWidget*>(QStringLiteral("tarnListLinkIpAddresses"));
    auto* addresses = window->findChild<QTableWidget*>(QStringLiteral("tarnTableLinkIpAddresses"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableLinkRackStatus"));
    auto* modules = window->findChild<QTableWidget*>(QStringLiteral("tarnTableInfoNbrSlots"));
    auto* system = window->findChild<QListWidget*>(QStringLiteral("tarnListInfoSystem"));
    QVERIFY(racks && other && list && addresses && status && modules && system);
    const QString driver = tarl::test::PlatformHarness::pluginFile(QStringLiteral("e4200aoai"));
    const auto reload = [&] {
        gui->platform().unload(driverPlugin->GetLocalPluginId());
        driverPlugin = gui->platform().loadPlugin(driver, QStringLiteral("aoai1"));
        return driverPlugin != nullptr;
    };
    const auto typeRacks = [&](const QString& typed) {
        if (!showGeneralPage(racks) || !typeInto(racks, typed, other))
            return false;
        bool ok = false;
        gui->platform().waitForValue(
            QStringLiteral("aoai1.System.NbrRacks"),
            [&](const tarl::TarnVArray& v, int) { return v.value(0).toString() == typed; }, 30000, &ok);
        return ok;
    };
    const auto rowsAre = [&](int n) {
        return list->count() == n && addresses->rowCount() == n && status->rowCount() == n &&
               modules->rowCount() == n && system->count() == 1 + 2 * n;
    };

    QVERIFY(typeRacks(QStringLiteral("2")));
    QVERIFY(reload());
    QTRY_VERIFY_WITH_TIMEOUT(rowsAre(2), 30000);
    QCOMPARE(status->columnCount(), 3);
    for (QTableWidget* t : {addresses, status, modules}) {
        QVERIFY(t->verticalHeaderItem(1));
        QCOMPARE(t->verticalHeaderItem(1)->text(), QStringLiteral("rack #2"));
    }
    QCOMPARE(list->item(0)->text(), QStringLiteral("192.168.127.254"));
    QTRY_VERIFY_WITH_TIMEOUT(modules->item(0, 0) && modules->item(0, 0)->text() == QLatin1String("5"), 30000);

    // The second rack's address, edited in the list, is read at the next load: the rack answers.
    QVERIFY(showGeneralPage(list));
    list->setCurrentRow(1);
    list->editItem(list->item(1));
    // The editor of this edit, not one the earlier edits left behind.
    QLineEdit* editor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) &&
                                 list->viewport()->isAncestorOf(editor),
                             30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("192.168.127.253"));
    QTest::keyClick(editor, Qt::Key_Return);
    bool ok = false;
    gui->platform().waitForValue(
        QStringLiteral("aoai1.Link.IpAddresses"),
        [](const tarl::TarnVArray& v, int index) {
            return index >= 0 && index <= 1 && index + v.size() > 1 &&
                   v.at(1 - index).toString() == QLatin1String("192.168.127.253");
        },
        30000, &ok);
    QVERIFY(ok);
    QVERIFY(reload());
    QTRY_VERIFY_WITH_TIMEOUT(rowsAre(2) && modules->item(1, 0) && modules->item(1, 0)->text() == QLatin1String("3"),
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(addresses->item(1, 0) && addresses->item(1, 0)->text() == QLatin1String("192.168.127.253"),
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(system->item(3) && system->item(3)->text().contains(QLatin1String("192.168.127.253")),
                             30000);

    // Back to one rack: one row and one entry each again.
    QVERIFY(typeRacks(QStringLiteral("1")));
    QVERIFY(reload());
    QTRY_VERIFY_WITH_TIMEOUT(rowsAre(1), 30000);
    QCOMPARE(list->item(0)->text(), QStringLiteral("192.168.127.254"));
}

// The rack goes off line and comes back while the window shows the zone pages: the zone states
// read "rack not connected" and then "in order" again, and a setpoint typed while the rack was
// away is kept by the driver and drives the output once the rack is back from a restart (its
// status word 1 at 1, which has the driver write every output again).
void TestE4200GuiDriver::rackAwayAndBackShowsInTheZoneStates()
{
    auto* setpointsStatus = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointsStatus"));
    auto* feedbacksStatus = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFeedbacksStatus"));
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpoints"));
    auto* raw = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointsRaw"));
    QVERIFY(setpointsStatus && feedbacksStatus && setpoints && raw);
    auto* poll = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemPollCycleTime"));
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkTimeout"));
    QVERIFY(showGeneralPage(poll));
    QVERIFY(typeInto(poll, QStringLiteral("250"), other));
    QTRY_COMPARE_WITH_TIMEOUT(poll->text(), QStringLiteral("250"), 30000);
    const auto column = [](QTableWidget* t, int c) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, c) ? t->item(r, c)->text() : QString());
        return out;
    };
    const auto every = [](const QString& text, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << text;
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(setpointsStatus->rowCount(), 8, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(setpointsStatus, 0), every(QStringLiteral("0"), 8), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(feedbacksStatus, 0), every(QStringLiteral("0"), 8), 30000);

    QVERIFY(writeRacks(false));
    QTRY_COMPARE_WITH_TIMEOUT(column(setpointsStatus, 0), every(QStringLiteral("4"), 8), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(feedbacksStatus, 0), every(QStringLiteral("4"), 8), 30000);
    QCOMPARE(setpointsStatus->rowCount(), 8);
    setpoints->setCurrentCell(1, 0);
    setpoints->clearSelection();
    setpoints->item(1, 0)->setSelected(true);
    setpoints->item(1, 0)->setText(QStringLiteral("75"));
    QTRY_COMPARE_WITH_TIMEOUT(cell(setpoints, 1), 75.0, 30000);

    QVERIFY(writeRacks(true, 1));
    QTRY_COMPARE_WITH_TIMEOUT(column(setpointsStatus, 0), every(QStringLiteral("0"), 8), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(column(feedbacksStatus, 0), every(QStringLiteral("0"), 8), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(cell(raw, 1) - (4.0 + 16.0 * 0.75)) < 1e-6, qPrintable(QString::number(cell(raw, 1))), 30000);
    QCOMPARE(cell(setpoints, 1), 75.0);
}

// A zone disabled by another plug-in is kept by the driver: the Status/Disable page shows it
// again after the driver's next load. A new zone count brings back the defaults, every zone
// enabled, in as many rows as zones.
void TestE4200GuiDriver::zoneDisableKeptAcrossLoadsUntilTheZoneCountChanges()
{
    auto* disable = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneDisable"));
    auto* zones = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemNbrZones"));
    auto* other = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkTimeout"));
    QVERIFY(disable && zones && other);
    const QString name = QStringLiteral("aoai1.Actuator.ZoneDisable");
    const QString driver = tarl::test::PlatformHarness::pluginFile(QStringLiteral("e4200aoai"));
    const auto reload = [&] {
        gui->platform().unload(driverPlugin->GetLocalPluginId());
        QTRY_VERIFY_WITH_TIMEOUT(disable->toolTip().startsWith("*** "), 30000);
        driverPlugin = gui->platform().loadPlugin(driver, QStringLiteral("aoai1"));
        QVERIFY(driverPlugin);
        QTRY_VERIFY_WITH_TIMEOUT(!disable->toolTip().startsWith("*** "), 30000);
    };
    const auto shown = [&] {
        QStringList out;
        for (int r = 0; r < disable->rowCount(); ++r) {
            QTableWidgetItem* i = disable->item(r, 0);
            out << (i ? i->data(Qt::DisplayRole).toString() + QLatin1Char('/') +
                            QString::number(int(i->data(Qt::CheckStateRole).toInt()))
                      : QStringLiteral("-"));
        }
        return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(disable->rowCount(), 8, 30000);
    const QStringList enabled = shown();
    QVERIFY(gui->platform().waitForPublication(name));
    QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{true}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(shown() != enabled, 30000);
    QStringList secondDisabled = shown();
    QCOMPARE(secondDisabled.at(0), enabled.at(0));
    QCOMPARE(secondDisabled.mid(2), enabled.mid(2));
    // A number is a switch as C reads it, a word other than true, false, 1 and 0 is none and
    // leaves its zone enabled. The last flag shows that the ones before it have been dealt with.
    QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{0.5}, 3));
    QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{QStringLiteral("yes")}, 4));
    QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{QStringLiteral("off")}, 5));
    QVERIFY(gui->platform().requestUpdate(name, tarl::TarnVArray{true}, 7));
    QTRY_COMPARE_WITH_TIMEOUT(shown().at(7), secondDisabled.at(1), 30000);
    secondDisabled[3] = secondDisabled[7] = secondDisabled.at(1);
    QCOMPARE(shown(), secondDisabled);

    reload();
    QTRY_COMPARE_WITH_TIMEOUT(shown(), secondDisabled, 30000);

    for (const int count : {3, 8}) {
        QVERIFY(showGeneralPage(zones));
        QVERIFY(typeInto(zones, QString::number(count), other));
        bool ok = false;
        gui->platform().waitForValue(
            QStringLiteral("aoai1.System.NbrZones"),
            [&](const tarl::TarnVArray& v, int) { return v.value(0) == count; }, 30000, &ok);
        QVERIFY(ok);
        reload();
        QTRY_COMPARE_WITH_TIMEOUT(shown(), enabled.mid(0, count), 30000);
    }
}

QTEST_MAIN(TestE4200GuiDriver)
#include "tst_e4200guidriver.moc"
