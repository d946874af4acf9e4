// A window plug-in without a GUI: in a process without a widget application, and in the real
// daemon, it loads, writes its trace lines and unloads without making a window.

#include "daemonprocess.h"
#include "messagecapture.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using tarl::test::DaemonProcess;
using tarl::test::MessageCapture;
using tarl::test::PlatformHarness;

// Checks the missing window from two sides: a data-driven test loads five plug-ins on a platform
// inside this process, and a second test starts the daemon as its own process on a stored plug-in
// list. Both judge the outcome by trace text, so the wording and order of those lines are part of
// what is tested. The guiless main creates a QCoreApplication, under which Qt aborts the process
// when a QWidget is constructed.
class TestGuiDaemon : public QObject {
    Q_OBJECT
private slots:
    void loadsWithoutWindowInProcess_data();
    void loadsWithoutWindowInProcess();
    void realDaemonRunsTheDemonstrationPlugin();
};

void TestGuiDaemon::loadsWithoutWindowInProcess_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::newRow("demonstration") << "genericgui";
    QTest::newRow("Leica Disto") << "leicadistogui";
    QTest::newRow("MOXA E4200") << "e4200gui";
    QTest::newRow("DE actuators") << "de485gui";
    QTest::newRow("CD operation") << "cdoperationgui";
}

void TestGuiDaemon::loadsWithoutWindowInProcess()
{
    QFETCH(QString, plugin);
    // Outlives the platform's block below, so lines written while the platform is torn down are
    // captured too.
    MessageCapture log;
    {
        PlatformHarness platform;
        tarl::PluginInterface* p =
            platform.loadPlugin(PlatformHarness::pluginFile(plugin), QStringLiteral("d1"));
        QVERIFY(p);
        QCOMPARE(p->RequestLocalPluginDesc(), QStringLiteral("Tarn Generic GUI"));
        platform.unload(p->GetLocalPluginId());
    }
    // The pattern also matches "tarl::GenericWidget", so a window made by mistake adds a line and
    // breaks the count of four.
    const QStringList lines = log.matching(QRegularExpression(QStringLiteral(" tarl::Generic")));
    const QStringList expected{" tarl::GenericGui::GenericGui no window outside the GUI mode",
                               " tarl::GenericGui::Load " + plugin + "<d1>",
                               " tarl::GenericGui::ReleasePlugin " + plugin,
                               " tarl::GenericGui::Unload " + plugin + "<d1>"};
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(lines.at(i).endsWith(expected.at(i)), qPrintable(lines.at(i)));
}

void TestGuiDaemon::realDaemonRunsTheDemonstrationPlugin()
{
    QTemporaryDir dir;
    const QString file = PlatformHarness::pluginFile(QStringLiteral("genericgui"));
    {
        // The block ends the QSettings object, whose destructor writes the file; the daemon must
        // find it complete when it starts.
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        s.beginWriteArray("DaemonPlugins");
        s.setArrayIndex(0);
        s.setValue("plugin", file + "<demo1><" + dir.filePath("demo1.genericgui.db") + ">");
        s.endArray();
    }
    DaemonProcess daemon(dir.path());
    QVERIFY(daemon.start());
    QVERIFY(daemon.waitFor(QStringLiteral("tarl::GenericGui::Load genericgui<demo1>"), 0, 10000) >= 0);
    QVERIFY(daemon.output().contains("tarl::GenericGui::GenericGui no window outside the GUI mode"));
    QVERIFY(daemon.stop());
    // Taken after the stop, because the unload line is written while the daemon shuts down.
    const QByteArray out = daemon.output();
    QVERIFY2(out.contains("tarl::GenericGui::Unload genericgui<demo1>"), out.constData());
    QVERIFY(!out.contains("GenericWidget"));
    QVERIFY(!out.contains("Destroyed while thread is still running"));
}

QTEST_GUILESS_MAIN(TestGuiDaemon)
#include "tst_guidaemon.moc"
