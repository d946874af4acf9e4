// The frontend's remote list fed by the real peer link: a "tarn -d" runs the global test
// publisher and the peer daemon; in this process the peer client joins it and the frontend
// lists the remote names under the client's source text, and shows a chosen one's values,
// also when the peer comes back from a restart with a publication stored in another shape.

#include "guiharness.h"
#include "plugininterface.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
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

// The peer's settings: the global test publisher, its database in dir, and the peer daemon.
void writePeerSettings(const QTemporaryDir& dir, quint16 port)
{
    QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
    s.beginWriteArray("DaemonPlugins");
    s.setArrayIndex(0);
    s.setValue("plugin", PlatformHarness::pluginFile("global") + "<g><" + dir.filePath("g.global.db") + ">");
    s.setArrayIndex(1);
    s.setValue("plugin", PlatformHarness::pluginFile("multipeer") + QStringLiteral("<NULL:%1>").arg(port));
    s.endArray();
}

bool startPeer(QProcess& daemon, const QTemporaryDir& dir)
{
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-d", "-c", dir.path()});
    return daemon.waitForStarted(5000);
}

bool stopPeer(QProcess& daemon)
{
    ::kill(pid_t(daemon.processId()), SIGTERM);
    return daemon.waitForFinished(10000) && daemon.exitCode() == 0;
}

} // namespace

class TestFrontEndPeer : public QObject {
    Q_OBJECT
private slots:
    void remotePublicationsOfARealPeer();
    void peerBackWithAPublicationInAnotherShape();
    void frontEndLoadedAfterThePeerJoined();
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

// The peer stops while a remote publication of it is chosen; its stored description is changed
// before it starts again (an installer's edit, a newer release), and it comes back offering the
// name with three columns instead of two: the window shows the new shape, and the values of
// the new shape, without any action of the operator.
void TestFrontEndPeer::peerBackWithAPublicationInAnotherShape()
{
    qRegisterMetaType<QListWidgetItem*>();
    QTemporaryDir dir;
    const quint16 port = freePort();
    writePeerSettings(dir, port);
    QProcess daemon;
    QVERIFY(startPeer(daemon, dir));

    GuiHarness gui;
    tarl::PluginInterface* frontend = gui.loadWindowPlugin("frontend", "fe1");
    QVERIFY(frontend);
    QWidget* window = gui.window(frontend);
    QVERIFY(window);
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(port);
    QVERIFY(gui.platform().loadPlugin(PlatformHarness::pluginFile("multipeer"), peer));
    auto* remotes = window->findChild<QListWidget*>("listWidgetListOfRemotes");
    auto* values = window->findChild<QTextEdit*>("textEditValues");
    auto* columns = window->findChild<QLineEdit*>("lineEditColumns");
    auto* rows = window->findChild<QLineEdit*>("lineEditRows");
    auto* name = window->findChild<QLineEdit*>("lineEditSubscription");
    QVERIFY(remotes && values && columns && rows && name);

    const QString horse = QStringLiteral("g.Pretty.Horse");
    QTRY_VERIFY_WITH_TIMEOUT(!remotes->findItems(horse, Qt::MatchExactly).isEmpty(), 30000);
    QListWidgetItem* item = remotes->findItems(horse, Qt::MatchExactly).first();
    remotes->setCurrentItem(item);
    QVERIFY(QMetaObject::invokeMethod(window, "slot_remoteItemClicked", Q_ARG(QListWidgetItem*, item)));
    QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().startsWith(horse + " [0..1] "), 30000);
    QCOMPARE(columns->text(), QStringLiteral("2"));
    QCOMPARE(rows->text(), QStringLiteral("1"));

    QVERIFY(stopPeer(daemon));
    QTRY_VERIFY_WITH_TIMEOUT(remotes->findItems(horse, Qt::MatchExactly).isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().endsWith(": publisher down"), 30000);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peerstore");
        db.setDatabaseName(dir.filePath("g.global.db"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("UPDATE TarnPublications SET columns = 3 WHERE alias = '.Pretty.Horse'"));
        QCOMPARE(query.numRowsAffected(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase("peerstore");

    QVERIFY(startPeer(daemon, dir));
    QTRY_VERIFY_WITH_TIMEOUT(remotes->findItems(horse, Qt::MatchExactly).size() == 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().startsWith(horse + " [0..2] "), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(columns->text(), QStringLiteral("3"), 30000);
    QCOMPARE(rows->text(), QStringLiteral("1"));
    QCOMPARE(name->text(), horse);
    QVERIFY(stopPeer(daemon));
}

// A frontend loaded while the peer link is already joined learns the remote names from what the
// core has gathered, not from a new report; the one it chooses shows its values, and goes down
// with the peer as in the frontend that was there first.
void TestFrontEndPeer::frontEndLoadedAfterThePeerJoined()
{
    qRegisterMetaType<QListWidgetItem*>();
    QTemporaryDir dir;
    const quint16 port = freePort();
    writePeerSettings(dir, port);
    QProcess daemon;
    QVERIFY(startPeer(daemon, dir));

    GuiHarness gui;
    tarl::PluginInterface* first = gui.loadWindowPlugin("frontend", "fe1");
    QVERIFY(first);
    QWidget* firstWindow = gui.window(first);
    QVERIFY(firstWindow);
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(port);
    QVERIFY(gui.platform().loadPlugin(PlatformHarness::pluginFile("multipeer"), peer));
    const QString horse = QStringLiteral("g.Pretty.Horse");
    auto* firstRemotes = firstWindow->findChild<QListWidget*>("listWidgetListOfRemotes");
    QTRY_VERIFY_WITH_TIMEOUT(!firstRemotes->findItems(horse, Qt::MatchExactly).isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(firstRemotes->count() > 1, 30000);

    tarl::PluginInterface* second = gui.loadWindowPlugin("frontend", "fe2");
    QVERIFY(second);
    QWidget* window = gui.window(second);
    QVERIFY(window);
    auto* remotes = window->findChild<QListWidget*>("listWidgetListOfRemotes");
    QTRY_COMPARE_WITH_TIMEOUT(remotes->count(), firstRemotes->count(), 30000);
    const QList<QListWidgetItem*> found = remotes->findItems(horse, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    remotes->setCurrentItem(found.first());
    QVERIFY(QMetaObject::invokeMethod(window, "slot_remoteItemClicked", Q_ARG(QListWidgetItem*, found.first())));
    QVERIFY(window->findChild<QLineEdit*>("lineEditRemotePublicationSelected")->text().contains(peer));
    QVERIFY(window->findChild<QLineEdit*>("lineEditPluginId")->text().isEmpty());
    QCOMPARE(window->findChild<QLineEdit*>("lineEditColumns")->text(), QStringLiteral("2"));
    auto* values = window->findChild<QTextEdit*>("textEditValues");
    QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().startsWith(horse + " [0..1] "), 30000);

    QVERIFY(stopPeer(daemon));
    QTRY_VERIFY_WITH_TIMEOUT(remotes->findItems(horse, Qt::MatchExactly).isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(remotes->count(), 0, 30000);
    QCOMPARE(firstRemotes->count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(values->toPlainText().endsWith(": publisher down"), 30000);
    QVERIFY(window->windowTitle().contains("<" + horse + ">"));
}

QTEST_MAIN(TestFrontEndPeer)
#include "tst_frontendpeer.moc"
