// The DE window bound to the real DE link over TCP/IP: the link's stored settings reach their
// widgets, and a setting written from the window reaches the link, which checks it at its next
// poll and writes the corrected value back.

#include "forminspector.h"
#include "guiharness.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTcpServer>
#include <QtTest>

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

} // namespace

class TestDe485GuiLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedSettingsResolve();
    void settingWrittenFromTheWindowIsChecked();

private:
    tarl::test::GuiHarness* gui = nullptr;
    QWidget* window = nullptr;
};

void TestDe485GuiLink::initTestCase()
{
    const QString link = tarl::test::PlatformHarness::pluginFile(QStringLiteral("de485tcpip"));
    if (!QFile::exists(link))
        QSKIP("the DE TCP/IP link plug-in is not built in this tree");
    gui = new tarl::test::GuiHarness;
    // A loopback port nobody serves, stored as the first line's address before the link's first
    // connection attempt; loaded again, the link tries only that port and stays disconnected.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString line = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    tarl::PluginInterface* first = gui->platform().loadPlugin(link, QStringLiteral("tcp1"));
    QVERIFY(first);
    const QString settings = QStringLiteral("tcp1.DE485.Link.Settings");
    QVERIFY(gui->platform().waitForPublication(settings));
    QVERIFY(gui->platform().requestUpdate(settings, tarl::TarnVArray{line}, 0));
    bool ok = false;
    gui->platform().waitForValue(
        settings, [&](const tarl::TarnVArray& v, int) { return v.value(0).toString() == line; }, 5000, &ok);
    QVERIFY(ok);
    gui->platform().unload(first->GetLocalPluginId());
    QVERIFY(gui->platform().loadPlugin(link, QStringLiteral("tcp1")));
    // The link names its publications "<instance>.DE485.<name>": the window serves it under that
    // prefix as its own instance name.
    window = gui->openWindow(QStringLiteral("de485gui"), QStringLiteral("tcp1.DE485"));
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
        const QString relative = b.boundNames.value(0).mid(QStringLiteral("tcp1.DE485").size());
        if (!kSettings.contains(relative))
            continue;
        seen << relative;
        QTRY_VERIFY2_WITH_TIMEOUT(!b.widget->toolTip().startsWith("*** ") &&
                                      b.widget->toolTip().contains(b.boundNames.value(0)),
                                  qPrintable(b.objectName + ": " + b.widget->toolTip()), 5000);
    }
    seen.removeDuplicates();
    QCOMPARE(seen.size(), kSettings.size());
    // The link's defaults: a slice lip system of one bank of 10 zones on one line.
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"))->currentIndex(), 1);
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditNbrZones"))->text(),
             QStringLiteral("10"));
    auto* mapping = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddressMapping"));
    QTRY_COMPARE_WITH_TIMEOUT(mapping->rowCount(), 10, 5000);
    QCOMPARE(mapping->columnCount(), 1);
    QCOMPARE(mapping->item(0, 0)->text(), QStringLiteral("A01:1"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkStatus"));
    QTRY_COMPARE_WITH_TIMEOUT(status->rowCount(), 1, 5000);
    QCOMPARE(status->item(0, 0)->text(), QStringLiteral("disconnected"));
    auto* lines = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkSettings"));
    QVERIFY(lines->item(0, 0)->text().startsWith(QStringLiteral("127.0.0.1:")));
}

void TestDe485GuiLink::settingWrittenFromTheWindowIsChecked()
{
    auto* poll = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSystemPollCycle"));
    QTRY_COMPARE_WITH_TIMEOUT(poll->text(), QStringLiteral("5000"), 5000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    poll->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(poll->hasFocus(), 2000);
    poll->selectAll();
    QTest::keyClicks(poll, QStringLiteral("100"));
    QTest::keyClick(poll, Qt::Key_Return);
    // Below the link's lower limit of 500 ms: the link clamps it at its next poll and writes it
    // back, and the field follows.
    QTRY_COMPARE_WITH_TIMEOUT(poll->text(), QStringLiteral("500"), 20000);
}

QTEST_MAIN(TestDe485GuiLink)
#include "tst_de485guilink.moc"
