// The frontend without a GUI: in a process without a widget application and in the real
// daemon it loads, logs and unloads without a window, and drops the reports it gets.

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

// Checks the frontend twice by its log text: once loaded through PlatformHarness in this process,
// once started by a separate daemon from a settings file. Both tests collect output until the
// plugin is gone and then compare it, so messages from unloading count too. The slots share no
// state and can run in any order.
class TestFrontEndDaemon : public QObject {
    Q_OBJECT
private slots:
    void loadsWithoutWindowInProcess();
    void realDaemonRunsTheFrontEnd();
};

void TestFrontEndDaemon::loadsWithoutWindowInProcess()
{
    // Declared outside the block so that it outlives the platform and also captures what teardown
    // logs.
    MessageCapture log;
    {
        PlatformHarness platform;
        tarl::PluginInterface* p = platform.loadPlugin(PlatformHarness::pluginFile("frontend"), "fe1");
        QVERIFY(p);
        QCOMPARE(p->RequestLocalPluginDesc(), QStringLiteral("General FrontEnd"));
        QSignalSpy reports(
            p, SIGNAL(signal_UserNewRemotePublication(QString, QString, tarl::UserDataProperty, bool)));
        p->UserRemotePublication("127.0.0.1:4801", "r.A", tarl::UserDataProperty(), true);
        QCOMPARE(reports.count(), 0);
        platform.unload(p->GetLocalPluginId());
    }
    const QStringList lines = log.matching(QRegularExpression(QStringLiteral(" tarl::FrontEnd")));
    const QStringList expected{" tarl::FrontEnd::FrontEnd no window outside the GUI mode",
                               " tarl::FrontEnd::Load frontend<fe1>",
                               " tarl::FrontEnd::Unload frontend<fe1>"};
    // Compared first because the loop indexes lines by the positions of expected; a fourth
    // frontend message also fails here.
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(lines.at(i).endsWith(expected.at(i)), qPrintable(lines.at(i)));
}

void TestFrontEndDaemon::realDaemonRunsTheFrontEnd()
{
    QTemporaryDir dir;
    const QString file = PlatformHarness::pluginFile(QStringLiteral("frontend"));
    {
        // The block ends before the daemon starts because QSettings writes pending changes to disk
        // at the latest in its destructor.
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        s.beginWriteArray("DaemonPlugins");
        s.setArrayIndex(0);
        s.setValue("plugin", file + "<fe1><" + dir.filePath("fe1.frontend.db") + ">");
        s.endArray();
    }
    DaemonProcess daemon(dir.path());
    QVERIFY(daemon.start());
    QVERIFY(daemon.waitFor(QStringLiteral("tarl::FrontEnd::Load frontend<fe1>"), 0, 10000) >= 0);
    // Needs no wait of its own: the constructor logs before Load, whose line has already arrived.
    QVERIFY(daemon.output().contains("tarl::FrontEnd::FrontEnd no window outside the GUI mode"));
    QVERIFY(daemon.stop());
    // Read after stop so that shutdown messages are included in the checks below.
    const QByteArray out = daemon.output();
    QVERIFY(!out.contains("FrontEndWidget"));
    QVERIFY(!out.contains("Destroyed while thread is still running"));
}

QTEST_GUILESS_MAIN(TestFrontEndDaemon)
#include "tst_frontenddaemon.moc"
