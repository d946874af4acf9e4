#include "pluginloader.h"
#include "plugininterface.h"
#include "testsupport.h"

#include <QtTest>

using namespace tarl;
using tarl::test::PlatformHarness;

// Plug-in files as a folder may hold them: what is no library is refused with a reason, and a
// plug-in file under a name beyond ASCII or of the longest length a file system takes loads.
class TestPluginLoaderFiles : public QObject {
    Q_OBJECT
private slots:
    void refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a folder") << "link to folder";
        QTest::newRow("a link to nothing") << "dangling link";
        QTest::newRow("two links to each other") << "link loop";
        QTest::newRow("an empty file") << "empty";
        QTest::newRow("no name") << "no name";
    }
    void refused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = kind == "no name" ? QString() : dir.filePath("tarnodd.so");
        if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("tarnodd.so"));
        if (kind == "link to folder")
            QVERIFY(QFile::link(dir.path(), file));
        if (kind == "dangling link")
            QVERIFY(QFile::link(dir.filePath("tarnnothing.so"), file));
        if (kind == "link loop") {
            QVERIFY(QFile::link(dir.filePath("tarnother.so"), file));
            QVERIFY(QFile::link(file, dir.filePath("tarnother.so")));
        }
        if (kind == "empty") {
            QFile empty(file);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        PluginLoader loader(file);
        QVERIFY(loader.pluginInterface() == nullptr);
        QVERIFY(!loader.interfaceError().isEmpty());
        // Asked again, it stays refused rather than handing out something half made.
        QVERIFY(loader.pluginInterface() == nullptr);
    }

    void loadsUnderItsName_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("beyond ASCII") << QString::fromUtf8("tarnÜberwachung€");
        // 255 bytes with the extension: the longest name a file system takes.
        QTest::newRow("longest") << QString("tarn") + QString(248, QLatin1Char('x'));
    }
    void loadsUnderItsName()
    {
        QFETCH(QString, base);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(base + ".so");
        QVERIFY(QFile::copy(PlatformHarness::pluginFile("testpublisher"), file));
        PluginLoader loader(file);
        PluginInterface* plugin = loader.pluginInterface();
        QVERIFY2(plugin, qPrintable(loader.interfaceError()));
        QVERIFY(loader.pluginInterface() == plugin);
        QCOMPARE(PluginLoader::PluginNameFromFilename(file), base);
        plugin->SetLocalPluginFileName(file);
        QCOMPARE(plugin->GetLocalPluginName(), base.mid(4));
    }
};

QTEST_GUILESS_MAIN(TestPluginLoaderFiles)
#include "tst_pluginloaderfiles.moc"
