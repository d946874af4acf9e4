#include "daemonloader.h"
#include "plugininterface.h"
#include "pluginregistry.h"
#include "subscriberregistry.h"
#include "tarnsettings.h"
#include "testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarl;

class TestDaemonLoader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    void writeList(const QStringList& entries)
    {
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        s.clear();
        s.beginWriteArray("DaemonPlugins");
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue("plugin", entries.at(i));
        }
        s.endArray();
    }
    QString storedFolder()
    {
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        return s.value("DefaultPath/PlugPath").toString();
    }

private slots:
    void initTestCase()
    {
        SetConfigurePath(dir.path());
        // Databases named by default are relative: keep them in the temporary folder.
        QDir::setCurrent(dir.path());
    }

    void loadsTheDaemonListAndSkipsBadEntries()
    {
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        const QString sub = test::PlatformHarness::pluginFile("testsubscriber");
        writeList({dir.filePath("missing.so<x>"), pub + "<pub>", dir.filePath("PlugPath") + "<notaplugin>",
                   sub + "<sub><" + dir.filePath("s.db") + ">", pub + "<srv><QPSQL:h:5432:u:s3cret:d>"});
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression("tarn daemon loader plugin:.*srv><QPSQL:h:5432:u:\\*\\*\\*:d>"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("names a database server"));
        {
            DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
            const QList<PLUGINID> ids = RegisteredPluginIds();
            QCOMPARE(ids.size(), 2);
            PluginInterface* a = RegisteredPlugin(ids.at(0));
            PluginInterface* b = RegisteredPlugin(ids.at(1));
            QCOMPARE(a->GetPluginInstanceName(), QString("pub"));
            QCOMPARE(a->GetPluginDatabaseName(), QString("pub.testpublisher.db"));
            QCOMPARE(a->GetLocalPluginFileName(), pub);
            QCOMPARE(b->GetPluginInstanceName(), QString("sub"));
            QCOMPARE(b->GetPluginDatabaseName(), dir.filePath("s.db"));
            QCOMPARE(storedFolder(), QFileInfo(pub).absolutePath());
            QCOMPARE(loader.pluginFolder(), QFileInfo(pub).absolutePath());
            UnLoadAllPlugins();
            ShutDown();
        }
        QVERIFY(RegisteredPluginIds().isEmpty());
    }

    void initialSetupLoadsNothing()
    {
        writeList(
            {test::PlatformHarness::pluginFile("testpublisher") + "<pub><" + dir.filePath("p.db") + ">"});
        DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), true);
        QVERIFY(RegisteredPluginIds().isEmpty());
        QVERIFY(!subcriber_registry.isNull());
        ShutDown();
    }
};

QTEST_GUILESS_MAIN(TestDaemonLoader)
#include "tst_daemonloader.moc"
