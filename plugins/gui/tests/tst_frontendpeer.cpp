// The frontend's remote list fed by the real peer link: a "tarn -d" runs the global test
// publisher and the peer daemon; in this process the peer client joins it and the frontend
// lists the remote names under the client's source text, and shows a chosen one's values.

#include "guiharness.h"
#include "plugininterface.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <csignal>

using tarl::test::GuiHarness;
using tarl::test::PlatformHarness;

Q_DECLARE_METATYPE(QListWidgetItem*)

namespace {

using tarl::test::freePort;

} // namespace

class TestFrontEndPeer : public QObject {
    Q_OBJECT
private slots:
    void remotePublicationsOfARealPeer();
};

void TestFrontEndPeer::remotePublicationsOfARealPeer()
{
    qRegisterMetaType<QListWidgetItem*>();
    for (const char* name : {"global", "multipeer"})
        QVERIFY2(QFile::exists(PlatformHarness::pluginFile(name)), qPrintable(PlatformHarness::pluginFile(name)));

    QTemporaryDir dir;
    const quint16 port = freePort();
    {
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        s.beginWriteArray("DaemonPlugins");
        s.setArrayIndex(0);
        s.setValue("plugin",
                   PlatformHarness::pluginFile("global") + "<g><" + dir.filePath("g.global.db") + ">");
        s.setArrayIndex(1);
        s.setValue("plugin",
                   PlatformHarness::pluginFile("multipeer") + QStringLiteral("<NULL:%1>").arg(port));
        s.endArray();
    }
    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-d", "-c", dir.path()});
    QVERIFY(daemon.waitForStarted(5000));
    QByteArray out;
    QVERIFY(QTest::qWaitFor(
        [&] {
            out += daemon.readAll();
            return out.contains("tarl::MultiPeer::Load multipeer<NULL:");
        },
        30000));

    {
        GuiHarness gui;
        const QWidgetList before = QApplication::topLevelWidgets();
        tarl::PluginInterface* frontend = gui.loadWindowPlugin("frontend", "fe1");
        QVERIFY(frontend);
        QWidget* window = gui.window(frontend);
        QVERIFY(window);
        const QString peer = QStringLiteral("127.0.0.1:%1").arg(port);
        QVERIFY(gui.platform().loadPlugin(PlatformHarness::pluginFile("multipeer"), peer));

        auto* remotes = window->findChild<QListWidget*>("listWidgetListOfRemotes");
        QTRY_VERIFY_WITH_TIMEOUT(!remotes->findItems("g.Fat.Horse.3", Qt::MatchExactly).isEmpty(), 30000);
        QListWidgetItem* item = remotes->findItems("g.Fat.Horse.3", Qt::MatchExactly).first();
        remotes->setCurrentItem(item);
        QVERIFY(QMetaObject::invokeMethod(window, "slot_remoteItemClicked", Q_ARG(QListWidgetItem*, item)));
        QVERIFY(window->findChild<QLineEdit*>("lineEditRemotePublicationSelected")->text().contains(peer));
        QVERIFY(window->findChild<QLineEdit*>("lineEditPluginId")->text().isEmpty());
        auto* values = window->findChild<QTextEdit*>("textEditValues");
        QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().startsWith("g.Fat.Horse.3 ["), 30000);

        // The peer goes away: its names leave the remote list and the chosen one is down.
        ::kill(pid_t(daemon.processId()), SIGTERM);
        QVERIFY(daemon.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(remotes->findItems("g.Fat.Horse.3", Qt::MatchExactly).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().endsWith(": publisher down"), 30000);
        // Back on the same port: the names return and the values resume by themselves.
        daemon.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-d", "-c", dir.path()});
        QVERIFY(daemon.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!remotes->findItems("g.Fat.Horse.3", Qt::MatchExactly).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().startsWith("g.Fat.Horse.3 ["), 30000);
    }

    ::kill(pid_t(daemon.processId()), SIGTERM);
    QVERIFY(daemon.waitForFinished(10000));
    QCOMPARE(daemon.exitCode(), 0);
}

QTEST_MAIN(TestFrontEndPeer)
#include "tst_frontendpeer.moc"
