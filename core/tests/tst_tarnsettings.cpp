#include "drwlock.h"
#include "tarnsettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarl;

class TestTarnSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { SetConfigurePath(QString()); }

    void directoryRules_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "/etc/tarn"
                               << "/etc/tarn";
        QTest::newRow("one trailing slash") << "/etc/tarn/"
                                            << "/etc/tarn";
        QTest::newRow("two trailing slashes keep one") << "/etc/tarn//"
                                                       << "/etc/tarn/";
        QTest::newRow("trailing backslash stays") << "C:\\tarn\\"
                                                  << "C:\\tarn\\";
        QTest::newRow("root alone") << "/"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("relative") << "run-settings/"
                                  << "run-settings";
    }
    void directoryRules()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        SetConfigurePath(given);
        QCOMPARE(ConfigureSettingPath.get(), stored);
        TarnSettings settings("PlugPath");
        if (stored.isEmpty()) {
            QCOMPARE(settings.scfg()->format(), QSettings::NativeFormat);
            QCOMPARE(settings.scfg()->organizationName(), QString("Tarnwerk"));
            QCOMPARE(settings.scfg()->applicationName(), QString("PlugPath"));
        }
        else {
            QCOMPARE(settings.scfg()->format(), QSettings::IniFormat);
            QCOMPARE(settings.scfg()->fileName(), QFileInfo(stored + "/PlugPath").absoluteFilePath());
        }
    }

    void iniFileIsTheSettingsName()
    {
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        {
            TarnSettings settings("PlugPath");
            settings.scfg()->beginWriteArray("DaemonPlugins");
            settings.scfg()->setArrayIndex(0);
            settings.scfg()->setValue("plugin", "/x/tarnfoo.so<a>");
            settings.scfg()->endArray();
        }
        QVERIFY(QFile::exists(dir.path() + "/PlugPath"));
        QSettings check(dir.path() + "/PlugPath", QSettings::IniFormat);
        QCOMPARE(check.value("DaemonPlugins/1/plugin").toString(), QString("/x/tarnfoo.so<a>"));
    }

    void existingObjectKeepsItsStore()
    {
        TarnSettings before("PlugPath");
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        QCOMPARE(before.scfg()->format(), QSettings::NativeFormat);
        TarnSettings after("PlugPath");
        QCOMPARE(after.scfg()->format(), QSettings::IniFormat);
    }

    void drwLockCopiesInAndOut()
    {
        DRWLock<QString> value;
        QVERIFY(value.get().isNull());
        QCOMPARE(value.set("a"), QString("a"));
        QCOMPARE(value.get(), QString("a"));
    }
};

QTEST_GUILESS_MAIN(TestTarnSettings)
#include "tst_tarnsettings.moc"
