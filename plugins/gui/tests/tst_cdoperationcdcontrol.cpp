// The CD operation window loaded under the instance name of the real CD control plug-in: every
// name resolves and every widget receives its publication, and the operator's actions reach the
// CD control and come back as the values it keeps.

#include "forminspector.h"
#include "guiharness.h"
#include "publication.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using tarl::TarnVArray;
using tarl::test::BoundWidget;
using tarl::test::GuiHarness;

namespace {

const QString kInstance = QStringLiteral("cdreal1");

bool anyLineContains(const TarnVArray& lines, const QString& text)
{
    for (const QVariant& line : lines)
        if (line.toString().contains(text))
            return true;
    return false;
}

} // namespace

class TestCdOperationCdControl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyNameResolvesAndEveryWidgetIsValid();
    void customerNameInEveryHeader();
    void manualOnTheOverviewShowsInBothModeCombos();
    void typedGradeCodeChangesTheGrade();
    void sampleTargetProfileSendsTrueThenFalse();
    void reelTurnupAddsAReelRow();

private:
    GuiHarness* gui = nullptr;
    tarl::PluginInterface* cd = nullptr;
    QWidget* w = nullptr;
};

void TestCdOperationCdControl::initTestCase()
{
    gui = new GuiHarness;
    cd = gui->platform().loadPlugin(tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol")), kInstance);
    QVERIFY(cd);
    QVERIFY(gui->platform().waitForPublication(kInstance + ".Alarms.History"));
    QVERIFY(gui->platform().waitForPublication(kInstance + ".CdControl.SensorDelta.Array"));
    w = gui->openWindow(QStringLiteral("cdoperationgui"), kInstance);
    QVERIFY(w);
}

void TestCdOperationCdControl::cleanupTestCase()
{
    if (w)
        w->close();
    delete gui;
}

void TestCdOperationCdControl::everyNameResolvesAndEveryWidgetIsValid()
{
    const QStringList names = tarl::test::boundPublicationNames(w);
    QVERIFY(names.size() > 60);
    for (const QString& name : names) {
        tarl::PLUGINID pid = -1;
        tarl::TARNID eid = -1;
        tarl::UserDataProperty property;
        QVERIFY2(cd->getPublicationInfo(name, pid, eid, property), qPrintable(name));
    }
    // A widget shows the publication's own tool tip once a valid update has arrived.
    for (const BoundWidget& b : tarl::test::inspectForm(w)) {
        QTRY_VERIFY2_WITH_TIMEOUT(!b.widget->toolTip().startsWith(QLatin1String("***")),
                                  qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
        QVERIFY2(b.widget->toolTip().contains(b.boundNames.value(0)), qPrintable(b.objectName));
    }
}

void TestCdOperationCdControl::customerNameInEveryHeader()
{
    const QList<QLabel*> labels = w->findChildren<QLabel*>(QRegularExpression("^tarnLabel.*CustomerName$"));
    QCOMPARE(labels.size(), 10);
    for (QLabel* l : labels)
        QTRY_COMPARE_WITH_TIMEOUT(l->text(), QStringLiteral("Tarnwerk paper machine installation"), 30000);
}

void TestCdOperationCdControl::manualOnTheOverviewShowsInBothModeCombos()
{
    auto* overview = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode"));
    auto* actuator = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode_2"));
    QTRY_COMPARE_WITH_TIMEOUT(actuator->currentIndex(), overview->currentIndex(), 30000);
    overview->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(overview, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    bool ok = false;
    gui->platform().waitForValue(
        kInstance + ".Actuator.GlobalMode", [](const TarnVArray& v, int) { return v.value(0).toInt() == 2; },
        30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(actuator->currentText(), QStringLiteral("Manual"), 30000);
    QCOMPARE(overview->currentText(), QStringLiteral("Manual"));
}

void TestCdOperationCdControl::typedGradeCodeChangesTheGrade()
{
    // The one grade of a fresh CD control takes every code that starts with "board".
    QVERIFY(gui->platform().requestUpdate(kInstance + ".Grade.CodeTable", TarnVArray{QStringLiteral("board*")}, 0));
    bool ok = false;
    gui->platform().waitForValue(
        kInstance + ".Grade.CodeTable", [](const TarnVArray& v, int) { return v.value(0) == "board*"; }, 30000, &ok);
    QVERIFY(ok);
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineGradeCode"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    code->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(code->hasFocus(), 30000);
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("board_120"));
    QTest::keyClick(code, Qt::Key_Return);
    gui->platform().waitForValue(
        kInstance + ".Alarms.History",
        [](const TarnVArray& v, int) {
            return anyLineContains(v, QStringLiteral("changing to grade with code: \"board_120\""));
        },
        30000, &ok);
    QVERIFY(ok);
}

void TestCdOperationCdControl::sampleTargetProfileSendsTrueThenFalse()
{
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    const QString name = kInstance + ".MappedTargetProfile.Sample";
    QVERIFY(cd->getPublicationInfo(name, pid, eid, property));
    tarl::Publication* sample = cd->getAndLockPublication(eid);
    QVERIFY(sample);
    QList<bool> requested;
    QObject context;
    auto note = [&](const TarnVArray& values, int, const QVariant&) { requested.append(values.value(0).toBool()); };
    connect(sample, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(sample, &tarl::Publication::RequestedUpdateRejected, &context, note);
    sample->unlock();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSampleTargetProfile")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(requested, (QList<bool>{true, false}), 30000);
}

void TestCdOperationCdControl::reelTurnupAddsAReelRow()
{
    auto& p = gui->platform();
    QVERIFY(p.requestUpdate(kInstance + ".Machine.ReelMinScans", TarnVArray{1}, 0));
    QVERIFY(p.requestUpdate(kInstance + ".Simulation.ScannerCycleTime", TarnVArray{0.05}, 0));
    auto* current = w->findChild<QTableWidget*>(QStringLiteral("StatisticsMappedProfileScan"));
    auto* reels = w->findChild<QTableWidget*>(QStringLiteral("tarnTableStatisticsMappedProfileReel_2"));
    QVERIFY(current && reels);
    // The current reel counts its scans ("Scans", column 1).
    QTRY_VERIFY_WITH_TIMEOUT(current->rowCount() == 1 && current->item(0, 1) &&
                                 current->item(0, 1)->text().toDouble() >= 2,
                             30000);
    QCOMPARE(reels->rowCount(), 30);
    QCOMPARE(reels->item(0, 1)->text().toDouble(), 0.0);
    QVERIFY(p.requestUpdate(kInstance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reels->item(0, 1)->text().toDouble() >= 2, 30000);
    QCOMPARE(reels->rowCount(), 30);
    QCOMPARE(reels->item(1, 1)->text().toDouble(), 0.0);
}

QTEST_MAIN(TestCdOperationCdControl)
#include "tst_cdoperationcdcontrol.moc"
